// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_MEMO_H
#define QUELMAR_H2O_MEMO_H

#include <cstdint>
#include <cstring>

// A function that returns a thread_local object of the library: kept out of
// line, so that its callers hold a plain reference. In a shared library every
// access to a thread_local costs a call of __tls_get_addr, and a compiler
// that inlines the accessor repeats that call at each use inside an
// evaluation; out of line it is one call per evaluation.
#if defined(__GNUC__)
#define QUELMAR_H2O_THREAD_STATE __attribute__((noinline))
#else
#define QUELMAR_H2O_THREAD_STATE
#endif

// Recent results of a pure function of two doubles, keyed by the exact bits
// of its arguments. The same call on the same arguments gives the same
// doubles, so a repeated evaluation (the saturation state that Set_PX
// evaluates for V, H and S, the boundary states of the region selection)
// can be looked up instead of computed. Keeping the bits (not comparing
// with ==) keeps -0.0 apart from 0.0 and lets a NaN argument hit as well.
// Every member is initialised (empty), by constant initialisation: a
// thread_local instance needs no guard at its first use.
template <int Size, int Values>
class QuelmarH2OMemo {
public:
    const double* Find(double x, double y) const
    {
        const std::uint64_t kx = Bits(x), ky = Bits(y);
        for (int i = 0; i < used_; ++i)
            if (entry_[i].x == kx && entry_[i].y == ky) return entry_[i].value;
        return nullptr;
    }

    double* Store(double x, double y)
    {
        Entry& e = entry_[next_];
        next_ = (next_ + 1) % Size;
        if (used_ < Size) ++used_;
        e.x = Bits(x);
        e.y = Bits(y);
        return e.value;
    }

private:
    static std::uint64_t Bits(double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    }

    struct Entry {
        std::uint64_t x, y;
        double value[Values];
    };
    Entry entry_[Size] = {};
    int next_ = 0;
    int used_ = 0;
};

// Set the region's V, H, S from an equation that holds a full evaluation
// (the fields, kFields) at T and P, and keep them among the recent ones.
template <class Region, class Memo, class Equation>
void QuelmarH2OTakeFullEvaluation(Region& region, Memo& recent, const Equation& equation, double T, double P)
{
    region.V = equation.Volume();
    region.H = equation.Enthalpy();
    region.S = equation.Entropy();
    double* stored = recent.Store(T, P);
    stored[0] = region.V, stored[1] = region.H, stored[2] = region.S;
}

// A region's full evaluation (V, H, S at T and P) with its equation class,
// looked up first among the recent ones.
template <class Equation, class Region, class Memo>
void QuelmarH2OComputeWith(Region& region, Memo& recent, double T, double P)
{
    if (const double* known = recent.Find(T, P)) {
        region.V = known[0], region.H = known[1], region.S = known[2];
        return;
    }
    Equation equation(P);
    equation.template At<Equation::kFields>(T);
    QuelmarH2OTakeFullEvaluation(region, recent, equation, T, P);
}

// The values last computed from a few doubles, keyed by their bits: the
// powers of the reduced pressure that evaluations at one pressure share (a
// model run moves between three or four pressures and back). Initialised
// empty, as QuelmarH2OMemo is.
template <class Value, int Size = 4>
class QuelmarH2OLast {
public:
    template <class Make>
    const Value& Get(double key, Make make)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &key, sizeof bits);
        for (int i = 0; i < used_; ++i)
            if (entry_[i].key == bits) return entry_[i].value;
        Entry& e = entry_[next_];
        next_ = (next_ + 1) % Size;
        if (used_ < Size) ++used_;
        make(e.value);
        e.key = bits;
        return e.value;
    }

private:
    struct Entry {
        std::uint64_t key;
        Value value;
    };
    Entry entry_[Size] = {};
    int next_ = 0;
    int used_ = 0;
};

#endif
