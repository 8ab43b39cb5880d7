// The structure against Boost's disjoint sets on the same work: 2N random
// merges, then 2N random lookups, on N nodes. Boost's
// disjoint_sets_with_storage merges by rank and compresses full paths, the
// textbook rival of merging by size.
//
// Build with -DUNION_FIND_BENCHMARKS=ON; run build/bench/structure-bench.

#include <benchmark/benchmark.h>

#include <boost/pending/disjoint_sets.hpp>
#include <cstdint>
#include <iostream>
#include <random>
#include <sstream>
#include <vector>

#define main union_find_main
#include "main.cpp"
#undef main

namespace {

// The same random node numbers for both contenders: 2N pairs to merge, then
// 2N nodes to look up.
struct Workload {
  std::vector<int> pairs;    // 4N numbers, read two at a time
  std::vector<int> lookups;  // 2N numbers
};

const Workload& workload(int n) {
  static std::vector<std::pair<int, Workload>> made;
  for (const auto& [size, work] : made) {
    if (size == n) {
      return work;
    }
  }
  std::mt19937 random(20261220);
  std::uniform_int_distribution<int> node(0, n - 1);
  Workload work;
  work.pairs.resize(4 * static_cast<std::size_t>(n));
  work.lookups.resize(2 * static_cast<std::size_t>(n));
  for (int& x : work.pairs) {
    x = node(random);
  }
  for (int& x : work.lookups) {
    x = node(random);
  }
  made.emplace_back(n, std::move(work));
  return made.back().second;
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

}  // namespace

BENCHMARK(BM_UnionFind)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostDisjointSets)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
