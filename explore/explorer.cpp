// union-find-explore: the learner's view of the disjoint-set structure.
//
// Every operation is carried out by the UnionFind class of main.cpp itself.
// Before the call the explorer walks the parent links read-only, to know the
// path the lookup will take; after it, it compares the parent links it saw
// with what they have become, to know which nodes were re-pointed and which
// root went under which. A child list per node, kept up to date from those
// changes, lets it draw a tree at the cost of what is drawn, so that on a
// million nodes an operation still costs what the structure's own does.

#include "explorer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "union_find.h"

#ifndef UNION_FIND_VERSION
#define UNION_FIND_VERSION "unknown"
#endif

namespace union_find_explore {
namespace {

constexpr std::string_view kProgram = "union-find-explore";
// A forest of at most this many nodes is drawn whole after every operation;
// beyond it, only the trees an operation touched, each cut after this many
// lines. Lists in the summary are cut at the same length.
constexpr int kScreenful = 20;
// What a baseline of `compare` may follow before its replay is stopped: the
// forest without linking by size can be a chain, whose replay costs N^2/2.
// On a chain of 10^6 nodes in random order each link is a cache miss, and
// 10^8 of them take a few seconds; 10^9 took most of a minute.
constexpr std::uint64_t kReplayBudget = 100'000'000;
// Bytes per node beyond the class's two arrays: the child lists (four ints)
// and the scratch of `compare` and the summary (a baseline's parents and
// sizes, and a depth per node).
constexpr std::uint64_t kExplorerBytesPerNode = 4 * sizeof(int) + 3 * sizeof(int);

constexpr std::string_view kChangedOn = "\x1b[1;33m";  // bold yellow
constexpr std::string_view kChangedOff = "\x1b[0m";
constexpr std::string_view kPrompt = "explore> ";
constexpr std::string_view kCountPrompt = "How many nodes would you like? ";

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
  compare         replay everything so far without linking by size, without
                  path compression, and without either
  help            the list of commands
  quit            end, with the summary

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

constexpr std::string_view kCommands =
    R"(commands, one a line:
  union A B       merge the groups of A and B (a bare pair A B does the same)
  find A          the root of A's group, and the path walked to it
  connected A B   whether A and B are in one group; merges nothing
  show            the whole forest and the parent array
  compare         replay everything so far under four ways of building the forest
  help            this list
  quit            end, with the summary
)";

// ---- Reading the input ----

// Splits the input into blank-separated words and notices where lines end,
// reading straight from the stream buffer: a data set can be millions of
// pairs, even on one line, and is never held whole.
class Reader {
 public:
  explicit Reader(std::streambuf* buffer) : buffer_(buffer) {}

  // Reads the next word of the current line into word; false when the line
  // (whose end is consumed) or the input has ended.
  bool nextWord(std::string& word) {
    word.clear();
    // The end stays the end: a terminal reports it once per Ctrl-D, and a
    // second read would wait for a line the person meant never to type.
    if (buffer_ == nullptr || ended_) {
      ended_ = true;
      return false;
    }
    int c = buffer_->sgetc();
    while (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
      c = buffer_->snextc();
    }
    if (c == EOF) {
      ended_ = true;
      return false;
    }
    if (c == '\n') {
      buffer_->sbumpc();
      return false;
    }
    while (c != EOF && c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f' && c != '\n') {
      word.push_back(static_cast<char>(c));
      c = buffer_->snextc();
    }
    // A last line without its line end (Ctrl-D typed after a word) ends here.
    ended_ = c == EOF;
    return true;
  }

  // Discards the rest of the current line.
  void skipLine() {
    std::string word;
    while (nextWord(word)) {
    }
  }

  bool ended() const { return ended_; }

 private:
  std::streambuf* buffer_;
  bool ended_ = false;
};

// A word read as a decimal integer, as union-find reads one: an optional
// sign, then digits.
struct Number {
  bool valid = false;   // the word is a sign and digits
  bool fits = false;    // its value fits in an int
  long long value = 0;  // the value, when it fits in a long long
  bool huge = false;    // beyond even a long long
};

Number readNumber(std::string_view word) {
  Number number;
  std::string_view digits = word;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    digits.remove_prefix(1);
  }
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return number;
  }
  number.valid = true;
  // from_chars takes a leading '-' but not a '+'.
  const std::string_view text = word.front() == '+' ? word.substr(1) : word;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number.value);
  number.huge = error != std::errc{};
  number.fits = !number.huge && number.value >= std::numeric_limits<int>::min() &&
                number.value <= std::numeric_limits<int>::max();
  return number;
}

// A word of the input or the command line as a message names it: a control
// byte (a NUL, an escape that would command the terminal) as \xHH, and a
// word of the input longer than `limit` bytes cut there, with "…": a
// message stays one short line whatever was typed.
constexpr std::size_t kWordShown = 40;

std::string printable(std::string_view word, std::size_t limit = std::string_view::npos) {
  std::string text;
  std::size_t end = std::min(word.size(), limit);
  // Cut before a whole character, not inside one encoded in UTF-8.
  while (end < word.size() && end > 0 && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80) {
    --end;
  }
  for (const char c : word.substr(0, end)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      constexpr char kHex[] = "0123456789abcdef";
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
    } else {
      text += c;
    }
  }
  if (end < word.size()) {
    text += "…";
  }
  return text;
}

// ---- Writing files ----

// A file written with plain system calls, so that a failure has its errno.
class FileWriter {
 public:
  ~FileWriter() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  // Opens (creating or truncating) the file; false with errno set.
  bool open(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd_ >= 0;
  }
  // Queues text, writing whenever enough has gathered; false on a failed write.
  bool write(std::string_view text) {
    pending_ += text;
    return pending_.size() < (1 << 16) || flush();
  }
  // Writes what is queued and closes the file; false with errno set.
  bool finish() {
    const bool flushed = flush();
    const int fd = std::exchange(fd_, -1);
    const int saved = errno;
    const bool closed = ::close(fd) == 0;
    if (!flushed) {
      errno = saved;
    }
    return flushed && closed;
  }

 private:
  bool flush() {
    std::size_t done = 0;
    while (done < pending_.size()) {
      const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n <= 0) {
        if (n == 0) {
          errno = EIO;
        }
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    pending_.clear();
    return true;
  }

  int fd_ = -1;
  std::string pending_;
};

// Swallows what the class writes while it is built: the explorer speaks for it.
class Silence : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// ---- The explorer ----

enum class Color { automatic, always, never };

// What the command line asked for.
struct Settings {
  Color color = Color::automatic;
  bool quiet = false;                    // draw nothing, give only the summary
  std::optional<std::string> dotPath;    // --dot FILE
  std::optional<std::string> countWord;  // the count, when given as the argument
};

// The tallest tree of a forest: its height (links from its deepest node to
// the root) and its root.
struct Tallest {
  int height = 0;
  int root = 0;
};

// Returns the tallest tree of the forest given by parent (a root is its own
// parent), in time proportional to n; depth is scratch for n ints. Of trees
// equally tall, the one holding the lowest-numbered deepest node.
Tallest tallestTree(const int* parent, int n, int* depth) {
  std::fill(depth, depth + n, -1);
  Tallest best;
  int deepest = -1;
  for (int x = 0; x < n; ++x) {
    int y = x;
    int steps = 0;
    while (depth[y] < 0 && parent[y] != y) {
      y = parent[y];
      ++steps;
    }
    if (depth[y] < 0) {
      depth[y] = 0;
    }
    const int total = steps + depth[y];
    for (int z = x, d = total; z != y; z = parent[z], --d) {
      depth[z] = d;
    }
    if (deepest < 0 || total > best.height) {
      best.height = total;
      deepest = x;
    }
  }
  if (deepest >= 0) {
    int root = deepest;
    while (parent[root] != root) {
      root = parent[root];
    }
    best.root = root;
  }
  return best;
}

// One of the three baselines of `compare`: the forest built again from the
// same operations, with linking by size or path compression left out.
class Baseline {
 public:
  Baseline(int n, bool bySize, bool compress, int* parent, int* size)
      : bySize_(bySize), compress_(compress), parent_(parent), size_(size) {
    for (int i = 0; i < n; ++i) {
      parent_[i] = i;
      size_[i] = 1;
    }
  }

  // Returns a's root, counting the links followed.
  int find(int a) {
    int root = a;
    while (parent_[root] != root) {
      root = parent_[root];
      ++links_;
    }
    if (compress_) {
      for (int x = a; parent_[x] != root;) {
        x = std::exchange(parent_[x], root);
      }
    }
    return root;
  }

  // Merges the groups of a and b. Without linking by size, b's root always
  // goes under a's, as on a tie.
  void unite(int a, int b) {
    const int rootA = find(a);
    const int rootB = find(b);
    if (rootA == rootB) {
      return;
    }
    if (bySize_ && size_[rootA] < size_[rootB]) {
      parent_[rootA] = rootB;
      size_[rootB] += size_[rootA];
    } else {
      parent_[rootB] = rootA;
      size_[rootA] += size_[rootB];
    }
  }

  bool overBudget() const { return links_ > kReplayBudget; }
  std::uint64_t links() const { return links_; }
  const int* parents() const { return parent_; }

 private:
  bool bySize_;
  bool compress_;
  int* parent_;  // scratch owned by the explorer
  int* size_;
  std::uint64_t links_ = 0;
};

// The operations that are logged for `compare`, packed into 64 bits each:
// the kind in the top two bits, then the two nodes in 31 bits each.
enum Kind : std::uint64_t { kUnion = 0, kFind = 1, kConnected = 2 };

std::uint64_t pack(Kind kind, int a, int b) {
  return (static_cast<std::uint64_t>(kind) << 62) | (static_cast<std::uint64_t>(a) << 31) |
         static_cast<std::uint64_t>(b);
}

// A lookup as the class carries it out: the nodes walked, from the node
// asked for up to its root.
struct Walk {
  std::vector<int> path;       // path.front() is the node, path.back() its root
  std::vector<int> repointed;  // nodes whose link changed to point at the root
  int root() const { return path.back(); }
  int links() const { return static_cast<int>(path.size()) - 1; }
};

// A node's place in the child lists, from which trees are drawn. The four
// links of a node sit together, so that moving a node costs few cache misses
// even on a structure far larger than the cache.
struct Family {
  int firstChild = -1;  // its first child, -1 for none
  int lastChild = -1;   // its last child, after which a new one joins
  int next = -1;        // the child of the same parent after it
  int previous = -1;    // and before it
};

// A parent link seen before an operation.
struct Seen {
  int node;
  int parent;
};

// A parent link that an operation changed.
struct Change {
  int node;
  int from;
  int to;
};

class Explorer {
 public:
  Explorer(Settings settings, std::istream& in, std::ostream& out, std::ostream& err,
           const Surroundings& surroundings)
      : settings_(std::move(settings)),
        reader_(in.rdbuf()),
        out_(out),
        err_(err),
        surroundings_(surroundings) {
    colour_ = settings_.color == Color::always ||
              (settings_.color == Color::automatic && surroundings.outputIsTerminal &&
               !surroundings.noColor);
  }

  // Runs the exploration to its end; returns the exit status.
  int run() {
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
    if (!show(text_)) {
      return 1;
    }
    if (settings_.dotPath && !writeDot()) {
      return 1;
    }
    out_.flush();
    if (!out_.good()) {
      complain("cannot write to standard output");
      return 1;
    }
    return rejected_ ? 2 : 0;
  }

 private:
  // ---- Messages and output ----

  template <typename... Parts>
  void complain(const Parts&... parts) {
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
  void reject(const Parts&... parts) {
    rejected_ = true;
    complain(parts...);
  }

  // Writes text and empties it; false, with the message given, when output
  // has been lost.
  bool show(std::string& text) {
    out_ << text;
    text.clear();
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
  bool nextWord(std::string& word) {
    if (!reader_.nextWord(word)) {
      return false;
    }
    if (reader_.ended() && surroundings_.inputIsTerminal && !lineStarted_) {
      out_ << '\n';
      lineStarted_ = true;
    }
    return true;
  }

  void prompt(std::string_view text) {
    if (surroundings_.inputIsTerminal && !reader_.ended()) {
      out_ << text;
      out_.flush();
      lineStarted_ = false;
    }
  }

  std::string nodeRange() const { return "between 0 and " + std::to_string(n_ - 1); }

  // "expected two node numbers between 0 and 3 after 'union'"; with no
  // nodes at all there is no range to name, and the message says why.
  std::string expectedNodes(std::size_t count, std::string_view command = {}) const {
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

  // A number as a message names it: its value, or the word when too long.
  static std::string shown(const Number& number, std::string_view word) {
    return number.huge ? printable(word, kWordShown) : std::to_string(number.value);
  }

  void complainOfNode(const Number& number, std::string_view word) {
    if (n_ == 0) {
      reject("node ", shown(number, word), " is out of range: there are no nodes");
    } else {
      reject("node ", shown(number, word), " is not ", nodeRange());
    }
  }

  // ---- The count ----

  // Reads the node count, from the argument or the input, and builds the
  // structure; false when the exploration cannot start (status_ says how).
  bool readCount() {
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
        if (!show(text_)) {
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
        numbers(std::nullopt);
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
  bool acceptCount(const std::string& word, bool fromInput) {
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

  // Builds the structure and the explorer's own storage once the memory
  // check has admitted them; false, with the message given, when refused.
  bool build() {
    // As in union-find, fewer than two nodes are charged nothing: a few
    // bytes, which even a nearly full cgroup has.
    const std::uint64_t nodes = static_cast<std::uint64_t>(n_);
    const std::uint64_t needed =
        n_ < 2 ? 0 : memory_limits::chargeFor((2 * sizeof(int) + kExplorerBytesPerNode) * nodes);
    if (needed > 0) {
      if (const std::uint64_t available = memory_limits::availableMemory(surroundings_.kernelRoot);
          needed > available) {
        complain("cannot allocate storage for ", n_, " nodes (", needed, " bytes needed, ",
                 available, " available)");
        return false;
      }
    }
    try {
      Silence silence;
      std::streambuf* const saved = std::cout.rdbuf(&silence);
      try {
        uf_ = std::make_unique<UnionFind>(n_, false);
      } catch (...) {
        std::cout.rdbuf(saved);
        throw;
      }
      std::cout.rdbuf(saved);
      family_ = std::make_unique<Family[]>(static_cast<std::size_t>(n_));
    } catch (const std::bad_alloc&) {
      uf_.reset();
      complain("cannot allocate storage for ", n_, n_ == 1 ? " node" : " nodes");
      return false;
    }
    status_ = 0;
    if (!settings_.quiet) {
      text_ += n_ == 0   ? "0 nodes\n"
               : n_ == 1 ? "1 node, a group of its own\n"
                         : std::to_string(n_) + " nodes, each a group of its own\n";
      if (small() && n_ > 0) {
        drawForest(text_);
        parentArray(text_);
      }
      text_ += '\n';
      show(text_);
    }
    return !failed_;
  }

  bool small() const { return n_ <= kScreenful; }

  // ---- The input after the count ----

  void explore() {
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
        numbers(std::make_pair(number, word));
      } else if (!command(word)) {
        return;
      }
    }
    if (pending_) {
      reject("input ended after node ", shown(pendingNumber_, pendingWord_),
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
  void numbers(std::optional<std::pair<Number, std::string>> first) {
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
        complainOfNode(firstNumber, firstWord);
      } else if (!inRange(number)) {
        complainOfNode(number, word);
      } else {
        unite(static_cast<int>(firstNumber.value), static_cast<int>(number.value));
        if (failed_) {
          return;
        }
      }
    }
  }

  bool inRange(const Number& number) const {
    return number.fits && number.value >= 0 && number.value < n_;
  }

  // Carries out a command line; false when the exploration ends with it.
  bool command(const std::string& name) {
    if (pending_) {
      reject("expected a second node number after ", shown(pendingNumber_, pendingWord_));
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
          complainOfNode(number, words[i]);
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
      if (nothingAfter()) {
        showAll();
      }
    } else if (name == "compare") {
      if (nothingAfter()) {
        compare();
      }
    } else if (name == "help") {
      if (nothingAfter()) {
        text_ += kCommands;
        text_ += '\n';
        show(text_);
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

  // ---- Watching the structure ----

  // Records the links on a's way to its root as the class will walk it,
  // reading them only. Nodes of `compressed` (the path of a lookup made just
  // before, within the same call) already point at `compressedRoot`.
  void walk(int a, Walk& w, const Walk* compressed) {
    const int* const parent = uf_->parents.get();
    w.path.clear();
    w.repointed.clear();
    int x = a;
    w.path.push_back(x);
    for (;;) {
      int next = parent[x];
      if (compressed != nullptr && next != x &&
          std::find(compressed->path.begin(), compressed->path.end() - 1, x) !=
              compressed->path.end() - 1) {
        next = compressed->root();
      }
      if (next == x) {
        break;
      }
      x = next;
      w.path.push_back(x);
    }
    for (const int node : w.path) {
      seen(node);
    }
  }

  void seen(int node) {
    for (const Seen& s : seen_) {
      if (s.node == node) {
        return;
      }
    }
    seen_.push_back({node, uf_->parents[node]});
  }

  // After the call: every link seen before that has changed, in the order
  // the class changed them (the first lookup's path, the second's, then the
  // root that went under the other), each attributed to the lookup that
  // re-pointed it; the child lists follow.
  void learnChanges(Walk* first, Walk* second) {
    changes_.clear();
    const int* const parent = uf_->parents.get();
    const auto onPath = [](const Walk* w, int node) {
      return w != nullptr &&
             std::find(w->path.begin(), w->path.end() - 1, node) != w->path.end() - 1;
    };
    for (const Seen& s : seen_) {
      if (parent[s.node] == s.parent) {
        continue;
      }
      changes_.push_back({s.node, s.parent, parent[s.node]});
      if (onPath(first, s.node)) {
        first->repointed.push_back(s.node);
      } else if (onPath(second, s.node)) {
        second->repointed.push_back(s.node);
      }
    }
    // Roots are seen last along their paths, so a root's change (the one
    // link of a merge) sorts after the re-pointed nodes: move it there.
    std::stable_partition(changes_.begin(), changes_.end(),
                          [&](const Change& c) { return c.from != c.node; });
    for (const Change& c : changes_) {
      unlinkChild(c.node, c.from);
      appendChild(c.node, c.to);
    }
    seen_.clear();
  }

  void unlinkChild(int node, int parent) {
    if (node == parent) {
      return;
    }
    Family& self = family_[node];
    (self.previous >= 0 ? family_[self.previous].next : family_[parent].firstChild) = self.next;
    (self.next >= 0 ? family_[self.next].previous : family_[parent].lastChild) = self.previous;
    self.previous = -1;
    self.next = -1;
  }

  void appendChild(int node, int parent) {
    const int last = family_[parent].lastChild;
    family_[node].previous = last;
    family_[node].next = -1;
    (last >= 0 ? family_[last].next : family_[parent].firstChild) = node;
    family_[parent].lastChild = node;
  }

  // The class counts its links followed in a wrapping int; the explorer's
  // walks must account for every one of them, or what it shows is not what
  // the class did.
  void checkLinks(unsigned before, std::uint64_t walked) {
    const unsigned counted = static_cast<unsigned>(uf_->getParentCount) - before;
    if (counted != static_cast<unsigned>(walked)) {
      complain("internal check failed: the class followed ", counted, " links, the explorer saw ",
               walked);
      std::abort();
    }
    links_ += walked;
  }

  void unite(int a, int b) {
    log_.push_back(pack(kUnion, a, b));
    walk(a, walkA_, nullptr);
    walk(b, walkB_, &walkA_);
    const int rootA = walkA_.root();
    const int rootB = walkB_.root();
    const int sizeA = uf_->groupSize[rootA];
    const int sizeB = uf_->groupSize[rootB];
    const unsigned before = static_cast<unsigned>(uf_->getParentCount);
    const int result = uf_->unify(a, b);
    checkLinks(before, static_cast<std::uint64_t>(walkA_.links() + walkB_.links()));
    finds_ += 2;
    learnChanges(&walkA_, &walkB_);
    if (rootA == rootB) {
      ++redundant_;
    }
    if (settings_.quiet) {
      return;
    }
    text_ += "union " + std::to_string(a) + ' ' + std::to_string(b) + '\n';
    describe(walkA_);
    describe(walkB_);
    if (rootA == rootB) {
      text_ += "already in one group, root " + std::to_string(rootA) + '\n';
    } else {
      const int under = result == rootA ? rootB : rootA;
      text_ += "sizes " + std::to_string(sizeA) + " and " + std::to_string(sizeB);
      text_ += sizeA == sizeB ? ", a tie: " : ": ";
      text_ += "root " + std::to_string(under) + " goes under root " + std::to_string(result);
      text_ += sizeA == sizeB ? ", the first node's root\n" : ", the larger group's root\n";
    }
    after({result});
  }

  void find(int a) {
    log_.push_back(pack(kFind, a, 0));
    walk(a, walkA_, nullptr);
    const unsigned before = static_cast<unsigned>(uf_->getParentCount);
    const int root = uf_->getGroup(a);
    checkLinks(before, static_cast<std::uint64_t>(walkA_.links()));
    finds_ += 1;
    learnChanges(&walkA_, nullptr);
    if (root != walkA_.root()) {
      complain("internal check failed: getGroup(", a, ") = ", root, ", the explorer saw ",
               walkA_.root());
      std::abort();
    }
    if (settings_.quiet) {
      return;
    }
    text_ += "find " + std::to_string(a) + '\n';
    describe(walkA_);
    after({root});
  }

  void connected(int a, int b) {
    log_.push_back(pack(kConnected, a, b));
    walk(a, walkA_, nullptr);
    walk(b, walkB_, &walkA_);
    const unsigned before = static_cast<unsigned>(uf_->getParentCount);
    const bool together = uf_->isConnected(a, b);
    checkLinks(before, static_cast<std::uint64_t>(walkA_.links() + walkB_.links()));
    finds_ += 2;
    learnChanges(&walkA_, &walkB_);
    if (settings_.quiet) {
      return;
    }
    const int rootA = walkA_.root();
    const int rootB = walkB_.root();
    text_ += "connected " + std::to_string(a) + ' ' + std::to_string(b) + '\n';
    describe(walkA_);
    describe(walkB_);
    if (together) {
      text_ += "yes: both in the group of root " + std::to_string(rootA) + '\n';
      after({rootA});
    } else {
      text_ += "no: roots " + std::to_string(rootA) + " and " + std::to_string(rootB) + '\n';
      after({rootA, rootB});
    }
  }

  // One lookup in words: "find 3: 3 → 2 → 0, 2 links followed; 3 now
  // points straight at root 0".
  void describe(const Walk& w) {
    text_ += "find " + std::to_string(w.path.front()) + ": ";
    if (w.links() == 0) {
      text_ += std::to_string(w.root()) + " is a root, no link followed\n";
      return;
    }
    for (std::size_t i = 0; i < w.path.size(); ++i) {
      text_ += (i == 0 ? "" : " → ") + std::to_string(w.path[i]);
    }
    text_ +=
        ", " + std::to_string(w.links()) + (w.links() == 1 ? " link followed" : " links followed");
    if (!w.repointed.empty()) {
      text_ += "; ";
      for (std::size_t i = 0; i < w.repointed.size(); ++i) {
        if (i > 0) {
          text_ += i + 1 == w.repointed.size() ? " and " : ", ";
        }
        text_ += std::to_string(w.repointed[i]);
      }
      text_ += w.repointed.size() == 1 ? " now points" : " now point";
      text_ += " straight at root " + std::to_string(w.root());
    }
    text_ += '\n';
  }

  // What follows every operation: the forest (or the trees it touched), the
  // parent array (or its changed cells), changes marked; then a blank line.
  void after(std::initializer_list<int> roots) {
    changed_.clear();
    for (const Change& c : changes_) {
      changed_.push_back(c.node);
    }
    std::sort(changed_.begin(), changed_.end());
    if (small()) {
      drawForest(text_);
      parentArray(text_);
    } else {
      for (const int root : roots) {
        drawTree(text_, root, kScreenful);
      }
      text_ += "parents changed:";
      if (changed_.empty()) {
        text_ += " none";
      }
      for (const int node : changed_) {
        text_ += ' ';
        cell(text_, node);
      }
      text_ += '\n';
    }
    text_ += '\n';
    changed_.clear();
    show(text_);
  }

  bool changed(int node) const {
    return std::binary_search(changed_.begin(), changed_.end(), node);
  }

  // A node's number, marked when its link changed: in colour, or with a '*'.
  // A cell of the parent array, "node:parent", is marked the same way.
  void label(std::string& text, int node, bool withParent = false) const {
    const bool mark = changed(node);
    if (mark && colour_) {
      text += kChangedOn;
    }
    text += std::to_string(node);
    if (withParent) {
      text += ':';
      text += std::to_string(uf_->parents[node]);
    }
    if (mark) {
      text += colour_ ? kChangedOff : "*";
    }
  }

  void cell(std::string& text, int node) const { label(text, node, true); }

  // Draws the tree of root as tree(1) draws a directory, children in the
  // order they joined their parent, cut after `budget` lines with a count of
  // the nodes left out; returns the lines drawn.
  int drawTree(std::string& text, int root, int budget) {
    label(text, root);
    text += '\n';
    int drawn = 1;
    // One entry per level: the next child to draw there, -1 when none is left.
    std::vector<int>& levels = levels_;
    levels.assign(1, family_[root].firstChild);
    while (!levels.empty()) {
      const int child = levels.back();
      if (child < 0) {
        levels.pop_back();
        continue;
      }
      if (drawn >= budget) {
        break;
      }
      levels.back() = family_[child].next;
      for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
        text += levels[i] >= 0 ? "│   " : "    ";
      }
      text += levels.back() >= 0 ? "├── " : "└── ";
      label(text, child);
      text += '\n';
      ++drawn;
      levels.push_back(family_[child].firstChild);
    }
    const int size = uf_->groupSize[root];
    if (drawn < size) {
      text += "… " + std::to_string(size - drawn) + " more nodes of this tree not drawn\n";
    }
    return drawn;
  }

  // The whole forest of a small structure, roots in node order.
  void drawForest(std::string& text) {
    for (int x = 0; x < n_; ++x) {
      if (uf_->parents[x] == x) {
        drawTree(text, x, n_);
      }
    }
  }

  void parentArray(std::string& text) const {
    text += "parents:";
    for (int x = 0; x < n_; ++x) {
      text += ' ';
      cell(text, x);
    }
    text += '\n';
  }

  int rootOf(int x) const {
    const int* const parent = uf_->parents.get();
    while (parent[x] != x) {
      x = parent[x];
    }
    return x;
  }

  // `show`: the whole forest and parent array, or on a large structure the
  // first screenful of each, drawing trees in the order of their
  // lowest-numbered node.
  void showAll() {
    text_ += "show\n";
    if (small()) {
      drawForest(text_);
      parentArray(text_);
    } else {
      int lines = 0;
      int groupsDrawn = 0;
      std::vector<int> drawnRoots;
      for (int x = 0; x < n_ && lines < kScreenful; ++x) {
        const int root = rootOf(x);
        if (std::find(drawnRoots.begin(), drawnRoots.end(), root) != drawnRoots.end()) {
          continue;
        }
        drawnRoots.push_back(root);
        lines += drawTree(text_, root, kScreenful - lines);
        ++groupsDrawn;
      }
      // A tree cut short says so itself; the trees not begun are counted here.
      if (const int groupsLeft = uf_->groupCount - groupsDrawn; groupsLeft > 0) {
        text_ += "… " + std::to_string(groupsLeft) +
                 (groupsLeft == 1 ? " more group not drawn\n" : " more groups not drawn\n");
      }
      text_ += "parents:";
      for (int x = 0; x < kScreenful; ++x) {
        text_ += ' ';
        cell(text_, x);
      }
      text_ += " … " + std::to_string(n_ - kScreenful) + " more\n";
    }
    text_ += '\n';
    show(text_);
  }

  // ---- compare ----

  int* scratch(std::unique_ptr<int[]>& array) {
    if (!array) {
      array = std::make_unique_for_overwrite<int[]>(static_cast<std::size_t>(n_));
    }
    return array.get();
  }

  // Replays every operation so far under three baselines, and sets their
  // figures beside the class's own.
  void compare() {
    int* const parent = scratch(scratchParent_);
    int* const size = scratch(scratchSize_);
    int* const depth = scratch(scratchDepth_);
    text_ += "compare: " + std::to_string(log_.size()) +
             (log_.size() == 1 ? " operation" : " operations") + " replayed, " +
             std::to_string(finds_) + (finds_ == 1 ? " find\n" : " finds\n");
    row("", "links followed", "tallest tree");
    bool stopped = false;
    struct Way {
      const char* name;
      bool bySize;
      bool compress;
    };
    for (const Way way : {Way{"neither", false, false}, Way{"size only", true, false},
                          Way{"compression only", false, true}}) {
      Baseline baseline(n_, way.bySize, way.compress, parent, size);
      replay(baseline);
      const Tallest tallest = tallestTree(baseline.parents(), n_, depth);
      if (baseline.overBudget()) {
        stopped = true;
        row(way.name, std::to_string(kReplayBudget) + '+', std::to_string(tallest.height) + '+');
      } else {
        row(way.name, std::to_string(baseline.links()), std::to_string(tallest.height));
      }
    }
    const Tallest tallest = tallestTree(uf_->parents.get(), n_, depth);
    row("both (the class)", std::to_string(links_), std::to_string(tallest.height));
    if (stopped) {
      text_ += "+ replay stopped after " + std::to_string(kReplayBudget) +
               " links: the figures are lower bounds\n";
    }
    text_ += '\n';
    show(text_);
  }

  void replay(Baseline& baseline) const {
    constexpr std::uint64_t node = (std::uint64_t{1} << 31) - 1;
    for (const std::uint64_t op : log_) {
      const int a = static_cast<int>((op >> 31) & node);
      const int b = static_cast<int>(op & node);
      switch (static_cast<Kind>(op >> 62)) {
        case kUnion:
          baseline.unite(a, b);
          break;
        case kFind:
          baseline.find(a);
          break;
        case kConnected:
          baseline.find(a);
          baseline.find(b);
          break;
      }
      if (baseline.overBudget()) {
        return;
      }
    }
  }

  void row(std::string_view name, const std::string& links, const std::string& height) {
    char line[128];
    std::snprintf(line, sizeof line, "%-18.*s%16s%14s\n", static_cast<int>(name.size()),
                  name.data(), links.c_str(), height.c_str());
    text_ += line;
  }

  // ---- The summary ----

  void summary() {
    const int groups = uf_->groupCount;
    text_ += "summary: " + std::to_string(groups) + (groups == 1 ? " group of " : " groups of ") +
             std::to_string(n_) + (n_ == 1 ? " node\n" : " nodes\n");
    // The largest groups first (ties by root), at most a screenful of them.
    std::vector<std::pair<int, int>> largest;  // (-size, root), a heap of the best so far
    const auto better = [](const std::pair<int, int>& x, const std::pair<int, int>& y) {
      return x < y;
    };
    for (int x = 0; x < n_; ++x) {
      const int size = uf_->groupSize[x];
      if (size == 0) {
        continue;
      }
      const std::pair<int, int> entry{-size, x};
      if (largest.size() < static_cast<std::size_t>(kScreenful)) {
        largest.push_back(entry);
        std::push_heap(largest.begin(), largest.end(), better);
      } else if (better(entry, largest.front())) {
        std::pop_heap(largest.begin(), largest.end(), better);
        largest.back() = entry;
        std::push_heap(largest.begin(), largest.end(), better);
      }
    }
    std::sort_heap(largest.begin(), largest.end(), better);
    for (const auto& [negativeSize, root] : largest) {
      text_ += "group of root " + std::to_string(root) + ", size " + std::to_string(-negativeSize);
      if (small()) {
        text_ += ':';
        for (int x = 0; x < n_; ++x) {
          if (rootOf(x) == root) {
            text_ += ' ' + std::to_string(x);
          }
        }
      }
      text_ += '\n';
    }
    if (groups > kScreenful) {
      text_ += "… " + std::to_string(groups - kScreenful) + " more groups not listed\n";
    }
    if (n_ > 0) {
      const Tallest tallest = tallestTree(uf_->parents.get(), n_, scratch(scratchDepth_));
      text_ += "tallest tree: root " + std::to_string(tallest.root) + ", height " +
               std::to_string(tallest.height) + '\n';
    }
    text_ +=
        "finds made: " + std::to_string(finds_) + ", links followed: " + std::to_string(links_);
    if (finds_ > 0) {
      char perFind[64];
      std::snprintf(perFind, sizeof perFind, ", links per find: %.2f",
                    static_cast<double>(links_) / static_cast<double>(finds_));
      text_ += perFind;
    }
    text_ += '\n';
    text_ += "redundant pairs: " + std::to_string(redundant_) + " (already in one group)\n";
    text_ += "getParentCount = " + std::to_string(uf_->getParentCount) +
             " (links followed by getGroup, the lookup)\n";
    text_ += "compareCount = " + std::to_string(uf_->compareCount) +
             " (nodes examined by countGroups, union-find's listing scan)\n";
  }

  // ---- --dot FILE ----

  // The forest as a Graphviz graph: each root a double circle with its
  // group's size, each other node an edge to its parent.
  bool writeDot() {
    std::string text =
        "// The forest of union-find-explore: an edge from each node to its parent;\n"
        "// roots are double circles, with the size of their group.\n"
        "digraph forest {\n"
        "  rankdir=BT;\n"
        "  node [shape=circle];\n";
    bool written = true;
    for (int x = 0; x < n_ && written; ++x) {
      const int parent = uf_->parents[x];
      if (parent == x) {
        text += "  " + std::to_string(x) + " [shape=doublecircle, label=\"" + std::to_string(x) +
                "\\nsize " + std::to_string(uf_->groupSize[x]) + "\"];\n";
      } else {
        text += "  " + std::to_string(x) + " -> " + std::to_string(parent) + ";\n";
      }
      if (text.size() >= (1 << 16)) {
        written = dot_.write(text);
        text.clear();
      }
    }
    text += "}\n";
    if (!written || !dot_.write(text) || !dot_.finish()) {
      complain("cannot write '", printable(*settings_.dotPath), "': ", std::strerror(errno));
      return false;
    }
    return true;
  }

  Settings settings_;
  Reader reader_;
  std::ostream& out_;
  std::ostream& err_;
  Surroundings surroundings_;
  bool colour_ = false;      // mark changes in colour rather than with '*'
  bool lineStarted_ = true;  // output stands at the start of a line
  bool rejected_ = false;    // some line was refused
  bool failed_ = false;      // the exploration cannot go on; status_ says how
  int status_ = 0;
  FileWriter dot_;

  int n_ = 0;                             // the node count
  std::unique_ptr<UnionFind> uf_;         // the structure itself
  std::unique_ptr<Family[]> family_;      // each node's place among its parent's children
  std::unique_ptr<int[]> scratchParent_;  // a baseline's parent array
  std::unique_ptr<int[]> scratchSize_;    // a baseline's group sizes
  std::unique_ptr<int[]> scratchDepth_;   // depths, to find the tallest tree

  std::vector<std::uint64_t> log_;  // every operation so far, for compare
  std::uint64_t finds_ = 0;         // lookups made, two per union and connected
  std::uint64_t links_ = 0;         // links those lookups followed
  std::uint64_t redundant_ = 0;     // unions of two nodes already in one group

  bool pending_ = false;     // a first node waits for its partner
  Number pendingNumber_;     // that node
  std::string pendingWord_;  // as it was written

  Walk walkA_;  // the lookups of the current operation
  Walk walkB_;
  std::vector<Seen> seen_;       // links read before it
  std::vector<Change> changes_;  // links it changed
  std::vector<int> changed_;     // their nodes, sorted, to mark
  std::vector<int> levels_;      // drawing scratch
  std::string text_;             // what the current operation shows
};

// Reads the command line into settings; returns an exit status when the
// run ends there (--help, --version, or a bad argument).
std::optional<int> parseArguments(const std::vector<std::string>& args, Settings& settings,
                                  std::ostream& out, std::ostream& err) {
  const auto fail = [&err](auto&&... parts) {
    err << kProgram << ": ";
    (err << ... << parts);
    err << std::endl;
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

}  // namespace

int runExplorer(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err, const Surroundings& surroundings) {
  try {
    Settings settings;
    if (const std::optional<int> status = parseArguments(args, settings, out, err)) {
      return *status;
    }
    // On the heap: its kilobyte of state would otherwise sit on the stack
    // beneath every call, where `ulimit -s` may leave little room.
    const auto explorer =
        std::make_unique<Explorer>(std::move(settings), in, out, err, surroundings);
    return explorer->run();
  } catch (const std::bad_alloc&) {
    err << kProgram << ": memory exhausted" << std::endl;
    return 1;
  }
}

}  // namespace union_find_explore
