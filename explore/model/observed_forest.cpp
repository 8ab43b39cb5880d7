// The observed forest: the class's operations, watched. See observed_forest.h.

#include "observed_forest.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <streambuf>
#include <string>
#include <utility>

#include "../../platform/discarded_output.h"
#include "../../platform/memory_limits.h"
#include "../../structure/array_for_overwrite.h"
#include "../../structure/union_find.h"
#include "baselines.h"

namespace union_find_explore {
namespace {

// Asks for a link the quiet merges will soon read, so that its miss
// overlaps the lookups before it. WebAssembly has no prefetch (the builtin
// compiles to nothing there): the link is read instead, into a sum that
// nothing waits for, kept once the merges are done only so that the reads
// are made (the web page's quiet run took 2-4% less in node, more on a
// busy machine).
#if defined(__wasm__)
volatile unsigned linksAhead = 0;
inline void readAhead(const int* link, unsigned& sum) { sum += static_cast<unsigned>(*link); }
inline void keepReadsAhead(unsigned sum) { linksAhead = sum; }
#else
inline void readAhead(const int* link, unsigned& /*sum*/) { __builtin_prefetch(link); }
inline void keepReadsAhead(unsigned /*sum*/) {}
#endif

// The links two lookups followed, added in the counters' width: each is an
// int, and their sum need not be one.
std::uint64_t linksOf(const Lookup& first, const Lookup& second) {
  return static_cast<std::uint64_t>(first.links()) + static_cast<std::uint64_t>(second.links());
}

// The fingerprint of a run of operations, taken one more: a multiply and a
// shift an operation, which tells one order or one node from another.
std::uint64_t fingerprinted(std::uint64_t fingerprint, Operation op) {
  const std::uint64_t word = (static_cast<std::uint64_t>(op.kind) << 62) |
                             (static_cast<std::uint64_t>(op.a) << 31) |
                             static_cast<std::uint64_t>(op.b);
  fingerprint = (fingerprint + word + 1) * 0x9E3779B97F4A7C15U;
  return fingerprint ^ (fingerprint >> 29);
}

// The ints a baseline of strategy keeps for n nodes, in one block: its
// parents, its sizes and, where it links by rank, its ranks.
std::size_t baselineInts(Strategy strategy, std::size_t nodes) {
  return (needsRanks(strategy) ? 3 : 2) * nodes;
}

// A baseline's arrays laid out in its block (baselineInts), without the
// heights that only compare measures.
BaselineArrays baselineArraysIn(int* block, Strategy strategy, std::size_t nodes) {
  return {block, block + nodes, nullptr, nullptr,
          needsRanks(strategy) ? block + 2 * nodes : nullptr};
}

}  // namespace

// ---- The forest ----

ObservedForest::ObservedForest(int n, BrokenCheck broken, bool watchEach, MayGrow mayGrow,
                               Strategy strategy)
    : n_(n),
      strategy_(strategy),
      mayGrow_(std::move(mayGrow)),
      // The log asks for its blocks with the child links still to come
      // kept back, as much as the first drawing will ask for them, margin
      // and all: a drawing may yet need them.
      log_([this](std::uint64_t bytes) {
        const std::uint64_t keptBack =
            watched() ? 0
                      : memory_limits::chargeForGrowth(static_cast<std::uint64_t>(n_) *
                                                       sizeof(ChildLinks));
        return !mayGrow_ || mayGrow_(bytes + keptBack);
      }),
      broken_(std::move(broken)) {
  const auto nodes = static_cast<std::size_t>(n);
  if (strategy != Strategy::both) {
    baselineArrays_ = arrayForOverwrite<int>(baselineInts(strategy, nodes));
    const BaselineArrays arrays = baselineArraysIn(baselineArrays_.get(), strategy, nodes);
    baseline_ = std::make_unique<Baseline>(n, strategy, arrays);
    parents_ = arrays.parent;
    sizes_ = arrays.size;
    ranks_ = arrays.rank;
  } else {
    // The class announces its nodes on standard output: the explorer speaks for it.
    DiscardedOutput nowhere;
    std::streambuf* const saved = std::cout.rdbuf(&nowhere);
    try {
      uf_ = std::make_unique<UnionFind>(n, false);
    } catch (...) {
      std::cout.rdbuf(saved);
      throw;
    }
    std::cout.rdbuf(saved);
    parents_ = uf_->parents.get();
    sizes_ = uf_->groupSize.get();
  }
  if (watchEach) {
    childLinks_ = std::make_unique<ChildLinks[]>(nodes);
  }
}

ObservedForest::~ObservedForest() = default;

int ObservedForest::groupCount() const { return uf_ ? uf_->groupCount : baseline_->groups(); }
int ObservedForest::getParentCount() const { return uf_ ? uf_->getParentCount : 0; }
int ObservedForest::compareCount() const { return uf_ ? uf_->compareCount : 0; }

// The links the class has followed, in its wrapping counter; 0 without the class.
unsigned ObservedForest::classLinks() const {
  return uf_ ? static_cast<unsigned>(uf_->getParentCount) : 0;
}

// The summary's counters are kept apart: a log that has stopped stops
// nothing else.
void ObservedForest::log(Operation op) {
  ++counters_.operations;
  if (readAgain_) {
    fingerprint_ = fingerprinted(fingerprint_, op);
  } else {
    log_.push(op);
  }
}

bool ObservedForest::forEachOperation(const Each& each) const {
  if (!readAgain_) {
    for (std::size_t i = 0; i < log_.size(); ++i) {
      each(log_[i]);
    }
    return true;
  }
  std::uint64_t count = 0;
  std::uint64_t fingerprint = 0;
  readAgain_([&](Operation op) {
    ++count;
    fingerprint = fingerprinted(fingerprint, op);
    each(op);
  });
  return count == counters_.operations && fingerprint == fingerprint_;
}

std::uint64_t ObservedForest::operationsKept() const {
  return readAgain_ ? counters_.operations : log_.size();
}

const UnionReport& ObservedForest::unite(int a, int b) {
  log({Kind::unite, a, b});
  UnionReport& report = union_;
  report.under = -1;
  report.a = a;
  report.b = b;
  if (baseline_) {
    uniteOnBaseline(report);
    return report;
  }
  walk(a, report.lookupA, nullptr);
  walk(b, report.lookupB, &report.lookupA);
  const int rootA = report.lookupA.root();
  const int rootB = report.lookupB.root();
  report.sizeA = sizes_[rootA];
  report.sizeB = sizes_[rootB];
  const unsigned before = static_cast<unsigned>(uf_->getParentCount);
  report.root = uf_->unify(a, b);
  checkLinks(before, linksOf(report.lookupA, report.lookupB));
  counters_.finds += 2;
  learnChanges(&report.lookupA, &report.lookupB, report.relinks);
  report.merged = rootA != rootB;
  if (report.merged) {
    report.under = report.root == rootA ? rootB : rootA;
    ++counters_.merges;
  } else {
    ++counters_.redundant;
  }
  return report;
}

const FindReport& ObservedForest::find(int a) {
  log({Kind::find, a, 0});
  FindReport& report = find_;
  report.a = a;
  if (baseline_) {
    report.relinks.clear();
    lookUpOnBaseline(a, report.lookup, report.relinks);
    return report;
  }
  walk(a, report.lookup, nullptr);
  const unsigned before = static_cast<unsigned>(uf_->getParentCount);
  const int root = uf_->getGroup(a);
  checkLinks(before, static_cast<std::uint64_t>(report.lookup.links()));
  counters_.finds += 1;
  learnChanges(&report.lookup, nullptr, report.relinks);
  if (root != report.lookup.root()) {
    broken("internal check failed: getGroup(" + std::to_string(a) + ") = " + std::to_string(root) +
           ", the explorer saw " + std::to_string(report.lookup.root()));
  }
  return report;
}

const ConnectedReport& ObservedForest::connected(int a, int b) {
  log({Kind::connected, a, b});
  ConnectedReport& report = connected_;
  report.a = a;
  report.b = b;
  if (baseline_) {
    report.relinks.clear();
    lookUpOnBaseline(a, report.lookupA, report.relinks);
    lookUpOnBaseline(b, report.lookupB, report.relinks);
    report.together = report.lookupA.root() == report.lookupB.root();
    return report;
  }
  walk(a, report.lookupA, nullptr);
  walk(b, report.lookupB, &report.lookupA);
  const unsigned before = static_cast<unsigned>(uf_->getParentCount);
  report.together = uf_->isConnected(a, b);
  checkLinks(before, linksOf(report.lookupA, report.lookupB));
  counters_.finds += 2;
  learnChanges(&report.lookupA, &report.lookupB, report.relinks);
  return report;
}

Lookup ObservedForest::path(int a) const {
  Lookup lookup;
  lookup.path.push_back(a);
  for (int x = a; parents_[x] != x;) {
    x = parents_[x];
    lookup.path.push_back(x);
  }
  return lookup;
}

int ObservedForest::rootOf(int x) const {
  while (parents_[x] != x) {
    x = parents_[x];
  }
  return x;
}

// ---- Under another strategy ----

// A lookup on the baseline: its path read first, then the baseline's own
// lookup, which tells each node it re-points, from the node asked for up.
void ObservedForest::lookUpOnBaseline(int a, Lookup& lookup, std::vector<Relink>& relinks) {
  lookup.path.clear();
  lookup.repointed.clear();
  lookup.path.push_back(a);
  for (int x = a; parents_[x] != x;) {
    x = parents_[x];
    lookup.path.push_back(x);
  }
  baseline_->find(a, [&](int node, int from, int to) {
    lookup.repointed.push_back(node);
    relinks.push_back({node, from, to});
    moveChild(node, from, to);
  });
  counters_.finds += 1;
  counters_.links += static_cast<std::uint64_t>(lookup.links());
}

void ObservedForest::uniteOnBaseline(UnionReport& report) {
  report.relinks.clear();
  lookUpOnBaseline(report.a, report.lookupA, report.relinks);
  lookUpOnBaseline(report.b, report.lookupB, report.relinks);
  const int rootA = report.lookupA.root();
  const int rootB = report.lookupB.root();
  report.sizeA = sizes_[rootA];
  report.sizeB = sizes_[rootB];
  report.rankA = rank(rootA);
  report.rankB = rank(rootB);
  report.merged = rootA != rootB;
  report.root = rootA;
  if (report.merged) {
    report.root = baseline_->merge(rootA, rootB, [&report, this](int node, int from, int to) {
      report.relinks.push_back({node, from, to});
      moveChild(node, from, to);
    });
    report.under = report.root == rootA ? rootB : rootA;
    ++counters_.merges;
  } else {
    ++counters_.redundant;
  }
}

// A link the baseline changed, followed in the child lists where they are kept.
void ObservedForest::moveChild(int node, int from, int to) {
  if (watched()) {
    unlinkChild(node, from);
    appendChild(node, to);
  }
}

// ---- Unwatched ----

// The class's own figures, taken around a batch, give the summary's: the
// links it followed (a batch follows far fewer than 2^32, so the wrapping
// counter's difference is exact), and one merge for each group fewer.
// A baseline counts every link it followed, in full.
void ObservedForest::countQuietly(unsigned linksBefore, int groupsBefore, std::uint64_t unions) {
  counters_.links = baseline_ ? baseline_->links() : counters_.links + (classLinks() - linksBefore);
  const auto merges = static_cast<std::uint64_t>(groupsBefore - groupCount());
  counters_.merges += merges;
  counters_.redundant += unions - merges;
  unwatchedOps_ = true;
}

void ObservedForest::uniteQuietly(const int* pairs, std::size_t count) {
  if (watched()) {
    for (std::size_t i = 0; i < count; ++i) {
      unite(pairs[2 * i], pairs[2 * i + 1]);
    }
    return;
  }
  // The batch is logged first, in a loop of its own over pairs still in
  // the cache: in the merges' loop, which waits on memory, the log's work
  // would take room that the lookups of the pairs ahead could use.
  for (std::size_t i = 0; i < count; ++i) {
    log({Kind::unite, pairs[2 * i], pairs[2 * i + 1]});
  }
  // On a structure far larger than the cache each lookup starts with a
  // miss; asked for this far ahead, the misses of several pairs overlap.
  constexpr std::size_t kAhead = 8;
  const unsigned linksBefore = classLinks();
  const int groupsBefore = groupCount();
  if (baseline_) {
    for (std::size_t i = 0; i < count; ++i) {
      baseline_->unite(pairs[2 * i], pairs[2 * i + 1]);
    }
  } else {
    unsigned ahead = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (i + kAhead < count) {
        readAhead(&parents_[pairs[2 * (i + kAhead)]], ahead);
        readAhead(&parents_[pairs[2 * (i + kAhead) + 1]], ahead);
      }
      uf_->unify(pairs[2 * i], pairs[2 * i + 1]);
    }
    keepReadsAhead(ahead);
  }
  counters_.finds += 2 * count;
  countQuietly(linksBefore, groupsBefore, count);
}

void ObservedForest::findQuietly(int a) {
  if (watched()) {
    find(a);
    return;
  }
  log({Kind::find, a, 0});
  const unsigned linksBefore = classLinks();
  if (baseline_) {
    baseline_->find(a);
  } else {
    uf_->getGroup(a);
  }
  counters_.finds += 1;
  countQuietly(linksBefore, groupCount(), 0);
}

void ObservedForest::connectedQuietly(int a, int b) {
  if (watched()) {
    connected(a, b);
    return;
  }
  log({Kind::connected, a, b});
  const unsigned linksBefore = classLinks();
  if (baseline_) {
    baseline_->find(a);
    baseline_->find(b);
  } else {
    uf_->isConnected(a, b);
  }
  counters_.finds += 2;
  countQuietly(linksBefore, groupCount(), 0);
}

// ---- Watched late ----

// What a run that watched no operation rebuilds when something is first
// drawn, and the checks it makes in place of those that watching makes.

ObservedForest::Watch ObservedForest::watch() {
  if (watched()) {
    return Watch::asWatched;
  }
  const auto nodes = static_cast<std::size_t>(n_);
  if (mayGrow_ && !mayGrow_(nodes * sizeof(ChildLinks))) {
    return Watch::noMemory;
  }
  try {
    childLinks_.reset(new ChildLinks[nodes]);
  } catch (const std::bad_alloc&) {
    return Watch::noMemory;
  }
  checkArrays();
  Replayed replayed = Replayed::noMemory;
  if (!logStopped()) {
    try {
      replayed = replayIntoChildLinks();
    } catch (...) {
      // A read that failed: the links were left half made.
      childLinks_.reset();
      throw;
    }
  }
  if (replayed == Replayed::asMade) {
    return Watch::asWatched;
  }
  if (replayed == Replayed::changed) {
    childLinks_.reset();
    return Watch::changed;
  }
  linkInNodeOrder();
  return Watch::inNodeOrder;
}

// The log replayed from the start on a forest of its own, built as the
// forest builds: a Baseline of its strategy, whose every move of a
// link moves the child as a watched operation would have (the first
// lookup's re-pointed nodes from the bottom up, then the second's, then
// the root that went under). noMemory when the replay's two arrays cannot
// be had; changed when the operations, read again, are not those made.
ObservedForest::Replayed ObservedForest::replayIntoChildLinks() {
  const auto nodes = static_cast<std::size_t>(n_);
  const std::size_t ints = baselineInts(strategy_, nodes);
  if (mayGrow_ && !mayGrow_(ints * sizeof(int))) {
    return Replayed::noMemory;
  }
  std::unique_ptr<int[]> replayArrays;
  try {
    replayArrays = arrayForOverwrite<int>(ints);
  } catch (const std::bad_alloc&) {
    return Replayed::noMemory;
  }
  Baseline replayed(n_, strategy_, baselineArraysIn(replayArrays.get(), strategy_, nodes));
  const auto moved = [this](int node, int from, int to) {
    unlinkChild(node, from);
    appendChild(node, to);
  };
  std::uint64_t finds = 0;
  const bool asMade = forEachOperation([&](Operation op) {
    replayed.apply(op, moved);
    finds += op.kind == Kind::find ? 1 : 2;
  });
  if (!asMade) {
    return Replayed::changed;
  }
  if (replayed.links() != counters_.links || finds != counters_.finds) {
    broken("internal check failed: replaying the log follows " + std::to_string(replayed.links()) +
           " links in " + std::to_string(finds) + " finds, the class " +
           std::to_string(counters_.links) + " in " + std::to_string(counters_.finds));
  }
  const int* const parent = replayed.parents();
  const int* const size = replayed.sizes();
  for (int x = 0; x < n_; ++x) {
    if (parent[x] != parents_[x] || size[x] != sizes_[x]) {
      broken("internal check failed: replaying the log gives node " + std::to_string(x) +
             " parent " + std::to_string(parent[x]) + " and size " + std::to_string(size[x]) +
             ", the class " + std::to_string(parents_[x]) + " and " + std::to_string(sizes_[x]));
    }
  }
  return Replayed::asMade;
}

// The children of each node in node order: all that the class's arrays
// say, once the log no longer says in which order they joined.
void ObservedForest::linkInNodeOrder() {
  for (int x = 0; x < n_; ++x) {
    childLinks_[x] = ChildLinks{};
  }
  for (int x = 0; x < n_; ++x) {
    if (parents_[x] != x) {
      appendChild(x, parents_[x]);
    }
  }
}

void ObservedForest::checkArrays() const {
  if (!unwatchedOps_) {
    return;
  }
  std::uint64_t roots = 0;
  std::uint64_t total = 0;
  for (int x = 0; x < n_; ++x) {
    const bool root = parents_[x] == x;
    if (parents_[x] < 0 || parents_[x] >= n_ || (root ? sizes_[x] < 1 : sizes_[x] != 0)) {
      broken("internal check failed: node " + std::to_string(x) + " has parent " +
             std::to_string(parents_[x]) + " and size " + std::to_string(sizes_[x]));
    }
    roots += root ? 1 : 0;
    total += static_cast<std::uint64_t>(sizes_[x]);
  }
  const auto groups = static_cast<std::uint64_t>(groupCount());
  if (roots != groups || total != static_cast<std::uint64_t>(n_) ||
      counters_.merges != static_cast<std::uint64_t>(n_) - groups) {
    broken("internal check failed: " + std::to_string(roots) + " roots of groups adding up to " +
           std::to_string(total) + " nodes after " + std::to_string(counters_.merges) +
           " merges, the class counts " + std::to_string(groups) + " groups");
  }
}

// ---- Watching the class ----

// Records the links on a's way to its root as the class will walk it,
// reading them only. Nodes of `compressed` (the path of a lookup made just
// before, within the same call) already point at its root.
void ObservedForest::walk(int a, Lookup& lookup, const Lookup* compressed) {
  lookup.path.clear();
  lookup.repointed.clear();
  int x = a;
  lookup.path.push_back(x);
  for (;;) {
    int next = parents_[x];
    if (compressed != nullptr && next != x &&
        std::find(compressed->path.begin(), compressed->path.end() - 1, x) !=
            compressed->path.end() - 1) {
      next = compressed->root();
    }
    if (next == x) {
      break;
    }
    x = next;
    lookup.path.push_back(x);
  }
  for (const int node : lookup.path) {
    see(node);
  }
}

void ObservedForest::see(int node) {
  for (const Seen& s : seen_) {
    if (s.node == node) {
      return;
    }
  }
  seen_.push_back({node, parents_[node]});
}

// After the call: every link seen before that has changed, in the order
// the class changed them (the first lookup's path, the second's, then the
// root that went under the other), each attributed to the lookup that
// re-pointed it; the child lists follow.
void ObservedForest::learnChanges(Lookup* first, Lookup* second, std::vector<Relink>& relinks) {
  relinks.clear();
  const auto onPath = [](const Lookup* lookup, int node) {
    return lookup != nullptr &&
           std::find(lookup->path.begin(), lookup->path.end() - 1, node) != lookup->path.end() - 1;
  };
  for (const Seen& s : seen_) {
    if (parents_[s.node] == s.parent) {
      continue;
    }
    relinks.push_back({s.node, s.parent, parents_[s.node]});
    if (onPath(first, s.node)) {
      first->repointed.push_back(s.node);
    } else if (onPath(second, s.node)) {
      second->repointed.push_back(s.node);
    }
  }
  // Roots are seen last along their paths, so a root's change (the one
  // link of a merge) sorts after the re-pointed nodes: move it there.
  std::stable_partition(relinks.begin(), relinks.end(),
                        [](const Relink& r) { return r.from != r.node; });
  for (const Relink& r : relinks) {
    unlinkChild(r.node, r.from);
    appendChild(r.node, r.to);
  }
  seen_.clear();
}

void ObservedForest::unlinkChild(int node, int parent) {
  if (node == parent) {
    return;
  }
  ChildLinks& self = childLinks_[node];
  (self.previous >= 0 ? childLinks_[self.previous].next : childLinks_[parent].firstChild) =
      self.next;
  (self.next >= 0 ? childLinks_[self.next].previous : childLinks_[parent].lastChild) =
      self.previous;
  self.previous = -1;
  self.next = -1;
}

void ObservedForest::appendChild(int node, int parent) {
  const int last = childLinks_[parent].lastChild;
  childLinks_[node].previous = last;
  childLinks_[node].next = -1;
  (last >= 0 ? childLinks_[last].next : childLinks_[parent].firstChild) = node;
  childLinks_[parent].lastChild = node;
}

// The class counts its links followed in a wrapping int; the walks must
// account for every one of them, or what the explorer shows is not what
// the class did.
void ObservedForest::checkLinks(unsigned before, std::uint64_t walked) {
  const unsigned counted = static_cast<unsigned>(uf_->getParentCount) - before;
  if (counted != static_cast<unsigned>(walked)) {
    broken("internal check failed: the class followed " + std::to_string(counted) +
           " links, the explorer saw " + std::to_string(walked));
  }
  counters_.links += walked;
}

void ObservedForest::broken(const std::string& message) const {
  if (broken_) {
    broken_(message);
  }
  std::abort();
}

}  // namespace union_find_explore
