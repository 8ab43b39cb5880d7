#include "program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "scratch_dir.h"

namespace union_find_test {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

struct Pipe {
  int read = -1;
  int write = -1;
};

Pipe makePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    fail("pipe2");
  }
  return {fds[0], fds[1]};
}

// Starts the program with the given descriptors as its standard streams
// (-1 for a closed one) and the limits that options ask for. Only
// async-signal-safe calls happen in the child.
pid_t spawn(int in, int out, int err, const Options& options) {
  // The arguments and the environment are made before the fork: the child
  // may not allocate.
  const char* const program = !options.executable.empty() ? options.executable.c_str()
                              : options.explorer          ? UNION_FIND_EXPLORER
                              : options.traced            ? UNION_FIND_TRACED_PROGRAM
                                                          : UNION_FIND_PROGRAM;
  std::vector<std::string> words{program};
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  const std::string procs = options.cgroup.empty() ? "" : options.cgroup + "/cgroup.procs";
  std::vector<std::string> variables;
  const auto nameOf = [](std::string_view variable) {
    return variable.substr(0, variable.find('='));
  };
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view name = nameOf(*variable);
    const bool replaced =
        std::any_of(options.environment.begin(), options.environment.end(),
                    [&](const std::string& change) { return nameOf(change) == name; });
    if (!replaced) {
      variables.emplace_back(*variable);
    }
  }
  for (const std::string& change : options.environment) {
    if (change.find('=') != std::string::npos) {
      variables.push_back(change);
    }
  }
  if (!options.preload.empty()) {
    variables.push_back("LD_PRELOAD=" + options.preload);
  }
  std::vector<char*> environment;
  for (std::string& variable : variables) {
    environment.push_back(variable.data());
  }
  environment.push_back(nullptr);
  const auto softLimit = [](int resource, const std::optional<std::size_t>& bytes) {
    if (bytes) {
      const rlimit limit{*bytes, RLIM_INFINITY};
      setrlimit(resource, &limit);
    }
  };
  const pid_t pid = fork();
  if (pid < 0) {
    fail("fork");
  }
  if (pid == 0) {
    // dup2 clears close-on-exec on the copies; a closed stream stays closed.
    if (in < 0) {
      close(0);
    } else {
      dup2(in, 0);
    }
    if (out < 0) {
      close(1);
    } else {
      dup2(out, 1);
    }
    if (err < 0) {
      close(2);
    } else {
      dup2(err, 2);
    }
    softLimit(RLIMIT_AS, options.addressSpaceLimit);
    softLimit(RLIMIT_DATA, options.dataSizeLimit);
    softLimit(RLIMIT_STACK, options.stackLimit);
    if (options.outputFileLimit) {
      const rlimit limit{*options.outputFileLimit, *options.outputFileLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
      signal(SIGXFSZ, SIG_IGN);
    }
    if (!procs.empty()) {
      // Writing 0 moves the writer itself into the cgroup.
      const int fd = open(procs.c_str(), O_WRONLY);
      if (fd < 0 || ::write(fd, "0", 1) != 1) {
        _exit(126);
      }
      close(fd);
    }
    signal(SIGPIPE, SIG_DFL);
    execve(program, argv.data(), environment.data());
    _exit(127);
  }
  return pid;
}

// Waits for the child to end; returns its exit status, or 128 + the number
// of the signal that killed it.
int reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status);
  }
  return 128 + WTERMSIG(status);
}

// Reads what is there on fd into text; false at end of file.
bool drain(int fd, std::string& text) {
  char chunk[1 << 16];
  const ssize_t n = ::read(fd, chunk, sizeof chunk);
  if (n > 0) {
    text.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
    return true;
  }
  return false;
}

int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads fd into text until its end, killing the child if that has not come
// by the deadline; false if it had to be killed.
bool drainToEnd(int fd, std::string& text, pid_t pid, Clock::time_point deadline) {
  bool inTime = true;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (inTime && poll(&p, 1, remainingMs(deadline)) <= 0) {
      inTime = false;
      kill(pid, SIGKILL);
    }
    if (!drain(fd, text)) {
      return inTime;
    }
  }
}

// Reads fd into pending until it holds `text`, and returns everything up to
// and including it, leaving the rest pending; nothing if the text does not
// arrive within the timeout.
std::optional<std::string> readUntilShown(int fd, std::string& pending, std::string_view text,
                                          std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (const auto found = pending.find(text); found != std::string::npos) {
      std::string shown = pending.substr(0, found + text.size());
      pending.erase(0, found + text.size());
      return shown;
    }
    pollfd p{fd, POLLIN, 0};
    if (fd < 0 || poll(&p, 1, remainingMs(deadline)) <= 0 || !drain(fd, pending)) {
      return std::nullopt;
    }
  }
}

}  // namespace

Result run(std::string_view input, const Options& options) {
  // A program that dies early must not kill the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  Pipe in = makePipe();
  Pipe out = makePipe();
  Pipe err;
  if (options.errorInWrites) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) {
      fail("socketpair");
    }
    err = {fds[0], fds[1]};
  } else {
    err = makePipe();
  }
  int outTarget = out.write;
  if (options.closeOutput) {
    outTarget = -1;
  } else if (options.outputToDevFull || options.outputDiscarded) {
    outTarget = open(options.outputDiscarded ? "/dev/null" : "/dev/full", O_WRONLY | O_CLOEXEC);
  } else if (!options.outputPath.empty()) {
    outTarget = open(options.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  } else if (options.outputFileLimit) {
    // An unnamed file, read back once the program has ended.
    outTarget = open(scratchDir().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  }
  if (outTarget < 0 && !options.closeOutput) {
    fail("open the program's standard output");
  }
  if (options.nonBlockingInput) {
    // All of the input is there before the program starts; what it reads
    // past it fails at once.
    if (::write(in.write, input.data(), input.size()) != static_cast<ssize_t>(input.size()) ||
        fcntl(in.read, F_SETFL, O_NONBLOCK) != 0) {
      fail("prepare the non-blocking input");
    }
  }
  int inSource = options.closeInput ? -1 : in.read;
  if (!options.inputPath.empty()) {
    inSource = open(options.inputPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (inSource < 0) {
      fail("open the program's standard input");
    }
  }
  const pid_t pid = spawn(inSource, outTarget, options.closeError ? -1 : err.write, options);
  if (inSource != in.read && inSource >= 0) {
    close(inSource);
  }
  close(in.read);
  close(out.write);
  close(err.write);
  if (outTarget != out.write && outTarget >= 0 && !options.outputFileLimit) {
    close(outTarget);
  }
  if (options.outputUnread) {
    close(out.read);
    out.read = -1;
  }
  if (options.closeInput || !options.inputPath.empty()) {
    close(in.write);
    in.write = -1;
  } else {
    fcntl(in.write, F_SETFL, O_NONBLOCK);
  }

  // Feed the input and collect both outputs together, so that neither side
  // can block the other however much either writes.
  Result result;
  std::size_t fed = options.nonBlockingInput ? input.size() : 0;
  // Our end of the program's input once the input is written: closed, or
  // kept open until the program ends.
  int inputKept = -1;
  if (in.write >= 0 && (options.inputLeftOpen || options.nonBlockingInput) && fed == input.size()) {
    inputKept = in.write;
    in.write = -1;
  }
  if (in.write >= 0 && input.empty()) {
    close(in.write);
    in.write = -1;
  }
  const auto deadline = Clock::now() + options.timeout;
  while (out.read >= 0 || err.read >= 0) {
    std::vector<pollfd> fds;
    if (in.write >= 0) fds.push_back({in.write, POLLOUT, 0});
    if (out.read >= 0) fds.push_back({out.read, POLLIN, 0});
    if (err.read >= 0) fds.push_back({err.read, POLLIN, 0});
    const int ready = poll(fds.data(), fds.size(), remainingMs(deadline));
    if (ready == 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    for (const pollfd& p : fds) {
      if (p.revents == 0) {
        continue;
      }
      if (p.fd == in.write) {
        const ssize_t n = ::write(in.write, input.data() + fed, input.size() - fed);
        if (n > 0) {
          fed += static_cast<std::size_t>(n);
        }
        if (fed == input.size() || (n < 0 && errno == EPIPE)) {
          if (fed == input.size() && options.inputLeftOpen) {
            inputKept = in.write;
          } else {
            close(in.write);
          }
          in.write = -1;
        }
      } else if (p.fd == out.read && !drain(out.read, result.out)) {
        close(out.read);
        out.read = -1;
      } else if (p.fd == err.read) {
        // A read of the socket takes one record: one write of the program.
        const std::size_t before = result.err.size();
        if (!drain(err.read, result.err)) {
          close(err.read);
          err.read = -1;
        } else if (options.errorInWrites && result.err.size() > before) {
          result.errWrites.push_back(result.err.substr(before));
        }
      }
    }
  }
  for (const int fd : {in.write, inputKept, out.read, err.read}) {
    if (fd >= 0) {
      close(fd);
    }
  }
  result.status = reap(pid);
  if (options.outputFileLimit) {
    lseek(outTarget, 0, SEEK_SET);
    while (drain(outTarget, result.out)) {
    }
    close(outTarget);
  }
  return result;
}

Session::Session() {
  signal(SIGPIPE, SIG_IGN);
  Pipe in = makePipe();
  Pipe out = makePipe();
  // Standard error goes where the test's own goes: a session checks what the
  // user sees on the dialogue's own stream.
  pid_ = spawn(in.read, out.write, 2, Options{});
  close(in.read);
  close(out.write);
  input_ = in.write;
  output_ = out.read;
}

Session::Session(const Options& options) {
  signal(SIGPIPE, SIG_IGN);
  Pipe out = makePipe();
  Pipe err = makePipe();
  const int in = open(options.inputPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    fail("open the program's standard input");
  }
  pid_ = spawn(in, out.write, err.write, options);
  close(in);
  close(out.write);
  close(err.write);
  output_ = out.read;
  error_ = err.read;
}

Session::~Session() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    finish(1s);
  }
}

std::optional<std::string> Session::readUntil(std::string_view text,
                                              std::chrono::milliseconds timeout) {
  return readUntilShown(output_, pending_, text, timeout);
}

void Session::write(std::string_view answer) {
  if (::write(input_, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) {
    fail("write to the program");
  }
}

int Session::finish(std::chrono::milliseconds timeout) {
  if (input_ >= 0) {
    close(input_);
    input_ = -1;
  }
  drainToEnd(output_, pending_, pid_, Clock::now() + timeout);
  close(output_);
  output_ = -1;
  if (error_ >= 0) {
    // What the program said of itself is a few lines: the pipe held them.
    char chunk[4096];
    for (ssize_t count = 0; (count = ::read(error_, chunk, sizeof chunk)) > 0;) {
      errorText_.append(chunk, static_cast<std::size_t>(count));
    }
    close(error_);
    error_ = -1;
  }
  const int status = reap(pid_);
  pid_ = -1;
  return status;
}

namespace {

// A new pseudo-terminal, both its sides open. O_NOCTTY: it is not the program's
// controlling terminal, so a hang-up reaches it as a failed read, not as
// SIGHUP.
struct TerminalSides {
  int ours = -1;      // where keys are typed and the screen is read
  int programs = -1;  // the device, as the program has it
};

TerminalSides openTerminal(std::string* name) {
  const int ours = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (ours < 0 || grantpt(ours) != 0 || unlockpt(ours) != 0) {
    fail("posix_openpt");
  }
  *name = ptsname(ours);
  const int programs = open(name->c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (programs < 0) {
    fail("open the pseudo-terminal");
  }
  return {ours, programs};
}

}  // namespace

Terminal::Terminal(Shows shows, const Options& options) {
  signal(SIGPIPE, SIG_IGN);
  const TerminalSides terminal = openTerminal(&name_);
  terminal_ = terminal.ours;
  const int screen = terminal.programs;
  Pipe out{};
  if (shows == Shows::everything) {
    output_ = terminal_;
  } else if (shows == Shows::errorsOutputOnASecondTerminal) {
    std::string name;
    const TerminalSides second = openTerminal(&name);
    output_ = second.ours;
    out.write = second.programs;
  } else if (options.outputToDevFull) {
    // Nothing is read from it: output_ stays -1.
    out.write = open("/dev/full", O_WRONLY | O_CLOEXEC);
  } else {
    out = makePipe();
    output_ = out.read;
  }
  Pipe err{};
  if (shows == Shows::nothing) {
    err = makePipe();
    error_ = err.read;
  }
  pid_ = spawn(screen, output_ == terminal_ ? screen : out.write, error_ < 0 ? screen : err.write,
               options);
  for (const int fd : {screen, out.write, err.write}) {
    if (fd >= 0) {
      close(fd);
    }
  }
}

Terminal::~Terminal() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    finish(1s);
  }
  hangUp();
}

std::optional<std::string> Terminal::readUntil(std::string_view text,
                                               std::chrono::milliseconds timeout) {
  return readUntilShown(output_, pending_, text, timeout);
}

namespace {

// The text of a small file under /proc, or nothing (with errno) if it
// cannot be read.
std::optional<std::string> procFile(const std::string& path) {
  std::string text(512, '\0');
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const ssize_t n = fd < 0 ? -1 : ::read(fd, text.data(), text.size());
  const int error = errno;
  if (fd >= 0) {
    close(fd);
  }
  if (n <= 0) {
    errno = n == 0 ? ENODATA : error;
    return std::nullopt;
  }
  text.resize(static_cast<std::size_t>(n));
  return text;
}

// How many read calls the process has completed, from /proc/PID/io; -1 if
// that cannot be read.
long readsDone(pid_t pid) {
  const auto io = procFile("/proc/" + std::to_string(pid) + "/io");
  const std::string_view field = "syscr: ";
  const auto at = io ? io->find(field) : std::string::npos;
  return at == std::string::npos ? -1 : std::strtol(io->c_str() + at + field.size(), nullptr, 10);
}

}  // namespace

std::optional<std::string> Terminal::whyReadingCannotBeSeen() const {
  for (const char* const file : {"syscall", "io"}) {
    const std::string path = "/proc/" + std::to_string(pid_) + "/" + file;
    if (!procFile(path)) {
      return "cannot read " + path +
             ", which shows whether the program waits for input: " + std::strerror(errno);
    }
  }
  return std::nullopt;
}

void Terminal::type(std::string_view keys) {
  if (keys.empty()) {
    return;
  }
  // The read that takes these keys is one more than those done so far.
  readsBeforeKeys_ = readsDone(pid_);
  if (readsBeforeKeys_ < 0) {
    fail("read /proc/PID/io before typing");
  }
  if (::write(terminal_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    fail("type at the terminal");
  }
}

bool Terminal::waitUntilReading(std::chrono::milliseconds timeout) {
  // /proc/PID/syscall names the call a blocked process is in, and its
  // arguments: read(2) from descriptor 0. Blocked there after one more read
  // has completed since the last keys were typed, the program has taken
  // them and waits for more.
  const std::string path = "/proc/" + std::to_string(pid_) + "/syscall";
  const std::string reading = std::to_string(SYS_read) + " 0x0 ";
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    // The count first: a read still blocked when the call is looked at may
    // complete just after, so a count taken after it would let the keys'
    // read pass for the next one.
    const long reads = readsDone(pid_);
    const auto call = procFile(path);
    if (reads > readsBeforeKeys_ && call && call->starts_with(reading)) {
      return true;
    }
    usleep(1000);
  }
  return false;
}

void Terminal::hangUp() {
  if (terminal_ >= 0) {
    close(terminal_);
    if (output_ == terminal_) {
      output_ = -1;
    }
    terminal_ = -1;
  }
}

Result Terminal::finish(std::chrono::milliseconds timeout) {
  Result result;
  const auto deadline = Clock::now() + timeout;
  // A terminal reads as failed (EIO) once the program has closed its side.
  const int screen = output_ == terminal_ ? -1 : terminal_;
  for (int* const fd : {&output_, &error_}) {
    if (*fd >= 0) {
      result.timedOut |= !drainToEnd(*fd, fd == &error_ ? result.err : pending_, pid_, deadline);
      if (*fd != terminal_) {
        close(*fd);
      }
      *fd = -1;
    }
  }
  if (screen >= 0) {
    result.timedOut |= !drainToEnd(screen, result.screen, pid_, deadline);
  }
  result.out = std::move(pending_);
  pending_.clear();
  result.status = reap(pid_);
  pid_ = -1;
  return result;
}

void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }

void checkDialogue(const DialogueCase& c, const Options& options) {
  const Result result = run(c.input, options);
  ASSERT_FALSE(result.timedOut);
  EXPECT_TRUE(sameTranscript(c.transcript, result.out)) << "standard output";
  EXPECT_TRUE(sameTranscript(c.err, result.err)) << "standard error";
  EXPECT_EQ(result.status, c.status);
}

::testing::AssertionResult sameTranscript(std::string_view expected, std::string_view actual) {
  if (expected == actual) {
    return ::testing::AssertionSuccess();
  }
  std::size_t line = 1;
  std::size_t start = 0;
  for (std::size_t i = 0; i < expected.size() && i < actual.size() && expected[i] == actual[i];
       ++i) {
    if (expected[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  const auto lineAt = [start](std::string_view text) {
    if (start >= text.size()) {
      return std::string("(end of output)");
    }
    const auto end = text.find('\n', start);
    return '"' +
           std::string(text.substr(start, end == std::string_view::npos ? end : end - start)) +
           (end == std::string_view::npos ? "\" (no line end)" : "\"");
  };
  return ::testing::AssertionFailure()
         << "transcripts differ at line " << line << "\n  expected: " << lineAt(expected)
         << "\n  got:      " << lineAt(actual);
}

}  // namespace union_find_test
