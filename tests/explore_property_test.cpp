// The explorer's observed forest against a model of its own: random
// operations on small structures, under every strategy, and every fact the
// forest reports (each lookup's path and re-pointed nodes, each merge's
// sizes or ranks and roots, each link changed) and keeps (the parents, the
// child lists, the sizes, the log, the counters) must agree with a
// disjoint-set forest kept here, independently of the class the explorer
// drives and of its baselines. The words are the transcript tables'
// business; here the drawing is only read back, to see that it shows the
// forest and marks what changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "../explore/model/baselines.h"
#include "../explore/model/kept_tallest.h"
#include "../explore/model/observed_forest.h"
#include "../explore/views/views.h"

namespace {

using union_find_explore::Kind;
using union_find_explore::Lookup;
using union_find_explore::ObservedForest;
using union_find_explore::Relink;
using union_find_explore::Strategy;

// How the model links and looks up, written from the textbook.
struct Rules {
  Strategy strategy;
  bool bySize;    // the smaller group's root under the larger's
  bool byRank;    // the lower rank's root under the higher's; a tie raises the first's rank
  bool compress;  // full path compression
};

constexpr Rules kRules[] = {
    {Strategy::both, true, false, true},
    {Strategy::sizeOnly, true, false, false},
    {Strategy::compressionOnly, false, false, true},
    {Strategy::neither, false, false, false},
    {Strategy::rank, false, true, true},
};

// Merge by the rules (a tie, or no rule, keeps the first node's root) and
// full path compression where they say, written from the textbook;
// children kept in the order they joined their parent, as the explorer
// draws them.
class Model {
 public:
  explicit Model(int n, Rules rules = kRules[0])
      : rules(rules), parent(n), size(n, 1), rank(n, 0), children(n) {
    for (int i = 0; i < n; ++i) {
      parent[i] = i;
    }
  }

  // The root the first node's root goes under, or rootA when rootB goes under it.
  int winner(int rootA, int rootB) const {
    if (rules.bySize) {
      return size[rootA] < size[rootB] ? rootB : rootA;
    }
    if (rules.byRank) {
      return rank[rootA] < rank[rootB] ? rootB : rootA;
    }
    return rootA;
  }

  // The path from a to its root, then every node on it pointed at the root;
  // the nodes moved are added to `repointed`.
  std::vector<int> find(int a, std::vector<int>& repointed) {
    std::vector<int> path{a};
    while (parent[path.back()] != path.back()) {
      path.push_back(parent[path.back()]);
    }
    const int root = path.back();
    for (std::size_t i = 0; rules.compress && i + 1 < path.size(); ++i) {
      if (parent[path[i]] != root) {
        move(path[i], root);
        repointed.push_back(path[i]);
      }
    }
    finds += 1;
    links += path.size() - 1;
    return path;
  }

  void move(int node, int to) {
    auto& from = children[parent[node]];
    from.erase(std::find(from.begin(), from.end(), node));
    relinks.push_back({node, parent[node], to});
    parent[node] = to;
    children[to].push_back(node);
  }

  void link(int child, int root) {
    if (rules.byRank && rank[child] == rank[root]) {
      ++rank[root];
    }
    relinks.push_back({child, child, root});
    parent[child] = root;
    children[root].push_back(child);
    size[root] += size[child];
    size[child] = 0;
  }

  int rootOf(int x) const {
    while (parent[x] != x) {
      x = parent[x];
    }
    return x;
  }

  int depthOf(int x) const {
    int depth = 0;
    while (parent[x] != x) {
      x = parent[x];
      ++depth;
    }
    return depth;
  }

  Rules rules;
  std::vector<int> parent;
  std::vector<int> size;  // a root's group size; 0 for every other node, as the class keeps it
  std::vector<int> rank;  // a root's rank, under union by rank
  std::vector<std::vector<int>> children;
  std::vector<Relink> relinks;  // links changed by the current operation
  std::uint64_t finds = 0;
  std::uint64_t links = 0;
  std::uint64_t merges = 0;
  std::uint64_t redundant = 0;
};

std::vector<std::tuple<int, int, int>> tuples(const std::vector<Relink>& relinks) {
  std::vector<std::tuple<int, int, int>> out;
  for (const Relink& r : relinks) {
    out.emplace_back(r.node, r.from, r.to);
  }
  return out;
}

void expectLookup(const Lookup& lookup, const std::vector<int>& path,
                  const std::vector<int>& repointed) {
  EXPECT_EQ(lookup.path, path) << "the path walked";
  EXPECT_EQ(lookup.repointed, repointed) << "the nodes re-pointed";
}

// Everything the forest keeps, against the model.
void expectSameForest(const ObservedForest& forest, const Model& model) {
  const int n = forest.nodeCount();
  int groups = 0;
  for (int x = 0; x < n; ++x) {
    SCOPED_TRACE("node " + std::to_string(x));
    EXPECT_EQ(forest.parent(x), model.parent[x]);
    EXPECT_EQ(forest.groupSize(x), model.size[x]);
    std::vector<int> children;
    for (int c = forest.firstChild(x); c >= 0; c = forest.nextSibling(c)) {
      children.push_back(c);
    }
    EXPECT_EQ(children, model.children[x]) << "the children, in the order they joined";
    groups += model.parent[x] == x;
  }
  EXPECT_EQ(forest.groupCount(), groups);
  EXPECT_EQ(forest.counters().finds, model.finds);
  EXPECT_EQ(forest.counters().links, model.links);
  EXPECT_EQ(forest.counters().merges, model.merges);
  EXPECT_EQ(forest.counters().redundant, model.redundant);
  if (model.rules.strategy == Strategy::both) {
    EXPECT_EQ(static_cast<std::uint64_t>(forest.getParentCount()), model.links);
  }
}

struct Operation {
  int kind;  // 0 to 3 a union, 4 a find, 5 connected
  int a;
  int b;
};

std::vector<Operation> randomOperations(std::mt19937& random, int n) {
  const int count = std::uniform_int_distribution<int>(0, 3 * n)(random);
  std::uniform_int_distribution<int> node(0, n - 1);
  std::uniform_int_distribution<int> kind(0, 5);
  std::vector<Operation> ops;
  for (int i = 0; i < count; ++i) {
    ops.push_back({kind(random), node(random), node(random)});
  }
  return ops;
}

// A round's random operations; in every other round each links neighbours
// (i + 1, i) instead, which grows chains.
std::vector<Operation> roundOperations(std::mt19937& random, int n, int round) {
  std::vector<Operation> ops = randomOperations(random, n);
  if (round % 2 == 1) {
    for (Operation& op : ops) {
      op.b = op.a;
      op.a = std::min(op.a + 1, n - 1);
    }
  }
  return ops;
}

std::string describe(int n, const std::vector<Operation>& ops) {
  std::string text = std::to_string(n) + " nodes:";
  for (const Operation& op : ops) {
    text += op.kind <= 3 ? " union " : op.kind == 4 ? " find " : " connected ";
    text += std::to_string(op.a);
    if (op.kind != 4) {
      text += ' ' + std::to_string(op.b);
    }
    text += ';';
  }
  return text;
}

// Carries out op on both; checks the report against the model's account.
// Returns the relinks the forest reported.
std::vector<Relink> carryOut(ObservedForest& forest, Model& model, const Operation& op) {
  model.relinks.clear();
  if (op.kind <= 3) {
    const auto& report = forest.unite(op.a, op.b);
    std::vector<int> repointedA;
    std::vector<int> repointedB;
    const std::vector<int> pathA = model.find(op.a, repointedA);
    const std::vector<int> pathB = model.find(op.b, repointedB);
    const int rootA = pathA.back();
    const int rootB = pathB.back();
    EXPECT_EQ(report.a, op.a);
    EXPECT_EQ(report.b, op.b);
    expectLookup(report.lookupA, pathA, repointedA);
    expectLookup(report.lookupB, pathB, repointedB);
    EXPECT_EQ(report.sizeA, model.size[rootA]);
    EXPECT_EQ(report.sizeB, model.size[rootB]);
    if (model.rules.byRank) {
      EXPECT_EQ(report.rankA, model.rank[rootA]);
      EXPECT_EQ(report.rankB, model.rank[rootB]);
    }
    EXPECT_EQ(report.merged, rootA != rootB);
    if (rootA == rootB) {
      ++model.redundant;
      EXPECT_EQ(report.root, rootA);
      EXPECT_EQ(report.under, -1);
    } else {
      ++model.merges;
      const int winner = model.winner(rootA, rootB);
      const int loser = winner == rootA ? rootB : rootA;
      model.link(loser, winner);
      EXPECT_EQ(report.root, winner);
      EXPECT_EQ(report.under, loser);
    }
    EXPECT_EQ(tuples(report.relinks), tuples(model.relinks)) << "the links changed, in order";
    return report.relinks;
  }
  if (op.kind == 4) {
    const auto& report = forest.find(op.a);
    std::vector<int> repointed;
    const std::vector<int> path = model.find(op.a, repointed);
    EXPECT_EQ(report.a, op.a);
    expectLookup(report.lookup, path, repointed);
    EXPECT_EQ(tuples(report.relinks), tuples(model.relinks)) << "the links changed, in order";
    return report.relinks;
  }
  const auto& report = forest.connected(op.a, op.b);
  std::vector<int> repointedA;
  std::vector<int> repointedB;
  const std::vector<int> pathA = model.find(op.a, repointedA);
  const std::vector<int> pathB = model.find(op.b, repointedB);
  expectLookup(report.lookupA, pathA, repointedA);
  expectLookup(report.lookupB, pathB, repointedB);
  EXPECT_EQ(report.together, pathA.back() == pathB.back());
  EXPECT_EQ(tuples(report.relinks), tuples(model.relinks)) << "the links changed, in order";
  return report.relinks;
}

TEST(ObservedForestPropertyTest, ReportsAndStateAgreeWithAModel) {
  std::mt19937 random(20261221);
  for (int round = 0; round < 500; ++round) {
    const int n = std::uniform_int_distribution<int>(1, 20)(random);
    const std::vector<Operation> ops = randomOperations(random, n);
    const Rules& rules = kRules[static_cast<std::size_t>(round) % std::size(kRules)];
    SCOPED_TRACE(std::string(union_find_explore::namesOf(rules.strategy).word) + ", " +
                 describe(n, ops));
    ObservedForest forest(n, {}, true, {}, rules.strategy);
    Model model(n, rules);
    expectSameForest(forest, model);
    for (const Operation& op : ops) {
      carryOut(forest, model, op);
      expectSameForest(forest, model);
      if (HasFailure()) {
        return;
      }
    }
    // The log holds every operation as it was made, for compare.
    ASSERT_EQ(forest.log().size(), ops.size());
    for (std::size_t i = 0; i < ops.size(); ++i) {
      const union_find_explore::Operation logged = forest.log()[i];
      const Kind kind = ops[i].kind <= 3   ? Kind::unite
                        : ops[i].kind == 4 ? Kind::find
                                           : Kind::connected;
      EXPECT_EQ(logged.kind, kind);
      EXPECT_EQ(logged.a, ops[i].a);
      EXPECT_EQ(logged.b, kind == Kind::find ? 0 : ops[i].b);
    }
    // A path asked for changes nothing.
    for (int x = 0; x < n; ++x) {
      std::vector<int> path{x};
      while (model.parent[path.back()] != path.back()) {
        path.push_back(model.parent[path.back()]);
      }
      const Lookup lookup = forest.path(x);
      EXPECT_EQ(lookup.path, path);
      EXPECT_TRUE(lookup.repointed.empty());
      EXPECT_EQ(forest.rootOf(x), path.back());
    }
    expectSameForest(forest, model);
    EXPECT_EQ(forest.log().size(), ops.size());
    // The tallest tree: the deepest node, the lowest-numbered of equals.
    int height = -1;
    int tallest = 0;
    for (int x = 0; x < n; ++x) {
      if (model.depthOf(x) > height) {
        height = model.depthOf(x);
        tallest = model.rootOf(x);
      }
    }
    union_find_explore::Comparer comparer(n);
    const union_find_explore::Tallest measured = comparer.tallest(forest);
    EXPECT_EQ(measured.height, height);
    EXPECT_EQ(measured.root, tallest);
    if (HasFailure()) {
      return;
    }
  }
}

// Reads a forest drawn as tree(1) draws it back into parent links, children
// in the order drawn, and the marked nodes; checks it against the model.
void expectDrawnForest(const std::string& text, const Model& model) {
  const int n = static_cast<int>(model.parent.size());
  std::vector<int> parent(n, -1);
  std::vector<std::vector<int>> children(n);
  std::vector<int> marked;
  std::vector<int> ancestors;  // the last node drawn at each depth
  std::stringstream lines(text);
  for (std::string whole; std::getline(lines, whole);) {
    std::string_view line = whole;
    std::size_t depth = 0;
    for (bool more = true; more;) {
      more = false;
      for (const std::string_view unit : {"│   ", "    ", "├── ", "└── "}) {
        if (line.starts_with(unit)) {
          line.remove_prefix(unit.size());
          ++depth;
          more = true;
          break;
        }
      }
    }
    const bool mark = line.ends_with('*');
    if (mark) {
      line.remove_suffix(1);
    }
    const int node = std::stoi(std::string(line));
    ASSERT_TRUE(node >= 0 && node < n) << whole;
    ASSERT_LE(depth, ancestors.size()) << whole;
    ancestors.resize(depth);
    parent[node] = depth == 0 ? node : ancestors.back();
    if (depth > 0) {
      children[ancestors.back()].push_back(node);
    }
    ancestors.push_back(node);
    if (mark) {
      marked.push_back(node);
    }
  }
  EXPECT_EQ(parent, model.parent) << "the forest drawn";
  EXPECT_EQ(children, model.children) << "the order of children drawn";
  std::vector<int> changed;
  for (const Relink& r : model.relinks) {
    changed.push_back(r.node);
  }
  std::sort(changed.begin(), changed.end());
  std::sort(marked.begin(), marked.end());
  EXPECT_EQ(marked, changed) << "the nodes marked in the forest";
}

TEST(ObservedForestPropertyTest, TheDrawnForestReadsBackAsTheModel) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 300; ++round) {
    const int n = std::uniform_int_distribution<int>(1, 20)(random);
    const std::vector<Operation> ops = randomOperations(random, n);
    SCOPED_TRACE(describe(n, ops));
    ObservedForest forest(n);
    Model model(n);
    for (const Operation& op : ops) {
      const std::vector<Relink> relinks = carryOut(forest, model, op);
      std::string text;
      union_find_explore::drawForest(text, forest, union_find_explore::Marks(false, relinks));
      expectDrawnForest(text, model);
      if (HasFailure()) {
        return;
      }
    }
  }
}

// Each baseline's tallest tree ever, which it keeps as it links, against
// the tallest tree measured after every operation. Half the rounds link
// neighbours (i + 1, i), which grows the chains that compression without
// the size rule must measure.
TEST(BaselinePropertyTest, TheTallestTreeEverIsTheTallestAtAnyMoment) {
  using union_find_explore::Baseline;
  using union_find_explore::Strategy;
  std::mt19937 random(20261223);
  for (int round = 0; round < 400; ++round) {
    const int n = std::uniform_int_distribution<int>(1, 40)(random);
    const std::vector<Operation> ops = roundOperations(random, n, round);
    SCOPED_TRACE(describe(n, ops));
    for (const Rules& rules : kRules) {
      const Strategy strategy = rules.strategy;
      SCOPED_TRACE(static_cast<int>(strategy));
      std::vector<int> parent(n), size(n), height(n), members(n), depth(n), rank(n);
      Baseline baseline(n, strategy,
                        {parent.data(), size.data(), height.data(), members.data(), rank.data()});
      int tallest = 0;
      for (const Operation& op : ops) {
        const Kind kind = op.kind <= 3 ? Kind::unite : op.kind == 4 ? Kind::find : Kind::connected;
        baseline.apply({kind, op.a, op.kind == 4 ? 0 : op.b});
        tallest = std::max(
            tallest, union_find_explore::tallestTree(baseline.parents(), n, depth.data()).height);
        ASSERT_EQ(baseline.tallestEver(), tallest);
      }
    }
  }
}

// The tallest tree kept as a forest changes, told each step's lookups and
// link, against the tallest tree measured anew after every operation: the
// same height and root, ties included, under every strategy. Half the
// rounds link neighbours (i + 1, i), which grows chains that compression
// then lowers; some rounds forget steps, as a jump does, and it must
// measure anew.
TEST(KeptTallestPropertyTest, IsTheTallestTreeMeasuredAnewAfterEveryOperation) {
  std::mt19937 random(20261224);
  for (int round = 0; round < 400; ++round) {
    const int n = std::uniform_int_distribution<int>(1, 40)(random);
    const std::vector<Operation> ops = roundOperations(random, n, round);
    const bool jumps = round % 3 == 2;
    SCOPED_TRACE(describe(n, ops));
    for (const Rules& rules : kRules) {
      SCOPED_TRACE(static_cast<int>(rules.strategy));
      ObservedForest forest(n, {}, true, ObservedForest::MayGrow{}, rules.strategy);
      union_find_explore::KeptTallest kept;
      kept.start(n);
      std::vector<int> scratch;
      std::vector<int> depth(static_cast<std::size_t>(n));
      for (std::size_t i = 0; i < ops.size(); ++i) {
        const Operation& op = ops[i];
        if (jumps && i % 5 == 4) {
          kept.forget();
        }
        if (op.kind <= 3) {
          const auto& report = forest.unite(op.a, op.b);
          kept.lookedUp(forest.parents(), report.lookupA);
          kept.lookedUp(forest.parents(), report.lookupB);
          if (report.merged) {
            kept.linked(report.under, report.root);
          }
        } else if (op.kind == 4) {
          kept.lookedUp(forest.parents(), forest.find(op.a).lookup);
        } else {
          const auto& report = forest.connected(op.a, op.b);
          kept.lookedUp(forest.parents(), report.lookupA);
          kept.lookedUp(forest.parents(), report.lookupB);
        }
        const union_find_explore::Tallest measured =
            union_find_explore::tallestTree(forest.parents(), n, depth.data());
        const union_find_explore::Tallest got = kept.tallest(forest.parents(), scratch);
        ASSERT_EQ(std::make_pair(got.height, got.root),
                  std::make_pair(measured.height, measured.root))
            << "after operation " << i + 1;
      }
    }
  }
}

// Union by rank: the lower rank's root goes under the higher's; on a tie
// the first node's root stays and its rank grows by one; and however the
// unions fall, no tree is taller than log2 N, a rank r root holding at
// least 2^r nodes.
TEST(ObservedForestPropertyTest, UnionByRankKeepsItsTieRuleAndTreesOfLogHeight) {
  std::mt19937 random(20261225);
  for (int round = 0; round < 60; ++round) {
    const int n = std::uniform_int_distribution<int>(1, 600)(random);
    const std::vector<Operation> ops = randomOperations(random, n);
    SCOPED_TRACE(describe(n, ops));
    ObservedForest forest(n, {}, false, {}, Strategy::rank);
    union_find_explore::Comparer comparer(n);
    int bound = 0;  // floor(log2 n)
    while ((2 << bound) <= n) {
      ++bound;
    }
    for (const Operation& op : ops) {
      if (op.kind == 4) {
        forest.find(op.a);
        continue;
      }
      const auto& report = forest.unite(op.a, op.b);
      if (!report.merged) {
        continue;
      }
      const int rootA = report.lookupA.root();
      const int rootB = report.lookupB.root();
      if (report.rankA == report.rankB) {
        ASSERT_EQ(report.root, rootA) << "a tie keeps the first node's root";
        ASSERT_EQ(forest.rank(rootA), report.rankA + 1) << "and its rank grows";
      } else {
        ASSERT_EQ(report.root, report.rankA > report.rankB ? rootA : rootB);
        ASSERT_EQ(forest.rank(report.root), std::max(report.rankA, report.rankB));
      }
      ASSERT_LE(forest.rank(report.root), bound);
      ASSERT_LE(comparer.tallest(forest).height, bound);
    }
  }
}

// On a forest too large to draw whole, every node a step changed is drawn,
// marked, however large its tree: each tree is the root, the paths down to
// the changed nodes, and a line for each row of siblings left out.
TEST(ObservedForestPropertyTest, EveryChangedNodeIsDrawnOnALargeForest) {
  std::mt19937 random(20261224);
  for (int round = 0; round < 100; ++round) {
    const int n = std::uniform_int_distribution<int>(21, 300)(random);
    const std::vector<Operation> ops = randomOperations(random, n);
    SCOPED_TRACE(describe(n, ops));
    ObservedForest forest(n);
    Model model(n);
    for (const Operation& op : ops) {
      const std::vector<Relink> relinks = carryOut(forest, model, op);
      std::vector<int> roots{forest.rootOf(op.a)};
      if (op.kind == 5 && forest.rootOf(op.b) != roots.front()) {
        roots.push_back(forest.rootOf(op.b));
      }
      std::string text;
      union_find_explore::drawStep(text, forest, relinks, roots, false);
      std::vector<int> drawn;
      std::stringstream lines(text);
      for (std::string line; std::getline(lines, line) && !line.starts_with("parents changed");) {
        const auto at = line.find("── ");
        const std::string label =
            at == std::string::npos ? line : line.substr(at + std::string_view("── ").size());
        if (label.ends_with('*')) {
          drawn.push_back(std::stoi(label));
        }
      }
      std::vector<int> changed;
      for (const Relink& r : relinks) {
        changed.push_back(r.node);
      }
      std::sort(drawn.begin(), drawn.end());
      std::sort(changed.begin(), changed.end());
      ASSERT_EQ(drawn, changed) << text;
    }
  }
}

}  // namespace
