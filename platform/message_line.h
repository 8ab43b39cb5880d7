// One message on standard error, for both programs: the program's name, a
// colon, the parts, and a line end, written whole, in one write. Two
// programs that share standard error, or keys echoed at a terminal while a
// message is written, cannot then land in the middle of its line.
#pragma once

#include <ostream>
#include <streambuf>
#include <string_view>

// A message's line as it is put together, in a buffer of its own that
// needs no allocation (a message may say that memory ran out): handed to
// the stream whole when it ends, or in pieces should it not fit.
class MessageLine : public std::streambuf {
 public:
  explicit MessageLine(std::ostream& err) : err_(err) { setp(bytes_, bytes_ + sizeof bytes_); }
  // Hands over what is held.
  void end() {
    err_.write(pbase(), pptr() - pbase());
    setp(bytes_, bytes_ + sizeof bytes_);
  }

 protected:
  int_type overflow(int_type c) override {
    end();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      sputc(traits_type::to_char_type(c));
    }
    return traits_type::not_eof(c);
  }

 private:
  std::ostream& err_;
  char bytes_[512];
};

// What both programs say, after their name, once standard output is lost.
inline constexpr std::string_view kCannotWrite = "cannot write to standard output";

// Writes "program: " and the parts as one line on err, whole.
template <typename... Parts>
void writeMessage(std::ostream& err, std::string_view program, const Parts&... parts) {
  MessageLine buffer(err);
  std::ostream line(&buffer);
  line << program << ": ";
  (line << ... << parts);
  line << '\n';
  buffer.end();
  err.flush();
}
