// The --dot file. See dot_file.h.

#include "dot_file.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "../../input/input_words.h"
#include "../views/views.h"

namespace union_find_explore {

bool DotFile::open(const std::string& path) {
  path_ = path;
  // Both refusals come before the writer opens anything, so a refused path is never opened for
  // writing here.
  if (isStandardInput(path)) {
    screen_.complain("'", printable(path), "' is standard input: the graph would overwrite it");
    return false;
  }
  if (isStandardOutputFile(path)) {
    screen_.complain("'", printable(path),
                     "' is standard output: the transcript would overwrite the graph");
    return false;
  }
  if (!writer_.open(path)) {
    screen_.complain("cannot open '", printable(path), "' for writing: ", std::strerror(errno));
    return false;
  }
  return true;
}

bool DotFile::write(const ObservedForest* forest) {
  const auto write = [this](std::string_view text) { return writer_.write(text); };
  const std::unique_ptr<ObservedForest> empty =
      forest != nullptr ? nullptr
                        : std::make_unique<ObservedForest>(
                              0, [this](const std::string& m) { screen_.complain(m); });
  // finish runs only after writeDot has succeeded, and its own failure counts as a failed write
  // too: true means that both steps went through.
  if (!writeDot(forest != nullptr ? *forest : *empty, write) || !writer_.finish()) {
    screen_.complain("cannot write '", printable(path_), "': ", std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace union_find_explore
