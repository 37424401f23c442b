#pragma once
// Gateway side of the acoustic kernels' shared inputs: a cascade of
// second-order sections (coefficients, gains, states), and what both level
// recorders take after their signal arrays (the two factors of the time
// constant, the level state, and the statistics created when an output is
// asked for).  Host-facing like host.hpp: gateways only.
#include <algorithm>
#include <cstdint>

#include "sorvel/host.hpp"
#include "sorvel/host_create.hpp"
#include "sorvel/work_array.hpp"

namespace sorvel::host {

struct CascadeIO {
  // Inputs slot (coefficients: real double nsec x 6, nsec its rows),
  // slot + 1 (gains: real double, K its rows, of which only nsec + 1 exist
  // and are read) and slot + 2 (states: real double, 2 nsec N values)
  // checked.
  CascadeIO(const Inputs& in, int slot, int64_t N)
      : nsec(in.rows(slot)),
        K(std::min(in.rows(slot + 1), nsec + 1)),
        coef(in.real_in(slot, "sosCoefficients", elements(in.kernel(), {nsec, 6}))),
        gains(in.real_in(slot + 1, "sosGains", K)),
        states(in.real_out(slot + 2, "sosStates", elements(in.kernel(), {2, nsec, N}))) {}

  int64_t nsec, K;
  const double* coef;
  const double* gains;
  double* states;
};

struct LevelIO {
  // Inputs slot_p and slot_p + 1 (p, q: real double, element 1 read) and
  // slot_p + 2 (levelState: real double 2 x N) checked; a new single 3 x N
  // in output slot 1 and work room for 3 N doubles when an output is asked
  // for, else levelStatistics null.
  LevelIO(const Inputs& in, const Outputs& out, int slot_p, int64_t N)
      : p(in.real_in(slot_p, "p", 1)[0]),
        q(in.real_in(slot_p + 1, "q", 1)[0]),
        levelState(in.real_out(slot_p + 2, "levelState", elements(in.kernel(), {2, N}))),
        work(out.requested() >= 1 ? elements(in.kernel(), {3, N}) : 0) {
    mxArray* stats = out.create_requested(1, 3, N, class_id("single"));
    levelStatistics = stats ? singles(stats) : nullptr;
  }

  double p, q;
  double* levelState;
  WorkArray<double> work;
  float* levelStatistics = nullptr;
};

}  // namespace sorvel::host
