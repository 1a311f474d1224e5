// SPDX-License-Identifier: MIT
#ifndef COGEN_BLOCK_PIPELINE_H
#define COGEN_BLOCK_PIPELINE_H

// Rows computed by several threads and written in the order they were read:
// the reader fills blocks of records and submits them; each thread takes the
// next block submitted and computes all of its rows with its own worker; the
// writer writes each block once it and every block before it are done. What
// a row gives depends on the row only, so the output does not depend on the
// number of threads, nor on where the blocks end.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The rows of one block of the input and, once computed, what they give.
struct Block {
    std::string text;              // the records one after the other
    std::vector<std::size_t> ends; // where each record ends in text
    std::vector<long long> lines;  // the line each record starts on
    std::string out;               // the output rows
    std::string diagnostics;       // for standard error
    bool failed = false;           // some row failed
    bool outOfMemory = false;      // memory ran out: out and diagnostics are incomplete
    bool done = false;             // out, diagnostics, failed and outOfMemory are complete

    void Clear();
    // Bytes allocated for the block's text and output.
    std::size_t Capacity() const;
};

// The computing threads.
class Workers {
public:
    // Computes every row of a block into its out, diagnostics and failed.
    // It may throw std::bad_alloc: the block is then outOfMemory.
    using Job = std::function<void(Block&)>;

    // As many threads as the system gives, up to count; each calls
    // makeJob() once, on its own thread, for a job of its own. When no
    // thread can be started, makeJob() is called once here, and Submit
    // computes each block on the calling thread. A block whose job could
    // not be made for want of memory is outOfMemory.
    Workers(int count, const std::function<Job()>& makeJob);
    ~Workers();

    // The threads started (0: blocks are computed as they are submitted).
    std::size_t Count() const { return threads_.size(); }

    void Submit(Block* block);
    // Whether the block is done, without waiting.
    bool Done(const Block* block);
    // Until the block is done.
    void Wait(const Block* block);

private:
    void Run(const std::function<Job()>& makeJob);
    // Computes the block with the job (none: out of memory) and marks it done.
    void Compute(const Job& job, Block& block);

    Job here_; // without threads: the job of the submitting thread

    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<Block*> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

#endif
