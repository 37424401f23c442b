#pragma once
// The kernel entry.  Octave calls the C entry mexFunction; it passes the
// addresses of its four arguments to the by-reference entry MEXFUNCTION that
// each kernel defines, and turns anything thrown into a host error so that
// no C++ exception ever reaches the host.
#include "mex.h"

#define SORVEL_EXPORT extern "C" __attribute__((visibility("default")))

SORVEL_EXPORT void MEXFUNCTION(const int* nlhs, mxArray** plhs, const int* nrhs,
                               const mxArray** prhs);

