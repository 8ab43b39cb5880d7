// Standard input as both programs read it (input/): the digit scan,
// the extraction of an int that must read exactly as libstdc++'s own, the
// read(2) buffer, and what a very long number costs the running program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "../input/answer_reader.h"
#include "scratch_dir.h"

extern char** environ;

namespace {

// ---- The digit scan ----

TEST(ScanNumberTest, TakesASignAndDigitsAndNothingElse) {
  const struct {
    std::string_view text;
    long long value;
    ScannedNumber::Status status;
    std::size_t length;
  } cases[] = {
      {"", 0, ScannedNumber::noDigits, 0},
      {"+", 0, ScannedNumber::noDigits, 1},
      {"-x", 0, ScannedNumber::noDigits, 1},
      {"x5", 0, ScannedNumber::noDigits, 0},
      {" 5", 0, ScannedNumber::noDigits, 0},
      {"5y", 5, ScannedNumber::number, 1},
      {"+7", 7, ScannedNumber::number, 2},
      {"-0", 0, ScannedNumber::number, 2},
      {"+-3", 0, ScannedNumber::noDigits, 1},
      {"007", 7, ScannedNumber::number, 3},
      {"9223372036854775807", LLONG_MAX, ScannedNumber::number, 19},
      {"-9223372036854775808", LLONG_MIN, ScannedNumber::number, 20},
      {"9223372036854775808", LLONG_MAX, ScannedNumber::outOfRange, 19},
      {"-9223372036854775809", LLONG_MIN, ScannedNumber::outOfRange, 20},
      {"99999999999999999999999 1", LLONG_MAX, ScannedNumber::outOfRange, 23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    const ScannedNumber scanned = scanNumber(c.text);
    EXPECT_EQ(scanned.value, c.value);
    EXPECT_EQ(scanned.status, c.status);
    EXPECT_EQ(scanned.length, c.length);
  }
}

// A number longer than any buffer is scanned a byte at a time, in any
// pieces, and stays clamped.
TEST(ScanNumberTest, ANumberOfAMillionDigitsStaysClamped) {
  DigitScan scan;
  EXPECT_TRUE(scan.take('-'));
  for (int i = 0; i < 1'000'000; ++i) {
    ASSERT_TRUE(scan.take('9'));
  }
  EXPECT_FALSE(scan.take('\n'));
  const ScannedNumber scanned = scan.result();
  EXPECT_EQ(scanned.value, LLONG_MIN);
  EXPECT_EQ(scanned.status, ScannedNumber::outOfRange);
  EXPECT_EQ(scanned.length, 1'000'001u);
}

// ---- `std::cin >> decimal(value)` ----

// What an extraction leaves: the value, the stream's state and what is left.
struct Extracted {
  int value;
  bool fail;
  bool eof;
  std::string rest;
};

std::ostream& operator<<(std::ostream& os, const Extracted& e) {
  return os << "value " << e.value << (e.fail ? ", fail" : "") << (e.eof ? ", eof" : "")
            << ", rest \"" << e.rest << "\"";
}
bool operator==(const Extracted& a, const Extracted& b) {
  return a.value == b.value && a.fail == b.fail && a.eof == b.eof && a.rest == b.rest;
}

constexpr int kUntouched = 12345;  // what the value holds before the extraction

template <typename Extract>
Extracted extract(std::string_view text, Extract extractInto) {
  std::istringstream in{std::string(text)};
  int value = kUntouched;
  extractInto(in, value);
  Extracted result{value, in.fail(), in.eof(), ""};
  in.clear();
  result.rest.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return result;
}

// Every row is what libstdc++'s `in >> value` gives; with libstdc++ the
// library itself is asked too, so the table cannot drift from it.
TEST(DecimalExtractionTest, ReadsAsLibstdcxxReadsAnInt) {
  const struct {
    std::string_view text;
    Extracted expected;
  } cases[] = {
      {"", {kUntouched, true, true, ""}},
      {" \t\n ", {kUntouched, true, true, ""}},
      {"+", {0, true, true, ""}},
      {"-", {0, true, true, ""}},
      {"-x", {0, true, false, "x"}},
      {"x", {0, true, false, "x"}},
      {"5y", {5, false, false, "y"}},
      {"+7", {7, false, true, ""}},
      {"-0", {0, false, true, ""}},
      {"12 34", {12, false, false, " 34"}},
      {" \t\n 42\n", {42, false, false, "\n"}},
      {"2147483647", {INT_MAX, false, true, ""}},
      {"-2147483648", {INT_MIN, false, true, ""}},
      {"2147483648", {INT_MAX, true, true, ""}},
      {"-2147483649", {INT_MIN, true, true, ""}},
      {"99999999999999999999999", {INT_MAX, true, true, ""}},
      {"-99999999999999999999999 5", {INT_MIN, true, false, " 5"}},
      {"9223372036854775808", {INT_MAX, true, true, ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    EXPECT_EQ(extract(c.text, [](std::istream& in, int& v) { in >> decimal(v); }), c.expected);
#if defined(__GLIBCXX__)
    EXPECT_EQ(extract(c.text, [](std::istream& in, int& v) { in >> v; }), c.expected)
        << "libstdc++ itself";
#endif
  }
}

// ---- The buffer under std::cin ----

// Standard input replaced by a file for one test, and put back after.
class InputFromFile {
 public:
  explicit InputFromFile(const std::string& path)
      : saved_(dup(STDIN_FILENO)), file_(open(path.c_str(), O_RDONLY)) {
    if (saved_ < 0 || file_ < 0 || dup2(file_, STDIN_FILENO) < 0) {
      ADD_FAILURE() << "cannot read " << path << " as standard input";
    }
  }
  ~InputFromFile() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
    close(file_);
  }
  InputFromFile(const InputFromFile&) = delete;
  InputFromFile& operator=(const InputFromFile&) = delete;

 private:
  int saved_;
  int file_;
};

std::string scratchFile(std::string_view name, std::string_view content) {
  const std::string path = union_find_test::scratchDir() + "/union-find-input-test-" +
                           std::to_string(getpid()) + "-" + std::string(name);
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// A line's worth of one byte, count times over: the long numbers and words
// these tests write run to 100 MB. (The tests that use it measure memory,
// and are left out under the sanitizers.)
[[maybe_unused]] std::string repeated(char byte, std::size_t count) {
  return std::string(count, byte);
}

TEST(InputBufferTest, KeepsWhatTheLastReadHandedOver) {
  const std::string path = scratchFile("block", "12 34\n5");
  {
    const InputFromFile input(path);
    InputBuffer buffer;
    EXPECT_EQ(buffer.unread(), "");
    EXPECT_EQ(buffer.sgetc(), '1');
    EXPECT_EQ(buffer.lastRead(), "12 34\n5");
    EXPECT_FALSE(buffer.lastLineEnded());
    buffer.sbumpc();
    EXPECT_EQ(buffer.unread(), "2 34\n5");
    EXPECT_EQ(buffer.error(), 0);
  }
  std::remove(path.c_str());
}

// A terminal reports the end once per Ctrl-D; a second read would wait for
// a line nobody means to type. So the end stays the end, even where more
// could be read.
TEST(InputBufferTest, TheEndStaysTheEnd) {
  const std::string path = scratchFile("end", "7\n");
  {
    const InputFromFile input(path);
    InputBuffer buffer;
    EXPECT_EQ(buffer.sbumpc(), '7');
    EXPECT_EQ(buffer.sbumpc(), '\n');
    EXPECT_TRUE(buffer.lastLineEnded());
    EXPECT_EQ(buffer.sgetc(), EOF);
    std::ofstream(path, std::ios::app) << "8\n";
    EXPECT_EQ(buffer.sgetc(), EOF);
    EXPECT_EQ(buffer.lastRead(), "");
    EXPECT_EQ(buffer.error(), 0);
  }
  std::remove(path.c_str());
}

TEST(InputBufferTest, AFailedReadKeepsItsErrno) {
  const InputFromFile input("/");  // a directory opens, but read(2) fails on it
  InputBuffer buffer;
  EXPECT_EQ(buffer.sgetc(), EOF);
  EXPECT_EQ(buffer.error(), EISDIR);
  EXPECT_EQ(buffer.sgetc(), EOF);
  EXPECT_EQ(buffer.error(), EISDIR);
}

// ---- What a long number costs ----

// Runs the program with a file as standard input and its output discarded;
// returns its exit status and its peak resident memory in KiB.
struct Peak {
  int status = -1;
  long kib = 0;
};

[[maybe_unused]] Peak runOn(const std::string& inputPath, std::vector<std::string> args = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inputPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (args.empty()) {
    args = {UNION_FIND_PROGRAM};
  }
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  pid_t pid = -1;
  Peak peak;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
      peak = {WEXITSTATUS(status), usage.ru_maxrss};
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return peak;
}

// A count of 50 MB of digits is refused as out of range after it has been
// read whole, in as much memory as a count of eleven digits: nothing of the
// number is kept (libc++'s own extraction would keep all of it).
TEST(InputMemoryTest, AFiftyMegabyteNumberIsReadInNoMoreMemoryThanAShortOne) {
#ifdef UNION_FIND_SANITIZE
  GTEST_SKIP() << "AddressSanitizer's own memory hides the program's";
#else
  const std::string shortPath = scratchFile("short", "99999999999\n");
  const std::string longPath = scratchFile("long", repeated('9', 50'000'000) + "\n");
  const Peak shortNumber = runOn(shortPath);
  const Peak longNumber = runOn(longPath);
  std::remove(shortPath.c_str());
  std::remove(longPath.c_str());
  EXPECT_EQ(shortNumber.status, 1);
  EXPECT_EQ(longNumber.status, 1);
  EXPECT_LE(longNumber.kib, shortNumber.kib + 1024)
      << "peak of " << longNumber.kib << " KiB against " << shortNumber.kib << " KiB";
#endif
}

// The explorer keeps of a word only what a message or a number needs: a
// word of 100 MB, as a command, a node or the count, costs no more memory
// than a short one.
TEST(InputMemoryTest, AHundredMegabyteWordCostsTheExplorerNoMoreThanAShortOne) {
#ifdef UNION_FIND_SANITIZE
  GTEST_SKIP() << "AddressSanitizer's own memory hides the program's";
#else
  const struct {
    const char* what;
    std::string prefix;
    char filler;
    std::string suffix;
    int status;
  } cases[] = {
      {"a command", "3\n", 'a', "\n0 1\n", 2},
      {"a node", "3\n", '9', " 0\n0 1\n", 2},
      {"the count", "", '9', "\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shortPath =
        scratchFile("short", c.prefix + repeated(c.filler, 20) + c.suffix);
    const std::string longPath =
        scratchFile("long", c.prefix + repeated(c.filler, 100'000'000) + c.suffix);
    const Peak shortWord = runOn(shortPath, {UNION_FIND_EXPLORER, "--quiet"});
    const Peak longWord = runOn(longPath, {UNION_FIND_EXPLORER, "--quiet"});
    std::remove(shortPath.c_str());
    std::remove(longPath.c_str());
    EXPECT_EQ(shortWord.status, c.status);
    EXPECT_EQ(longWord.status, c.status);
    EXPECT_LE(longWord.kib, shortWord.kib + 1024)
        << "peak of " << longWord.kib << " KiB against " << shortWord.kib << " KiB";
  }
#endif
}

}  // namespace
