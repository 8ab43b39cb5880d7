// Writes a scripted dialogue for union-find: a node count N, then N-1 pairs
// that each join two different groups, in random order, so the dialogue
// ends with one group after exactly N-1 merges.
//
// Usage: spanning-order N [SEED]   (the same N and SEED give the same script)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: spanning-order N [SEED]\n");
    return 2;
  }
  const long n = std::strtol(argv[1], nullptr, 10);
  const unsigned long seed = argc == 3 ? std::strtoul(argv[2], nullptr, 10) : 1;
  if (n < 1 || n > 100'000'000) {
    std::fprintf(stderr, "spanning-order: N must be between 1 and 100000000\n");
    return 2;
  }
  std::mt19937_64 random(seed);
  // A random tree: every node but the first of a random order hangs under
  // one of the nodes before it. Its edges, in any order, never close a cycle.
  std::vector<long> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0L);
  std::shuffle(order.begin(), order.end(), random);
  std::vector<std::pair<long, long>> edges;
  edges.reserve(static_cast<std::size_t>(n - 1));
  for (std::size_t i = 1; i < order.size(); ++i) {
    std::uniform_int_distribution<std::size_t> earlier(0, i - 1);
    edges.emplace_back(order[i], order[earlier(random)]);
    if (random() & 1) {
      std::swap(edges.back().first, edges.back().second);
    }
  }
  std::shuffle(edges.begin(), edges.end(), random);
  std::printf("%ld\n", n);
  for (const auto& [a, b] : edges) {
    std::printf("%ld %ld\n", a, b);
  }
  return 0;
}
