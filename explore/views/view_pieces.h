// What more than one view writes: a node's number, marked when a step
// changed its link, and the line that counts the nodes a drawing left out.
#pragma once

#include <string>
#include <string_view>

#include "../model/observed_forest.h"
#include "views.h"

namespace union_find_explore {

constexpr std::string_view kChangedOn = "\x1b[1;33m";  // bold yellow
constexpr std::string_view kChangedOff = "\x1b[0m";

// A node's number, marked when its link changed: in colour, or with a '*';
// withParent makes it a cell of the parent array, "node:parent".
inline void label(std::string& text, const ObservedForest& forest, const Marks& marks, int node,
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

// "… 3 more nodes" or "… 1 more node", with "+" when the count stopped.
inline std::string more(int count, bool atLeast = false) {
  return "… " + std::to_string(count) + (atLeast ? "+" : "") +
         (count == 1 && !atLeast ? " more node" : " more nodes");
}

}  // namespace union_find_explore
