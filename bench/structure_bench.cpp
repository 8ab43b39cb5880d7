// The structure against Boost's disjoint sets on the same work: 2N random
// merges, then 2N random lookups, on N nodes. Boost's
// disjoint_sets_with_storage merges by rank and compresses full paths, the
// textbook rival of merging by size.
//
// Build with -DUNION_FIND_BENCHMARKS=ON; run build/bench/structure-bench. It
// ends with the ratio of the two median times at each size.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/pending/disjoint_sets.hpp>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "side_by_side.h"

#include "union_find.h"

namespace {

// The same random node numbers for both contenders: 2N pairs to merge, then
// 2N nodes to look up.
struct Workload {
  std::vector<int> pairs;    // 4N numbers, read two at a time
  std::vector<int> lookups;  // 2N numbers
};

const Workload& workload(int n) {
  // Made once a size and kept: a map's elements stay where they are.
  static std::map<int, Workload> made;
  if (const auto found = made.find(n); found != made.end()) {
    return found->second;
  }
  std::mt19937 random(20261220);
  std::uniform_int_distribution<int> node(0, n - 1);
  const auto nodes = [&](std::size_t count) {
    std::vector<int> numbers(count);
    std::generate(numbers.begin(), numbers.end(), [&] { return node(random); });
    return numbers;
  };
  Workload work;
  work.pairs = nodes(4 * static_cast<std::size_t>(n));
  work.lookups = nodes(2 * static_cast<std::size_t>(n));
  return made.emplace(n, std::move(work)).first->second;
}

void BM_UnionFind(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Workload& work = workload(n);
  for (auto _ : state) {
    state.PauseTiming();
    // The constructor announces itself; keep that off the console.
    std::ostringstream announcement;
    std::streambuf* const console = std::cout.rdbuf(announcement.rdbuf());
    UnionFind uf(n, false);
    std::cout.rdbuf(console);
    state.ResumeTiming();
    for (std::size_t i = 0; i < work.pairs.size(); i += 2) {
      uf.unify(work.pairs[i], work.pairs[i + 1]);
    }
    long roots = 0;
    for (const int x : work.lookups) {
      roots += uf.getGroup(x);
    }
    benchmark::DoNotOptimize(roots);
  }
  state.SetItemsProcessed(state.iterations() * 4 * n);
}

void BM_BoostDisjointSets(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Workload& work = workload(n);
  for (auto _ : state) {
    state.PauseTiming();
    boost::disjoint_sets_with_storage<> sets(static_cast<std::size_t>(n));
    state.ResumeTiming();
    for (std::size_t i = 0; i < work.pairs.size(); i += 2) {
      sets.union_set(work.pairs[i], work.pairs[i + 1]);
    }
    long roots = 0;
    for (const int x : work.lookups) {
      roots += static_cast<long>(sets.find_set(x));
    }
    benchmark::DoNotOptimize(roots);
  }
  state.SetItemsProcessed(state.iterations() * 4 * n);
}

// Shows Google Benchmark's usual table, then the ratio of the two
// contenders' median times at each size, so that a reader need not divide.
class RatioReporter : public MedianReporter {
 public:
  void Finalize() override {
    MedianReporter::Finalize();
    for (const std::string& nodes : arguments()) {
      const auto ours = median(nodes, "BM_UnionFind");
      const auto boost = median(nodes, "BM_BoostDisjointSets");
      if (ours && boost) {
        std::printf("median time ratio union-find/Boost at N = %s: %.2f\n", nodes.c_str(),
                    *ours / *boost);
      }
    }
  }
};

}  // namespace

BENCHMARK(BM_UnionFind)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostDisjointSets)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  RatioReporter reporter;
  return runSideBySide(argc, argv, reporter);
}
