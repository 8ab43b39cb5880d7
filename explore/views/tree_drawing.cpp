// A tree drawn as tree(1) draws a directory, and the cut that keeps what a
// step changed in view when the tree is too large to draw whole. See
// views.h.

#include <algorithm>
#include <utility>

#include "view_pieces.h"
#include "views.h"

namespace union_find_explore {
namespace {

// A row of siblings is counted up to this many: a root with a million
// children is summarised at the cost of a screenful, not of the row.
constexpr int kSiblingsCounted = 1000;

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

void drawShowTree(std::string& text, const ObservedForest& forest, int a, bool color) {
  text += "show " + std::to_string(a) + '\n';
  drawTree(text, forest, forest.rootOf(a), kScreenful, Marks(color), {a});
  text += '\n';
}

}  // namespace union_find_explore
