// The session: the exploration a learner conducts. It reads the count and
// then the input's lines, hands each operation to the observed forest, has
// the views draw what it reports, and keeps the messages and the status.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "compare.h"
#include "explorer.h"
#include "file_writer.h"
#include "input_words.h"
#include "observed_forest.h"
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
  // Messages and output.
  template <typename... Parts>
  void complain(const Parts&... parts);
  template <typename... Parts>
  void reject(const Parts&... parts);
  bool writeOut();
  bool nextWord(std::string& word);
  void prompt(std::string_view text);
  std::string nodeRange() const;
  std::string expectedNodes(std::size_t count, std::string_view command = {}) const;
  void rejectNode(const Number& number, std::string_view word);

  // The count, and the forest it makes.
  bool readCount();
  bool acceptCount(const std::string& word, bool fromInput);
  bool build();

  // The input after the count.
  void explore();
  void readPairs(std::optional<std::pair<Number, std::string>> first);
  bool inRange(const Number& number) const;
  bool command(const std::string& name);

  // The operations and what is shown of them.
  void unite(int a, int b);
  void find(int a);
  void connected(int a, int b);
  void show();
  void compare();
  void summary();
  bool writeDotFile();

  bool watchForest();

  Settings settings_;
  std::streambuf* input_;  // the input, which reader_ splits into words
  Reader reader_;
  std::ostream& out_;
  std::ostream& err_;
  Surroundings surroundings_;
  bool colorMarks_ = false;  // mark changes in colour rather than with '*'
  bool lineStarted_ = true;  // output stands at the start of a line
  bool rejected_ = false;    // some line was refused
  bool failed_ = false;      // the exploration cannot go on; status_ says how
  int status_ = 0;
  FileWriter dot_;

  int n_ = 0;                               // the node count
  std::unique_ptr<ObservedForest> forest_;  // the structure, watched
  std::unique_ptr<Comparer> comparer_;      // compare's baselines and the heights' scratch

  bool pending_ = false;     // a first node waits for its partner
  Number pendingNumber_;     // that node
  std::string pendingWord_;  // as it was written

  std::string text_;  // what the current step shows, written at its end

  PlainPairs plainPairs_;               // a quiet run's plain pairs, read by hand
  std::uint64_t refusedNeeded_ = 0;     // the memory check's last refusal: what was asked
  std::uint64_t refusedAvailable_ = 0;  // and what it found
};

}  // namespace union_find_explore
