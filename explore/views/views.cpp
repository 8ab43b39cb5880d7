// The views of the steps and commands, the parent array and the summary.
// See views.h.

#include "views.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "view_pieces.h"

namespace union_find_explore {
namespace {

// A cell of the parent array, "node:parent", marked as its node is.
void cell(std::string& text, const ObservedForest& forest, const Marks& marks, int node) {
  // Without colour the mark follows the parent: a changed node 3 under 5 reads "3:5*".
  label(text, forest, marks, node, true);
}

}  // namespace

// Keeps only the node of each relink, sorted because has() searches by halving; drawStep also
// relies on the order to list changed parents by node number.
Marks::Marks(bool color, const std::vector<Relink>& relinks) : color_(color) {
  for (const Relink& r : relinks) {
    nodes_.push_back(r.node);
  }
  std::sort(nodes_.begin(), nodes_.end());
}

bool Marks::has(int node) const { return std::binary_search(nodes_.begin(), nodes_.end(), node); }

void drawCreation(std::string& text, const ObservedForest& forest, bool color) {
  const int n = forest.nodeCount();
  text += n == 0   ? "0 nodes\n"
          : n == 1 ? "1 node, a group of its own\n"
                   : std::to_string(n) + " nodes, each a group of its own\n";
  // An empty forest skips the drawing, which would otherwise leave a "parents:" line with no
  // cells.
  if (drawnWhole(forest) && n > 0) {
    const Marks none(color);
    drawForest(text, forest, none);
    drawParentArray(text, forest, none);
  }
  text += '\n';
}

void drawOperation(std::string& text, const Operation& op) {
  text += kindName(op.kind);
  text += ' ' + std::to_string(op.a);
  // A find has one operand, so b is not read for it; drawFind passes 0 there.
  if (op.kind != Kind::find) {
    text += ' ' + std::to_string(op.b);
  }
  text += '\n';
}

// The path runs from the node looked up to its root. With path 5, 3, 0 and node 5 re-pointed, the
// part after the colon reads "5 → 3 → 0, 2 links followed; 5 now points straight at root 0".
void drawLookup(std::string& text, const Lookup& lookup) {
  text += std::string(kindName(Kind::find)) + ' ' + std::to_string(lookup.node()) + ": ";
  if (lookup.links() == 0) {
    text += std::to_string(lookup.root()) + " is a root, no link followed\n";
    return;
  }
  for (std::size_t i = 0; i < lookup.path.size(); ++i) {
    text += (i == 0 ? "" : " → ") + std::to_string(lookup.path[i]);
  }
  text += ", " + std::to_string(lookup.links()) +
          (lookup.links() == 1 ? " link followed" : " links followed");
  const std::vector<int>& repointed = lookup.repointed;
  if (!repointed.empty()) {
    text += "; ";
    for (std::size_t i = 0; i < repointed.size(); ++i) {
      if (i > 0) {
        // The last of several nodes is joined by "and", the earlier ones by commas: "2, 4 and 7",
        // or "2 and 4" for two.
        text += i + 1 == repointed.size() ? " and " : ", ";
      }
      text += std::to_string(repointed[i]);
    }
    text += repointed.size() == 1 ? " now points" : " now point";
    text += " straight at root " + std::to_string(lookup.root());
  }
  text += '\n';
}

// Puts into words a link already decided: which root went under which comes from the report, and
// the sizes or ranks only explain it. Sizes 3 and 3 read "sizes 3 and 3, a tie: root 4 goes under
// root 1, the first node's root".
void drawLinkRule(std::string& text, LinkRule rule, const UnionReport& report) {
  const std::string linked =
      "root " + std::to_string(report.under) + " goes under root " + std::to_string(report.root);
  if (rule == LinkRule::first) {
    text += "no size rule: " + linked + ", the first node's root\n";
    return;
  }
  // Any rule other than first and size is worded as ranks.
  const bool bySize = rule == LinkRule::size;
  const int first = bySize ? report.sizeA : report.rankA;
  const int second = bySize ? report.sizeB : report.rankB;
  const bool tie = first == second;
  text += (bySize ? "sizes " : "ranks ") + std::to_string(first) + " and " +
          std::to_string(second) + (tie ? ", a tie: " : ": ") + linked;
  if (!tie) {
    text += bySize ? ", the larger group's root\n" : ", the higher rank's root\n";
  } else if (bySize) {
    text += ", the first node's root\n";
  } else {
    // Only a tie raises a rank: ranks 1 and 1 give 2. The report's ranks are therefore read as
    // those from before the link.
    text += ", the first node's root, whose rank grows to " + std::to_string(first + 1) + '\n';
  }
}

// The forest passed in is the one after the union, since the drawing shows its current parents and
// marks the relinks on them. The step is drawn even when nothing merged, because the two lookups
// may have re-pointed nodes on their way.
void drawUnion(std::string& text, const ObservedForest& forest, const UnionReport& report,
               bool color) {
  drawOperation(text, {Kind::unite, report.a, report.b});
  drawLookup(text, report.lookupA);
  drawLookup(text, report.lookupB);
  if (!report.merged) {
    text += "already in one group, root " + std::to_string(report.lookupA.root()) + '\n';
  } else {
    drawLinkRule(text, namesOf(forest.strategy()).rule, report);
  }
  // One root is enough: after a merge, or when the nodes were already together, both lie in the
  // same tree.
  drawStep(text, forest, report.relinks, {report.root}, color);
}

void drawFind(std::string& text, const ObservedForest& forest, const FindReport& report,
              bool color) {
  drawOperation(text, {Kind::find, report.a, 0});
  drawLookup(text, report.lookup);
  drawStep(text, forest, report.relinks, {report.lookup.root()}, color);
}

void drawConnected(std::string& text, const ObservedForest& forest, const ConnectedReport& report,
                   bool color) {
  const int rootA = report.lookupA.root();
  const int rootB = report.lookupB.root();
  drawOperation(text, {Kind::connected, report.a, report.b});
  drawLookup(text, report.lookupA);
  drawLookup(text, report.lookupB);
  if (report.together) {
    text += "yes: both in the group of root " + std::to_string(rootA) + '\n';
    drawStep(text, forest, report.relinks, {rootA}, color);
  } else {
    text += "no: roots " + std::to_string(rootA) + " and " + std::to_string(rootB) + '\n';
    // Nodes in different groups have separate trees, and either lookup may have changed its own,
    // so both are drawn. In the branch above, one root keeps the shared tree from being drawn
    // twice.
    drawStep(text, forest, report.relinks, {rootA, rootB}, color);
  }
}

// Shared ending of the union, find and connected views. The roots matter only when the forest is
// too large to draw whole; otherwise every tree is drawn, followed by the full parent array.
void drawStep(std::string& text, const ObservedForest& forest, const std::vector<Relink>& relinks,
              const std::vector<int>& roots, bool color) {
  const Marks marks(color, relinks);
  std::vector<int> inView;
  for (const Relink& r : relinks) {
    inView.push_back(r.node);
  }
  if (drawnWhole(forest)) {
    drawForest(text, forest, marks);
    drawParentArray(text, forest, marks);
  } else {
    for (const int root : roots) {
      // Each root gets a full screenful of its own. The whole inView list goes to each call, as
      // drawTree passes over the nodes that lie in another tree.
      drawTree(text, forest, root, kScreenful, marks, inView);
    }
    text += "parents changed:";
    if (marks.nodes().empty()) {
      text += " none";
    }
    for (const int node : marks.nodes()) {
      text += ' ';
      cell(text, forest, marks, node);
    }
    text += '\n';
  }
  text += '\n';
}

// A root appears as its own parent: three nodes with 1 under 0 give "parents: 0:0 1:0 2:2".
void drawParentArray(std::string& text, const ObservedForest& forest, const Marks& marks) {
  text += "parents:";
  for (int x = 0; x < forest.nodeCount(); ++x) {
    text += ' ';
    cell(text, forest, marks, x);
  }
  text += '\n';
}

void drawShow(std::string& text, const ObservedForest& forest, bool color) {
  const Marks none(color);
  const int n = forest.nodeCount();
  text += "show\n";
  if (drawnWhole(forest)) {
    drawForest(text, forest, none);
    drawParentArray(text, forest, none);
  } else {
    int lines = 0;
    int groupsDrawn = 0;
    std::vector<int> drawnRoots;
    // Trees come in the order of their lowest-numbered member, and share one budget of nodes:
    // after trees of 3 and 5 nodes, the next may use kScreenful - 8. The loop condition keeps that
    // budget at 1 or more, so each tree begun shows at least its root.
    for (int x = 0; x < n && lines < kScreenful; ++x) {
      const int root = forest.rootOf(x);
      // A group is met again at each of its later members. The search stays short because each
      // root in the list has used at least one line of the screenful.
      if (std::find(drawnRoots.begin(), drawnRoots.end(), root) != drawnRoots.end()) {
        continue;
      }
      drawnRoots.push_back(root);
      lines += drawTree(text, forest, root, kScreenful - lines, none);
      ++groupsDrawn;
    }
    // A tree cut short says so itself; the trees not begun are counted here.
    if (const int groupsLeft = forest.groupCount() - groupsDrawn; groupsLeft > 0) {
      text += "… " + std::to_string(groupsLeft) +
              (groupsLeft == 1 ? " more group not drawn\n" : " more groups not drawn\n");
    }
    text += "parents:";
    // The bound is not checked against n, so this branch relies on drawnWhole holding for a forest
    // of kScreenful nodes or fewer. The remainder printed below relies on it too.
    for (int x = 0; x < kScreenful; ++x) {
      text += ' ';
      cell(text, forest, none, x);
    }
    text += " … " + std::to_string(n - kScreenful) + " more\n";
  }
  text += '\n';
}

// Shows the path as it stands, with the same arrows as drawLookup but no re-pointed nodes to
// report. Both endings write the blank line that closes the view.
void drawPath(std::string& text, const Lookup& path) {
  text += "path " + std::to_string(path.node()) + '\n';
  if (path.links() == 0) {
    text += std::to_string(path.root()) + " is a root: its own parent\n\n";
    return;
  }
  for (std::size_t i = 0; i < path.path.size(); ++i) {
    text += (i == 0 ? "" : " → ") + std::to_string(path.path[i]);
  }
  text += ", " + std::to_string(path.links()) + (path.links() == 1 ? " link" : " links") +
          " to root " + std::to_string(path.root()) + "; nothing re-pointed\n\n";
}

namespace {

// A group the summary lists: its size, negated so that the largest sort
// first, and its root, which breaks ties.
using ListedGroup = std::pair<int, int>;

// The largest groups first (ties by root), at most a screenful of them.
std::vector<ListedGroup> largestGroups(const ObservedForest& forest) {
  // The heap never holds more than a screenful, so a forest of many groups costs little memory.
  // Its front is the worst group kept, since "better" serves as the heap's less-than and the
  // greatest entry under it is the smallest group.
  std::vector<ListedGroup> largest;  // a heap of the best so far
  const auto better = [](const ListedGroup& x, const ListedGroup& y) { return x < y; };
  for (int x = 0; x < forest.nodeCount(); ++x) {
    const int size = forest.groupSize(x);
    // Only nodes with a size of their own are entered, each as the root of its group.
    if (size == 0) {
      continue;
    }
    const ListedGroup entry{-size, x};
    if (largest.size() < static_cast<std::size_t>(kScreenful)) {
      largest.push_back(entry);
      std::push_heap(largest.begin(), largest.end(), better);
    } else if (better(entry, largest.front())) {
      // The pop moves the worst entry to the back, where it can be overwritten; the push then
      // restores the heap order that the next comparison with the front needs.
      std::pop_heap(largest.begin(), largest.end(), better);
      largest.back() = entry;
      std::push_heap(largest.begin(), largest.end(), better);
    }
  }
  // Turns the heap into ascending pairs: larger sizes first, and the lower root first among
  // equals.
  std::sort_heap(largest.begin(), largest.end(), better);
  return largest;
}

// The members of each group listed, lowest first, cut after a screenful
// as a tree is: one pass over the nodes, which ends once every list is full.
std::vector<std::vector<int>> membersOf(const ObservedForest& forest,
                                        const std::vector<ListedGroup>& largest) {
  // Sorting by root allows a binary search for each node, while the second number leads back to
  // the group's place in the summary.
  std::vector<std::pair<int, std::size_t>> listed;  // (root, its place in largest), by root
  for (std::size_t i = 0; i < largest.size(); ++i) {
    listed.emplace_back(largest[i].second, i);
  }
  std::sort(listed.begin(), listed.end());
  std::vector<std::vector<int>> members(largest.size());
  // Counts the lists still short of their target. Every listed group has at least one member, so
  // each list fills exactly once and lowers this by one.
  std::size_t toFill = largest.size();
  for (int x = 0; x < forest.nodeCount() && toFill > 0; ++x) {
    const int root = forest.rootOf(x);
    // Zero is the least possible place, so the search lands on the root's own entry if there is
    // one. With (2, 1) and (7, 0) listed, root 7 finds (7, 0); root 5 lands there too, hence the
    // comparison of roots below.
    const auto at =
        std::lower_bound(listed.begin(), listed.end(), std::make_pair(root, std::size_t{0}));
    if (at == listed.end() || at->first != root) {
      continue;
    }
    std::vector<int>& list = members[at->second];
    // A group larger than a screenful stops taking members at kScreenful; as nodes are visited in
    // rising order, those kept are its lowest.
    const int wanted = std::min(forest.groupSize(root), kScreenful);
    if (static_cast<int>(list.size()) < wanted) {
      list.push_back(x);
      if (static_cast<int>(list.size()) == wanted) {
        --toFill;
      }
    }
  }
  return members;
}

}  // namespace

void drawSummary(std::string& text, const ObservedForest& forest, const Tallest& tallest) {
  const int n = forest.nodeCount();
  const int groups = forest.groupCount();
  text += "summary: " + std::to_string(groups) + (groups == 1 ? " group of " : " groups of ") +
          std::to_string(n) + (n == 1 ? " node\n" : " nodes\n");
  const std::vector<ListedGroup> largest = largestGroups(forest);
  const std::vector<std::vector<int>> members = membersOf(forest, largest);
  for (std::size_t i = 0; i < largest.size(); ++i) {
    const int size = -largest[i].first;
    text += "group of root " + std::to_string(largest[i].second) + ", size " +
            std::to_string(size) + ':';
    for (const int x : members[i]) {
      text += ' ' + std::to_string(x);
    }
    if (size > kScreenful) {
      // membersOf stopped this list at kScreenful members, so the difference is what was left out.
      text += ' ' + more(size - kScreenful);
    }
    text += '\n';
  }
  if (groups > kScreenful) {
    text += "… " + std::to_string(groups - kScreenful) + " more groups not listed\n";
  }
  // A forest without nodes has no tree, so the tallest figures are not used.
  if (n > 0) {
    text += "tallest tree: root " + std::to_string(tallest.root) + ", height " +
            std::to_string(tallest.height) + '\n';
  }
  const Counters& counters = forest.counters();
  text += "finds made: " + std::to_string(counters.finds) +
          ", links followed: " + std::to_string(counters.links);
  if (counters.finds > 0) {
    char perFind[64];
    std::snprintf(perFind, sizeof perFind, ", links per find: %.2f",
                  static_cast<double>(counters.links) / static_cast<double>(counters.finds));
    text += perFind;
  }
  text += '\n';
  text += "redundant pairs: " + std::to_string(counters.redundant) + " (already in one group)\n";
  // The two class counters are printed only for Strategy::both. Any other strategy gets its own
  // name and a note saying so, and the summary ends there.
  if (forest.strategy() != Strategy::both) {
    text += "built under: ";
    text += namesOf(forest.strategy()).row;
    text += "\nclass counters (getParentCount, compareCount): only under --strategy ";
    text += namesOf(Strategy::both).word;
    text += '\n';
    return;
  }
  text += "getParentCount = " + std::to_string(forest.getParentCount()) +
          " (links followed by getGroup, the lookup)\n";
  text += "compareCount = " + std::to_string(forest.compareCount()) +
          " (nodes examined by countGroups, union-find's listing scan)\n";
}

}  // namespace union_find_explore
