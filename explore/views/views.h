// The views: each turns the observed forest and a report into text, with
// the explorer's words. They only read: a view can be given a forest built
// by hand and a report written by hand, and what it draws compared byte for
// byte. Each appends to text.
//
// Declared together here, they live in four files: views.cpp (a step, the
// commands' views, the parent array, the summary), tree_drawing.cpp (a
// tree, cut to what a step changed), comparison_view.cpp (`compare`'s
// table) and dot.cpp (the Graphviz writer).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "../model/baselines.h"
#include "../model/observed_forest.h"

namespace union_find_explore {

// A forest of at most this many nodes is drawn whole after every operation;
// beyond it, only the trees an operation touched, each cut after this many
// lines. Lists in the summary are cut at the same length.
constexpr int kScreenful = 20;

// Whether a forest is small enough to be drawn whole.
inline bool drawnWhole(const ObservedForest& forest) { return forest.nodeCount() <= kScreenful; }

// The nodes a drawing marks, those whose link the step changed: in colour,
// or each with a '*'.
class Marks {
 public:
  explicit Marks(bool color, const std::vector<Relink>& relinks = {});
  bool has(int node) const;
  const std::vector<int>& nodes() const { return nodes_; }  // sorted
  bool color() const { return color_; }

 private:
  std::vector<int> nodes_;
  bool color_;
};

// "N nodes, each a group of its own", the new forest if it is small, and a blank line.
void drawCreation(std::string& text, const ObservedForest& forest, bool color);

// One lookup in words: "find 3: 3 → 2 → 0, 2 links followed; 3 now points
// straight at root 0".
void drawLookup(std::string& text, const Lookup& lookup);

// The rule by which a union linked its two roots, with the sizes or ranks
// it compared: "sizes 3 and 1: root 4 goes under root 0, the larger
// group's root", "no size rule: root 7 goes under root 3, the first node's
// root".
void drawLinkRule(std::string& text, LinkRule rule, const UnionReport& report);

// An operation: its command, its lookups, what came of it (under the
// forest's strategy), then the step's drawing (drawStep).
void drawUnion(std::string& text, const ObservedForest& forest, const UnionReport& report,
               bool color);
void drawFind(std::string& text, const ObservedForest& forest, const FindReport& report,
              bool color);
void drawConnected(std::string& text, const ObservedForest& forest, const ConnectedReport& report,
                   bool color);

// What follows every operation: the forest and the parent array of a small
// forest, else the trees of roots and the changed cells, changes marked;
// then a blank line.
void drawStep(std::string& text, const ObservedForest& forest, const std::vector<Relink>& relinks,
              const std::vector<int>& roots, bool color);

// The tree of root as tree(1) draws a directory, children in the order they
// joined their parent; returns the nodes drawn. A tree of more than `budget`
// nodes is cut: when some node of inView lies in it below the root, only
// the paths from the root down to those nodes are drawn, each row of
// siblings left out as one line "… N more nodes", so that what a step
// changed stays in view however large the tree; else it is cut after
// `budget` lines. Either way a last line counts the nodes left out.
int drawTree(std::string& text, const ObservedForest& forest, int root, int budget,
             const Marks& marks, const std::vector<int>& inView = {});

// Every tree, roots in node order.
void drawForest(std::string& text, const ObservedForest& forest, const Marks& marks);

// "parents: 0:0 1:0* 2:2", every cell.
void drawParentArray(std::string& text, const ObservedForest& forest, const Marks& marks);

// `show`: the whole forest and parent array, or on a large forest the first
// screenful of each, trees in the order of their lowest-numbered node.
void drawShow(std::string& text, const ObservedForest& forest, bool color);

// `show A`: A's tree alone, cut as drawTree cuts it with A kept in view.
void drawShowTree(std::string& text, const ObservedForest& forest, int a, bool color);

// `path A`: A's path to its root, as the forest's path() reads it without
// changing anything: "7 → 6 → 4 → 0, 3 links to root 0; nothing re-pointed".
void drawPath(std::string& text, const Lookup& path);

// `compare`: the table of the five strategies.
void drawComparison(std::string& text, const Comparison& comparison);

// The line that heads an operation's step: "union 4 3", "find 2".
void drawOperation(std::string& text, const Operation& op);

// The note under a baseline's figures once its replay stopped at its
// budget: they are lower bounds.
void drawReplayStopped(std::string& text);

// The summary at the end; tallest is the class's tallest tree (read only
// when there are nodes).
void drawSummary(std::string& text, const ObservedForest& forest, const Tallest& tallest);

// The forest as a Graphviz graph, handed to write in pieces; false as soon
// as write returns false.
bool writeDot(const ObservedForest& forest, const std::function<bool(std::string_view)>& write);

}  // namespace union_find_explore
