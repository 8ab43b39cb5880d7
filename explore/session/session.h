// The session: the exploration a learner conducts. It reads the count and
// then the input's lines, hands each operation to the observed forest, has
// the views draw what it reports, and keeps the status. Its parts, each a
// job of its own: the line reader (line_reader.h), the table of commands
// it looks each command up in (commands.h), the terminal's screen
// (screen.h) and the --dot file (dot_file.h).
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "../../input/file_range_buffer.h"
#include "../../input/input_words.h"
#include "../model/baselines.h"
#include "../model/observed_forest.h"
#include "commands.h"
#include "dot_file.h"
#include "explorer.h"
#include "line_reader.h"
#include "options.h"
#include "plain_pair_batches.h"
#include "screen.h"

namespace union_find_explore {

class Session {
 public:
  // explored: where the run leaves what it did at its summary, or nullptr.
  Session(Settings settings, std::istream& in, std::ostream& out, std::ostream& err,
          const Surroundings& surroundings, Explored* explored);

  // Runs the exploration to its end; returns the exit status.
  int run();

  // The operations and what is shown of them: what the commands do
  // (their table, commands.cpp, calls these).
  void unite(int a, int b);
  void find(int a);
  void connected(int a, int b);
  void show();
  void showTree(int a);
  void path(int a);
  void compare();
  bool help();

 private:
  int finish(int status);
  // Both say nothing while the operations are read again: the lines were
  // judged when first read.
  template <typename... Parts>
  void complain(const Parts&... parts) {
    if (again_ == nullptr) {
      screen_.complain(parts...);
    }
  }
  template <typename... Parts>
  void reject(const Parts&... parts) {
    if (again_ == nullptr) {
      screen_.reject(parts...);
    }
  }
  // Whether the run goes on after written: false, once output is lost.
  bool goesOn(bool written);
  bool writeOut();
  bool prompt(std::string_view text);

  // The count, and the forest it makes.
  bool readCount();
  std::optional<bool> countLine(const Word& word);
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
  bool readNodes(const Command& command, const Word& name, const Word* operands, std::size_t count,
                 int* nodes);

  // The operations read again from a file (Surroundings::inputFile).
  void readAgainFromInput();
  std::uint64_t inputOffset() const;
  bool heldAsWhenFirstRead(bool held);
  void readAgain(const ObservedForest::Each& each);
  bool readFailed(const std::system_error& e);

  void summary();
  bool watchForest();
  bool writeDotFile();

  Settings settings_;
  Screen screen_;
  LineReader reader_;
  LineReader* lines_ = &reader_;  // the lines being read: reader_'s, or those read again
  DotFile dot_;
  Surroundings surroundings_;
  Explored* explored_;
  bool colorMarks_ = false;  // mark changes in colour rather than with '*'
  bool failed_ = false;      // the exploration cannot go on; status_ says how
  bool firstLine_ = true;    // no line of the input has been taken whole yet
  int status_ = 0;

  int n_ = 0;                               // the node count
  std::unique_ptr<ObservedForest> forest_;  // the structure, watched
  std::unique_ptr<Comparer> comparer_;      // compare's baselines and the heights' scratch

  std::vector<int> lineNodes_;  // the nodes of the line of pairs being read

  std::string text_;  // what the current step shows, written at its end

  // Where the operations are read again: the offset in the file where they
  // begin, whether that is in the middle of the count's line, whether a
  // byte-order mark may stand there, and where they go while being read.
  bool readsAgain_ = false;
  std::uint64_t operationsStart_ = 0;
  bool startsMidLine_ = false;
  bool startsAtMark_ = false;
  const ObservedForest::Each* again_ = nullptr;
  const FileRangeBuffer* againBuffer_ = nullptr;  // what is read again, while it is
  // Where each line that memory could not hold ends, in the file: read
  // again, it is refused again, whatever memory there is by then.
  std::vector<std::uint64_t> refusedLineEnds_;

  PlainPairBatches plainPairBatches_;   // a quiet run's plain pairs, read by hand
  std::uint64_t refusedNeeded_ = 0;     // the memory check's last refusal: what was asked
  std::uint64_t refusedAvailable_ = 0;  // and what it found
};

}  // namespace union_find_explore
