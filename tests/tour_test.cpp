// The guided tour in docs/tour.md, checked against the program and the
// structure: every transcript, picture of the trees, parent array and trace
// that it shows, so the tour cannot drift from the code; and the manual
// page's example session.
//
// The tour is read as a sequence of sections headed "## ". Each section whose
// heading starts with "## Step" has a line "You type `...`" and, in this
// order, code blocks of: what the terminal shows for the step, the forest,
// the parent array and (from step 1 on) the trace lines of the step.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "program.h"

#define main union_find_main
#include "main.cpp"
#undef main

#include "captured_output.h"

namespace {

using union_find_test::CapturedOutput;
using union_find_test::Options;
using union_find_test::run;
using union_find_test::sameTranscript;

struct Section {
  std::string heading;
  std::string typed;                // what "You type `...`" names
  std::vector<std::string> blocks;  // code blocks, in order, each ending in a newline
};

std::vector<Section> readTour() {
  std::ifstream file(UNION_FIND_TOUR);
  EXPECT_TRUE(file) << "cannot read " << UNION_FIND_TOUR;
  std::vector<Section> sections;
  bool inBlock = false;
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with("```")) {
      if (!inBlock && !sections.empty()) {
        sections.back().blocks.emplace_back();
      }
      inBlock = !inBlock;
    } else if (inBlock) {
      if (!sections.empty()) {
        sections.back().blocks.back() += line + "\n";
      }
    } else if (line.starts_with("## ")) {
      sections.push_back({line.substr(3), "", {}});
    } else if (const auto at = line.find("You type `"); at != std::string::npos) {
      const auto start = at + 10;
      sections.back().typed = line.substr(start, line.find('`', start) - start);
    }
  }
  return sections;
}

// Splits a transcript after each prompt, where the program waits for input.
std::vector<std::string> splitAtPrompts(std::string_view out) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t at = out.find("? "); at != std::string_view::npos; at = out.find("? ", start)) {
    pieces.emplace_back(out.substr(start, at + 2 - start));
    start = at + 2;
  }
  pieces.emplace_back(out.substr(start));
  return pieces;
}

// Draws each group as a tree, root first and children indented below it in
// node order, as the tour's pictures do.
std::string drawForest(const UnionFind& uf) {
  std::vector<std::vector<int>> children(static_cast<std::size_t>(uf.N));
  for (int i = 0; i < uf.N; ++i) {
    if (uf.parents[i] != i) {
      children[static_cast<std::size_t>(uf.parents[i])].push_back(i);
    }
  }
  std::string picture;
  const std::function<void(int, const std::string&)> drawChildren = [&](int node,
                                                                        const std::string& indent) {
    const auto& below = children[static_cast<std::size_t>(node)];
    for (std::size_t k = 0; k < below.size(); ++k) {
      const bool last = k + 1 == below.size();
      picture += indent + (last ? "└── " : "├── ") + std::to_string(below[k]) + "\n";
      drawChildren(below[k], indent + (last ? "    " : "│   "));
    }
  };
  for (int i = 0; i < uf.N; ++i) {
    if (uf.parents[i] == i) {
      picture += std::to_string(i) + "\n";
      drawChildren(i, "");
    }
  }
  return picture;
}

TEST(TourTest, EveryStepShowsWhatTheProgramDoes) {
  const auto sections = readTour();
  std::vector<Section> steps;
  for (const Section& section : sections) {
    if (section.heading.starts_with("Step")) {
      steps.push_back(section);
    }
  }
  ASSERT_GE(steps.size(), 2U);

  std::string input;
  for (const Section& step : steps) {
    input += step.typed + "\n";
  }
  const auto plain = run(input);
  ASSERT_EQ(plain.status, 0) << plain.err;
  const auto traced = run(input, {.traced = true});
  ASSERT_EQ(traced.status, 0) << traced.err;
  const auto plainPieces = splitAtPrompts(plain.out);
  const auto tracedPieces = splitAtPrompts(traced.out);
  ASSERT_EQ(plainPieces.size(), steps.size() + 1);
  ASSERT_EQ(tracedPieces.size(), steps.size() + 1);

  // The same dialogue, in-process, for the parent array after each step.
  CapturedOutput output;
  UnionFind uf(std::stoi(steps[0].typed), false);
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const Section& step = steps[k];
    SCOPED_TRACE("tour section \"" + step.heading + "\"");
    ASSERT_EQ(step.blocks.size(), k == 0 ? 3U : 4U);

    // The terminal: the prompt with the answer typed after it (the whole
    // start of the dialogue for the first step), then what follows.
    const std::string& prompt = plainPieces[k];
    const std::string shownBefore = k == 0 ? prompt : prompt.substr(prompt.rfind('\n') + 1);
    std::string terminal = shownBefore + step.typed + "\n" + plainPieces[k + 1];
    if (!terminal.ends_with('\n')) {
      terminal += '\n';  // the block's own line end after a prompt
    }
    EXPECT_TRUE(sameTranscript(terminal, step.blocks[0])) << "the terminal";

    if (k > 0) {
      std::istringstream pair(step.typed);
      int a = -1;
      int b = -1;
      ASSERT_TRUE(pair >> a >> b) << step.typed;
      uf.unify(a, b);
      ASSERT_TRUE(uf.isConnected(a, b));
    }
    EXPECT_TRUE(sameTranscript(drawForest(uf), step.blocks[1])) << "the forest";
    output.take();
    uf.printParents();
    EXPECT_TRUE(sameTranscript(output.take(), step.blocks[2])) << "the parent array";

    if (k > 0) {
      // The traced build writes its lines right after the "Unifying" line.
      const std::string& piece = plainPieces[k + 1];
      const auto afterUnifying = piece.find('\n') + 1;
      const std::string expected =
          piece.substr(0, afterUnifying) + step.blocks[3] + piece.substr(afterUnifying);
      EXPECT_TRUE(sameTranscript(expected, tracedPieces[k + 1])) << "the trace";
    }
  }

  // The counters as the tour gives them at the end: the dialogue's own
  // calls of countGroups, one before each question and one at the end.
  for (std::size_t pass = 0; pass < steps.size(); ++pass) {
    uf.countGroups();
  }
  const std::string counters = "compareCount = " + std::to_string(uf.compareCount) +
                               "\ngetParentCount = " + std::to_string(uf.getParentCount) + "\n";
  bool shown = false;
  for (const Section& section : sections) {
    for (const std::string& block : section.blocks) {
      shown = shown || block.starts_with("compareCount = ");
      if (block.starts_with("compareCount = ")) {
        EXPECT_TRUE(sameTranscript(counters, block)) << "the work counters";
      }
    }
  }
  EXPECT_TRUE(shown) << "the tour gives no work counters";
}

// The manual page's interactive example, typed answers in bold, is what
// the program prints for those answers, the terminal's echo aside.
TEST(ManualPageTest, ExampleSessionIsWhatTheProgramPrints) {
  std::ifstream page(UNION_FIND_MANUAL);
  ASSERT_TRUE(page) << "cannot read " << UNION_FIND_MANUAL;
  std::string line;
  while (std::getline(page, line) && line != "$ \\fBunion-find\\fP") {
  }
  ASSERT_TRUE(page) << "no example session in the manual page";
  std::string input;
  std::string expected;
  while (std::getline(page, line) && line != ".EE") {
    // The page's escapes for characters that roff would change.
    for (const auto& [escape, plain] : {std::pair{"\\-", "-"}, {"\\(aq", "'"}}) {
      for (auto at = line.find(escape); at != std::string::npos; at = line.find(escape)) {
        line.replace(at, std::string_view(escape).size(), plain);
      }
    }
    if (const auto bold = line.find("\\fB"); bold != std::string::npos) {
      const auto end = line.find("\\fP", bold);
      input += line.substr(bold + 3, end - bold - 3) + "\n";
      expected += line.substr(0, bold);  // the answer and its line end are the echo
    } else {
      expected += line + "\n";
    }
  }
  const auto result = run(input);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(sameTranscript(expected, result.out));
}

}  // namespace
