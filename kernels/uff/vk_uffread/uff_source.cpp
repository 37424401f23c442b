/*
 * Serves bytes by offset from memory or a regular file, and cuts them into text lines through one
 * sliding window. TextView::next looks for a LF in the unread part of the window, buf_[pos_,
 * end_), and when there is none calls fill to slide that part to the front and append more. base_
 * is the offset of buf_[0], so every move of the window must adjust it. FileSource needs a
 * successful open before read_at works.
 */
#include "uff_source.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sorvel::uff {

int64_t MemorySource::read_at(int64_t offset, void* dst, int64_t n) {
  if (offset < 0 || n < 0) return -1;
  if (offset >= int64_t(n_) || n == 0) return 0;
  const int64_t k = std::min<int64_t>(n, int64_t(n_) - offset);
  std::memcpy(dst, data_ + offset, size_t(k));
  return k;
}

FileSource::~FileSource() {
  if (fd_ >= 0) ::close(fd_);
}

int FileSource::open(const char* path) {
  // Non-blocking, so that a FIFO without a writer does not hang the open.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno ? errno : EIO;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    // Saved first, because close may change errno.
    const int e = errno ? errno : EIO;
    ::close(fd);
    return e;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  }
  fd_ = fd;
  size_ = int64_t(st.st_size);
  return 0;
}

int64_t FileSource::read_at(int64_t offset, void* dst, int64_t n) {
  if (fd_ < 0 || offset < 0 || n < 0) return -1;
  char* d = static_cast<char*>(dst);
  int64_t done = 0;
  while (done < n) {
    const ssize_t r = ::pread(fd_, d + done, size_t(n - done), off_t(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    done += r;
  }
  return done;
}

bool file_exists(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0;
}

// At least 512 bytes, so a full window holds the kKept bytes that next copies from a long line.
TextView::TextView(Source& source, size_t window)
    : source_(source), buf_(std::max(window, 2 * kKept)) {}

bool TextView::fill() {
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    base_ += int64_t(pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  const int64_t r = source_.read_at(base_ + int64_t(end_), buf_.data() + end_,
                                    int64_t(buf_.size() - end_));
  if (r < 0) return false;
  // A read of no bytes also returns 0, so next must empty a full window before calling here, or
  // the end would be seen too early.
  if (r == 0) at_end_ = true;
  end_ += size_t(r);
  return true;
}

Read TextView::next(std::string_view& line) {
  bool is_long = false;
  for (;;) {
    const char* start = buf_.data() + pos_;
    const void* nl = std::memchr(start, '\n', end_ - pos_);
    if (nl) {
      const size_t len = size_t(static_cast<const char*>(nl) - start);
      if (is_long) {
        line = long_;
      } else {
        line = std::string_view(start, len);
        if (len > 0 && start[len - 1] == '\r') line.remove_suffix(1);
      }
      pos_ += len + 1;
      terminated_ = true;
      return Read::ok;
    }
    if (at_end_) {
      if (is_long) {
        line = long_;
      } else {
        if (pos_ == end_) return Read::end;
        line = std::string_view(start, end_ - pos_);
      }
      pos_ = end_;
      terminated_ = false;
      return Read::ok;
    }
    // With pos_ above 0, fill can still make room by sliding; only a full window starting at the
    // line itself proves the line too long.
    if (pos_ == 0 && end_ == buf_.size()) {
      // A line longer than the window: keep its head, drop the rest.
      if (!is_long) long_.assign(buf_.data(), kKept);
      is_long = true;
      base_ += int64_t(end_);
      pos_ = end_ = 0;
    }
    if (!fill()) return Read::error;
  }
}

bool TextView::seek(int64_t offset) {
  if (offset < 0 || offset > source_.size()) return false;
  base_ = offset;
  pos_ = end_ = 0;
  // Cleared so that reading can resume after a move back from the end.
  at_end_ = false;
  return true;
}

}  // namespace sorvel::uff
