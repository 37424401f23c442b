// The reading core of vk_uffread without the host: 100 MB of function
// values (IEEE, VAX and IBM numbers) read from the page cache into fresh
// memory, against a plain pread of the same bytes into fresh memory.  Shows how much of a plug-in call is
// the reader's own work and how much the host's (which copies every
// returned array).
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/uff_test_support.hpp"
#include "uff_reader.hpp"

namespace {

using namespace sorvel::uff;

// Fresh memory as the host hands it out, huge pages preferred as the frame
// asks for them; released after each read.
class FreshBuilder final : public Builder {
 public:
  // The blocks live exactly as long as the builder. As each timed run makes its own builder,
  // releasing them falls inside the measured time.
  ~FreshBuilder() override {
    for (void* p : blocks_) std::free(p);
  }
  ArrayRef array(int64_t rows, int64_t cols, ElementClass cls, bool complex, bool zero) override {
    const size_t size = cls == ElementClass::f64 ? 8 : cls == ElementClass::i8 ? 1 : 4;
    // At least one byte, so an empty array does not depend on what malloc(0) returns. A complex
    // array is a single block of twice the size.
    const size_t bytes = std::max<size_t>(1, size_t(rows * cols) * size * (complex ? 2 : 1));
    void* p = zero ? std::calloc(bytes, 1) : std::malloc(bytes);
    if (!zero && bytes > (size_t(8) << 20)) {
      const uintptr_t huge = uintptr_t(1) << 21;
      // The start rounds up and the end rounds down to 2 MiB, so the advice stays within the block
      // and starts on a page boundary, as madvise demands. A block over 8 MiB always holds at
      // least three whole huge pages. The result is ignored because this is only a hint.
      const uintptr_t b = (uintptr_t(p) + huge - 1) & ~(huge - 1);
      const uintptr_t e = (uintptr_t(p) + bytes) & ~(huge - 1);
      madvise(reinterpret_cast<void*>(b), e - b, MADV_HUGEPAGE);
    }
    blocks_.push_back(p);
    return {p, nullptr, rows, cols, cls, complex};
  }
  void store(Dataset&) override {}

 private:
  std::vector<void*> blocks_;
};

std::string header(bool binary, NumberFormat numbers, int format, long n) {
  char rec7[128], head[128];
  std::snprintf(rec7, sizeof rec7, "%10d%10ld%10d%13.5E%13.5E%13.5E\n", format, n, 1, 0.0, 1e-3, 0.0);
  int fp = 0, order = 0;
  uff_test::format_codes(numbers, fp, order);
  std::snprintf(head, sizeof head, "    -1\n    58b%6d%6d          11           0\n", order, fp);
  std::string h = binary ? head : "    -1\n    58\n";
  h += "bench\nNONE\nNONE\nNONE\nNONE\n";
  h += "    1         0    0         0 P                  1   1 NONE               0   0\n";
  h += rec7;
  for (int k = 0; k < 4; ++k) h += "        17    0    0    0 Time                 s                   \n";
  return h;
}

std::string write_file(bool binary, int format, long n, long* block_at,
                       NumberFormat numbers = NumberFormat::ieee_le) {
  const std::string name = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                           "/vk_uffread_core_bench_" + std::to_string(getpid()) + ".unv";
  FILE* f = std::fopen(name.c_str(), "wb");
  const std::string h = header(binary, numbers, format, n);
  std::fputs(h.c_str(), f);
  *block_at = long(h.size());
  for (long k = 0; k < n; ++k) {
    const double v = std::sin(k * 1e-3);
    if (binary) {
      // IBM single holds fewer bits than the float: its encoder truncates.
      unsigned char b[8];
      if (format == 4)
        uff_test::encode8(numbers, v, b);
      else
        uff_test::encode4(numbers, float(v), b);
      std::fwrite(b, format == 4 ? 8 : 4, 1, f);
    } else {
      std::fprintf(f, "%13.5E", v);
      if (k % 6 == 5 || k + 1 == n) std::fputc('\n', f);
    }
  }
  std::fputs(binary ? "\n    -1\n" : "    -1\n", f);
  std::fclose(f);
  return name;
}

template <class F>
double median_ms(F f, int reps) {
  std::vector<double> t;
  for (int r = 0; r < reps; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

}  // namespace

int main() {
  const int reps = 7;
  std::printf("vk_uffread core, %d repetitions, medians (fresh memory each time)\n", reps);
  std::printf("%-26s %10s %8s %10s %8s\n", "file", "reader ms", "GB/s", "pread ms", "ratio");
  const struct {
    NumberFormat numbers;
    const char* name;
  } formats[] = {{NumberFormat::ieee_le, "ieee-le"}, {NumberFormat::vax, "vax"}, {NumberFormat::ibm, "ibm"}};
  for (int format : {4, 2}) {
    const int bytes = format == 4 ? 8 : 4;
    const long n = 100000000L / bytes;
    for (const auto& numbers : formats) {
      long at = 0;
      const std::string name = write_file(true, format, n, &at, numbers.numbers);
      auto reader = [&] {
        FreshBuilder b;
        if (read_file(name.c_str(), Options{}, b) != kStored) std::abort();
      };
      auto plain = [&] {
        const int fd = open(name.c_str(), O_RDONLY);
        void* p = std::malloc(size_t(n) * bytes);
        if (pread(fd, p, size_t(n) * bytes, at) != long(n) * bytes) std::abort();
        std::free(p);
        close(fd);
      };
      reader();
      const double tr = median_ms(reader, reps), tp = median_ms(plain, reps);
      char label[64];
      std::snprintf(label, sizeof label, "58b %s, %d-byte values", numbers.name, bytes);
      std::printf("%-26s %10.1f %8.2f %10.1f %8.2f\n", label, tr, 0.1 / tr * 1e3, tp, tp / tr);
      unlink(name.c_str());
    }
  }
  long at = 0;
  const std::string name = write_file(false, 2, 100000000L / 13, &at);
  auto reader = [&] {
    FreshBuilder b;
    if (read_file(name.c_str(), Options{}, b) != kStored) std::abort();
  };
  reader();
  const double tr = median_ms(reader, 3);
  std::printf("%-26s %10.1f %8.3f\n", "58 text, 100 MB", tr, 0.1 / tr * 1e3);
  unlink(name.c_str());
}
