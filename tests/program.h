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
#include <vector>

namespace union_find_test {

using namespace std::chrono_literals;

// How a finished run ended.
struct Result {
  std::string out;        // everything written to standard output
  std::string err;        // everything written to standard error
  std::string screen;     // at a terminal of input alone: what its screen showed
  int status = -1;        // exit status, or 128 + signal number for a killed process
  bool timedOut = false;  // killed because it did not finish in time
  // With Options::errorInWrites: standard error as the program wrote it,
  // one element a write.
  std::vector<std::string> errWrites;
};

// How to start the program, beyond its standard input.
struct Options {
  bool traced = false;                     // run the tracing build of the program
  bool explorer = false;                   // run union-find-explore instead
  std::string executable{};                // or run this program (a path), if not empty
  std::vector<std::string> arguments{};    // given to the program after its name
  std::vector<std::string> environment{};  // "NAME=value" sets a variable, "NAME" removes it
  bool closeInput = false;                 // start with standard input closed, not a pipe
  bool closeOutput = false;                // start with standard output closed, not a pipe
  bool closeError = false;                 // start with standard error closed, not a pipe
  std::string inputPath{};                 // open this as standard input, not a pipe
  bool outputToDevFull = false;            // send standard output to /dev/full (a Terminal's too,
                                           // unless it shows everything)
  bool outputUnread = false;               // close the reading end of standard output
  bool outputDiscarded = false;            // send standard output to /dev/null
  std::string outputPath{};                // or to this file, emptied first, as `>` does
  // Soft limits in bytes, as `ulimit -v`, `ulimit -d` and `ulimit -s` set
  // them; the hard limits stay unlimited.
  std::optional<std::size_t> addressSpaceLimit{};
  std::optional<std::size_t> dataSizeLimit{};
  std::optional<std::size_t> stackLimit{};
  // Send standard output to a regular file that may grow to this many bytes
  // (as `ulimit -f` sets, with SIGXFSZ ignored so that a write past it fails).
  std::optional<std::size_t> outputFileLimit{};
  std::string cgroup{};   // a cgroup directory to start the program in, if not empty
  std::string preload{};  // a shared library to preload into the program, if not empty
  // Keep standard input open once the input is written, as a person who has
  // not answered yet: the program must not need its end to stop.
  bool inputLeftOpen = false;
  // Standard input is a pipe in non-blocking mode that holds the input and
  // stays open: a read beyond the input fails with EAGAIN.
  bool nonBlockingInput = false;
  // Standard error is a socket that keeps each write apart, as a record of
  // its own (Result::errWrites), rather than a pipe.
  bool errorInWrites = false;
  std::chrono::milliseconds timeout = 20s;
};

// Runs the program to its end on the given standard input.
Result run(std::string_view input, const Options& options = {});

// A running program whose standard input and output the caller drives
// step by step, to see what it shows before it waits for an answer.
class Session {
 public:
  Session();
  // Started as options say, with standard input the file options.inputPath
  // (nothing is written to it then) and standard error a pipe of its own,
  // whose text finish() leaves in error().
  explicit Session(const Options& options);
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
  // Everything written to standard output that no readUntil returned, once
  // finished.
  const std::string& rest() const { return pending_; }
  // Standard error, once finished, where it was a pipe of its own.
  const std::string& error() const { return errorText_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;       // our end of the program's standard input
  int output_ = -1;      // our end of the program's standard output
  int error_ = -1;       // our end of its standard error, when it is a pipe of its own
  std::string pending_;  // output read but not yet returned
  std::string errorText_;
};

// A running program whose standard input is a pseudo-terminal, as when a
// person types at it. What is read back from the terminal is what its
// screen shows: the echo of what was typed, and whatever the program writes
// there, every line end as "\r\n".
class Terminal {
 public:
  // Which of the program's other streams are the terminal too; the others
  // are pipes, read apart.
  enum class Shows {
    everything,  // standard output and standard error
    errors,      // standard error; standard output is a pipe, as a file is
    nothing,     // neither: both are pipes
    // standard error; standard output is a second terminal, read apart,
    // where nothing is typed
    errorsOutputOnASecondTerminal,
  };
  explicit Terminal(Shows shows, const Options& options = {});
  // A whole terminal, or one of input alone.
  explicit Terminal(bool whole, const Options& options = {})
      : Terminal(whole ? Shows::everything : Shows::nothing, options) {}
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Waits until standard output (the screen, on a whole terminal; the
  // second terminal's, where it has one) has shown
  // `text` beyond what earlier calls consumed, and returns everything up to
  // and including it.
  std::optional<std::string> readUntil(std::string_view text,
                                       std::chrono::milliseconds timeout = 5s);
  void type(std::string_view keys);
  // Why this machine cannot show whether the program waits for input (it
  // reads /proc/PID/syscall and /proc/PID/io), or nothing when it can. A test that needs
  // waitUntilReading skips with this reason.
  std::optional<std::string> whyReadingCannotBeSeen() const;
  // Waits until the program has taken everything typed so far and is
  // blocked reading its standard input; false if it is not within the
  // timeout.
  bool waitUntilReading(std::chrono::milliseconds timeout = 5s);
  // Closes the terminal's other side, as when a terminal window is closed.
  void hangUp();
  // Waits for the program to end; returns the rest of its output and error,
  // and, on a terminal that is not the whole, what its screen showed.
  Result finish(std::chrono::milliseconds timeout = 5s);

 private:
  pid_t pid_ = -1;
  int terminal_ = -1;  // the terminal's other side, where keys are typed
  std::string name_;   // the terminal's device, the program's side
  int output_ = -1;    // where the program's output is read: the terminal, or a pipe
  int error_ = -1;     // the pipe of standard error, if it is one
  std::string pending_;
  long readsBeforeKeys_ = -1;  // read calls the program had completed when keys were last typed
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
