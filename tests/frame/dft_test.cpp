// The DFT layer and the block transform against a direct summation.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sorvel/dft.hpp"
#include "sorvel/dsp/block_transform.hpp"
#include "sorvel/memory.hpp"
#include "sorvel_test_memory.hpp"

namespace {

using sorvel::cplx;

std::vector<double> random_column(int64_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::normal_distribution<double> d;
  std::vector<double> x(n);
  for (double& v : x) v = d(g);
  return x;
}

// scale * sum x(n) exp(-2 pi i j n / M), in long double.
std::complex<long double> direct(const std::vector<double>& x, int64_t j, long double scale) {
  const long double pi = 3.141592653589793238462643383279502884L;
  std::complex<long double> s = 0;
  const int64_t M = int64_t(x.size());
  for (int64_t n = 0; n < M; ++n) s += (long double)x[n] * std::polar(1.0L, -2 * pi * j * n / M);
  return s * scale;
}

TEST(Dft, ForwardMatchesDirectSum) {
  for (int64_t M : {1, 2, 3, 4, 5, 8, 31, 64}) {
    const auto x = random_column(M, unsigned(M));
    const auto keep = x;
    std::vector<cplx> out(M / 2 + 1, {NAN, NAN});
    sorvel::dft::Forward f(M, 1.0 / double(M));
    f.run(x.data(), out.data());
    EXPECT_EQ(x, keep) << "input changed, M=" << M;
    for (int64_t j = 0; j <= M / 2; ++j) {
      const auto r = direct(x, j, 1.0L / M);
      EXPECT_NEAR(out[j].re, double(r.real()), 1e-14) << M << " " << j;
      EXPECT_NEAR(out[j].im, double(r.imag()), 1e-14) << M << " " << j;
    }
  }
}

TEST(Dft, BackwardInvertsForward) {
  for (int64_t M : {1, 2, 3, 4, 7, 16}) {
    const auto x = random_column(M, 7u + unsigned(M));
    std::vector<cplx> X(M / 2 + 1);
    sorvel::dft::Forward(M, 1.0).run(x.data(), X.data());
    const auto keep = X;
    std::vector<double> y(M);
    sorvel::dft::Backward(M, 1.0 / double(M)).run(X.data(), y.data());
    for (int64_t n = 0; n < M; ++n) EXPECT_NEAR(y[n], x[n], 1e-13) << M;
    for (size_t j = 0; j < X.size(); ++j) EXPECT_EQ(X[j].re, keep[j].re);
  }
}

// A transform allowed to overwrite its input lines inverts just as well.
TEST(Dft, BackwardOnScratchLines) {
  for (int64_t M : {1, 2, 3, 16, 1000, 4097, 65536}) {
    const auto x = random_column(M, 11u + unsigned(M));
    std::vector<cplx> X(M / 2 + 1);
    sorvel::dft::Forward(M, 1.0).run(x.data(), X.data());
    std::vector<double> y(M);
    sorvel::dft::Backward(M, 1.0 / double(M), sorvel::dft::Input::scratched).run(X.data(), y.data());
    for (int64_t n = 0; n < M; ++n) ASSERT_NEAR(y[n], x[n], 1e-12) << M << " " << n;
  }
}

// Columns of an odd-length block alternate in alignment; every one of them
// must come out right, whichever plan serves it.
TEST(Dft, ColumnsOfEveryAlignment) {
  for (int64_t M : {5, 33, 64}) {
    const int64_t N = 4;
    std::vector<double> storage(M * N + 1);
    for (int shift : {0, 1}) {
      double* x = storage.data() + shift;
      const auto values = random_column(M * N, unsigned(M) + shift);
      std::copy(values.begin(), values.end(), x);
      std::vector<cplx> X(M * N);
      sorvel::dsp::block_transform(x, X.data(), M, N, 1.0 / double(M));
      for (int64_t c = 0; c < N; ++c) {
        const std::vector<double> col(x + c * M, x + (c + 1) * M);
        for (int64_t j = 0; j <= M / 2; ++j) {
          const auto r = direct(col, j, 1.0L / M);
          EXPECT_NEAR(X[c * M + j].re, double(r.real()), 1e-14) << M << " " << c << " " << j;
          EXPECT_NEAR(X[c * M + j].im, double(r.imag()), 1e-14) << M << " " << c << " " << j;
        }
      }
    }
  }
}

// A column's values do not depend on where it lies: equal columns of an
// odd-length block, every second one 8 bytes off the first's alignment,
// give the same bits, and the same as the column alone.  The lengths take
// FFTW's paths for small factors, a large prime and a large prime factor.
TEST(Dft, EqualColumnsGiveEqualBits) {
  for (int64_t M : {33, 4097, 1000003, 3 * 333337}) {
    const int64_t N = 3;
    for (int shift : {0, 1}) {
      std::vector<double> storage(M * N + 1);
      double* x = storage.data() + shift;
      const auto values = random_column(M, unsigned(M));
      for (int64_t c = 0; c < N; ++c) std::copy(values.begin(), values.end(), x + c * M);
      std::vector<cplx> X(M * N);
      sorvel::dsp::block_transform(x, X.data(), M, N, 1.0 / double(M));
      std::vector<cplx> alone(M);
      sorvel::dsp::block_transform(x, alone.data(), M, 1, 1.0 / double(M));
      for (int64_t c = 0; c < N; ++c)
        for (int64_t j = 0; j < M; ++j) {
          const cplx& a = alone[j];
          const cplx& b = X[c * M + j];
          ASSERT_EQ(std::bit_cast<uint64_t>(b.re), std::bit_cast<uint64_t>(a.re))
              << "M=" << M << " shift " << shift << " column " << c << " line " << j;
          ASSERT_EQ(std::bit_cast<uint64_t>(b.im), std::bit_cast<uint64_t>(a.im))
              << "M=" << M << " shift " << shift << " column " << c << " line " << j;
        }
    }
  }
}

// Plans are kept between calls: calls that alternate lengths, alignments
// and kinds of transform, each a fresh object as every kernel call makes
// one, must each get a plan for their own arrays and give the same bits as
// the first call of that shape.
TEST(Dft, KeptPlansServeOnlyTheirOwnShape) {
  std::vector<double> storage(4096 + 8);
  struct Call {
    int64_t M;
    int shift;  // in doubles, from a 64-byte aligned start
  };
  const Call calls[] = {{64, 0}, {128, 0}, {64, 1}, {64, 0}, {4096, 1}, {7, 0}, {128, 0}, {64, 1}};
  std::vector<std::vector<cplx>> first(std::size(calls));
  auto* base = reinterpret_cast<double*>((reinterpret_cast<uintptr_t>(storage.data()) + 63) & ~uintptr_t(63));
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < std::size(calls); ++i) {
      const auto [M, shift] = calls[i];
      double* x = base + shift;
      const auto values = random_column(M, unsigned(M));
      std::copy(values.begin(), values.end(), x);
      std::vector<cplx> X(M / 2 + 1);
      sorvel::dft::Forward(M, 1.0 / double(M)).run(x, X.data());
      for (int64_t j = 0; j <= M / 2; j += std::max<int64_t>(1, M / 16)) {
        const auto r = direct(values, j, 1.0L / M);
        ASSERT_NEAR(X[j].re, double(r.real()), 1e-14) << M << " " << shift << " " << j;
        ASSERT_NEAR(X[j].im, double(r.imag()), 1e-14) << M << " " << shift << " " << j;
      }
      // Back again, on a copy of the lines (the scratch form overwrites them).
      std::vector<cplx> W = X;
      std::vector<double> y(M);
      sorvel::dft::Backward(M, 1.0, sorvel::dft::Input::scratched).run(W.data(), y.data());
      for (int64_t n = 0; n < M; ++n) ASSERT_NEAR(y[n], values[n], 1e-12) << M << " " << n;
      if (round == 0) {
        first[i] = X;
      } else {
        for (int64_t j = 0; j <= M / 2; ++j) {
          ASSERT_EQ(std::bit_cast<uint64_t>(X[j].re), std::bit_cast<uint64_t>(first[i][j].re));
          ASSERT_EQ(std::bit_cast<uint64_t>(X[j].im), std::bit_cast<uint64_t>(first[i][j].im));
        }
      }
    }
  }
}

TEST(Dft, NoLinesNoTransform) {
  sorvel::dft::Forward f(0, 1.0);
  f.run(nullptr, nullptr);  // nothing planned, nothing executed
  sorvel::dsp::block_transform(nullptr, nullptr, 0, 3, 1.0);
  sorvel::dsp::block_transform(nullptr, nullptr, 8, 0, 0.125);
}

using sorvel_test::address_space;

// In a child process: a forward transform of a prime length, kept alive or
// gone, then a backward transform of the same length under an address-space
// limit that leaves its bound free only without the forward plan.  Exits
// with 0 when the backward transform ran, 2 when it was refused.
int backward_after_forward(bool forward_alive) {
  const int64_t M = 4000037;  // whose tables FFTW maps apart, and unmaps with the plan
  std::vector<double> x(M, 1.0), y(M);
  std::vector<cplx> X(M / 2 + 1);
  const size_t before = address_space();
  auto forward = std::make_unique<sorvel::dft::Forward>(M, 1.0);
  forward->run(x.data(), X.data());
  if (!forward_alive) forward.reset();
  const size_t now = address_space();
  const size_t kept = now - before;
  if (kept < (size_t(1) << 20)) return 3;  // no plan to speak of: nothing shown
  const rlim_t limit = now + sorvel::room_needed(sorvel::dft::work_bound(M)) - kept / 2;
  const rlimit r{limit, limit};
  if (setrlimit(RLIMIT_AS, &r) != 0) return 4;
  try {
    sorvel::dft::Backward(M, 1.0 / double(M), sorvel::dft::Input::scratched).run(X.data(), y.data());
  } catch (const sorvel::OutOfMemory&) {
    return 2;
  }
  return std::abs(y[M / 2] - 1.0) < 1e-12 ? 0 : 5;
}

// A transform short of room takes that of the plans kept from transforms
// that are done (pinknoise's forward transform, earlier calls), not of those
// still in use.  The plans of the earlier tests go with them; FFTW's threads
// are not started in this program, so every plan has one thread.
TEST(Dft, FinishedTransformsGiveBackTheirRoom) {
  for (const bool alive : {false, true}) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(backward_after_forward(alive));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "alive " << alive;
    EXPECT_EQ(WEXITSTATUS(status), alive ? 2 : 0) << "alive " << alive;
  }
}

TEST(BlockTransform, MirrorIsAnExactConjugate) {
  for (int64_t M : {1, 2, 3, 4, 5, 6, 33}) {
    const int64_t N = 2;
    auto x = random_column(M * N, 3u);
    std::vector<cplx> X(M * N, {NAN, NAN});
    sorvel::dsp::block_transform(x.data(), X.data(), M, N, 1.0 / double(M));
    for (int64_t c = 0; c < N; ++c) {
      const cplx* col = X.data() + c * M;
      for (int64_t j = 1; j < M - j; ++j) {
        EXPECT_EQ(std::bit_cast<uint64_t>(col[M - j].re), std::bit_cast<uint64_t>(col[j].re));
        EXPECT_EQ(std::bit_cast<uint64_t>(col[M - j].im),
                  std::bit_cast<uint64_t>(col[j].im) ^ 0x8000000000000000ull);
      }
      for (int64_t j = 0; j < M; ++j) EXPECT_FALSE(std::isnan(col[j].re)) << M << " " << j;
    }
  }
}

TEST(BlockTransform, ClosedForms) {
  // M = 2: X(0) = (x0 + x1)/2, X(1) = (x0 - x1)/2.
  double x2[] = {3.0, 1.0};
  cplx X2[2];
  sorvel::dsp::block_transform(x2, X2, 2, 1, 0.5);
  EXPECT_EQ(X2[0].re, 2.0);
  EXPECT_EQ(X2[1].re, 1.0);
  // A cosine of amplitude A at bin 1 gives A/2 at lines 1 and M-1.
  const int64_t M = 16;
  std::vector<double> c(M);
  for (int64_t n = 0; n < M; ++n) c[n] = 3.0 * std::cos(2 * M_PI * n / M);
  std::vector<cplx> X(M);
  sorvel::dsp::block_transform(c.data(), X.data(), M, 1, 1.0 / M);
  EXPECT_NEAR(X[1].re, 1.5, 1e-15);
  EXPECT_NEAR(X[M - 1].re, 1.5, 1e-15);
  EXPECT_NEAR(X[2].re, 0.0, 1e-15);
}

}  // namespace
