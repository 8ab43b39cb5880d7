// Collects what in-process code writes to standard output, for the suites
// that include the class and drive the structure directly.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace union_find_test {

// Standard output goes to a string while an instance lives.
class CapturedOutput {
 public:
  CapturedOutput() : saved_(std::cout.rdbuf(text_.rdbuf())) {}
  ~CapturedOutput() { std::cout.rdbuf(saved_); }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  // Returns what was written since the last call.
  std::string take() {
    std::string written = text_.str();
    text_.str("");
    return written;
  }

 private:
  std::ostringstream text_;
  std::streambuf* saved_;
};

}  // namespace union_find_test
