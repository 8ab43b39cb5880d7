// The terminal's screen. See screen.h.

#include "screen.h"

namespace union_find_explore {

Screen::Screen(std::ostream& out, std::ostream& err, const Surroundings& surroundings)
    : out_(out), err_(err), terminal_(surroundings.inputIsTerminal), where_(surroundings.screen) {}

bool Screen::outputLost() {
  if (out_.good()) {
    return false;
  }
  if (!lostOutput_) {
    lostOutput_ = true;
    writeMessage(err_, kCannotWrite);
  }
  return true;
}

bool Screen::write(std::string& text) {
  endTypedLine();
  out_ << text;
  text.clear();
  return !outputLost();
}

bool Screen::prompt(std::string_view text) {
  if (terminal_) {
    endTypedLine();
    out_ << text;
    out_.flush();
    if (outputLost()) {
      return false;
    }
    midLine_ = where_ == Surroundings::Screen::output;
  }
  return true;
}

// On the screen alone, never into a file or a pipe: through standard
// output if it is the terminal, else standard error if that is.
void Screen::endTypedLine() {
  if (!midLine_ || !terminal_) {
    return;
  }
  midLine_ = false;
  if (where_ == Surroundings::Screen::output) {
    out_ << '\n';
  } else if (where_ == Surroundings::Screen::errors) {
    err_ << '\n' << std::flush;
  }
}

}  // namespace union_find_explore
