// The room check and work memory under address-space limits, in plain and
// sanitized builds: a probe never ends the process, gives back what it
// probed, and counts the room of freed blocks.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "sorvel/memory.hpp"
#include "sorvel_test_memory.hpp"
#include "sorvel/work_array.hpp"

namespace {

constexpr size_t kMiB = size_t(1) << 20;

using sorvel_test::address_space;

// A value of /proc/meminfo, in bytes.
size_t meminfo(const char* key) {
  std::ifstream info("/proc/meminfo");
  for (std::string line; std::getline(info, line);)
    if (line.rfind(key, 0) == 0) return size_t(std::stoull(line.substr(std::strlen(key)))) * 1024;
  return 0;
}

// Runs `body` in a child process whose address space may grow by `room`
// bytes beyond what it has; the child's exit status: 0 when every check of
// the body held, else the number of the first that failed.
template <class Body>
int with_room(size_t room, Body body) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const rlim_t limit = address_space() + room;
    const rlimit r{limit, limit};
    if (setrlimit(RLIMIT_AS, &r) != 0) _exit(100);
    _exit(body());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

constexpr size_t kBlock = 64 * kMiB;
// What the child may allocate besides the blocks a check makes.
constexpr size_t kSlack = 16 * kMiB;

// Blocks within the room are had, again and again: a probe gives its room
// back.  Blocks beyond it are refused, and the process goes on.
TEST(Room, WithinAndBeyondTheLimit) {
  EXPECT_EQ(with_room(sorvel::room_needed(kBlock) + kSlack,
                      [] {
                        for (int i = 0; i < 3; ++i)
                          if (!sorvel::has_room(kBlock)) return 1 + i;
                        if (!sorvel::has_room(0)) return 4;
                        if (sorvel::has_room(kBlock + 2 * kSlack)) return 5;
                        if (sorvel::has_room(SIZE_MAX / 2)) return 6;
                        if (sorvel::has_room(SIZE_MAX)) return 7;
                        return sorvel::has_room(kBlock) ? 0 : 8;
                      }),
            0);
}

// A block held takes its room; freed, it gives it back, also where the
// allocator would rather keep it (the sanitizer's quarantine).
TEST(Room, FreedBlocksGiveBackTheirRoom) {
  EXPECT_EQ(with_room(sorvel::room_needed(kBlock) + kSlack,
                      [] {
                        void* held = std::malloc(kBlock);
                        if (!held) return 1;
                        std::memset(held, 1, 4096);
                        if (sorvel::has_room(kBlock)) return 2;
                        std::free(held);
                        if (!sorvel::has_room(kBlock)) return 3;
                        sorvel::WorkArray<char> work(kBlock);
                        if (sorvel::has_room(kBlock)) return 4;
                        return 0;
                      }),
            0);
}

// Work memory the process cannot have is OutOfMemory naming its bytes, not
// the end of the process.
TEST(Room, WorkMemoryBeyondTheLimit) {
  EXPECT_EQ(with_room(kBlock,
                      [] {
                        try {
                          sorvel::WorkArray<double> work(int64_t(4 * kBlock / sizeof(double)));
                          return 1;
                        } catch (const sorvel::OutOfMemory& e) {
                          const std::string want = "failed to allocate " + std::to_string(4 * kBlock) +
                                                   " bytes for work memory";
                          return e.what() == want ? 0 : 2;
                        }
                      }),
            0);
}

// Without a limit, a block larger than the memory and swap of the machine
// is refused under the kernel's default overcommit heuristic, as the
// allocator refuses it; the probe must not end the process either way.
TEST(Room, BeyondTheMachine) {
  std::ifstream mode_file("/proc/sys/vm/overcommit_memory");
  int mode = -1;
  mode_file >> mode;
  const size_t machine = meminfo("MemTotal:") + meminfo("SwapTotal:");
  ASSERT_GT(machine, 0u);
  const bool had = sorvel::has_room(2 * machine);
  if (mode == 0) {
    EXPECT_FALSE(had);
  }
  EXPECT_FALSE(sorvel::has_room(size_t(1) << 62));  // beyond any address space
}

}  // namespace
