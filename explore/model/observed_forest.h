// The observed forest: the one place of the explorer that drives the
// UnionFind class (structure/union_find.h). Every operation is carried out by the class
// itself. Before the call the forest walks the parent links read-only, to
// know the path each lookup will take; after it, it compares the links it
// saw with what they have become, to know which nodes were re-pointed and
// which root went under which. It answers with plain reports, facts without
// words, that the views draw and the tests compare.
//
// Built under another strategy than the class's, it is a Baseline
// (baselines.h) in the class's place, which tells each link it changes as
// it changes it; the reports are the same.
//
// It also keeps a child list per node, kept up to date from those changes,
// so that a tree is drawn at the cost of what is drawn: on a million nodes
// an operation still costs what the structure's own does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "operation_log.h"
#include "strategies.h"

class UnionFind;

namespace union_find_explore {

class Baseline;

// A lookup as the class carries it out.
struct Lookup {
  std::vector<int> path;       // from the node asked for (front) up to its root (back)
  std::vector<int> repointed;  // nodes of the path this lookup pointed straight at the root
  int node() const { return path.front(); }
  int root() const { return path.back(); }
  int links() const { return static_cast<int>(path.size()) - 1; }
};

// A parent link that an operation changed.
struct Relink {
  int node;
  int from;  // its parent before
  int to;    // and after
};

// `union A B` (or the bare pair A B).
struct UnionReport {
  int a = 0;
  int b = 0;
  Lookup lookupA;               // the class's lookup of a
  Lookup lookupB;               // then of b, after a's compressed its path
  int sizeA = 0;                // the size of a's group before the merge
  int sizeB = 0;                // and of b's
  int rankA = 0;                // the rank of a's root before the merge, under union by rank
  int rankB = 0;                // and of b's
  bool merged = false;          // false when a and b were already in one group
  int root = 0;                 // the root of the group now holding both
  int under = -1;               // the root that went under root; -1 when nothing merged
  std::vector<Relink> relinks;  // every link changed, in the order the class changed them
};

// `find A`.
struct FindReport {
  int a = 0;
  Lookup lookup;                // the class's lookup of a
  std::vector<Relink> relinks;  // every link changed (the compression)
};

// `connected A B`: two lookups, no merge.
struct ConnectedReport {
  int a = 0;
  int b = 0;
  Lookup lookupA;
  Lookup lookupB;               // after a's lookup compressed its path
  bool together = false;        // a and b share a root
  std::vector<Relink> relinks;  // every link changed by the two lookups
};

// The figures the summary and `compare` give, kept beside the log so that
// they never depend on it.
struct Counters {
  std::uint64_t operations = 0;  // unions, finds and connecteds made, logged or not
  std::uint64_t finds = 0;       // lookups made, two per union and connected
  std::uint64_t links = 0;       // links those lookups followed
  std::uint64_t merges = 0;      // unions that merged two groups
  std::uint64_t redundant = 0;   // unions of two nodes already in one group
};

class ObservedForest {
 public:
  // Called with the message when the class and what was seen of it
  // disagree; the forest aborts once it returns.
  using BrokenCheck = std::function<void(const std::string& message)>;

  // Asked before the forest takes `bytes` more than it took when it was
  // built (the log's blocks, the child links of a forest first watched
  // late); false when they cannot be had.
  using MayGrow = OperationLog::MayGrow;

  // Reads the operations made so far again from where they came, handing
  // each to `each` in order, as they read now (see readAgainWith).
  using Each = std::function<void(Operation op)>;
  using ReadAgain = std::function<void(const Each& each)>;

  // n nodes, each a group of its own, built under strategy: by the class
  // for Strategy::both, else by a baseline. What the class writes while it
  // is built goes nowhere. Throws std::bad_alloc when the storage cannot be
  // had. An unwatched forest (for --quiet) takes no child links until watch().
  explicit ObservedForest(int n, BrokenCheck broken = {}, bool watchEach = true,
                          MayGrow mayGrow = {}, Strategy strategy = Strategy::both);
  ~ObservedForest();
  ObservedForest(const ObservedForest&) = delete;
  ObservedForest& operator=(const ObservedForest&) = delete;

  // The operations, carried out by the class; each is logged and counted.
  // A report stays valid until the next operation of its kind: its storage
  // is reused, so that watching costs no allocation an operation.
  const UnionReport& unite(int a, int b);
  const FindReport& find(int a);
  const ConnectedReport& connected(int a, int b);

  // The same operations unwatched, for a run that draws nothing: the class
  // alone carries them out, logged and counted from the class's own
  // figures, with no report and no child links kept. The pairs go in
  // batches (pairs[2i] with pairs[2i + 1]), so that each pair's links are
  // asked of memory a few pairs ahead. Once the forest is watched, they
  // are watched like the others.
  void uniteQuietly(const int* pairs, std::size_t count);
  void findQuietly(int a);
  void connectedQuietly(int a, int b);

  // Makes an unwatched forest watched from here on, as a drawing needs:
  // the child links are rebuilt from the log, replayed from the start, and
  // the replay must end with the class's arrays and counters exactly, or
  // the check fails. Where the log has stopped (or memory for the replay
  // is short) the children are linked in node order instead.
  enum class Watch {
    asWatched,    // as if every operation had been watched
    inNodeOrder,  // the children of a node in node order, not in the order they joined
    noMemory,     // the child links could not be had: the forest stays unwatched
    changed,      // the operations, read again, are not those made: it stays unwatched
  };
  Watch watch();
  bool watched() const { return childLinks_ != nullptr; }
  // Where operations went unwatched, the check that takes the place of the
  // per-operation ones at the end: a size for each root and 0 elsewhere,
  // sizes that add up to the nodes, as many roots as the class's groups,
  // and one merge for each group fewer.
  void checkArrays() const;

  // a's path to its root as a lookup would walk it, changing nothing.
  Lookup path(int a) const;
  // a's root, changing nothing.
  int rootOf(int a) const;

  int nodeCount() const { return n_; }
  Strategy strategy() const { return strategy_; }
  // A root's rank under union by rank; 0 under every other strategy.
  int rank(int x) const { return ranks_ == nullptr ? 0 : ranks_[x]; }
  int parent(int x) const { return parents_[x]; }
  const int* parents() const { return parents_; }  // the class's own array
  // The size of x's group when x is a root; 0 for every other node.
  int groupSize(int x) const { return sizes_[x]; }
  int groupCount() const;
  // The child lists: children in the order they joined their parent, -1 for none.
  int firstChild(int x) const { return childLinks_[x].firstChild; }
  int nextSibling(int x) const { return childLinks_[x].next; }

  const Counters& counters() const { return counters_; }
  const OperationLog& log() const { return log_; }
  // Gives the log's memory back once nothing will replay it.
  void releaseLog() { log_.release(); }
  // Forgets the room the memory check granted the log: it was measured
  // before the check was asked again.
  void forgetLogRoom() { log_.forgetRoom(); }

  // Keeps no log: where the operations can be read again from the input,
  // readAgain does so whenever they are replayed, and the forest keeps only
  // their number and a fingerprint of them, to know whether they read as
  // they did. Given before the first operation.
  void readAgainWith(ReadAgain readAgain) { readAgain_ = std::move(readAgain); }
  // Every operation so far, in order, to each: from the log, or read again.
  // False when what was read again is not what was made (the input changed
  // under the explorer): what each was given is then to be thrown away.
  bool forEachOperation(const Each& each) const;
  // The operations that a replay gives: all of them, unless the log stopped.
  std::uint64_t operationsKept() const;
  // Whether the log stopped, keeping only the first operations.
  bool logStopped() const { return !readAgain_ && log_.stopped(); }
  // The class's own counters, as it keeps them (they wrap); 0 under
  // another strategy, where there is no class.
  int getParentCount() const;
  int compareCount() const;

 private:
  // A node's place in the child lists. The four links of a node sit
  // together, so that moving a node costs few cache misses even on a
  // structure far larger than the cache.
  struct ChildLinks {
    int firstChild = -1;  // its first child, -1 for none
    int lastChild = -1;   // its last child, after which a new one joins
    int next = -1;        // the child of the same parent after it
    int previous = -1;    // and before it
  };
  struct Seen {  // a parent link read before the call
    int node;
    int parent;
  };

  void walk(int a, Lookup& lookup, const Lookup* compressed);
  void lookUpOnBaseline(int a, Lookup& lookup, std::vector<Relink>& relinks);
  void uniteOnBaseline(UnionReport& report);
  void moveChild(int node, int from, int to);
  unsigned classLinks() const;
  void see(int node);
  void learnChanges(Lookup* first, Lookup* second, std::vector<Relink>& relinks);
  void unlinkChild(int node, int parent);
  void appendChild(int node, int parent);
  void checkLinks(unsigned before, std::uint64_t walked);
  void log(Operation op);
  void countQuietly(unsigned linksBefore, int groupsBefore, std::uint64_t unions);
  enum class Replayed { asMade, changed, noMemory };
  Replayed replayIntoChildLinks();
  void linkInNodeOrder();
  [[noreturn]] void broken(const std::string& message) const;

  int n_ = 0;
  Strategy strategy_;
  std::unique_ptr<UnionFind> uf_;             // the structure itself, for the class's strategy
  std::unique_ptr<int[]> baselineArrays_;     // else a baseline's parents, sizes (and ranks)
  std::unique_ptr<Baseline> baseline_;        // and the baseline itself
  const int* parents_ = nullptr;              // its parent array, which never moves
  const int* sizes_ = nullptr;                // its group sizes, kept for roots only
  const int* ranks_ = nullptr;                // its ranks, under union by rank
  std::unique_ptr<ChildLinks[]> childLinks_;  // each node's place among its parent's children;
                                              // none while the forest is unwatched
  bool unwatchedOps_ = false;                 // some operation went unwatched
  std::vector<Seen> seen_;                    // links read before the current call
  UnionReport union_;                         // the last report of each kind
  FindReport find_;
  ConnectedReport connected_;
  MayGrow mayGrow_;
  OperationLog log_;
  ReadAgain readAgain_;            // set where the operations are read again, not logged
  std::uint64_t fingerprint_ = 0;  // of the operations made, where they are read again
  Counters counters_;
  BrokenCheck broken_;
};

}  // namespace union_find_explore
