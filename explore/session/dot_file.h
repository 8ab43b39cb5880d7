// The --dot file: opened before anything is read, so that a wrong path is
// said at once, and written at the end of the run with the forest as a
// Graphviz graph.
#pragma once

#include <string>

#include "../../platform/file_writer.h"
#include "../model/observed_forest.h"
#include "screen.h"

namespace union_find_explore {

class DotFile {
 public:
  explicit DotFile(Screen& screen) : screen_(screen) {}

  // Opens the file, unless it is standard input itself, which the graph
  // would overwrite before a word of it was read, or standard output's
  // file, where the graph and the transcript would overwrite each other;
  // false, with the message given, when it cannot be had.
  bool open(const std::string& path);
  bool isOpen() const { return writer_.isOpen(); }
  // Writes the graph of forest, its child links watched, or, when no
  // forest was made (null), a graph of no nodes, so that the file is always
  // a graph; false, with the message given, when it cannot be written.
  bool write(const ObservedForest* forest);

 private:
  Screen& screen_;
  std::string path_;
  FileWriter writer_;
};

}  // namespace union_find_explore
