// The views. See views.h.

#include "views.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace union_find_explore {
namespace {

constexpr std::string_view kChangedOn = "\x1b[1;33m";  // bold yellow
constexpr std::string_view kChangedOff = "\x1b[0m";

// A node's number, marked when its link changed: in colour, or with a '*'.
// A cell of the parent array, "node:parent", is marked the same way.
void label(std::string& text, const ObservedForest& forest, const Marks& marks, int node,
           bool withParent = false) {
  const bool mark = marks.has(node);
  if (mark && marks.color()) {
    text += kChangedOn;
  }
  text += std::to_string(node);
  if (withParent) {
    text += ':';
    text += std::to_string(forest.parent(node));
  }
  if (mark) {
    text += marks.color() ? kChangedOff : "*";
  }
}

void cell(std::string& text, const ObservedForest& forest, const Marks& marks, int node) {
  label(text, forest, marks, node, true);
}

// One line of the comparison table: a name, then the figures, each after a
// space however wide it is.
void row(std::string& text, std::string_view name, std::string_view links, std::string_view perFind,
         std::string_view ever, std::string_view now) {
  char line[160];
  std::snprintf(line, sizeof line, "%-38.*s %10.*s %10.*s %7.*s %7.*s\n",
                static_cast<int>(name.size()), name.data(), static_cast<int>(links.size()),
                links.data(), static_cast<int>(perFind.size()), perFind.data(),
                static_cast<int>(ever.size()), ever.data(), static_cast<int>(now.size()),
                now.data());
  text += line;
}

// The ways of building, named by the two rules, so that the table reads
// without the tour.
std::string_view nameOf(Strategy strategy) {
  switch (strategy) {
    case Strategy::neither:
      return "no size rule, no compression";
    case Strategy::sizeOnly:
      return "size rule, no compression";
    case Strategy::compressionOnly:
      return "compression, no size rule";
    case Strategy::both:
      break;
  }
  return "size rule and compression (the class)";
}

// "0.48": links per find, with two decimals.
std::string perFind(std::uint64_t links, std::uint64_t finds) {
  if (finds == 0) {
    return "-";
  }
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.2f",
                static_cast<double>(links) / static_cast<double>(finds));
  return figure;
}

}  // namespace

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
  if (drawnWhole(forest) && n > 0) {
    const Marks none(color);
    drawForest(text, forest, none);
    drawParentArray(text, forest, none);
  }
  text += '\n';
}

void drawLookup(std::string& text, const Lookup& lookup) {
  text += "find " + std::to_string(lookup.node()) + ": ";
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
        text += i + 1 == repointed.size() ? " and " : ", ";
      }
      text += std::to_string(repointed[i]);
    }
    text += repointed.size() == 1 ? " now points" : " now point";
    text += " straight at root " + std::to_string(lookup.root());
  }
  text += '\n';
}

void drawUnion(std::string& text, const ObservedForest& forest, const UnionReport& report,
               bool color) {
  text += "union " + std::to_string(report.a) + ' ' + std::to_string(report.b) + '\n';
  drawLookup(text, report.lookupA);
  drawLookup(text, report.lookupB);
  if (!report.merged) {
    text += "already in one group, root " + std::to_string(report.lookupA.root()) + '\n';
  } else {
    const bool tie = report.sizeA == report.sizeB;
    text += "sizes " + std::to_string(report.sizeA) + " and " + std::to_string(report.sizeB);
    text += tie ? ", a tie: " : ": ";
    text +=
        "root " + std::to_string(report.under) + " goes under root " + std::to_string(report.root);
    text += tie ? ", the first node's root\n" : ", the larger group's root\n";
  }
  drawStep(text, forest, report.relinks, {report.root}, color);
}

void drawFind(std::string& text, const ObservedForest& forest, const FindReport& report,
              bool color) {
  text += "find " + std::to_string(report.a) + '\n';
  drawLookup(text, report.lookup);
  drawStep(text, forest, report.relinks, {report.lookup.root()}, color);
}

void drawConnected(std::string& text, const ObservedForest& forest, const ConnectedReport& report,
                   bool color) {
  const int rootA = report.lookupA.root();
  const int rootB = report.lookupB.root();
  text += "connected " + std::to_string(report.a) + ' ' + std::to_string(report.b) + '\n';
  drawLookup(text, report.lookupA);
  drawLookup(text, report.lookupB);
  if (report.together) {
    text += "yes: both in the group of root " + std::to_string(rootA) + '\n';
    drawStep(text, forest, report.relinks, {rootA}, color);
  } else {
    text += "no: roots " + std::to_string(rootA) + " and " + std::to_string(rootB) + '\n';
    drawStep(text, forest, report.relinks, {rootA, rootB}, color);
  }
}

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

namespace {

// A row of siblings is counted up to this many: a root with a million
// children is summarised at the cost of a screenful, not of the row.
constexpr int kSiblingsCounted = 1000;

// "… 3 more nodes" or "… 1 more node", with "+" when the count stopped.
std::string more(int count, bool atLeast = false) {
  return "… " + std::to_string(count) + (atLeast ? "+" : "") +
         (count == 1 && !atLeast ? " more node" : " more nodes");
}

// The drawing of a tree too large to draw whole: the paths from the root to
// the nodes to keep in view, each row of siblings left out one line.
class PathDrawing {
 public:
  PathDrawing(std::string& text, const ObservedForest& forest, const Marks& marks,
              std::vector<int> kept)
      : text_(text), forest_(forest), marks_(marks), kept_(std::move(kept)) {}

  // Draws the children of v that lead to a kept node, each row of the
  // others as one line.
  void children(int v) {
    int skipped = 0;
    int c = forest_.firstChild(v);
    for (int walked = 0; c >= 0; c = forest_.nextSibling(c), ++walked) {
      if (walked == kSiblingsCounted) {
        break;
      }
      if (!isKept(c)) {
        ++skipped;
        continue;
      }
      if (skipped > 0) {
        gap(skipped, false, false);
        skipped = 0;
      }
      child(c, forest_.nextSibling(c) < 0);
    }
    if (c < 0) {
      if (skipped > 0) {
        gap(skipped, true, false);
      }
      return;
    }
    // The row is longer than is counted: the kept nodes not met yet follow
    // the count, in the order they joined v, as every node a step changed
    // joined its parent last.
    if (skipped > 0) {
      gap(skipped, false, true);
    }
    uncounted_ = true;
    std::vector<int> rest;
    for (const int x : kept_) {
      if (forest_.parent(x) == v && x != v && !drawnKept(x)) {
        rest.push_back(x);
      }
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
      child(rest[i], i + 1 == rest.size() && forest_.nextSibling(rest[i]) < 0);
    }
    if (rest.empty() || forest_.nextSibling(rest.back()) >= 0) {
      prefixLine(true);
      text_ += "… more nodes\n";
    }
  }

  int drawn() const { return drawn_; }
  int summarised() const { return summarised_; }
  bool uncounted() const { return uncounted_; }  // some row was longer than is counted

 private:
  bool isKept(int x) const { return std::find(kept_.begin(), kept_.end(), x) != kept_.end(); }
  bool drawnKept(int x) const { return std::find(done_.begin(), done_.end(), x) != done_.end(); }

  void prefixLine(bool last) {
    for (const bool open : open_) {
      text_ += open ? "│   " : "    ";
    }
    text_ += last ? "└── " : "├── ";
  }

  void child(int c, bool last) {
    prefixLine(last);
    label(text_, forest_, marks_, c);
    text_ += '\n';
    ++drawn_;
    done_.push_back(c);
    open_.push_back(!last);
    children(c);
    open_.pop_back();
  }

  void gap(int count, bool last, bool atLeast) {
    prefixLine(last);
    text_ += more(count, atLeast) + '\n';
    summarised_ += count;
  }

  std::string& text_;
  const ObservedForest& forest_;
  const Marks& marks_;
  std::vector<int> kept_;   // the root, then each path down to a node in view
  std::vector<int> done_;   // the kept nodes drawn so far
  std::vector<bool> open_;  // per level above: whether a sibling is still to come there
  int drawn_ = 1;           // the root
  int summarised_ = 0;      // siblings counted on "… N more" lines
  bool uncounted_ = false;
};

// The nodes on the paths from root down to each node of inView that lies in
// its tree, ancestors before their descendants, in the order of inView.
std::vector<int> pathsFrom(const ObservedForest& forest, int root, const std::vector<int>& inView) {
  std::vector<int> kept{root};
  for (const int node : inView) {
    const Lookup up = forest.path(node);
    if (up.root() != root) {
      continue;
    }
    for (auto x = up.path.rbegin(); x != up.path.rend(); ++x) {
      if (std::find(kept.begin(), kept.end(), *x) == kept.end()) {
        kept.push_back(*x);
      }
    }
  }
  return kept;
}

}  // namespace

int drawTree(std::string& text, const ObservedForest& forest, int root, int budget,
             const Marks& marks, const std::vector<int>& inView) {
  const int size = forest.groupSize(root);
  if (size > budget) {
    if (std::vector<int> kept = pathsFrom(forest, root, inView); kept.size() > 1) {
      label(text, forest, marks, root);
      text += '\n';
      PathDrawing drawing(text, forest, marks, std::move(kept));
      drawing.children(root);
      if (const int deeper = size - drawing.drawn() - drawing.summarised(); deeper > 0) {
        text += more(deeper) +
                (drawing.uncounted() ? " elsewhere in this tree\n" : " deeper in this tree\n");
      }
      return drawing.drawn();
    }
  }
  label(text, forest, marks, root);
  text += '\n';
  int drawn = 1;
  // One entry per level: the next child to draw there, -1 when none is left.
  std::vector<int> levels(1, forest.firstChild(root));
  while (!levels.empty()) {
    const int child = levels.back();
    if (child < 0) {
      levels.pop_back();
      continue;
    }
    if (drawn >= budget) {
      break;
    }
    levels.back() = forest.nextSibling(child);
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
      text += levels[i] >= 0 ? "│   " : "    ";
    }
    text += levels.back() >= 0 ? "├── " : "└── ";
    label(text, forest, marks, child);
    text += '\n';
    ++drawn;
    levels.push_back(forest.firstChild(child));
  }
  if (drawn < size) {
    text += more(size - drawn) + " of this tree not drawn\n";
  }
  return drawn;
}

void drawForest(std::string& text, const ObservedForest& forest, const Marks& marks) {
  for (int x = 0; x < forest.nodeCount(); ++x) {
    if (forest.parent(x) == x) {
      drawTree(text, forest, x, forest.nodeCount(), marks);
    }
  }
}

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
    for (int x = 0; x < n && lines < kScreenful; ++x) {
      const int root = forest.rootOf(x);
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
    for (int x = 0; x < kScreenful; ++x) {
      text += ' ';
      cell(text, forest, none, x);
    }
    text += " … " + std::to_string(n - kScreenful) + " more\n";
  }
  text += '\n';
}

void drawShowTree(std::string& text, const ObservedForest& forest, int a, bool color) {
  text += "show " + std::to_string(a) + '\n';
  drawTree(text, forest, forest.rootOf(a), kScreenful, Marks(color), {a});
  text += '\n';
}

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

void drawComparison(std::string& text, const Comparison& comparison) {
  text += "compare: " + std::to_string(comparison.operations) +
          (comparison.operations == 1 ? " operation" : " operations") + " replayed, " +
          std::to_string(comparison.finds) + (comparison.finds == 1 ? " find\n" : " finds\n");
  char heading[128];
  std::snprintf(heading, sizeof heading, "%-38s %10s %10s %15s\n", "", "links", "links per",
                "tallest tree");
  text += heading;
  row(text, "", "followed", "find", "ever", "now");
  for (const StrategyFigures& figures : comparison.rows) {
    const std::string mark = figures.stopped ? "+" : "";
    const std::string everMark = figures.stopped || figures.unmeasured ? "+" : "";
    row(text, nameOf(figures.strategy), std::to_string(figures.links) + mark,
        perFind(figures.links, comparison.finds) + mark,
        std::to_string(figures.tallestEver) + everMark, std::to_string(figures.tallest) + mark);
  }
  if (comparison.stopped()) {
    text += "+ replay stopped after " + std::to_string(kReplayBudget) +
            " links followed: its figures are lower bounds\n";
  }
  if (comparison.unmeasured()) {
    text += "+ heights measured no more after " + std::to_string(kMeasureBudget) +
            " nodes: the tallest ever is a lower bound\n";
  }
  text +=
      "Links are followed only by lookups (two for each union and connected, one for\n"
      "each find), so a tall tree costs nothing until its deep nodes are looked up.\n\n";
}

void drawSummary(std::string& text, const ObservedForest& forest, const Tallest& tallest) {
  const int n = forest.nodeCount();
  const int groups = forest.groupCount();
  text += "summary: " + std::to_string(groups) + (groups == 1 ? " group of " : " groups of ") +
          std::to_string(n) + (n == 1 ? " node\n" : " nodes\n");
  // The largest groups first (ties by root), at most a screenful of them.
  std::vector<std::pair<int, int>> largest;  // (-size, root), a heap of the best so far
  const auto better = [](const std::pair<int, int>& x, const std::pair<int, int>& y) {
    return x < y;
  };
  for (int x = 0; x < n; ++x) {
    const int size = forest.groupSize(x);
    if (size == 0) {
      continue;
    }
    const std::pair<int, int> entry{-size, x};
    if (largest.size() < static_cast<std::size_t>(kScreenful)) {
      largest.push_back(entry);
      std::push_heap(largest.begin(), largest.end(), better);
    } else if (better(entry, largest.front())) {
      std::pop_heap(largest.begin(), largest.end(), better);
      largest.back() = entry;
      std::push_heap(largest.begin(), largest.end(), better);
    }
  }
  std::sort_heap(largest.begin(), largest.end(), better);
  // The members of each group listed, lowest first, cut after a screenful
  // as a tree is: one pass over the nodes, which ends once every list is full.
  std::vector<std::pair<int, std::size_t>> listed;  // (root, its place in largest), by root
  for (std::size_t i = 0; i < largest.size(); ++i) {
    listed.emplace_back(largest[i].second, i);
  }
  std::sort(listed.begin(), listed.end());
  std::vector<std::vector<int>> members(largest.size());
  std::size_t toFill = largest.size();
  for (int x = 0; x < n && toFill > 0; ++x) {
    const int root = forest.rootOf(x);
    const auto at =
        std::lower_bound(listed.begin(), listed.end(), std::make_pair(root, std::size_t{0}));
    if (at == listed.end() || at->first != root) {
      continue;
    }
    std::vector<int>& list = members[at->second];
    const int wanted = std::min(forest.groupSize(root), kScreenful);
    if (static_cast<int>(list.size()) < wanted) {
      list.push_back(x);
      if (static_cast<int>(list.size()) == wanted) {
        --toFill;
      }
    }
  }
  for (std::size_t i = 0; i < largest.size(); ++i) {
    const int size = -largest[i].first;
    text += "group of root " + std::to_string(largest[i].second) + ", size " +
            std::to_string(size) + ':';
    for (const int x : members[i]) {
      text += ' ' + std::to_string(x);
    }
    if (size > kScreenful) {
      text += ' ' + more(size - kScreenful);
    }
    text += '\n';
  }
  if (groups > kScreenful) {
    text += "… " + std::to_string(groups - kScreenful) + " more groups not listed\n";
  }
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
  text += "getParentCount = " + std::to_string(forest.getParentCount()) +
          " (links followed by getGroup, the lookup)\n";
  text += "compareCount = " + std::to_string(forest.compareCount()) +
          " (nodes examined by countGroups, union-find's listing scan)\n";
}

namespace {

// Graphviz draws each depth of the forest as one row, roots on the first: a
// row wider than this is drawn sideways, in small nodes close together, so
// that the rows run down the picture. A row then holds nearly a thousand
// nodes before `dot -Tpng` must scale the picture down.
constexpr int kDotRow = 24;

// The most nodes at any one depth, roots at depth 0; a walk of the child
// lists that keeps only the path it stands on.
int widestRow(const ObservedForest& forest) {
  std::vector<int> perDepth;
  std::vector<int> levels;  // the next node to visit at each depth of the walk
  for (int root = 0; root < forest.nodeCount(); ++root) {
    if (forest.parent(root) != root) {
      continue;
    }
    levels.assign(1, root);
    while (!levels.empty()) {
      const int x = levels.back();
      if (x < 0) {
        levels.pop_back();
        continue;
      }
      const std::size_t depth = levels.size() - 1;
      if (perDepth.size() <= depth) {
        perDepth.resize(depth + 1);
      }
      ++perDepth[depth];
      levels.back() = depth == 0 ? -1 : forest.nextSibling(x);
      levels.push_back(forest.firstChild(x));
    }
  }
  return perDepth.empty() ? 0 : *std::max_element(perDepth.begin(), perDepth.end());
}

}  // namespace

bool writeDot(const ObservedForest& forest, const std::function<bool(std::string_view)>& write) {
  // Each root a double circle with its group's size, each other node an
  // edge to its parent.
  std::string text =
      "// The forest of union-find-explore: an edge from each node to its parent;\n"
      "// roots are double circles, with the size of their group.\n"
      "digraph forest {\n";
  const bool wide = widestRow(forest) > kDotRow;
  if (wide) {
    // Roots on the left, as the explorer draws its trees.
    text +=
        "  // Too wide to draw as rows: laid out sideways, in small nodes close together.\n"
        "  rankdir=RL;\n"
        "  nodesep=0.05;\n"
        "  node [shape=circle, width=0.3, fixedsize=true, fontsize=9];\n";
  } else {
    text +=
        "  rankdir=BT;\n"
        "  node [shape=circle];\n";
  }
  const std::string_view rootShape =
      wide ? "shape=doublecircle, fixedsize=false" : "shape=doublecircle";
  for (int x = 0; x < forest.nodeCount(); ++x) {
    const int parent = forest.parent(x);
    if (parent == x) {
      text += "  " + std::to_string(x) + " [" + std::string(rootShape) + ", label=\"" +
              std::to_string(x) + "\\nsize " + std::to_string(forest.groupSize(x)) + "\"];\n";
    } else {
      text += "  " + std::to_string(x) + " -> " + std::to_string(parent) + ";\n";
    }
    if (text.size() >= (1 << 16)) {
      if (!write(text)) {
        return false;
      }
      text.clear();
    }
  }
  text += "}\n";
  return write(text);
}

}  // namespace union_find_explore
