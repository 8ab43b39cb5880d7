// The session: the exploration, command by command: the count, the lines
// after it, the commands and the operations. See session.h.

#include "session.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "../../platform/memory_limits.h"
#include "../views/views.h"
#include "node_messages.h"

namespace union_find_explore {
namespace {

// Bytes a node beyond the class's two arrays: the child lists (four ints)
// and the scratch of `compare` and the summary (a baseline's parents, sizes,
// heights, rings of members and ranks); and under union by rank, the
// forest's own rank array besides its parents and sizes.
constexpr memory_limits::Bytes kComparerBytesPerNode = kComparerIntsPerNode * sizeof(int);
constexpr memory_limits::Bytes kExplorerBytesPerNode = 4 * sizeof(int) + kComparerBytesPerNode;
constexpr memory_limits::Bytes explorerBytesPerNode(Strategy strategy) {
  return kExplorerBytesPerNode + (needsRanks(strategy) ? sizeof(int) : 0);
}

// The numbers of a line held without asking the memory check: a line of
// 8192 pairs, 64 KiB. A longer line asks before it grows, and its room is
// given back once it has been read.
constexpr std::size_t kLineNodesKept = std::size_t{1} << 14;

constexpr std::string_view kPrompt = "explore> ";

// `help`: the list of commands, and what it is.
constexpr std::string_view kCommandsHeading = "commands, one a line:\n";

// What a replay says where the operations, read again, are not those made.
constexpr std::string_view kInputChanged = "standard input changed after it was read";

}  // namespace

Session::Session(Settings settings, std::istream& in, std::ostream& out, std::ostream& err,
                 const Surroundings& surroundings, Explored* explored)
    : settings_(std::move(settings)),
      screen_(out, err, surroundings),
      reader_(in.rdbuf(), surroundings.inputIsTerminal, screen_),
      dot_(screen_),
      surroundings_(surroundings),
      explored_(explored),
      colorMarks_(
          marksInColor(settings_.color, surroundings.outputIsTerminal, surroundings.noColor)) {}

int Session::run() {
  if (settings_.dotPath && !dot_.open(*settings_.dotPath)) {
    return 1;
  }
  try {
    if (readCount()) {
      explore();
    }
  } catch (const std::system_error& e) {
    readFailed(e);
    return finish(1);
  }
  if (failed_ || !forest_) {
    return finish(status_);
  }
  summary();
  if (!writeOut()) {
    return finish(1);
  }
  return finish(screen_.rejected() ? 2 : 0);
}

// Every end of the run comes here: the graph is written, and output that
// was lost makes no success.
int Session::finish(int status) {
  if (dot_.isOpen() && !writeDotFile()) {
    status = 1;
  }
  screen_.flush();
  if (screen_.outputLost()) {
    return 1;
  }
  return status;
}

bool Session::goesOn(bool written) {
  if (!written) {
    failed_ = true;
    status_ = 1;
  }
  return written;
}

// Writes what the step drew and empties it; false, with the message given,
// when output has been lost.
bool Session::writeOut() { return goesOn(screen_.write(text_)); }

// At a terminal, shows the prompt; false, with the message given, when
// output has been lost.
bool Session::prompt(std::string_view text) {
  return reader_.ended() || goesOn(screen_.prompt(text));
}

// ---- The count ----

// Reads the node count, from the argument or the input, and builds the
// forest; false when the exploration cannot start (status_ says how).
bool Session::readCount() {
  status_ = 1;
  if (settings_.countWord) {
    return acceptCount(Word::of(*settings_.countWord), false) && build();
  }
  for (;;) {
    if (!prompt(kCountPrompt)) {
      return false;
    }
    Word word;
    if (!reader_.nextWord(word)) {
      if (reader_.ended()) {
        complain(kNoCount);
        return false;
      }
      continue;
    }
    if (const std::optional<bool> goesOn = countLine(word)) {
      return *goesOn;
    }
  }
}

// Takes a line read for the count, word its first: help, quit, or the
// count, and the forest it makes; nothing when the count is to be asked
// for again, else whether the exploration goes on.
std::optional<bool> Session::countLine(const Word& word) {
  if (word.is(kHelp)) {
    reader_.skipLine();
    if (!help()) {
      return false;
    }
    return std::nullopt;
  }
  if (word.is(kQuit)) {
    status_ = screen_.rejected() ? 2 : 0;
    return false;
  }
  if (!acceptCount(word, true)) {
    reader_.skipLine();
    if (surroundings_.inputIsTerminal) {
      // Asked again, as a rejected line is: the status still says so.
      screen_.noteRejected();
      return std::nullopt;
    }
    return false;
  }
  if (build()) {
    // The rest of the line goes on as pairs: "10 0 1" is a count and a pair.
    readPairs(nullptr);
    firstLine_ = false;
    return !failed_;
  }
  if (!surroundings_.inputIsTerminal || failed_) {
    return false;
  }
  screen_.noteRejected();
  reader_.skipLine();
  return std::nullopt;
}

// Checks a count; false, with the message given, when it is not one.
bool Session::acceptCount(const Word& word, bool fromInput) {
  const Number number = readNumber(word);
  const int largest = std::numeric_limits<int>::max();
  if (!number.valid && fromInput) {
    complain(ExpectedCount{});
    return false;
  }
  if (!number.valid) {
    complain("invalid node count '", printable(*settings_.countWord, kWordShown),
             "' (expected a number between 0 and ", largest, ")");
    return false;
  }
  if (!number.fits) {
    complain(CountBeyondRange{});
    return false;
  }
  if (number.value < 0) {
    complain(CountBelowZero{number.value});
    return false;
  }
  n_ = static_cast<int>(number.value);
  return true;
}

// Builds the forest once the memory check has admitted it and the
// explorer's own storage; false, with the message given, when refused.
bool Session::build() {
  const auto say = [this](const auto&... parts) { complain(parts...); };
  if (memory_limits::refuseNodes(n_, say, explorerBytesPerNode(settings_.strategy),
                                 *surroundings_.memory)) {
    return false;
  }
  try {
    forest_ = std::make_unique<ObservedForest>(
        n_, [this](const std::string& message) { complain(message); }, !settings_.quiet,
        [this](std::uint64_t bytes) { return mayGrow(bytes); }, settings_.strategy);
    comparer_ = std::make_unique<Comparer>(n_);
  } catch (const std::bad_alloc&) {
    forest_.reset();
    memory_limits::reportNoStorage(n_, say);
    return false;
  }
  readAgainFromInput();
  status_ = 0;
  if (!settings_.quiet) {
    drawCreation(text_, *forest_, colorMarks_);
    writeOut();
  }
  return !failed_;
}

// Whether memory that grows with the input may grow by bytes; when it may
// not, refusedNeeded_ and refusedAvailable_ say why.
bool Session::mayGrow(std::uint64_t bytes) {
  // compare's scratch, promised with the nodes, is kept back for it.
  const std::uint64_t keptBack =
      n_ < 2 ? 0 : kComparerBytesPerNode * static_cast<std::uint64_t>(n_);
  if (forest_) {
    forest_->forgetLogRoom();
  }
  return memory_limits::growthFits(bytes, keptBack, &refusedNeeded_, &refusedAvailable_,
                                   *surroundings_.memory);
}

// ---- The input after the count ----

void Session::explore() {
  Word word;
  while (!failed_) {
    // A quiet run from a file or a pipe takes its plain pairs by hand, as
    // whole lines; whatever else a line holds, the words below read it.
    if (settings_.quiet && !surroundings_.inputIsTerminal && reader_.input() != nullptr &&
        plainPairBatches_.mergeInto(*reader_.input(), *forest_) > 0) {
      firstLine_ = false;
    }
    if (!prompt(kPrompt)) {
      return;
    }
    if (!reader_.nextWord(word)) {
      if (reader_.ended()) {
        break;
      }
      firstLine_ = false;
      continue;
    }
    if (readNumber(word).valid) {
      readPairs(&word);
    } else if (!command(word)) {
      return;
    }
    firstLine_ = false;
  }
  // Ctrl-D at a terminal: the summary starts on a line of its own.
  screen_.endTypedLine();
}

// Reads the rest of a line of numbers, which must be whole pairs, and
// merges them, each two a pair: a line is taken whole or not at all, so
// that a line with a fault in it merges nothing. first is the line's first
// word, when it has been read.
void Session::readPairs(const Word* first) {
  if (holdLine(first)) {
    for (std::size_t i = 0; i < lineNodes_.size() && !failed_; i += 2) {
      unite(lineNodes_[i], lineNodes_[i + 1]);
    }
  }
  if (lineNodes_.capacity() > kLineNodesKept) {
    // A long line's room goes back once it is merged: a drawing may need it.
    lineNodes_ = std::vector<int>();
  }
}

// Reads the line's numbers into lineNodes_; false, with the message given,
// when they are not whole pairs of nodes in range, or cannot all be held.
bool Session::holdLine(const Word* first) {
  lineNodes_.clear();
  bool held = true;  // every number so far is held: memory could be had for them
  Word word;
  Word last;  // the line's last number
  Number lastNumber;
  Word wrong;  // the line's first node out of range
  Number wrongNumber;
  bool outOfRange = false;  // a node is out of range
  bool bad = false;         // a word that is not a number was named
  for (bool more = first != nullptr || lines_->nextWord(word); more;
       more = lines_->nextWord(word)) {
    const Word& current = first != nullptr ? *first : word;
    first = nullptr;
    if (bad) {
      continue;
    }
    const Number number = readNumber(current);
    if (!number.valid) {
      reject(expectedNodes(n_, 2, {}, &current));
      bad = true;
    } else {
      if (!outOfRange && !inRange(number)) {
        outOfRange = true;
        wrong = current;
        wrongNumber = number;
      }
      held = held && holdLineNode(static_cast<int>(number.value));
      last = current;
      lastNumber = number;
    }
  }
  if (bad) {
    return false;
  }
  if (!heldAsWhenFirstRead(held)) {
    reject("cannot hold a line of ", lines_->lastLineBytes(), " bytes ",
           memory_limits::Shortfall{refusedNeeded_, refusedAvailable_});
    return false;
  }
  if (lineNodes_.size() % 2 != 0) {
    if (firstLine_ && lineNodes_.size() == 1 && settings_.countWord) {
      reject("expected a second node number after ", numberInMessage(lastNumber, last),
             ", on the same line: the node count seems to be given twice, as an argument and "
             "on the input's first line");
    } else {
      reject("expected a second node number after ", numberInMessage(lastNumber, last),
             ", on the same line");
    }
    return false;
  }
  if (outOfRange) {
    reject(nodeOutOfRange(n_, wrongNumber, wrong));
    return false;
  }
  return true;
}

// Whether the line just read is held. A line that memory could not hold
// is refused again when it is read again, whatever memory there is by
// then: where each such line ends is noted when it is first read.
bool Session::heldAsWhenFirstRead(bool held) {
  if (again_ != nullptr) {
    return held && !std::binary_search(refusedLineEnds_.begin(), refusedLineEnds_.end(),
                                       againBuffer_->offset());
  }
  if (!held && readsAgain_) {
    refusedLineEnds_.push_back(inputOffset());
  }
  return held;
}

// Holds one more node of the line being read; false, holding nothing more,
// when the memory check refuses the room a long line grows into.
bool Session::holdLineNode(int node) {
  if (lineNodes_.size() == lineNodes_.capacity() && lineNodes_.size() >= kLineNodesKept) {
    const std::size_t room = 2 * lineNodes_.capacity();
    if (!mayGrow(room * sizeof(int))) {
      lineNodes_ = std::vector<int>();
      return false;
    }
    lineNodes_.reserve(room);
  }
  lineNodes_.push_back(node);
  return true;
}

bool Session::inRange(const Number& number) const {
  return number.fits && number.value >= 0 && number.value < n_;
}

// Carries out a command line, looked up in the table of commands; false
// when the exploration ends with it.
bool Session::command(const Word& name) {
  Word operands[2];
  std::size_t count = 0;  // the words after the name, of which operands holds the first
  for (Word word; lines_->nextWord(word); ++count) {
    if (count < std::size(operands)) {
      operands[count] = word;
    }
  }
  const Command* const command = lookUpCommand(name, count);
  if (command == nullptr) {
    if (const std::string_view nearest = nearestCommand(name); !nearest.empty()) {
      reject("unknown command '", printable(name), "': did you mean '", nearest,
             "'? (type help for the commands)");
    } else {
      reject("unknown command '", printable(name), "' (type help for the commands)");
    }
    return true;
  }
  int nodes[2] = {};
  return !readNodes(*command, name, operands, count, nodes) || command->run(*this, nodes);
}

// Reads the nodes a command takes from the count words after its name, the
// first of them in operands; false, with the message given, when they are
// not what it takes.
bool Session::readNodes(const Command& command, const Word& name, const Word* operands,
                        std::size_t count, int* nodes) {
  const std::size_t wanted = command.nodeCount();
  if (count != wanted) {
    if (wanted == 0) {
      reject("'", name.kept(), "' takes nothing after it");
    } else {
      reject(expectedNodes(n_, wanted, name.kept()));
    }
    return false;
  }
  for (std::size_t i = 0; i < wanted; ++i) {
    const Number number = readNumber(operands[i]);
    if (!number.valid) {
      reject(expectedNodes(n_, wanted, name.kept()));
      return false;
    }
    if (!inRange(number)) {
      reject(nodeOutOfRange(n_, number, operands[i]));
      return false;
    }
    nodes[i] = static_cast<int>(number.value);
  }
  return true;
}

// ---- The operations, and what is shown of them ----

void Session::unite(int a, int b) {
  if (again_ != nullptr) {
    (*again_)({Kind::unite, a, b});
    return;
  }
  if (settings_.quiet) {
    const int pair[] = {a, b};
    forest_->uniteQuietly(pair, 1);
    return;
  }
  const UnionReport& report = forest_->unite(a, b);
  drawUnion(text_, *forest_, report, colorMarks_);
  writeOut();
}

void Session::find(int a) {
  if (again_ != nullptr) {
    (*again_)({Kind::find, a, 0});
    return;
  }
  if (settings_.quiet) {
    forest_->findQuietly(a);
    return;
  }
  const FindReport& report = forest_->find(a);
  drawFind(text_, *forest_, report, colorMarks_);
  writeOut();
}

void Session::connected(int a, int b) {
  if (again_ != nullptr) {
    (*again_)({Kind::connected, a, b});
    return;
  }
  if (settings_.quiet) {
    forest_->connectedQuietly(a, b);
    return;
  }
  const ConnectedReport& report = forest_->connected(a, b);
  drawConnected(text_, *forest_, report, colorMarks_);
  writeOut();
}

void Session::show() {
  if (again_ != nullptr || !watchForest()) {
    return;
  }
  drawShow(text_, *forest_, colorMarks_);
  writeOut();
}

void Session::showTree(int a) {
  if (again_ != nullptr || !watchForest()) {
    return;
  }
  drawShowTree(text_, *forest_, a, colorMarks_);
  writeOut();
}

void Session::path(int a) {
  if (again_ != nullptr) {
    return;
  }
  drawPath(text_, forest_->path(a));
  writeOut();
}

void Session::compare() {
  if (again_ != nullptr) {
    return;
  }
  Comparison comparison;
  try {
    comparison = comparer_->compare(*forest_);
  } catch (const std::system_error& e) {
    readFailed(e);
    return;
  }
  if (comparison.changed) {
    complain("cannot compare: ", kInputChanged);
    failed_ = true;
    status_ = 1;
    return;
  }
  if (forest_->logStopped()) {
    text_ += "compare: the log holds only the first " + std::to_string(forest_->operationsKept()) +
             " of " + std::to_string(forest_->counters().operations) +
             " operations (memory ran short for more), so the baselines replay only those; "
             "the class's row counts all\n";
  }
  drawComparison(text_, comparison);
  writeOut();
}

bool Session::help() {
  if (again_ != nullptr) {
    return true;
  }
  text_ += kCommandsHeading;
  text_ += commandList();
  text_ += '\n';
  return writeOut();
}

void Session::summary() {
  // What a quiet run did not check operation by operation is checked here,
  // and the log, which nothing reads any more, makes room for the summary's.
  forest_->checkArrays();
  if (explored_ != nullptr) {
    // Logged, never read again (readAgainFromInput): the list is the log's.
    explored_->operations.reserve(forest_->operationsKept());
    forest_->forEachOperation([this](Operation op) { explored_->operations.push_back(op); });
    explored_->nodes = n_;
  }
  forest_->releaseLog();
  drawSummary(text_, *forest_, n_ > 0 ? comparer_->tallest(*forest_) : Tallest{});
}

// ---- A first drawing, after a quiet run ----

// The forest is watched before anything of it is drawn; false, with the
// message given, when the child links that needs cannot be had.
bool Session::watchForest() {
  refusedNeeded_ = 0;
  ObservedForest::Watch watched = ObservedForest::Watch::noMemory;
  try {
    watched = forest_->watch();
  } catch (const std::system_error& e) {
    return readFailed(e);
  }
  switch (watched) {
    case ObservedForest::Watch::changed:
      complain("cannot draw the forest: ", kInputChanged);
      failed_ = true;
      status_ = 1;
      return false;
    case ObservedForest::Watch::asWatched:
      return true;
    case ObservedForest::Watch::inNodeOrder:
      text_ +=
          "(children are drawn in node order, not in the order they joined: memory ran "
          "short for the log of operations that says it)\n";
      return true;
    case ObservedForest::Watch::noMemory:
      break;
  }
  if (refusedNeeded_ > 0) {
    complain("cannot allocate storage to draw the forest ",
             memory_limits::Shortfall{refusedNeeded_, refusedAvailable_});
  } else {
    complain("cannot allocate storage to draw the forest");
  }
  failed_ = true;
  status_ = 1;
  return false;
}

// ---- The operations read again ----

// Where standard input is a regular file and nobody takes the operations
// at the end (an Explored), the forest keeps no log: it is read again from
// here, the offset where the operations begin. Called once the forest is
// built: with the count from the command line nothing has been read yet
// (a byte-order mark may come first); from the input, the count's line
// goes on with pairs.
void Session::readAgainFromInput() {
  if (surroundings_.inputFile < 0 || explored_ != nullptr ||
      ::lseek(surroundings_.inputFile, 0, SEEK_CUR) < 0) {
    return;
  }
  readsAgain_ = true;
  operationsStart_ = inputOffset();
  startsMidLine_ = !settings_.countWord.has_value();
  startsAtMark_ = settings_.countWord.has_value();
  forest_->readAgainWith([this](const ObservedForest::Each& each) { readAgain(each); });
}

// The offset of the next byte the reader will take: where the reads have
// left the descriptor, less what they handed over that is not yet taken.
std::uint64_t Session::inputOffset() const {
  const off_t read = ::lseek(surroundings_.inputFile, 0, SEEK_CUR);
  const std::streamsize unread = reader_.input() != nullptr ? reader_.input()->in_avail() : 0;
  return static_cast<std::uint64_t>(read) -
         static_cast<std::uint64_t>(std::max<std::streamsize>(unread, 0));
}

// Reads the lines from where the operations began to where the reader
// stands, as explore() read them, and hands each operation they hold to
// each; the rest of what the lines ask for is not done again, and nothing
// is said of them. Data that came after stays unread; a file that ends
// sooner now ends the operations sooner.
void Session::readAgain(const ObservedForest::Each& each) {
  FileRangeBuffer buffer(surroundings_.inputFile, operationsStart_, inputOffset(), startsAtMark_);
  LineReader lines(&buffer, false, screen_);
  struct Restore {
    Session& session;
    ~Restore() {
      session.lines_ = &session.reader_;
      session.again_ = nullptr;
      session.againBuffer_ = nullptr;
    }
  } restore{*this};
  lines_ = &lines;
  again_ = &each;
  againBuffer_ = &buffer;
  if (startsMidLine_) {
    readPairs(nullptr);
  }
  // The plain pairs by hand, as a quiet run takes them: the reader of words
  // would read them as the same pairs, only slower.
  const auto takeBatch = [&each](const int* pairs, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      each({Kind::unite, pairs[2 * i], pairs[2 * i + 1]});
    }
  };
  for (Word word;;) {
    plainPairBatches_.forEachBatch(buffer, n_, takeBatch);
    if (!lines.nextWord(word)) {
      if (lines.ended()) {
        return;
      }
      continue;
    }
    if (readNumber(word).valid) {
      readPairs(&word);
    } else if (!command(word)) {
      return;
    }
  }
}

// A read of standard input failed: said, and the run ends. Returns false.
bool Session::readFailed(const std::system_error& e) {
  complain("cannot read standard input: ", e.code().message());
  failed_ = true;
  status_ = 1;
  return false;
}

// ---- The --dot file ----

// The graph is drawn from the child links, like any drawing.
bool Session::writeDotFile() {
  if (forest_ && !watchForest()) {
    return false;
  }
  return dot_.write(forest_.get());
}

}  // namespace union_find_explore
