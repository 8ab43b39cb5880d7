// The explorer's options. See options.h.

#include "options.h"

#include <cstddef>
#include <string_view>

#include "../../input/input_words.h"
#include "commands.h"

#ifndef UNION_FIND_VERSION
#define UNION_FIND_VERSION "unknown"
#endif

namespace union_find_explore {
namespace {

// --help: the usage, around the list of commands.
constexpr std::string_view kUsageBeforeCommands =
    R"(Usage: union-find-explore [OPTION]... [COUNT]
Show the union-find (disjoint-set) structure at work: the trees, the parent
array, and the path each lookup walks and compresses.

Input is what union-find reads, a node count (unless COUNT gives it) and then
pairs of nodes to merge, and also commands, one a line:
)";

constexpr std::string_view kUsageBeforeStrategies =
    R"(
Unlike union-find, it reads lines: a line of node numbers holds whole pairs,
and a line with a fault in it (a word that is not a node, a node left
without its partner) is rejected whole, merging nothing.

Options:
      --color[=WHEN]  mark changed links in colour: auto (the default: only
                      at a terminal, and never when NO_COLOR is set), always
                      or never; --color alone means always
      --dot FILE      at the end, write the forest to FILE as a Graphviz graph
      --quiet         draw nothing; give only the summary
      --strategy WORD build the forest as one of compare's strategies does:
                      )";

constexpr std::string_view kUsageAfterStrategies =
    R"(      --help          display this help and exit
      --version       output version information and exit

Exit status: 0 when all input was explored, 2 when some line was rejected,
1 when the exploration could not go on.
)";

// The words --strategy takes, in the list's order, the class's first,
// marked with `first`: "both, rank, size, compression or naive".
std::string strategyWords(std::string_view first, std::string_view last) {
  std::string words;
  for (std::size_t i = 0; i < kStrategies.size(); ++i) {
    words += i == 0 ? "" : i + 1 == kStrategies.size() ? last : ", ";
    words += kStrategies[i].word;
    words += i == 0 ? first : "";
  }
  return words;
}

// Says what is wrong with the command line; the status it ends with.
template <typename... Parts>
int fail(std::ostream& err, const Parts&... parts) {
  writeMessage(err, parts...);
  return 1;
}

// --help and --version: the text written whole, and the status.
int answer(std::ostream& out, std::ostream& err, bool help) {
  if (help) {
    out << kUsageBeforeCommands << commandList() << kUsageBeforeStrategies
        << strategyWords(" (the default)", ", ") << '\n'
        << kUsageAfterStrategies;
  } else {
    out << kProgram << " (union-find) " << UNION_FIND_VERSION << "\n"
        << "Copyright (c) 2026 union-find contributors\n"
        << "License MIT: <https://opensource.org/license/mit>\n"
        << "This is free software: you are free to change and redistribute it.\n";
  }
  out.flush();
  return out.good() ? 0 : fail(err, kCannotWrite);
}

// --color=WHEN, its when given.
std::optional<int> takeColor(const std::string& when, Settings& settings, std::ostream& err) {
  if (when == "auto") {
    settings.color = Color::automatic;
  } else if (when == "always") {
    settings.color = Color::always;
  } else if (when == "never") {
    settings.color = Color::never;
  } else {
    return fail(err, "invalid argument '", printable(when),
                "' for '--color' (expected auto, always or never)");
  }
  return std::nullopt;
}

// --strategy WORD or --strategy=WORD: the word the next argument or the
// option gives, at args[i]; i moves past what it took.
std::optional<int> takeStrategy(const std::vector<std::string>& args, std::size_t& i,
                                Settings& settings, std::ostream& err) {
  const std::string& arg = args[i];
  if (arg == "--strategy" && i + 1 == args.size()) {
    return fail(err, "option '--strategy' requires an argument (see --help)");
  }
  const std::string word = arg == "--strategy" ? args[++i] : arg.substr(11);
  const StrategyNames* named = strategyNamed(word);
  if (named == nullptr) {
    return fail(err, "invalid argument '", printable(word), "' for '--strategy' (expected ",
                strategyWords("", " or "), ")");
  }
  settings.strategy = named->id;
  return std::nullopt;
}

// --dot FILE or --dot=FILE: the file the next argument or the option
// names, at args[i]; i moves past what it took.
std::optional<int> takeDot(const std::vector<std::string>& args, std::size_t& i, Settings& settings,
                           std::ostream& err) {
  const std::string& arg = args[i];
  if (arg == "--dot") {
    if (i + 1 == args.size()) {
      return fail(err, "option '--dot' requires a file name (see --help)");
    }
    settings.dotPath = args[++i];
  } else {
    settings.dotPath = arg.substr(6);
  }
  if (settings.dotPath->empty()) {
    return fail(err, "option '--dot' requires a file name (see --help)");
  }
  return std::nullopt;
}

// Whether arg is an option: a word that starts with '-' and is not a
// number, a negative count, which the count's own check refuses.
bool isOption(const std::string& arg) {
  return arg.size() > 1 && arg.front() == '-' && !readNumber(arg).valid;
}

// The option at args[i]; i moves past what it took.
std::optional<int> takeOption(const std::vector<std::string>& args, std::size_t& i,
                              Settings& settings, std::ostream& out, std::ostream& err) {
  const std::string& arg = args[i];
  if (arg == "--help" || arg == "--version") {
    return answer(out, err, arg == "--help");
  }
  if (arg == "--quiet") {
    settings.quiet = true;
    return std::nullopt;
  }
  if (arg == "--color" || arg.starts_with("--color=")) {
    return takeColor(arg == "--color" ? "always" : arg.substr(8), settings, err);
  }
  if (arg == "--dot" || arg.starts_with("--dot=")) {
    return takeDot(args, i, settings, err);
  }
  if (arg == "--strategy" || arg.starts_with("--strategy=")) {
    return takeStrategy(args, i, settings, err);
  }
  return fail(err, "unrecognized option '", printable(arg), "' (see --help)");
}

}  // namespace

bool marksInColor(Color color, bool outputIsTerminal, bool noColor) {
  return color == Color::always || (color == Color::automatic && outputIsTerminal && !noColor);
}

std::optional<int> parseArguments(const std::vector<std::string>& args, Settings& settings,
                                  std::ostream& out, std::ostream& err) {
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && isOption(arg)) {
      if (const std::optional<int> status = takeOption(args, i, settings, out, err)) {
        return status;
      }
    } else if (settings.countWord) {
      return fail(err, "extra operand '", printable(arg), "' (see --help)");
    } else {
      settings.countWord = arg;
    }
  }
  return std::nullopt;
}

}  // namespace union_find_explore
