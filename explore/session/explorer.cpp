// union-find-explore's entry: the command line read, then the session run.
// The parts, each with one job, in three layers (docs/development.md
// draws them), on the words of the input (input/input_words):
//
//   model/           the one place that drives the UnionFind class and
//                    reports what each operation did, as facts
//                    (observed_forest), its log (operation_log), and the
//                    baselines that `compare` replays the log on (baselines)
//   views/           those facts drawn as text: a step, the parent array,
//                    the summary (views), a tree and its cut (tree_drawing),
//                    `compare`'s table (comparison_view), and the forest as
//                    Graphviz (dot)
//   session/         the command line, --help and --version (options);
//                    the exploration: commands to the forest to the views,
//                    with the status (session); the lines read into words
//                    (line_reader); the table of commands (commands); the
//                    terminal's screen, where it writes and prompts
//                    (screen); what it says of the nodes a line names
//                    (node_messages); the --dot file (dot_file); the quiet
//                    run's batches of plain pairs (plain_pair_batches); and the
//                    message writer (explore_message)

#include "explorer.h"

#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "explore_message.h"
#include "options.h"
#include "session.h"

namespace union_find_explore {

int runExplorer(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err, const Surroundings& surroundings, Explored* explored) {
  try {
    Settings settings;
    if (const std::optional<int> status = parseArguments(args, settings, out, err)) {
      return *status;
    }
    // On the heap, where `ulimit -s` leaves more room than on the stack.
    const auto session =
        std::make_unique<Session>(std::move(settings), in, out, err, surroundings, explored);
    return session->run();
  } catch (const std::bad_alloc&) {
    writeMessage(err, "memory exhausted");
    return 1;
  }
}

}  // namespace union_find_explore
