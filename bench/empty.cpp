// SPDX-License-Identifier: MIT
// The baseline of the whole-process comparison: a program that does nothing,
// built and linked exactly as cogen is.
int main() {}
