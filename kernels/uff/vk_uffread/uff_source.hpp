#pragma once
// The file side of the reader: byte sources and the line view over them.
//
// Nothing here touches the host.  Offsets are 0-based byte numbers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel::uff {

// Random-access bytes: a file, or memory (tests and the fuzzer).
class Source {
 public:
  virtual ~Source() = default;
  virtual int64_t size() const = 0;
  // Reads up to n bytes from `offset` into dst: fewer only at the end of the
  // bytes; -1 when the access fails.
  virtual int64_t read_at(int64_t offset, void* dst, int64_t n) = 0;
};

class MemorySource final : public Source {
 public:
  MemorySource(const void* data, size_t n) : data_(static_cast<const unsigned char*>(data)), n_(n) {}
  int64_t size() const override { return int64_t(n_); }
  int64_t read_at(int64_t offset, void* dst, int64_t n) override;

 private:
  const unsigned char* data_;
  size_t n_;
};

// A regular file opened read-only.
class FileSource final : public Source {
 public:
  FileSource() = default;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource() override;
  // 0 on success, else the system's error number (a directory or another
  // file that is not a regular file is refused with EISDIR or EINVAL).
  int open(const char* path);
  int64_t size() const override { return size_; }
  int64_t read_at(int64_t offset, void* dst, int64_t n) override;

 private:
  int fd_ = -1;
  int64_t size_ = 0;
};

// Whether a file (of any kind) of that name exists.
bool file_exists(const char* path);

enum class Read { ok, end, error };

// Text lines over a source.  A line ends at a LF byte; a CR directly before
// the LF is not part of it; the last line may end at the end of the bytes.
// Only the first kKept bytes of a line are kept (no layout reads further);
// the view holds one window of the bytes, never the whole file.
class TextView {
 public:
  static constexpr size_t kKept = 256;
  explicit TextView(Source& source, size_t window = size_t(1) << 20);

  // The next line (valid until the next call), or the end of the bytes, or
  // a failure of the access.
  Read next(std::string_view& line);
  // Whether the last line read ended at a LF (not at the end of the bytes).
  bool terminated() const { return terminated_; }
  // The offset of the next byte to be read.
  int64_t position() const { return base_ + int64_t(pos_); }
  // Bytes from the position to the end.
  int64_t remaining() const { return source_.size() - position(); }
  // Moves to `offset`; false when it lies beyond the end.
  bool seek(int64_t offset);
  Source& source() { return source_; }

 private:
  // Appends the source's next bytes to the window: false on a failure.
  bool fill();

  Source& source_;
  std::vector<char> buf_;
  int64_t base_ = 0;  // offset of buf_[0]
  size_t pos_ = 0, end_ = 0;
  bool at_end_ = false, terminated_ = false;
  std::string long_;  // kept head of a line longer than the window
};

}  // namespace sorvel::uff
