// union-find-explore with --quiet against the bare structure and against
// its floor, on the same input: N nodes and 2N random pairs, for N = 10^6
// and, to see how each grows with N, for N = 10^5, where everything fits
// in the cache.
//
// The explorer reads the input as text, as from a file, drives the class
// and keeps what its summary and `compare` need; with --quiet it draws
// nothing, watches no operation one by one, and ends with its summary. The
// bare structure builds the same nodes and calls unify on the same pairs,
// already read, and nothing else: no reading, no summary. A third run
// reads the text alone, to show how much of the difference is reading.
//
// Side by side, as programs: union-find-explore --quiet and quiet-floor
// (quiet_floor.c: the same text read by hand and merged in batches, the
// same summary printed, nothing else), each started on the data set as a
// file with its output to /dev/null, timed by the CPU (user + system) that
// the process used. This is the fair comparison: both read and sum up.
//
// Build with -DUNION_FIND_BENCHMARKS=ON; run build/bench/explore-bench. It
// ends with the ratios of the median times at each N: explorer over bare
// structure, and explorer over floor.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <istream>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "../explore/session/explorer.h"
#include "../platform/discarded_output.h"
#include "../structure/union_find.h"
#include "side_by_side.h"

namespace {

// The same 2N random pairs on N nodes, as numbers for the structure and as
// the text a data set holds for the explorer.
struct Workload {
  std::vector<int> pairs;  // 4N node numbers, read two at a time
  std::string text;        // the node count, then one pair a line
};

const Workload& workload(int n) {
  // Made once a size and kept: a map's elements stay where they are.
  static std::map<int, Workload> made;
  if (const auto found = made.find(n); found != made.end()) {
    return found->second;
  }
  std::mt19937 random(20261221);
  std::uniform_int_distribution<int> node(0, n - 1);
  Workload work;
  work.pairs.resize(4 * static_cast<std::size_t>(n));
  std::generate(work.pairs.begin(), work.pairs.end(), [&] { return node(random); });
  work.text = std::to_string(n) + "\n";
  for (std::size_t i = 0; i < work.pairs.size(); i += 2) {
    work.text += std::to_string(work.pairs[i]) + " " + std::to_string(work.pairs[i + 1]) + "\n";
  }
  return made.emplace(n, std::move(work)).first->second;
}

using union_find_explore::DiscardedOutput;

void BM_Explorer(benchmark::State& state) {
  const Workload& work = workload(static_cast<int>(state.range(0)));
  DiscardedOutput nothing;
  std::ostream out(&nothing);
  for (auto _ : state) {
    state.PauseTiming();
    std::istringstream in(work.text);
    std::ostringstream err;
    state.ResumeTiming();
    const int status = union_find_explore::runExplorer({"--quiet"}, in, out, err, {});
    if (status != 0) {
      state.SkipWithError(
          ("the explorer ended with status " + std::to_string(status) + ": " + err.str()).c_str());
      break;
    }
  }
}

void BM_BareStructure(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Workload& work = workload(n);
  for (auto _ : state) {
    // The constructor announces itself; keep that off the console. The
    // nodes are built inside the timing, as the explorer builds them.
    DiscardedOutput nothing;
    std::streambuf* const console = std::cout.rdbuf(&nothing);
    UnionFind uf(n, false);
    std::cout.rdbuf(console);
    for (std::size_t i = 0; i < work.pairs.size(); i += 2) {
      uf.unify(work.pairs[i], work.pairs[i + 1]);
    }
    benchmark::DoNotOptimize(uf.groupCount);
  }
}

// Only turns the text into numbers, as cheaply as the standard library does.
void BM_ReadingAlone(benchmark::State& state) {
  const Workload& work = workload(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const char* at = work.text.data();
    const char* const end = at + work.text.size();
    long sum = 0;
    while (at < end) {
      int value = 0;
      at = std::from_chars(at, end, value).ptr + 1;  // past the blank or line end
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
}

// The workload's text in a file of its own, made once a size.
const std::string& workloadFile(int n) {
  static std::map<int, std::string> made;
  if (const auto found = made.find(n); found != made.end()) {
    return found->second;
  }
  std::string path = "/tmp/explore-bench-" + std::to_string(getpid()) + "-" + std::to_string(n);
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    const std::string& text = workload(n).text;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  static struct Remove {
    ~Remove() {
      for (const auto& [n, path] : made) {
        std::remove(path.c_str());
      }
    }
  } remove;
  return made.emplace(n, std::move(path)).first->second;
}

// Runs a program on the workload's file, its output to /dev/null, and
// times it by the CPU its process used; -1 when it could not be run or
// failed.
double processSeconds(const char* program, const char* argument, const std::string& input) {
  const pid_t pid = fork();
  if (pid < 0) {
    return -1;
  }
  if (pid == 0) {
    const int in = open(input.c_str(), O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) {
      _exit(126);
    }
    execl(program, program, argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void runProcess(benchmark::State& state, const char* program, const char* argument) {
  const std::string& input = workloadFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const double seconds = processSeconds(program, argument, input);
    if (seconds < 0) {
      state.SkipWithError((std::string(program) + " could not be run, or failed").c_str());
      break;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_ExplorerProcess(benchmark::State& state) {
  runProcess(state, UNION_FIND_EXPLORER, "--quiet");
}

void BM_FloorProcess(benchmark::State& state) {
  runProcess(state, UNION_FIND_QUIET_FLOOR, nullptr);
}

// Shows Google Benchmark's usual table, then at each N the ratio of the
// explorer's median time to the bare structure's (and of reading alone to
// it), all measured in this one run.
class RatioReporter : public MedianReporter {
 public:
  void Finalize() override {
    MedianReporter::Finalize();
    for (const std::string& nodes : arguments()) {
      const auto bare = median(nodes, "BM_BareStructure");
      if (!bare) {
        continue;
      }
      const int n = std::stoi(nodes);
      for (const auto& [name, label] : {std::pair{"BM_Explorer", "explorer --quiet"},
                                        std::pair{"BM_ReadingAlone", "reading the text alone"}}) {
        if (const auto found = median(nodes, name)) {
          std::printf("median time ratio %s / bare structure, %d nodes and %d pairs: %.2f\n", label,
                      n, 2 * n, *found / *bare);
        }
      }
    }
    for (const std::string& nodes : arguments()) {
      const auto floor = median(nodes, "BM_FloorProcess");
      const auto explorer = median(nodes, "BM_ExplorerProcess");
      if (floor && explorer) {
        const int n = std::stoi(nodes);
        std::printf(
            "median CPU time ratio union-find-explore --quiet / quiet-floor, %d nodes and %d "
            "pairs: %.2f\n",
            n, 2 * n, *explorer / *floor);
      }
    }
  }
};

}  // namespace

BENCHMARK(BM_Explorer)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStructure)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadingAlone)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExplorerProcess)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorProcess)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  RatioReporter reporter;
  return runSideBySide(argc, argv, reporter);
}
