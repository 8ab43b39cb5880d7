// The terminal's screen, as the session writes to it: what it draws on
// standard output, its messages on standard error, and, at a terminal,
// where the cursor stands, so that what follows a prompt, or keys that
// Ctrl-D handed over, starts on a line of its own.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "explore_message.h"
#include "explorer.h"

namespace union_find_explore {

class Screen {
 public:
  Screen(std::ostream& out, std::ostream& err, const Surroundings& surroundings);

  // Says what went wrong, on a line of its own.
  template <typename... Parts>
  void complain(const Parts&... parts);
  // A line that is refused: the exploration goes on, and rejected() says so.
  template <typename... Parts>
  void reject(const Parts&... parts);
  // Whether some line was refused.
  bool rejected() const { return rejected_; }
  // Counts a line refused in other words (a count asked for again).
  void noteRejected() { rejected_ = true; }

  // Writes what a step drew and empties it; false, with the message given,
  // when output has been lost.
  bool write(std::string& text);
  // At a terminal, shows the prompt; false, with the message given, when
  // output has been lost.
  bool prompt(std::string_view text);
  // Whether output has been lost; the first time, says so.
  bool outputLost();
  void flush() { out_.flush(); }

  // Keys were handed over: by Ctrl-D (cut), the cursor stands after them.
  void keysHandedOver(bool cut) { midLine_ = cut; }
  // Where the cursor stands in the middle of a line, starts a new one.
  void endTypedLine();

 private:
  std::ostream& out_;
  std::ostream& err_;
  bool terminal_;               // the input is a terminal: prompts, and the cursor to mind
  Surroundings::Screen where_;  // where the terminal's line ends go
  bool midLine_ = false;        // the cursor stands after a prompt or Ctrl-D
  bool lostOutput_ = false;     // output could not be written, and that was said
  bool rejected_ = false;       // some line was refused
};

template <typename... Parts>
void Screen::complain(const Parts&... parts) {
  endTypedLine();
  out_.flush();
  writeMessage(err_, parts...);
}

template <typename... Parts>
void Screen::reject(const Parts&... parts) {
  rejected_ = true;
  complain(parts...);
}

}  // namespace union_find_explore
