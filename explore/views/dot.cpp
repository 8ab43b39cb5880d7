// The forest as a Graphviz graph, for `--dot`. See views.h.

#include <algorithm>
#include <string>
#include <vector>

#include "views.h"

namespace union_find_explore {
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
