// `compare`'s table: the five ways of building, side by side. See views.h.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "views.h"

namespace union_find_explore {
namespace {

// One line of the comparison table: a name, then the figures, each after a
// space however wide it is.
void row(std::string& text, std::string_view name, std::string_view links, std::string_view perFind,
         std::string_view ever, std::string_view now) {
  char line[160];
  // A view carries a length and need not end in a zero byte, so each goes in as a length and a
  // pointer, the length cast to the int that ".*" reads. The widths are minimums: a row is 77
  // characters with its newline, and a longer figure pushes the rest right.
  std::snprintf(line, sizeof line, "%-38.*s %10.*s %10.*s %7.*s %7.*s\n",
                static_cast<int>(name.size()), name.data(), static_cast<int>(links.size()),
                links.data(), static_cast<int>(perFind.size()), perFind.data(),
                static_cast<int>(ever.size()), ever.data(), static_cast<int>(now.size()),
                now.data());
  text += line;
}

// "0.48": links per find, with two decimals.
std::string perFind(std::uint64_t links, std::uint64_t finds) {
  if (finds == 0) {
    return "-";
  }
  char figure[32];
  // Both counts become doubles first: as whole numbers, 12 links over 25 finds would give 0, not
  // 0.48.
  std::snprintf(figure, sizeof figure, "%.2f",
                static_cast<double>(links) / static_cast<double>(finds));
  return figure;
}

}  // namespace

void drawComparison(std::string& text, const Comparison& comparison) {
  text += "compare: " + std::to_string(comparison.operations) +
          (comparison.operations == 1 ? " operation" : " operations") + " replayed, " +
          std::to_string(comparison.finds) + (comparison.finds == 1 ? " find\n" : " finds\n");
  char heading[128];
  // The last heading's 15 characters span the two columns of 7 below it and the space between
  // them.
  std::snprintf(heading, sizeof heading, "%-38s %10s %10s %15s\n", "", "links", "links per",
                "tallest tree");
  text += heading;
  row(text, "", "followed", "find", "ever", "now");
  for (const StrategyFigures& figures : comparison.rows) {
    const std::string mark = figures.stopped ? "+" : "";
    // The tallest ever also loses exactness when measuring ended early; the other figures are
    // marked only for a stopped replay.
    const std::string everMark = figures.stopped || figures.unmeasured ? "+" : "";
    // The strings built here live until the call ends, so the views that row takes of them stay
    // valid.
    row(text, namesOf(figures.strategy).row, std::to_string(figures.links) + mark,
        perFind(figures.links, comparison.finds) + mark,
        std::to_string(figures.tallestEver) + everMark, std::to_string(figures.tallest) + mark);
  }
  if (comparison.stopped()) {
    text += "+ ";
    // Completes the line begun by the plus sign, newline included.
    drawReplayStopped(text);
  }
  if (comparison.unmeasured()) {
    text += "+ heights measured no more after " + std::to_string(kMeasureBudget) +
            " nodes: the tallest ever is a lower bound\n";
  }
  text +=
      "Links are followed only by lookups (two for each union and connected, one for\n"
      "each find), so a tall tree costs nothing until its deep nodes are looked up.\n\n";
}

void drawReplayStopped(std::string& text) {
  text += "replay stopped after " + std::to_string(kReplayBudget) +
          " links followed: its figures are lower bounds\n";
}

}  // namespace union_find_explore
