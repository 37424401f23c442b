// Where a thread of its own pays: a streaming loop (read, scale, write) over
// `columns` columns, timed on the calling thread and on teams of 2, 4 and 8
// threads, for a range of total sizes.  The frame's least work per thread
// (sorvel/parallel.hpp) is the size from which a team beats one thread.
// Prints the median of many runs of each; run on an idle machine.
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

double median_us(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

void column(double* x, int64_t n) {
  for (int64_t i = 0; i < n; ++i) x[i] = x[i] * 0.999 + 1e-3;
}

double run(double* x, int64_t columns, int64_t lines, int threads) {
  std::vector<double> t;
  for (int r = 0; r < 201; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    if (threads == 1) {
      for (int64_t c = 0; c < columns; ++c) column(x + c * lines, lines);
    } else {
#pragma omp parallel for schedule(static) num_threads(threads)
      for (int64_t c = 0; c < columns; ++c) column(x + c * lines, lines);
    }
    t.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  return median_us(t);
}

}  // namespace

int main() {
  const int64_t columns = 16;
  std::printf("streaming loop over %lld columns; median microseconds per loop\n",
              (long long)columns);
  std::printf("%12s %10s %10s %10s %10s\n", "bytes/thread*", "1 thread", "2", "4", "8");
  for (int64_t bytes = 4096; bytes <= (int64_t(64) << 20); bytes *= 2) {
    const int64_t lines = std::max<int64_t>(1, bytes / 16 / columns);  // read + write 8 bytes
    std::vector<double> x(size_t(columns * lines), 1.0);
    const double t1 = run(x.data(), columns, lines, 1);
    const double t2 = run(x.data(), columns, lines, 2);
    const double t4 = run(x.data(), columns, lines, 4);
    const double t8 = run(x.data(), columns, lines, 8);
    std::printf("%12lld %10.2f %10.2f %10.2f %10.2f\n", (long long)bytes, t1, t2, t4, t8);
  }
  std::printf("* total bytes read and written; a team of t gives each thread 1/t of it\n");
}
