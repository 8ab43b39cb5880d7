#include "program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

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
  const char* const program = options.traced ? UNION_FIND_TRACED_PROGRAM : UNION_FIND_PROGRAM;
  const std::string procs = options.cgroup.empty() ? "" : options.cgroup + "/cgroup.procs";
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
    dup2(out, 1);
    dup2(err, 2);
    if (options.addressSpaceLimit) {
      const rlimit limit{*options.addressSpaceLimit, *options.addressSpaceLimit};
      setrlimit(RLIMIT_AS, &limit);
    }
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
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

int decodeStatus(int status) {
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

}  // namespace

Result run(std::string_view input, const Options& options) {
  // A program that dies early must not kill the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  Pipe in = makePipe();
  Pipe out = makePipe();
  Pipe err = makePipe();
  int outTarget = out.write;
  if (options.outputToDevFull) {
    outTarget = open("/dev/full", O_WRONLY | O_CLOEXEC);
  } else if (options.outputFileLimit) {
    // An unnamed file, read back once the program has ended.
    outTarget = open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  }
  if (outTarget < 0) {
    fail("open the program's standard output");
  }
  const pid_t pid = spawn(options.closeInput ? -1 : in.read, outTarget, err.write, options);
  close(in.read);
  close(out.write);
  close(err.write);
  if (outTarget != out.write && !options.outputFileLimit) {
    close(outTarget);
  }
  if (options.outputUnread) {
    close(out.read);
    out.read = -1;
  }
  if (options.closeInput) {
    close(in.write);
    in.write = -1;
  } else {
    fcntl(in.write, F_SETFL, O_NONBLOCK);
  }

  // Feed the input and collect both outputs together, so that neither side
  // can block the other however much either writes.
  Result result;
  std::size_t fed = 0;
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
          close(in.write);
          in.write = -1;
        }
      } else if (p.fd == out.read && !drain(out.read, result.out)) {
        close(out.read);
        out.read = -1;
      } else if (p.fd == err.read && !drain(err.read, result.err)) {
        close(err.read);
        err.read = -1;
      }
    }
  }
  for (const int fd : {in.write, out.read, err.read}) {
    if (fd >= 0) {
      close(fd);
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = decodeStatus(status);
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

Session::~Session() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    finish(1s);
  }
}

std::optional<std::string> Session::readUntil(std::string_view text,
                                              std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (const auto found = pending_.find(text); found != std::string::npos) {
      std::string shown = pending_.substr(0, found + text.size());
      pending_.erase(0, found + text.size());
      return shown;
    }
    pollfd p{output_, POLLIN, 0};
    if (output_ < 0 || poll(&p, 1, remainingMs(deadline)) <= 0 || !drain(output_, pending_)) {
      return std::nullopt;
    }
  }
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
  const auto deadline = Clock::now() + timeout;
  while (output_ >= 0) {
    pollfd p{output_, POLLIN, 0};
    if (poll(&p, 1, remainingMs(deadline)) <= 0) {
      kill(pid_, SIGKILL);
    }
    if (!drain(output_, pending_)) {
      close(output_);
      output_ = -1;
    }
  }
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return decodeStatus(status);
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
