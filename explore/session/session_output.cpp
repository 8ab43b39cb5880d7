// How the session speaks: its messages, the prompts, lost output, the
// terminal's line ends, and the --dot file. See session.h.

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "../views/views.h"
#include "session.h"

namespace union_find_explore {

// ---- Messages and output ----

// Whether output has been lost; the first time, says so.
bool Session::outputLost() {
  if (out_.good()) {
    return false;
  }
  if (!lostOutput_) {
    lostOutput_ = true;
    writeMessage(err_, "cannot write to standard output");
  }
  failed_ = true;
  status_ = 1;
  return true;
}

// Writes what the step drew and empties it; false, with the message given,
// when output has been lost.
bool Session::writeOut() {
  endTypedLine();
  out_ << text_;
  text_.clear();
  return !outputLost();
}

// Reads the next word of the line, and notes where the terminal's cursor
// stands once keys are handed over: after them, if Ctrl-D did it.
bool Session::nextWord(Word& word) {
  const bool more = reader_.nextWord(word);
  if (reader_.handedOver() != handedOver_) {
    handedOver_ = reader_.handedOver();
    screenMidLine_ = reader_.lastCut();
  }
  if (reader_.takeMayBeCut()) {
    reject(LineMayBeCut{});
  }
  return more;
}

// Where the terminal's cursor stands in the middle of a line (after a
// prompt or keys that Ctrl-D ended), starts a new one before anything
// else is written: on the screen alone, never into a file or a pipe.
void Session::endTypedLine() {
  if (!screenMidLine_ || !surroundings_.inputIsTerminal) {
    return;
  }
  screenMidLine_ = false;
  if (surroundings_.screen == Surroundings::Screen::output) {
    out_ << '\n';
  } else if (surroundings_.screen == Surroundings::Screen::errors) {
    err_ << '\n' << std::flush;
  }
}

// At a terminal, shows the prompt; false, with the message given, when
// output has been lost.
bool Session::prompt(std::string_view text) {
  if (surroundings_.inputIsTerminal && !reader_.ended()) {
    endTypedLine();
    out_ << text;
    out_.flush();
    if (outputLost()) {
      return false;
    }
    screenMidLine_ = surroundings_.screen == Surroundings::Screen::output;
  }
  return true;
}

std::string Session::nodeRange() const { return "between 0 and " + std::to_string(n_ - 1); }

// "expected two node numbers between 0 and 3 after 'union'"; with no nodes
// at all there is no range to name, and the message says why.
// Given what stood there instead, names it.
std::string Session::expectedNodes(std::size_t count, std::string_view command,
                                   const Word* got) const {
  std::string text = count == 1 ? "expected one node number" : "expected two node numbers";
  if (n_ > 0) {
    text += ' ' + nodeRange();
  }
  if (!command.empty()) {
    text += " after '" + std::string(command) + "'";
  }
  if (got != nullptr) {
    text += ", not '" + printable(*got) + "'";
  }
  if (n_ == 0) {
    text += ": there are no nodes";
  }
  return text;
}

void Session::rejectNode(const Number& number, const Word& word) {
  if (n_ == 0) {
    reject("node ", numberInMessage(number, word), " is out of range: there are no nodes");
  } else {
    reject("node ", numberInMessage(number, word), " is not ", nodeRange());
  }
}

// ---- The --dot file ----

// Opens the --dot file, unless it is standard input itself, which the graph
// would overwrite before a word of it was read, or standard output's file,
// where the graph and the transcript would overwrite each other; false,
// with the message given, when it cannot be had.
bool Session::openDotFile() {
  const std::string& path = *settings_.dotPath;
  if (isStandardInput(path)) {
    complain("'", printable(path), "' is standard input: the graph would overwrite it");
    return false;
  }
  if (isStandardOutputFile(path)) {
    complain("'", printable(path),
             "' is standard output: the transcript would overwrite the graph");
    return false;
  }
  if (!dot_.open(path)) {
    complain("cannot open '", printable(path), "' for writing: ", std::strerror(errno));
    return false;
  }
  return true;
}

// Writes the graph: the forest as the exploration left it, or, when no
// forest was made, a graph of no nodes, so that the file is always a graph.
bool Session::writeDotFile() {
  const auto write = [this](std::string_view text) { return dot_.write(text); };
  // The graph is drawn from the child links, like any drawing.
  if (forest_ && !watchForest()) {
    return false;
  }
  const std::unique_ptr<ObservedForest> empty =
      forest_ ? nullptr
              : std::make_unique<ObservedForest>(0, [this](const std::string& m) { complain(m); });
  if (!writeDot(forest_ ? *forest_ : *empty, write) || !dot_.finish()) {
    complain("cannot write '", printable(*settings_.dotPath), "': ", std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace union_find_explore
