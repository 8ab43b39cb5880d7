// Finds, in real memory cgroups, the largest node count that the program
// accepts, and checks that the kernel kills none of the counts it accepts.
// For each limit: a bisection to 0.05 % for the refusal boundary, then
// counts from 1 % to 0.1 % below it, each of which must run. Every run is in
// a fresh cgroup of its own, with the node count and then the end of input
// (one listing, written to /dev/null). Needs root and a memory cgroup.
//
// Usage: memory-boundary PROGRAM [LIMIT_MIB...]   (default: 256 1024)

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/memory_cgroup.h"

namespace {

enum class Outcome { ran, refused, killed, other };

const char* nameOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::ran:
      return "runs";
    case Outcome::refused:
      return "refused";
    case Outcome::killed:
      return "KILLED";
    case Outcome::other:
      break;
  }
  return "unexpected";
}

// Runs the program on "count\n" inside a fresh cgroup with the given limit.
Outcome tryCount(const char* program, std::size_t limit, long count) {
  const union_find_test::MemoryCgroup cgroup(limit);
  if (cgroup.dir().empty()) {
    std::fprintf(stderr, "memory-boundary: %s\n", cgroup.why().c_str());
    std::exit(2);
  }
  int input[2];
  int errors[2];
  if (pipe(input) != 0 || pipe(errors) != 0) {
    std::perror("memory-boundary: pipe");
    std::exit(2);
  }
  const std::string procs = cgroup.dir() + "/cgroup.procs";
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    const int fd = open(procs.c_str(), O_WRONLY);
    if (null < 0 || fd < 0 || write(fd, "0", 1) != 1) {
      _exit(126);
    }
    dup2(input[0], 0);
    dup2(null, 1);
    dup2(errors[1], 2);
    close(input[1]);
    close(errors[0]);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(input[0]);
  close(errors[1]);
  const std::string text = std::to_string(count) + "\n";
  if (write(input[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    std::perror("memory-boundary: write");
  }
  close(input[1]);
  std::string err;
  char chunk[4096];
  for (ssize_t n; (n = read(errors[0], chunk, sizeof chunk)) > 0;) {
    err.append(chunk, static_cast<std::size_t>(n));
  }
  close(errors[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) {
    return Outcome::killed;
  }
  if (WEXITSTATUS(status) == 1 && err.starts_with("union-find: cannot allocate storage")) {
    return Outcome::refused;
  }
  if (WEXITSTATUS(status) == 1 && err.starts_with("union-find: input ended")) {
    return Outcome::ran;
  }
  std::fprintf(stderr, "memory-boundary: count %ld: status %d, %s", count, WEXITSTATUS(status),
               err.c_str());
  return Outcome::other;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: memory-boundary PROGRAM [LIMIT_MIB...]\n");
    return 2;
  }
  std::vector<long> limits;
  for (int i = 2; i < argc; ++i) {
    limits.push_back(std::atol(argv[i]));
  }
  if (limits.empty()) {
    limits = {256, 1024};
  }
  bool sound = true;
  for (const long mib : limits) {
    const std::size_t limit = static_cast<std::size_t>(mib) << 20;
    // Invariant: lo is accepted (or 0), hi is refused.
    long lo = 0;
    long hi = static_cast<long>(limit / 8) + 1;
    while (hi - lo > hi / 2000) {
      const long mid = lo + (hi - lo) / 2;
      const Outcome outcome = tryCount(argv[1], limit, mid);
      if (outcome == Outcome::refused) {
        hi = mid;
      } else {
        lo = mid;
        if (outcome != Outcome::ran) {
          std::printf("  count %ld: %s\n", mid, nameOf(outcome));
          sound = false;
        }
      }
    }
    std::printf(
        "%ld MiB: refusal boundary between %ld and %ld nodes; %ld nodes use %.2f %% of the "
        "limit in their arrays\n",
        mib, lo, hi, lo, 100.0 * 8.0 * static_cast<double>(lo) / static_cast<double>(limit));
    int ran = 0;
    int tried = 0;
    for (int permille = 10; permille >= 1; --permille) {
      const long count = lo - lo * permille / 1000;
      const Outcome outcome = tryCount(argv[1], limit, count);
      ++tried;
      ran += outcome == Outcome::ran;
      if (outcome != Outcome::ran) {
        std::printf("  count %ld (%.1f %% below): %s\n", count, permille / 10.0, nameOf(outcome));
        sound = false;
      }
    }
    std::printf("  %d of %d counts from 1 %% to 0.1 %% below the boundary run\n", ran, tried);
  }
  return sound ? 0 : 1;
}
