// SPDX-License-Identifier: MIT
#ifndef QUELMAR_H2O_EXP_H
#define QUELMAR_H2O_EXP_H

// The exponential (QuelmarH2OMath::Exp, QuelmarH2OExp.cpp): its
// multi-precision evaluation on its own, for the tests.
namespace QuelmarH2OMathDetail {

// e^x by the special values and the fixed-point evaluation alone, without
// the fast path: the same double as QuelmarH2OMath::Exp.
double ExpExact(double x);

} // namespace QuelmarH2OMathDetail

#endif
