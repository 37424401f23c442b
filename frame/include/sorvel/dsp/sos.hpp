#pragma once
// The second-order section of the acoustic kernels, in the arithmetic of the
// build it is compiled into, and the cascade that runs a column of samples
// through such sections.
//
// Coefficients: a block of `rows` rows and 6 columns, column-major, one row
// per section: b0 b1 b2 a0 a1 a2.  a0 is never read: every section is taken
// as normalised (a0 = 1).  States: per channel a block of 2 nsec values, z1
// of sections 1 ... nsec, then z2 of sections 1 ... nsec.  Gains: g(1)
// multiplies the input of the cascade, g(k+1) the input of section k; gains
// past the K given ones are 1.
//
// One section (transposed direct form II), for the input w:
//   out = b0 w + z1
//   z1 <- b1 w - a1 out + z2     (the cascade)
//   z1 <- (z2 + b1 w) - a1 out   (the filter bank's order)
//   z2 <- b2 w - a2 out
// The builds with FMA fuse each product named in the formulas with the sum
// that follows it; the SSE2 build rounds every operation on its own.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "sorvel/build.hpp"
#include "sorvel/parallel.hpp"

namespace sorvel::SORVEL_NS::sos {

// The coefficients of one section (a0 left out).  V is double, or a vector
// of doubles whose lanes are independent filters (every operation below
// rounds each lane as the scalar form rounds it).
template <class V = double>
struct SectionOf {
  V b0, b1, b2, a1, a2;
};
using Section = SectionOf<double>;

// Section s (counted from 0) of a coefficient block of `rows` rows.
[[gnu::always_inline]] inline Section section(const double* coef, int64_t rows, int64_t s) {
  return {coef[s], coef[rows + s], coef[2 * rows + s], coef[4 * rows + s], coef[5 * rows + s]};
}

// a b + c rounded once, for doubles and for the vectors of the builds with
// FMA.
[[gnu::always_inline]] inline double fused(double a, double b, double c) {
  return std::fma(a, b, c);
}
#ifdef __FMA__
[[gnu::always_inline]] inline __m128d fused(__m128d a, __m128d b, __m128d c) {
  return _mm_fmadd_pd(a, b, c);
}
#endif

// The order in which a section sums its new z1.
enum class Sum {
  cascade,  // (b1 w - a1 out) + z2
  bank,     // (z2 + b1 w) - a1 out
};

// One sample w through a section with states z1, z2; returns its output.
// Always inlined: the sections of a pass keep their states in registers.
template <Sum sum, class V>
[[gnu::always_inline]] inline V step(const SectionOf<V>& k, V w, V& z1, V& z2) {
  if constexpr (kFused) {
    const V out = fused(k.b0, w, z1);
    if constexpr (sum == Sum::cascade)
      z1 = fused(-k.a1, out, k.b1 * w) + z2;
    else
      z1 = fused(-k.a1, out, fused(k.b1, w, z2));
    z2 = fused(-k.a2, out, k.b2 * w);
    return out;
  } else {
    const V out = k.b0 * w + z1;
    if constexpr (sum == Sum::cascade)
      z1 = (k.b1 * w - k.a1 * out) + z2;
    else
      z1 = (z2 + k.b1 * w) - k.a1 * out;
    z2 = k.b2 * w - k.a2 * out;
    return out;
  }
}

// The gains of a cascade: the first K of g(1) ... g(nsec+1) given, the rest 1.
// K must not exceed nsec + 1 (the caller clamps it), so nothing past the
// given values is read.
struct Gains {
  const double* given;
  int64_t K;
  double operator()(int64_t i) const { return i <= K ? given[i - 1] : 1.0; }
};

// A cascade of nsec sections with its gains.
struct Cascade {
  const double* coef;  // nsec x 6
  int64_t nsec;
  Gains gains;
};

// Work of one channel of M samples, for the frame's team sizing: the column
// read and written, and about ten operations per sample and section.
inline double channel_bytes(int64_t M, int64_t nsec) {
  return double(M) * (16.0 + 10.0 * kBytesPerOperation * double(nsec));
}

// A chain of S stages over samples 0 ... M-1, skewed: at step t stage k
// takes sample t - k, from the value stage k - 1 left at step t - 1, so the
// stages of one step do not wait for one another and the processor overlaps
// their recurrences.  Every sample still passes the stages in order, each
// stage sees its samples in order, and the results are those of taking
// every sample through all stages before the next.  input(i) gives sample i
// to stage 0, stage(k, v) runs stage k (an integral constant) on v, and
// sink(i, v) takes sample i from the last stage, in order of i.  V is the
// type of the values passed from stage to stage.
template <int S, class V = double, class Input, class Stage, class Sink>
inline void skewed(int64_t M, Input input, Stage stage, Sink sink) {
  V r[S > 1 ? S - 1 : 1];
  auto one = [&](int64_t t, auto every, auto kk) {
    constexpr int k = decltype(kk)::value;
    const int64_t i = t - k;
    if (every || (i >= 0 && i < M)) {
      V v;
      if constexpr (k == 0) v = stage(kk, input(i));
      else v = stage(kk, r[k - 1]);
      if constexpr (k == S - 1) sink(i, v);
      else r[k] = v;
    }
  };
  auto step = [&](int64_t t, auto every) {
    // The last stage first: each stage reads what the one before it left
    // at the previous step.
    [&]<int... K>(std::integer_sequence<int, K...>) {
      (one(t, every, std::integral_constant<int, S - 1 - K>{}), ...);
    }(std::make_integer_sequence<int, S>{});
  };
  const int64_t end = M + S - 1;
  int64_t t = 0;
  for (; t < std::min<int64_t>(S - 1, end); ++t) step(t, std::false_type{});
  for (; t < M; ++t) step(t, std::true_type{});
  for (; t < end; ++t) step(t, std::false_type{});
}

namespace detail {

// Sections s0 ... s0+G-1 over all M samples, states held in locals for the
// whole column.  in(m) gives the input sample m of the first section of the
// group, out(m, v) takes the output of its last, in order of m; out(m, v)
// may write where in() has read sample m or an earlier one.
template <int G, class In, class Out>
inline void group(const Cascade& f, int64_t s0, double* z, int64_t M, In in, Out out) {
  Section k[G];
  double g[G], z1[G], z2[G];
#pragma GCC unroll 4
  for (int i = 0; i < G; ++i) {
    k[i] = section(f.coef, f.nsec, s0 + i);
    g[i] = f.gains(s0 + i + 2);
    z1[i] = z[s0 + i];
    z2[i] = z[f.nsec + s0 + i];
  }
  skewed<G>(
      M, in,
      [&](auto i, double v) { return step<Sum::cascade>(k[i], g[i] * v, z1[i], z2[i]); }, out);
#pragma GCC unroll 4
  for (int i = 0; i < G; ++i) {
    z[s0 + i] = z1[i];
    z[f.nsec + s0 + i] = z2[i];
  }
}

template <class In, class Out>
inline void group_of(int G, const Cascade& f, int64_t s0, double* z, int64_t M, In in, Out out) {
  switch (G) {
    case 1: return group<1>(f, s0, z, M, in, out);
    case 2: return group<2>(f, s0, z, M, in, out);
    case 3: return group<3>(f, s0, z, M, in, out);
    default: return group<4>(f, s0, z, M, in, out);
  }
}

}  // namespace detail

// Most sections one pass over a column takes; longer cascades take the
// column again for each further group.
inline constexpr int64_t kGroup = 4;

// One channel: g(1) x(m) through the cascade for m = 0 ... M-1, with this
// channel's state block z (2 nsec values), each output sample v handed to
// sink(m, v).  y is where the passes of a long cascade keep their
// intermediate samples (y may be x).  The sink sees the last pass only, and
// that pass has read y(m) before it hands over sample m, so the sink may
// write y(m).  The values are those of every sample passing all sections in
// turn, in whatever order the passes run.
template <class Sink>
inline void column(const Cascade& f, const double* x, double* y, int64_t M, double* z,
                   Sink sink) {
  const double g1 = f.gains(1);
  auto scaled = [x, g1](int64_t m) { return g1 * x[m]; };
  if (f.nsec == 0) {
    for (int64_t m = 0; m < M; ++m) sink(m, scaled(m));
    return;
  }
  auto kept = [y](int64_t m) { return y[m]; };
  auto keep = [y](int64_t m, double v) { y[m] = v; };
  for (int64_t s0 = 0; s0 < f.nsec; s0 += kGroup) {
    const int G = int(std::min(kGroup, f.nsec - s0));
    const bool first = s0 == 0, last = s0 + G == f.nsec;
    if (first && last) detail::group_of(G, f, s0, z, M, scaled, sink);
    else if (first) detail::group_of(G, f, s0, z, M, scaled, keep);
    else if (last) detail::group_of(G, f, s0, z, M, kept, sink);
    else detail::group_of(G, f, s0, z, M, kept, keep);
  }
}

// Every channel c = 1 ... N of an M x N block, in parallel over the
// channels: x(:, c) times g(1) through the cascade with channel c's state
// block.  per_channel(c, y_c, run) is called once per channel, with y_c
// channel c's column of y; it calls run(sink) once, which runs the column and
// hands each output sample to sink(m, v) (see column above).
template <class PerChannel>
inline void columns(const Cascade& f, const double* x, double* y, int64_t M, int64_t N,
                    double* states, double bytes_per_channel, PerChannel per_channel) {
  if (M < 1 || N < 1) return;
  parallel_for(N, bytes_per_channel, [&](int64_t c) {
    const int64_t o = (c - 1) * M;
    double* yc = y + o;
    double* z = states + (c - 1) * 2 * f.nsec;
    per_channel(c, yc, [&](auto sink) { column(f, x + o, yc, M, z, sink); });
  });
}

}  // namespace sorvel::SORVEL_NS::sos
