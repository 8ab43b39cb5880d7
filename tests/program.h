// Runs the built union-find program as a real process, the way a user or a
// script meets it: bytes in on standard input, bytes out on standard output
// and standard error, and an exit status.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace union_find_test {

using namespace std::chrono_literals;

// How a finished run ended.
struct Result {
  std::string out;        // everything written to standard output
  std::string err;        // everything written to standard error
  int status = -1;        // exit status, or 128 + signal number for a killed process
  bool timedOut = false;  // killed because it did not finish in time
};

// How to start the program, beyond its standard input.
struct Options {
  bool traced = false;                             // run the tracing build of the program
  bool closeInput = false;                         // start with standard input closed, not a pipe
  bool outputToDevFull = false;                    // send standard output to /dev/full
  bool outputUnread = false;                       // close the reading end of standard output
  std::optional<std::size_t> addressSpaceLimit{};  // bytes, as `ulimit -v` sets
  // Send standard output to a regular file that may grow to this many bytes
  // (as `ulimit -f` sets, with SIGXFSZ ignored so that a write past it fails).
  std::optional<std::size_t> outputFileLimit{};
  std::string cgroup{};  // a cgroup directory to start the program in, if not empty
  std::chrono::milliseconds timeout = 20s;
};

// Runs the program to its end on the given standard input.
Result run(std::string_view input, const Options& options = {});

// A running program whose standard input and output the caller drives
// step by step, to see what it shows before it waits for an answer.
class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Waits until standard output has shown `text` (beyond what earlier calls
  // consumed) and returns everything up to and including it; returns nothing
  // if the text does not arrive within the timeout.
  std::optional<std::string> readUntil(std::string_view text,
                                       std::chrono::milliseconds timeout = 5s);
  void write(std::string_view answer);
  // Closes standard input, drains the output and returns the exit status.
  int finish(std::chrono::milliseconds timeout = 5s);

 private:
  pid_t pid_ = -1;
  int input_ = -1;       // our end of the program's standard input
  int output_ = -1;      // our end of the program's standard output
  std::string pending_;  // output read but not yet returned
};

// One row of a dialogue table: what the user types, and all that the
// program must answer to it.
struct DialogueCase {
  const char* name;
  std::string_view input;
  std::string_view transcript;  // standard output, exactly
  std::string_view err;         // standard error, exactly
  int status;
};

// Names a case in the test list and in failure messages.
void PrintTo(const DialogueCase& c, std::ostream* os);

// Runs the program on a case's input and checks its outputs and status.
void checkDialogue(const DialogueCase& c, const Options& options = {});

// Compares two transcripts and, when they differ, names the first line that
// differs with both versions of it.
::testing::AssertionResult sameTranscript(std::string_view expected, std::string_view actual);

}  // namespace union_find_test
