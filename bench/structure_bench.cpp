// The structure against Boost's disjoint sets on the same work: 2N random
// merges, then 2N random lookups, on N nodes. Boost merges by rank and
// compresses full paths, the textbook rival of merging by size. It is run
// twice: as disjoint_sets_with_storage, which keeps a vector of std::size_t
// parents and one of byte ranks (9 bytes a node), and as disjoint_sets over
// two int arrays, the class's own footprint (8 bytes a node), where the two
// are bound by the same memory traffic.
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
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../structure/union_find.h"
#include "side_by_side.h"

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
    // The counters are part of the work: read, they cannot be left out.
    benchmark::DoNotOptimize(uf.getParentCount);
    benchmark::DoNotOptimize(uf.groupCount);
  }
  state.SetItemsProcessed(state.iterations() * 4 * n);
}

// Boost on two int arrays, ranks and parents, as the class keeps sizes
// and parents.
void BM_BoostOnIntArrays(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Workload& work = workload(n);
  const auto rank = std::make_unique<int[]>(static_cast<std::size_t>(n));
  const auto parent = std::make_unique<int[]>(static_cast<std::size_t>(n));
  for (auto _ : state) {
    state.PauseTiming();
    boost::disjoint_sets<int*, int*> sets(rank.get(), parent.get());
    for (int x = 0; x < n; ++x) {
      sets.make_set(x);
    }
    state.ResumeTiming();
    for (std::size_t i = 0; i < work.pairs.size(); i += 2) {
      sets.union_set(work.pairs[i], work.pairs[i + 1]);
    }
    long roots = 0;
    for (const int x : work.lookups) {
      roots += sets.find_set(x);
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

// Shows Google Benchmark's usual table, then the ratio of the class's
// median time to each Boost's at each size, so that a reader need not
// divide. Above 1 the class is the slower.
class RatioReporter : public MedianReporter {
 public:
  void Finalize() override {
    MedianReporter::Finalize();
    const struct {
      const char* benchmark;
      const char* label;
    } rivals[] = {{"BM_BoostDisjointSets", "Boost"}, {"BM_BoostOnIntArrays", "Boost-on-int"}};
    for (const std::string& nodes : arguments()) {
      const auto ours = median(nodes, "BM_UnionFind");
      for (const auto& rival : rivals) {
        const auto theirs = median(nodes, rival.benchmark);
        if (ours && theirs) {
          std::printf("median time ratio union-find/%s at N = %s: %.2f\n", rival.label,
                      nodes.c_str(), *ours / *theirs);
        }
      }
    }
  }
};

}  // namespace

BENCHMARK(BM_UnionFind)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostDisjointSets)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostOnIntArrays)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  RatioReporter reporter;
  return runSideBySide(argc, argv, reporter);
}
