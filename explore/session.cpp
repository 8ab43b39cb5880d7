// The session: the exploration, command by command. See session.h.

#include "session.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "memory_limits.h"
#include "views.h"

namespace union_find_explore {
namespace {

// Bytes per node beyond the class's two arrays: the child lists (four ints)
// and the scratch of `compare` and the summary (a baseline's parents, sizes,
// heights and rings of members).
constexpr std::uint64_t kExplorerBytesPerNode = (4 + kComparerIntsPerNode) * sizeof(int);

constexpr std::string_view kPrompt = "explore> ";
constexpr std::string_view kCountPrompt = "How many nodes would you like? ";

constexpr std::string_view kCommands =
    R"(commands, one a line:
  union A B       merge the groups of A and B (a bare pair A B does the same)
  find A          the root of A's group, and the path walked to it
  connected A B   whether A and B are in one group; merges nothing
  show            the whole forest and the parent array
  show A          A's tree alone, with A's path kept in view
  path A          A's path to its root, read without compressing it
  compare         replay everything so far under four ways of building the forest
  help            this list
  quit            end, with the summary
)";

}  // namespace

Session::Session(Settings settings, std::istream& in, std::ostream& out, std::ostream& err,
                 const Surroundings& surroundings)
    : settings_(std::move(settings)),
      reader_(in.rdbuf()),
      out_(out),
      err_(err),
      surroundings_(surroundings),
      colorMarks_(
          marksInColor(settings_.color, surroundings.outputIsTerminal, surroundings.noColor)) {}

int Session::run() {
  if (settings_.dotPath && !dot_.open(*settings_.dotPath)) {
    complain("cannot open '", printable(*settings_.dotPath),
             "' for writing: ", std::strerror(errno));
    return 1;
  }
  try {
    if (!readCount()) {
      return status_;
    }
    explore();
  } catch (const std::system_error& e) {
    complain("cannot read standard input: ", e.code().message());
    return 1;
  }
  if (failed_) {
    return status_;
  }
  summary();
  if (!writeOut()) {
    return 1;
  }
  if (settings_.dotPath && !writeDotFile()) {
    return 1;
  }
  out_.flush();
  if (!out_.good()) {
    complain("cannot write to standard output");
    return 1;
  }
  return rejected_ ? 2 : 0;
}

// ---- Messages and output ----

template <typename... Parts>
void Session::complain(const Parts&... parts) {
  // At a terminal, input that ends with Ctrl-D leaves the cursor after the
  // prompt: the message starts a line of its own.
  if (reader_.ended() && surroundings_.inputIsTerminal && !lineStarted_) {
    out_ << '\n';
    lineStarted_ = true;
  }
  out_.flush();
  err_ << kProgram << ": ";
  (err_ << ... << parts);
  err_ << std::endl;
}

// A line that is refused: the exploration goes on, the status will say so.
template <typename... Parts>
void Session::reject(const Parts&... parts) {
  rejected_ = true;
  complain(parts...);
}

// Writes what the step drew and empties it; false, with the message given,
// when output has been lost.
bool Session::writeOut() {
  out_ << text_;
  text_.clear();
  if (!out_.good()) {
    complain("cannot write to standard output");
    failed_ = true;
    status_ = 1;
    return false;
  }
  return true;
}

// Reads the next word of the line. At a terminal, a word that Ctrl-D ended
// leaves the cursor after it: what follows starts a line of its own.
bool Session::nextWord(std::string& word) {
  if (!reader_.nextWord(word)) {
    return false;
  }
  if (reader_.ended() && surroundings_.inputIsTerminal && !lineStarted_) {
    out_ << '\n';
    lineStarted_ = true;
  }
  return true;
}

void Session::prompt(std::string_view text) {
  if (surroundings_.inputIsTerminal && !reader_.ended()) {
    out_ << text;
    out_.flush();
    lineStarted_ = false;
  }
}

std::string Session::nodeRange() const { return "between 0 and " + std::to_string(n_ - 1); }

// "expected two node numbers between 0 and 3 after 'union'"; with no nodes
// at all there is no range to name, and the message says why.
std::string Session::expectedNodes(std::size_t count, std::string_view command) const {
  std::string text = count == 1 ? "expected one node number" : "expected two node numbers";
  if (n_ > 0) {
    text += ' ' + nodeRange();
  }
  if (!command.empty()) {
    text += " after '" + std::string(command) + "'";
  }
  if (n_ == 0) {
    text += ": there are no nodes";
  }
  return text;
}

void Session::rejectNode(const Number& number, std::string_view word) {
  if (n_ == 0) {
    reject("node ", numberInMessage(number, word), " is out of range: there are no nodes");
  } else {
    reject("node ", numberInMessage(number, word), " is not ", nodeRange());
  }
}

// ---- The count ----

// Reads the node count, from the argument or the input, and builds the
// forest; false when the exploration cannot start (status_ says how).
bool Session::readCount() {
  status_ = 1;
  if (settings_.countWord) {
    return acceptCount(*settings_.countWord, false) && build();
  }
  for (;;) {
    prompt(kCountPrompt);
    std::string word;
    if (!nextWord(word)) {
      if (reader_.ended()) {
        complain("input ended before the node count");
        return false;
      }
      continue;
    }
    if (word == "help") {
      reader_.skipLine();
      text_ += kCommands;
      text_ += '\n';
      if (!writeOut()) {
        return false;
      }
      continue;
    }
    if (word == "quit") {
      status_ = rejected_ ? 2 : 0;
      return false;
    }
    if (!acceptCount(word, true)) {
      reader_.skipLine();
      if (surroundings_.inputIsTerminal) {
        // Asked again, as a rejected line is: the status still says so.
        rejected_ = true;
        continue;
      }
      return false;
    }
    if (build()) {
      // The rest of the line goes on as pairs: "10 0 1" is a count and a pair.
      readPairs(std::nullopt);
      return true;
    }
    if (!surroundings_.inputIsTerminal || failed_) {
      return false;
    }
    rejected_ = true;
    reader_.skipLine();
  }
}

// Checks a count; false, with the message given, when it is not one.
bool Session::acceptCount(const std::string& word, bool fromInput) {
  const Number number = readNumber(word);
  const int largest = std::numeric_limits<int>::max();
  if (!number.valid && fromInput) {
    complain("expected a node count between 0 and ", largest);
    return false;
  }
  if (!number.valid) {
    complain("invalid node count '", printable(word, kWordShown),
             "' (expected a number between 0 and ", largest, ")");
    return false;
  }
  if (!number.fits) {
    complain("node count is beyond the range 0 to ", largest);
    return false;
  }
  if (number.value < 0) {
    complain("node count ", number.value, " is not between 0 and ", largest);
    return false;
  }
  n_ = static_cast<int>(number.value);
  return true;
}

// Builds the forest once the memory check has admitted it and the
// explorer's own storage; false, with the message given, when refused.
bool Session::build() {
  // As in union-find, fewer than two nodes are charged nothing: a few
  // bytes, which even a nearly full cgroup has.
  const std::uint64_t nodes = static_cast<std::uint64_t>(n_);
  const std::uint64_t needed =
      n_ < 2 ? 0 : memory_limits::chargeFor((2 * sizeof(int) + kExplorerBytesPerNode) * nodes);
  if (needed > 0) {
    if (const std::uint64_t available = memory_limits::availableMemory(surroundings_.kernelRoot);
        needed > available) {
      complain("cannot allocate storage for ", n_, " nodes (", needed, " bytes needed, ", available,
               " available)");
      return false;
    }
  }
  try {
    forest_ = std::make_unique<ObservedForest>(
        n_, [this](const std::string& message) { complain(message); });
    comparer_ = std::make_unique<Comparer>(n_);
  } catch (const std::bad_alloc&) {
    forest_.reset();
    complain("cannot allocate storage for ", n_, n_ == 1 ? " node" : " nodes");
    return false;
  }
  status_ = 0;
  if (!settings_.quiet) {
    drawCreation(text_, *forest_, colorMarks_);
    writeOut();
  }
  return !failed_;
}

// ---- The input after the count ----

void Session::explore() {
  std::string word;
  while (!failed_) {
    prompt(kPrompt);
    if (!nextWord(word)) {
      if (reader_.ended()) {
        break;
      }
      continue;
    }
    const Number number = readNumber(word);
    if (number.valid) {
      readPairs(std::make_pair(number, word));
    } else if (!command(word)) {
      return;
    }
  }
  if (pending_) {
    reject("input ended after node ", numberInMessage(pendingNumber_, pendingWord_),
           ", the first of a pair");
    pending_ = false;
  }
  // Ctrl-D at a terminal: the summary starts on a line of its own.
  if (surroundings_.inputIsTerminal && !lineStarted_) {
    text_ += '\n';
  }
}

// Reads the numbers of a line, each two of them a pair to merge; a first
// number may wait for its partner on the next line, as in union-find.
void Session::readPairs(std::optional<std::pair<Number, std::string>> first) {
  std::string word;
  for (;;) {
    Number number;
    if (first) {
      number = first->first;
      word = first->second;
      first.reset();
    } else if (!nextWord(word)) {
      return;
    } else {
      number = readNumber(word);
    }
    if (!number.valid) {
      // As union-find does: the rest of the line goes, and a whole pair is
      // asked for again.
      reader_.skipLine();
      pending_ = false;
      reject(expectedNodes(2));
      return;
    }
    if (!pending_) {
      pending_ = true;
      pendingNumber_ = number;
      pendingWord_ = word;
      continue;
    }
    const Number firstNumber = pendingNumber_;
    const std::string firstWord = pendingWord_;
    pending_ = false;
    if (!inRange(firstNumber)) {
      rejectNode(firstNumber, firstWord);
    } else if (!inRange(number)) {
      rejectNode(number, word);
    } else {
      unite(static_cast<int>(firstNumber.value), static_cast<int>(number.value));
      if (failed_) {
        return;
      }
    }
  }
}

bool Session::inRange(const Number& number) const {
  return number.fits && number.value >= 0 && number.value < n_;
}

// Carries out a command line; false when the exploration ends with it.
bool Session::command(const std::string& name) {
  if (pending_) {
    reject("expected a second node number after ", numberInMessage(pendingNumber_, pendingWord_));
    pending_ = false;
  }
  std::vector<std::string> words;
  std::string word;
  while (nextWord(word)) {
    if (words.size() < 3) {
      words.push_back(word);
    }
  }
  const auto nodes = [&](std::size_t count, int* a, int* b) {
    if (words.size() != count) {
      reject(expectedNodes(count, name));
      return false;
    }
    int* const targets[] = {a, b};
    for (std::size_t i = 0; i < count; ++i) {
      const Number number = readNumber(words[i]);
      if (!number.valid) {
        reject(expectedNodes(count, name));
        return false;
      }
      if (!inRange(number)) {
        rejectNode(number, words[i]);
        return false;
      }
      *targets[i] = static_cast<int>(number.value);
    }
    return true;
  };
  const auto nothingAfter = [&] {
    if (!words.empty()) {
      reject("'", name, "' takes nothing after it");
      return false;
    }
    return true;
  };
  int a = 0;
  int b = 0;
  if (name == "union") {
    if (nodes(2, &a, &b)) {
      unite(a, b);
    }
  } else if (name == "find") {
    if (nodes(1, &a, nullptr)) {
      find(a);
    }
  } else if (name == "connected") {
    if (nodes(2, &a, &b)) {
      connected(a, b);
    }
  } else if (name == "show") {
    if (words.empty()) {
      show();
    } else if (nodes(1, &a, nullptr)) {
      drawShowTree(text_, *forest_, a, colorMarks_);
      writeOut();
    }
  } else if (name == "path") {
    if (nodes(1, &a, nullptr)) {
      drawPath(text_, forest_->path(a));
      writeOut();
    }
  } else if (name == "compare") {
    if (nothingAfter()) {
      compare();
    }
  } else if (name == "help") {
    if (nothingAfter()) {
      text_ += kCommands;
      text_ += '\n';
      writeOut();
    }
  } else if (name == "quit") {
    if (nothingAfter()) {
      return false;
    }
  } else {
    reject("unknown command '", printable(name, kWordShown), "' (type help for the commands)");
  }
  return true;
}

// ---- The operations, and what is shown of them ----

void Session::unite(int a, int b) {
  const UnionReport& report = forest_->unite(a, b);
  if (!settings_.quiet) {
    drawUnion(text_, *forest_, report, colorMarks_);
    writeOut();
  }
}

void Session::find(int a) {
  const FindReport& report = forest_->find(a);
  if (!settings_.quiet) {
    drawFind(text_, *forest_, report, colorMarks_);
    writeOut();
  }
}

void Session::connected(int a, int b) {
  const ConnectedReport& report = forest_->connected(a, b);
  if (!settings_.quiet) {
    drawConnected(text_, *forest_, report, colorMarks_);
    writeOut();
  }
}

void Session::show() {
  drawShow(text_, *forest_, colorMarks_);
  writeOut();
}

void Session::compare() {
  drawComparison(text_, comparer_->compare(*forest_));
  writeOut();
}

void Session::summary() {
  drawSummary(text_, *forest_, n_ > 0 ? comparer_->tallest(*forest_) : Tallest{});
}

bool Session::writeDotFile() {
  const auto write = [this](std::string_view text) { return dot_.write(text); };
  if (!writeDot(*forest_, write) || !dot_.finish()) {
    complain("cannot write '", printable(*settings_.dotPath), "': ", std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace union_find_explore
