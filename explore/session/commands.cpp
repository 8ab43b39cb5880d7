// The commands' names, and the nearest to a word that is none. See
// commands.h.

#include "commands.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace union_find_explore {
namespace {

// The commands, as an unknown word's nearest is sought among them.
constexpr std::string_view kCommandNames[] = {"union", "find",    "connected", "show",
                                              "path",  "compare", "help",      "quit"};

}  // namespace

std::string_view nearestCommand(const Word& word) {
  if (!word.whole()) {
    return {};
  }
  std::string lower(word.kept());
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  constexpr std::pair<std::string_view, std::string_view> kOtherNames[] = {
      {"exit", "quit"}, {"q", "quit"}, {"merge", "union"}, {"unite", "union"}};
  for (const auto& [other, name] : kOtherNames) {
    if (lower == other) {
      return name;
    }
  }
  // The edit distance, row by row; a word longer than any command by more
  // than two is none of them.
  const auto distance = [](std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
      row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
      std::size_t diagonal = row[0];
      row[0] = i;
      for (std::size_t j = 1; j <= b.size(); ++j) {
        const std::size_t above = row[j];
        row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
        diagonal = above;
      }
    }
    return row[b.size()];
  };
  std::string_view nearest;
  std::size_t best = 3;
  for (const std::string_view name : kCommandNames) {
    if (lower.size() > name.size() + 2) {
      continue;
    }
    if (const std::size_t d = distance(lower, name); d < best) {
      best = d;
      nearest = name;
    }
  }
  return nearest;
}

}  // namespace union_find_explore
