// The session: the exploration a learner conducts. It reads the count and
// then the input's lines, hands each operation to the observed forest, has
// the views draw what it reports, and keeps the messages and the status.
// Its members live in two files: session.cpp, the exploration itself, and
// session_output.cpp, how it speaks (messages, prompts, lost output, the
// terminal's line ends and the --dot file).
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "../../input/input_words.h"
#include "../../platform/file_writer.h"
#include "../model/compare.h"
#include "../model/observed_forest.h"
#include "explorer.h"
#include "options.h"
#include "plain_pairs.h"

namespace union_find_explore {

class Session {
 public:
  Session(Settings settings, std::istream& in, std::ostream& out, std::ostream& err,
          const Surroundings& surroundings);

  // Runs the exploration to its end; returns the exit status.
  int run();

 private:
  int finish(int status);

  // Messages and output, in session_output.cpp; complain and reject, which
  // both files call, at the end of this header.
  template <typename... Parts>
  void complain(const Parts&... parts);
  template <typename... Parts>
  void reject(const Parts&... parts);
  bool writeOut();
  bool outputLost();
  bool nextWord(Word& word);
  void endTypedLine();
  bool prompt(std::string_view text);
  std::string nodeRange() const;
  std::string expectedNodes(std::size_t count, std::string_view command = {},
                            const Word* got = nullptr) const;
  void rejectNode(const Number& number, const Word& word);

  // The count, and the forest it makes.
  bool readCount();
  bool acceptCount(const Word& word, bool fromInput);
  bool build();

  // The input after the count.
  void explore();
  bool mayGrow(std::uint64_t bytes);
  void readPairs(const Word* first);
  bool holdLine(const Word* first);
  bool holdLineNode(int node);
  bool inRange(const Number& number) const;
  bool command(const Word& name);

  // The operations and what is shown of them.
  void unite(int a, int b);
  void find(int a);
  void connected(int a, int b);
  void show();
  void compare();
  void summary();
  bool watchForest();

  // The --dot file (session_output.cpp).
  bool openDotFile();
  bool writeDotFile();

  Settings settings_;
  std::streambuf* input_;  // the input, which reader_ splits into words
  Reader reader_;
  std::ostream& out_;
  std::ostream& err_;
  Surroundings surroundings_;
  bool colorMarks_ = false;     // mark changes in colour rather than with '*'
  bool screenMidLine_ = false;  // the terminal's cursor stands after a prompt or Ctrl-D
  long handedOver_ = 0;         // the reader's handedOver() when last looked at
  bool rejected_ = false;       // some line was refused
  bool failed_ = false;         // the exploration cannot go on; status_ says how
  bool lostOutput_ = false;     // output could not be written, and that was said
  bool firstLine_ = true;       // no line of the input has been taken whole yet
  int status_ = 0;
  FileWriter dot_;

  int n_ = 0;                               // the node count
  std::unique_ptr<ObservedForest> forest_;  // the structure, watched
  std::unique_ptr<Comparer> comparer_;      // compare's baselines and the heights' scratch

  std::vector<int> lineNodes_;  // the nodes of the line of pairs being read

  std::string text_;  // what the current step shows, written at its end

  PlainPairs plainPairs_;               // a quiet run's plain pairs, read by hand
  std::uint64_t refusedNeeded_ = 0;     // the memory check's last refusal: what was asked
  std::uint64_t refusedAvailable_ = 0;  // and what it found
};

// Says what went wrong, on a line of its own.
template <typename... Parts>
void Session::complain(const Parts&... parts) {
  endTypedLine();
  out_.flush();
  writeMessage(err_, parts...);
}

// A line that is refused: the exploration goes on, the status will say so.
template <typename... Parts>
void Session::reject(const Parts&... parts) {
  rejected_ = true;
  complain(parts...);
}

}  // namespace union_find_explore
