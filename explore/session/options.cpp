// The explorer's options. See options.h.

#include "options.h"

#include "../../input/input_words.h"

#ifndef UNION_FIND_VERSION
#define UNION_FIND_VERSION "unknown"
#endif

namespace union_find_explore {
namespace {

constexpr std::string_view kUsage =
    R"(Usage: union-find-explore [OPTION]... [COUNT]
Show the union-find (disjoint-set) structure at work: the trees, the parent
array, and the path each lookup walks and compresses.

Input is what union-find reads, a node count (unless COUNT gives it) and then
pairs of nodes to merge, and also commands, one a line:
  union A B       merge the groups of A and B (a bare pair A B does the same)
  find A          the root of A's group, and the path walked to it
  connected A B   whether A and B are in one group; merges nothing
  show            the whole forest and the parent array
  show A          A's tree alone, with A's path kept in view
  path A          A's path to its root, read without compressing it
  compare         replay everything so far without linking by size, without
                  path compression, and without either
  help            the list of commands
  quit            end, with the summary

Unlike union-find, it reads lines: a line of node numbers holds whole pairs,
and a line with a fault in it (a word that is not a node, a node left
without its partner) is rejected whole, merging nothing.

Options:
      --color[=WHEN]  mark changed links in colour: auto (the default: only
                      at a terminal, and never when NO_COLOR is set), always
                      or never; --color alone means always
      --dot FILE      at the end, write the forest to FILE as a Graphviz graph
      --quiet         draw nothing; give only the summary
      --help          display this help and exit
      --version       output version information and exit

Exit status: 0 when all input was explored, 2 when some line was rejected,
1 when the exploration could not go on.
)";

}  // namespace

bool marksInColor(Color color, bool outputIsTerminal, bool noColor) {
  return color == Color::always || (color == Color::automatic && outputIsTerminal && !noColor);
}

std::optional<int> parseArguments(const std::vector<std::string>& args, Settings& settings,
                                  std::ostream& out, std::ostream& err) {
  const auto fail = [&err](const auto&... parts) {
    writeMessage(err, parts...);
    return 1;
  };
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--help") {
      out << kUsage;
      out.flush();
      return out.good() ? 0 : fail("cannot write to standard output");
    } else if (options && arg == "--version") {
      out << kProgram << " (union-find) " << UNION_FIND_VERSION << "\n"
          << "Copyright (c) 2026 union-find contributors\n"
          << "License MIT: <https://opensource.org/license/mit>\n"
          << "This is free software: you are free to change and redistribute it.\n";
      out.flush();
      return out.good() ? 0 : fail("cannot write to standard output");
    } else if (options && arg == "--quiet") {
      settings.quiet = true;
    } else if (options && (arg == "--color" || arg.starts_with("--color="))) {
      const std::string when = arg == "--color" ? "always" : arg.substr(8);
      if (when == "auto") {
        settings.color = Color::automatic;
      } else if (when == "always") {
        settings.color = Color::always;
      } else if (when == "never") {
        settings.color = Color::never;
      } else {
        return fail("invalid argument '", printable(when),
                    "' for '--color' (expected auto, always or never)");
      }
    } else if (options && (arg == "--dot" || arg.starts_with("--dot="))) {
      if (arg == "--dot") {
        if (i + 1 == args.size()) {
          return fail("option '--dot' requires a file name (see --help)");
        }
        settings.dotPath = args[++i];
      } else {
        settings.dotPath = arg.substr(6);
      }
      if (settings.dotPath->empty()) {
        return fail("option '--dot' requires a file name (see --help)");
      }
    } else if (options && arg.size() > 1 && arg.front() == '-' && !readNumber(arg).valid) {
      return fail("unrecognized option '", printable(arg), "' (see --help)");
    } else if (settings.countWord) {
      return fail("extra operand '", printable(arg), "' (see --help)");
    } else {
      settings.countWord = arg;
    }
  }
  return std::nullopt;
}

}  // namespace union_find_explore
