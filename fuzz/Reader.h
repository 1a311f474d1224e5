// SPDX-License-Identifier: MIT
#ifndef COGEN_FUZZ_READER_H
#define COGEN_FUZZ_READER_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// A fuzz input read front to back: bytes, doubles (their 8 bytes as the
// machine holds them) and short strings, zeros (and empty strings) once it
// runs out, so that every input, however short, is a whole case.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return size_ == 0; }
    std::uint8_t Byte()
    {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }
    double Double()
    {
        unsigned char bytes[sizeof(double)] = {};
        const std::size_t n = size_ < sizeof bytes ? size_ : sizeof bytes;
        if (n > 0) std::memcpy(bytes, data_, n);
        data_ += n;
        size_ -= n;
        double value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    // Up to maxLength bytes, the length from the next byte.
    std::string String(std::size_t maxLength)
    {
        std::size_t n = Byte() % (maxLength + 1);
        if (n > size_) n = size_;
        std::string s(reinterpret_cast<const char*>(data_), n);
        data_ += n;
        size_ -= n;
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

#endif
