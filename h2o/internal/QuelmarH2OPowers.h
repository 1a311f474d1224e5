// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_POWERS_H
#define QUELMAR_H2O_POWERS_H

#include <cstddef>
#include <cstring>

#include "QuelmarH2OMath.h"

// The powers base^e that one evaluation of an IAPWS-IF97 sum needs, all
// taken in one pass, each the correctly rounded power (QuelmarH2OMath): the
// same double that QuelmarH2OMath::Pow gives for it. The terms then look
// them up, so every term multiplies exactly the doubles that a term-by-term
// evaluation would compute.
//
// Exponents are the integers Lo..Hi of a coefficient table (and those
// integers minus one, for the derivatives). An ExponentSet lists the ones a
// sum uses; Fill computes just those.
template <int Lo, int Hi>
class QuelmarH2OPowers {
public:
    static constexpr int kSize = Hi - Lo + 1;

    class ExponentSet {
    public:
        template <int Rows>
        ExponentSet& Add(const double (&exponents)[Rows], double shift = 0)
        {
            for (int i = 0; i < Rows; ++i) {
                const int e = static_cast<int>(exponents[i] + shift);
                if (!used_[e - Lo]) {
                    used_[e - Lo] = true;
                    list_[count_++] = e;
                    first_ = e < first_ ? e : first_;
                    last_ = e > last_ ? e : last_;
                }
            }
            return *this;
        }

    private:
        friend class QuelmarH2OPowers;
        bool used_[kSize] = {};
        int list_[kSize] = {};
        int count_ = 0;
        int first_ = 0, last_ = 0; // the least and greatest exponent and 0
    };

    void Fill(double base, const ExponentSet& set)
    {
        QuelmarH2OMath::Powers(base, 1, set.list_, set.count_, value_, Lo, set.first_, set.last_);
    }

    // The powers as kSize doubles (those of exponents outside the set
    // undefined), to keep, and a Fill's result taken back from them.
    void CopyTo(double* out) const { std::memcpy(out, value_, sizeof value_); }
    void CopyFrom(const double* in) { std::memcpy(value_, in, sizeof value_); }

    // base^e for an exponent of the set given to the last Fill (an index
    // as wide as an address: e +- k folds into the addressing).
    double operator[](std::ptrdiff_t e) const { return value_[e - Lo]; }

private:
    double value_[kSize];
};

#endif
