// The guided tour in docs/tour.md, checked against the programs themselves:
// every transcript, drawing, parent array, trace and summary that it shows,
// so the tour cannot drift from the code; and the manual page's example
// session.
//
// The tour is one session. A line "You type `...`" (or "You type `...`,
// then `...`") gives the answers typed next, and the code blocks after it,
// up to the next such line, show what they do. Every code block names,
// after its opening fence, what it shows:
//
//   union-find          union-find's terminal for those answers, from the
//                       prompt of the first of them on
//   union-find-explore  union-find-explore --color=never at a terminal, from
//                       the prompt of the last of them on
//   trace               the lines that the tracing build of union-find adds
//                       for those answers
//   console             shell commands ("$ " lines), each with its output
//   a file name         a file, such as a data set, that commands can read
//
// union-find is given the answers that a union-find or trace block shows;
// the explorer is given every answer. A block that names nothing else is an
// error, so that nothing the tour shows goes unchecked.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "program.h"

namespace {

using union_find_test::Options;
using union_find_test::Result;
using union_find_test::run;
using union_find_test::sameTranscript;
using union_find_test::Terminal;

// The answers of one "You type" line.
struct Answers {
  std::vector<std::string> typed;
  bool toDialogue = false;     // union-find is given them too
  std::size_t dialogueAt = 0;  // the first one's place among union-find's answers
  std::size_t explorerAt = 0;  // and among the explorer's
};

struct Block {
  std::string name;     // what the block shows, from its opening fence
  std::string text;     // its lines, each ending in a newline
  std::string section;  // the heading it stands under
  int answers = -1;     // the answers it shows, an index into the tour's; -1 for none
};

struct Tour {
  std::vector<Answers> answers;
  std::vector<Block> blocks;
};

Tour readTour() {
  std::ifstream file(UNION_FIND_TOUR);
  EXPECT_TRUE(file) << "cannot read " << UNION_FIND_TOUR;
  Tour tour;
  std::string section;
  bool inBlock = false;
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with("```")) {
      inBlock = !inBlock;
      if (inBlock) {
        tour.blocks.push_back(
            {line.substr(3), "", section, static_cast<int>(tour.answers.size()) - 1});
      }
    } else if (inBlock) {
      tour.blocks.back().text += line + "\n";
    } else if (line.starts_with("## ")) {
      section = line.substr(3);
    } else if (line.starts_with("You type `")) {
      Answers& answers = tour.answers.emplace_back();
      for (auto start = line.find('`'); start != std::string::npos;
           start = line.find('`', line.find('`', start + 1) + 1)) {
        const auto end = line.find('`', start + 1);
        answers.typed.push_back(line.substr(start + 1, end - start - 1));
      }
    }
  }
  for (const Block& block : tour.blocks) {
    if (block.answers >= 0 && (block.name == "union-find" || block.name == "trace")) {
      tour.answers[static_cast<std::size_t>(block.answers)].toDialogue = true;
    }
  }
  return tour;
}

// A block's text as the terminal shows it: the program's output with each
// answer typed after the prompt before it. pieces[k] is what the program
// writes before it reads answer k (the last, what it writes after the last
// answer). From the prompt of answer `from`, or from the very start for the
// first answer, to the prompt after answer `to`.
std::string terminal(const std::vector<std::string>& pieces,
                     const std::vector<std::string>& answers, std::size_t from, std::size_t to) {
  const std::string& first = pieces[from];
  std::string shown = from == 0 ? first : first.substr(first.rfind('\n') + 1);
  for (std::size_t k = from; k <= to; ++k) {
    shown += answers[k] + "\n" + pieces[k + 1];
  }
  if (!shown.ends_with('\n')) {
    shown += '\n';  // the block's own line end after a prompt
  }
  return shown;
}

// Splits union-find's output after each prompt, where it waits for input.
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

// The explorer at a terminal, answer by answer: what it shows up to each
// prompt, and after the last answer what it shows until it ends.
struct ExplorerSession {
  std::vector<std::string> pieces;
  Result end;
};

ExplorerSession explore(const std::vector<std::string>& answers) {
  ExplorerSession session;
  Terminal terminal(false, {.explorer = true, .arguments = {"--color=never"}});
  for (std::size_t k = 0; k < answers.size(); ++k) {
    const auto shown = terminal.readUntil(k == 0 ? "How many nodes would you like? " : "explore> ");
    if (!shown) {
      ADD_FAILURE() << "the explorer shows no prompt for answer " << k + 1 << ", `" << answers[k]
                    << "`";
      return session;
    }
    session.pieces.push_back(*shown);
    terminal.type(answers[k] + "\n");
  }
  if (answers.empty() || answers.back() != "quit") {
    terminal.type("\x04");  // Ctrl-D: the end of the input
  }
  session.end = terminal.finish();
  session.pieces.push_back(session.end.out);
  return session;
}

// ---- Shell commands ----

// A scratch folder for the tour's files and what its commands write.
class Scratch {
 public:
  Scratch() {
    std::string name = (std::filesystem::temp_directory_path() / "tour-test-XXXXXX").string();
    if (mkdtemp(name.data()) != nullptr) {
      path_ = name;
    }
  }
  ~Scratch() {
    if (!path_.empty()) {
      std::filesystem::remove_all(path_);
    }
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  bool made() const { return !path_.empty(); }

 private:
  std::filesystem::path path_;
};

std::vector<std::string> words(std::string_view text) {
  std::istringstream in{std::string(text)};
  return {std::istream_iterator<std::string>(in), {}};
}

std::optional<std::string> contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Runs one command of a console block, of these forms only, where each
// FILE is one of the tour's files or written by an earlier command:
//   cat FILE
//   PROGRAM ARGUMENT... [< FILE]
//   (cat FILE; echo WORD...) | PROGRAM ARGUMENT...
// PROGRAM is union-find or union-find-explore, and the file of --dot is in
// the scratch folder. Returns its standard output, or a failure that says
// why it could not run.
::testing::AssertionResult runCommand(std::string_view command, const Scratch& scratch,
                                      std::string& out) {
  const auto file = [&](const std::string& name) { return contents(scratch / name); };
  std::optional<std::string> input;
  std::string_view right = command;
  if (const auto pipe = command.find(" | "); pipe != std::string_view::npos) {
    std::string_view left = command.substr(0, pipe);
    right = command.substr(pipe + 3);
    if (left.starts_with('(') && left.ends_with(')')) {
      left = left.substr(1, left.size() - 2);
    }
    input.emplace();
    for (std::size_t start = 0; start < left.size();) {
      const auto end = std::min(left.find("; ", start), left.size());
      const auto part = words(left.substr(start, end - start));
      start = end + 2;
      if (part.size() == 2 && part[0] == "cat" && file(part[1])) {
        *input += *file(part[1]);
      } else if (!part.empty() && part[0] == "echo") {
        for (std::size_t k = 1; k < part.size(); ++k) {
          *input += part[k] + (k + 1 == part.size() ? "\n" : " ");
        }
      } else {
        return ::testing::AssertionFailure() << "the test cannot run `" << command << "`";
      }
    }
  }
  auto arguments = words(right);
  if (arguments.size() == 2 && arguments[0] == "cat" && !input) {
    if (const auto text = file(arguments[1])) {
      out = *text;
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "no file " << arguments[1] << " for `" << command << "`";
  }
  if (arguments.empty() || (arguments[0] != "union-find-explore" && arguments[0] != "union-find")) {
    return ::testing::AssertionFailure() << "the test cannot run `" << command << "`";
  }
  Options options{.explorer = arguments[0] == "union-find-explore"};
  arguments.erase(arguments.begin());
  if (arguments.size() >= 2 && arguments[arguments.size() - 2] == "<" && !input) {
    input = file(arguments.back());
    if (!input) {
      return ::testing::AssertionFailure()
             << "no file " << arguments.back() << " for `" << command << "`";
    }
    arguments.resize(arguments.size() - 2);
  }
  for (std::size_t k = 0; k + 1 < arguments.size(); ++k) {
    if (arguments[k] == "--dot") {
      arguments[k + 1] = (scratch / arguments[k + 1]).string();
    }
  }
  options.arguments = arguments;
  const Result result = run(input.value_or(""), options);
  if (result.status != 0 || !result.err.empty()) {
    return ::testing::AssertionFailure() << "`" << command << "` ended with status "
                                         << result.status << " and said: " << result.err;
  }
  out = result.out;
  return ::testing::AssertionSuccess();
}

// ---- The tour ----

TEST(TourTest, EveryBlockShowsWhatTheProgramsDo) {
  Tour tour = readTour();
  ASSERT_FALSE(tour.blocks.empty());

  std::vector<std::string> dialogueAnswers;
  std::vector<std::string> explorerAnswers;
  for (Answers& answers : tour.answers) {
    answers.dialogueAt = dialogueAnswers.size();
    answers.explorerAt = explorerAnswers.size();
    if (answers.toDialogue) {
      dialogueAnswers.insert(dialogueAnswers.end(), answers.typed.begin(), answers.typed.end());
    }
    explorerAnswers.insert(explorerAnswers.end(), answers.typed.begin(), answers.typed.end());
  }
  ASSERT_GE(dialogueAnswers.size(), 2U) << "the tour shows no dialogue";

  std::string dialogueInput;
  for (const std::string& answer : dialogueAnswers) {
    dialogueInput += answer + "\n";
  }
  const auto plain = run(dialogueInput);
  ASSERT_EQ(plain.status, 0) << plain.err;
  const auto traced = run(dialogueInput, {.traced = true});
  ASSERT_EQ(traced.status, 0) << traced.err;
  const auto plainPieces = splitAtPrompts(plain.out);
  const auto tracedPieces = splitAtPrompts(traced.out);
  ASSERT_EQ(plainPieces.size(), dialogueAnswers.size() + 1) << plain.out;
  ASSERT_EQ(tracedPieces.size(), dialogueAnswers.size() + 1) << traced.out;

  const ExplorerSession session = explore(explorerAnswers);
  ASSERT_EQ(session.pieces.size(), explorerAnswers.size() + 1);
  EXPECT_EQ(session.end.err, "");
  EXPECT_EQ(session.end.status, 0);

  Scratch scratch;
  ASSERT_TRUE(scratch.made()) << "cannot make a scratch folder";
  for (const Block& block : tour.blocks) {
    if (block.name.find('.') != std::string::npos) {
      std::ofstream(scratch / block.name, std::ios::binary) << block.text;
    }
  }

  std::size_t explorerBlocks = 0;
  for (const Block& block : tour.blocks) {
    SCOPED_TRACE("tour section \"" + block.section + "\", block ```" + block.name);
    const bool typed = block.answers >= 0;
    const Answers& answers =
        typed ? tour.answers[static_cast<std::size_t>(block.answers)] : Answers{};
    const std::size_t count = answers.typed.size();
    if (block.name == "union-find") {
      ASSERT_GT(count, 0U) << "a dialogue block with nothing typed";
      const std::string expected = terminal(plainPieces, dialogueAnswers, answers.dialogueAt,
                                            answers.dialogueAt + count - 1);
      EXPECT_TRUE(sameTranscript(expected, block.text)) << "union-find shows:\n" << expected;
    } else if (block.name == "union-find-explore") {
      ASSERT_GT(count, 0U) << "an explorer block with nothing typed";
      const std::size_t last = answers.explorerAt + count - 1;
      const std::string expected = terminal(session.pieces, explorerAnswers, last, last);
      EXPECT_TRUE(sameTranscript(expected, block.text))
          << "union-find-explore --color=never shows:\n"
          << expected;
      ++explorerBlocks;
    } else if (block.name == "trace") {
      ASSERT_GT(count, 0U) << "a trace with nothing typed";
      // The tracing build writes its lines right after the "Unifying" line.
      std::string lines;
      for (std::size_t k = answers.dialogueAt; k < answers.dialogueAt + count; ++k) {
        const std::string& piece = plainPieces[k + 1];
        const std::string& tracedPiece = tracedPieces[k + 1];
        const auto afterUnifying = piece.find('\n') + 1;
        ASSERT_GE(tracedPiece.size(), piece.size());
        const std::string added =
            tracedPiece.substr(afterUnifying, tracedPiece.size() - piece.size());
        ASSERT_TRUE(sameTranscript(
            piece.substr(0, afterUnifying) + added + piece.substr(afterUnifying), tracedPiece))
            << "the tracing build adds more than lines after \"Unifying\"";
        lines += added;
      }
      EXPECT_TRUE(sameTranscript(lines, block.text)) << "the tracing build adds:\n" << lines;
    } else if (block.name == "console") {
      std::istringstream lines(block.text);
      std::string command;
      std::string shown;  // what the block gives as the command's output
      const auto check = [&] {
        if (command.empty()) {
          return;
        }
        std::string out;
        ASSERT_TRUE(runCommand(command, scratch, out));
        EXPECT_TRUE(sameTranscript(out, shown)) << "`" << command << "` writes:\n" << out;
      };
      for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("$ ")) {
          check();
          command = line.substr(2);
          shown.clear();
        } else {
          ASSERT_FALSE(command.empty()) << "output before any command: " << line;
          shown += line + "\n";
        }
      }
      check();
    } else if (block.name.find('.') == std::string::npos) {
      ADD_FAILURE() << "a block that shows nothing this test checks:\n" << block.text;
    }
  }
  EXPECT_GT(explorerBlocks, 0U) << "the tour shows no picture of the explorer";
}

// Every relative link of the tour finds its file in the source tree. The
// installed documents keep the same layout (the tour in docs/, the README
// above it), so a link to a document holds there too; a link to a file that
// is not installed would not, and is left to the install check.
TEST(TourTest, LinksFindTheirFilesInTheSourceTree) {
  std::ifstream file(UNION_FIND_TOUR);
  ASSERT_TRUE(file) << "cannot read " << UNION_FIND_TOUR;
  const std::string text(std::istreambuf_iterator<char>(file), {});
  const std::filesystem::path folder = std::filesystem::path(UNION_FIND_TOUR).parent_path();
  for (auto at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2)) {
    const auto end = text.find(')', at);
    const std::string target = text.substr(at + 2, end - at - 2);
    if (target.find(':') != std::string::npos || target.starts_with('#')) {
      continue;  // a web address, or a place in the tour itself
    }
    if (target.find("union-find/web/index.html?") != std::string::npos) {
      continue;  // the web page, installed by its own build: left to the install check
    }
    EXPECT_TRUE(std::filesystem::exists(folder / target.substr(0, target.find('#'))))
        << "the tour links to " << target << ", which is not at " << (folder / target).string();
  }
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
