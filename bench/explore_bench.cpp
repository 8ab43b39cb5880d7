// union-find-explore with --quiet against the bare structure, on the same
// input: N nodes and 2N random pairs, for N = 10^6 and, to see how each
// grows with N, for N = 10^5, where both fit in the cache. Beyond the
// cache the ratio grows: the explorer keeps four more arrays of N (the child
// lists it draws from), and does so much between one pair's memory reads
// and the next's that it waits for each miss, where the bare loop overlaps
// them.
//
// The explorer reads the input as text, as from a file, drives the class
// and keeps what it needs to draw and sum up; with --quiet it draws nothing
// and ends with its summary. The bare structure builds the same nodes and
// calls unify on the same pairs, already read, and nothing else. A third
// run reads the text alone, to show how much of the difference is reading.
//
// Build with -DUNION_FIND_BENCHMARKS=ON; run build/bench/explore-bench. It
// ends with the ratio of the median times at each N, explorer over bare
// structure.

#include <benchmark/benchmark.h>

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

#include "explore/discarded_output.h"
#include "explore/explorer.h"
#include "side_by_side.h"

#include "union_find.h"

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
  }
};

}  // namespace

BENCHMARK(BM_Explorer)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStructure)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadingAlone)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  RatioReporter reporter;
  return runSideBySide(argc, argv, reporter);
}
