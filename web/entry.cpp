// The explorer in a browser: a small C entry over the explorer's parts, for
// web/explorer-api.js. It shows nothing of its own. The words of a session
// (its transcript, its messages, its status) are those of runExplorer, the
// command-line program's own session, given the script as standard input;
// the steps are operations carried out on the observed forest, which
// drives the real class, and the baselines of `compare`; each step's text
// comes from the same views that write the transcript.
//
//   int ufw_load(const char* script, int length, int quiet)
//       Explores the script (a node count, then pairs and commands, as the
//       explorer reads them) and returns the number of steps, or -1 when no
//       forest was built (the count was missing or refused). quiet: as
//       --quiet, the session gives its summary alone, and there are no
//       steps. A script past 64 KiB has a quiet transcript all the same.
//   const char* ufw_session()
//       JSON: {"nodes","steps","status","forest","quiet","transcriptQuiet",
//       "messages":[...],"transcript","transcriptBytes"}: the session's
//       status, standard error a line each, and standard output, which is
//       left empty past 1 MiB.
//   const char* ufw_operation(int k)
//       Step k's operation as the session took it: "union 4 3", "find 2",
//       "connected 1 5"; "" out of range.
//   const char* ufw_at(int strategy, int k)
//       Puts strategy (0 the class, 1 size only, 2 compression only,
//       3 neither) at step k, the state after its first k operations (k is
//       clamped to 0..steps), and returns that step's report, JSON:
//       {"step","strategy","kind","a","b","lookups":[{"path","repointed"}],
//       "linked":{"child","root"}|null,"changed":[[node,from,to],...],
//       "text","finds","links","groups","tallest":{"height","root"},
//       "tallestEver","stopped"}. For the class, lookups, linked and text
//       come from the observed forest's report and the views; a baseline
//       reports what its parent array shows changed.
//   const int* ufw_parents(int strategy), const int* ufw_sizes(int strategy)
//       The strategy's parent array (the class's own, for the class) and
//       group sizes (0 for a node that is not a root), n ints each, as of
//       the last ufw_at for it.
//
// Every returned pointer stays valid until the next call of the same
// function (or ufw_load).

#include <emscripten/emscripten.h>
#include <emscripten/heap.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <istream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../explore/model/compare.h"
#include "../explore/model/observed_forest.h"
#include "../explore/session/explorer.h"
#include "../explore/session/options.h"
#include "../explore/views/views.h"
#include "../input/answer_reader.h"
#include "../platform/wasm_heap.h"

namespace {

using namespace union_find_explore;

// ---- The memory check in a page ----

// The page has no /proc: its memory is the wasm heap, which can grow to a
// fixed maximum, and the explorer's memory check measures the room in it.
const memory_limits::WasmHeap kHeap{};

// ---- JSON ----

void appendString(std::string& json, std::string_view text) {
  json += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (c == '\n') {
      json += "\\n";
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      json += escaped;
    } else {
      json += c;
    }
  }
  json += '"';
}

void appendInts(std::string& json, const std::vector<int>& values) {
  json += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    json += (i == 0 ? "" : ",") + std::to_string(values[i]);
  }
  json += ']';
}

void appendLookup(std::string& json, const Lookup& lookup) {
  json += "{\"path\":";
  appendInts(json, lookup.path);
  json += ",\"repointed\":";
  appendInts(json, lookup.repointed);
  json += '}';
}

// ---- The script ----

// A stream buffer over the script where the page wrote it in the heap: its
// block is the whole script, so the quiet run reads its plain pairs by hand
// from it, as from a file's block natively, and the script is never copied.
// A byte-order mark that starts it is skipped, as standard input's is.
class ScriptBuffer : public std::streambuf {
 public:
  explicit ScriptBuffer(std::string_view text) {
    char* const start = const_cast<char*>(text.data());  // only ever read
    setg(start, start + byteOrderMarkLength(text), start + text.size());
  }
};

// ---- The steps ----

// The words of an operation, as the transcript heads its step.
std::string operationText(const Operation& op) {
  switch (op.kind) {
    case Kind::unite:
      return "union " + std::to_string(op.a) + ' ' + std::to_string(op.b);
    case Kind::find:
      return "find " + std::to_string(op.a);
    case Kind::connected:
      break;
  }
  return "connected " + std::to_string(op.a) + ' ' + std::to_string(op.b);
}

constexpr std::array<Strategy, 4> kStrategies = {Strategy::both, Strategy::sizeOnly,
                                                 Strategy::compressionOnly, Strategy::neither};
constexpr std::array<const char*, 4> kStrategyNames = {"both", "size", "compression", "naive"};

// What the page is shown of a transcript at most.
constexpr std::size_t kTranscriptShown = 1 << 20;
// A script longer than this has its session run quiet.
constexpr std::size_t kQuietPast = 64 * 1024;

// One strategy's forest at some step, and what it needs to go there.
struct Track {
  int step = -1;                           // the step its forest stands at; -1 before the first
  std::uint64_t tallestEver = 0;           // the tallest tree it has grown up to step
  bool tallestMeasured = true;             // tallestEver took in every step up to step
  std::vector<int> sizes;                  // group sizes for the page, roots only
  std::vector<int> before;                 // a baseline's parents before its last step
  std::unique_ptr<ObservedForest> forest;  // the class (strategy both)
  std::vector<int> parent, size;           // a baseline's arrays
  std::vector<int> height, members;        // and what it measures its heights with
  std::optional<Baseline> baseline;
  std::uint64_t linksBefore = 0;  // a baseline's links before its last step
  std::uint64_t finds = 0;        // a baseline's lookups in the operations it replayed
  std::string report;             // the report of step, once told
};

class Session {
 public:
  int load(std::string_view text, bool quiet) {
    *this = Session();
    ScriptBuffer script(text);
    std::istream in(&script);
    std::ostringstream out;
    std::ostringstream err;
    // A large script's transcript would be tens of megabytes that nobody
    // reads whole: its session is quiet, and each step's text is still had
    // from the views when the step is shown.
    quiet_ = quiet;
    transcriptQuiet_ = quiet || text.size() > kQuietPast;
    std::vector<std::string> args = {"--color=never"};
    if (transcriptQuiet_) {
      args.push_back("--quiet");
    }
    // The steps are the operations the session carried out, as its log
    // kept them: the page reads nothing of the script itself.
    Surroundings::Explored explored;
    Surroundings surroundings;
    surroundings.memory = &kHeap;
    surroundings.explored = &explored;
    status_ = runExplorer(args, in, out, err, surroundings);
    std::string transcript = out.str();
    transcriptBytes_ = transcript.size();
    if (transcript.size() <= kTranscriptShown) {
      transcript_ = std::move(transcript);
    }
    std::istringstream lines(err.str());
    for (std::string line; std::getline(lines, line);) {
      messages_.push_back(line);
    }
    if (transcriptBytes_ == 0) {
      return -1;  // no count, or the count refused: no forest
    }
    if (quiet) {
      return 0;  // the summary alone, as --quiet gives it: no steps
    }
    if (explored.nodes < 0) {
      return -1;
    }
    n_ = explored.nodes;
    operations_ = std::move(explored.operations);
    forest_ = true;
    return static_cast<int>(operations_.size());
  }

  std::string sessionJson() const {
    std::string json =
        "{\"nodes\":" + std::to_string(n_) + ",\"steps\":" + std::to_string(operations_.size()) +
        ",\"status\":" + std::to_string(status_) + ",\"forest\":" + (forest_ ? "true" : "false") +
        ",\"quiet\":" + (quiet_ ? "true" : "false") +
        ",\"transcriptQuiet\":" + (transcriptQuiet_ ? "true" : "false") + ",\"messages\":[";
    for (std::size_t i = 0; i < messages_.size(); ++i) {
      json += i == 0 ? "" : ",";
      appendString(json, messages_[i]);
    }
    json += "],\"transcript\":";
    appendString(json, transcript_);
    json += ",\"transcriptBytes\":" + std::to_string(transcriptBytes_) + '}';
    return json;
  }

  std::string operation(int k) const {
    if (k < 1 || static_cast<std::size_t>(k) > operations_.size()) {
      return "";
    }
    return operationText(operations_[static_cast<std::size_t>(k - 1)]);
  }

  // Puts a strategy at step k; its report as JSON.
  std::string at(int strategy, int k) {
    if (!forest_ || strategy < 0 || strategy >= 4) {
      return "null";
    }
    k = std::clamp(k, 0, static_cast<int>(operations_.size()));
    Track& track = tracks_[static_cast<std::size_t>(strategy)];
    try {
      // The step shown again (another strategy chosen and this one back, the
      // side drawings redrawn) is told as it was.
      if (track.step == k && !track.report.empty()) {
        return track.report;
      }
      std::string report =
          strategy == 0 ? classAt(track, k) : baselineAt(track, kStrategies[strategy], k);
      track.report = report;
      return report;
    } catch (const std::bad_alloc&) {
      tracks_[static_cast<std::size_t>(strategy)] = Track();
      return "{\"error\":\"" + std::string(kProgram) + ": memory exhausted\"}";
    }
  }

  const int* parents(int strategy) const {
    if (strategy < 0 || strategy >= 4) {
      return nullptr;
    }
    const Track& track = tracks_[static_cast<std::size_t>(strategy)];
    if (strategy == 0) {
      return track.forest ? track.forest->parents() : nullptr;
    }
    return track.baseline ? track.baseline->parents() : nullptr;
  }

  const int* sizes(int strategy) const {
    if (strategy < 0 || strategy >= 4) {
      return nullptr;
    }
    return tracks_[static_cast<std::size_t>(strategy)].sizes.data();
  }

 private:
  // The tallest tree of a forest, with the scratch it needs.
  Tallest tallest(const int* parent) {
    depth_.resize(static_cast<std::size_t>(n_));
    return tallestTree(parent, n_, depth_.data());
  }

  // Whether heights are measured at every step of a replay: each costs n.
  bool measureEveryStep() const {
    return static_cast<std::uint64_t>(n_) * operations_.size() <= 50'000'000;
  }

  // Takes the forest's height into the tallest it has grown.
  void note(Track& track, const int* parent) {
    const Tallest now = tallest(parent);
    track.tallestEver =
        std::max<std::uint64_t>(track.tallestEver, static_cast<std::uint64_t>(now.height));
  }

  std::string classAt(Track& track, int k) {
    if (!track.forest || k < track.step) {
      track = Track();
      track.forest = std::make_unique<ObservedForest>(n_);
      track.step = 0;
      track.tallestEver = 0;
    }
    ObservedForest& forest = *track.forest;
    const bool every = measureEveryStep();
    track.tallestMeasured = track.tallestMeasured && (every || k <= track.step + 1);
    std::string json;
    std::string text;
    std::string kind = "start";
    int a = 0;
    int b = 0;
    std::string lookups = "[]";
    std::string linked = "null";
    std::vector<Relink> relinks;
    if (k == 0) {
      drawCreation(text, forest, false);
    }
    while (track.step < k) {
      const Operation op = operations_[static_cast<std::size_t>(track.step)];
      ++track.step;
      const bool last = track.step == k;
      text.clear();
      a = op.a;
      b = op.b;
      switch (op.kind) {
        case Kind::unite: {
          const UnionReport& report = forest.unite(op.a, op.b);
          if (last) {
            kind = "union";
            drawUnion(text, forest, report, false);
            lookups = "[";
            appendLookup(lookups, report.lookupA);
            lookups += ',';
            appendLookup(lookups, report.lookupB);
            lookups += ']';
            if (report.merged) {
              linked = "{\"child\":" + std::to_string(report.under) +
                       ",\"root\":" + std::to_string(report.root) + '}';
            }
            relinks = report.relinks;
          }
          break;
        }
        case Kind::find: {
          const FindReport& report = forest.find(op.a);
          if (last) {
            kind = "find";
            drawFind(text, forest, report, false);
            lookups = "[";
            appendLookup(lookups, report.lookup);
            lookups += ']';
            relinks = report.relinks;
          }
          break;
        }
        case Kind::connected: {
          const ConnectedReport& report = forest.connected(op.a, op.b);
          if (last) {
            kind = "connected";
            drawConnected(text, forest, report, false);
            lookups = "[";
            appendLookup(lookups, report.lookupA);
            lookups += ',';
            appendLookup(lookups, report.lookupB);
            lookups += ']';
            relinks = report.relinks;
          }
          break;
        }
      }
      if (every || last) {
        note(track, forest.parents());
      }
    }
    if (k == 0) {
      note(track, forest.parents());
    }
    track.sizes.resize(static_cast<std::size_t>(n_));
    for (int x = 0; x < n_; ++x) {
      track.sizes[static_cast<std::size_t>(x)] = forest.groupSize(x);
    }
    const Counters& counters = forest.counters();
    return report(track, k, kind, a, b, lookups, linked, relinks, text, counters.finds,
                  counters.links, forest.groupCount(), tallest(forest.parents()), false);
  }

  std::string baselineAt(Track& track, Strategy strategy, int k) {
    if (!track.baseline || k < track.step) {
      track = Track();
      for (std::vector<int>* array : {&track.parent, &track.size, &track.height, &track.members}) {
        array->resize(static_cast<std::size_t>(n_));
      }
      track.baseline.emplace(n_, strategy,
                             BaselineArrays{track.parent.data(), track.size.data(),
                                            track.height.data(), track.members.data()});
      track.step = 0;
    }
    Baseline& baseline = *track.baseline;
    const bool every = measureEveryStep();
    track.tallestMeasured = track.tallestMeasured && (every || k <= track.step + 1);
    std::vector<Relink> relinks;
    std::string text;
    std::string kind = "start";
    int a = 0;
    int b = 0;
    // Counted as replayed: a replay stopped at its budget made no lookups
    // past the stop, however far it is then asked for.
    while (track.step < k && !baseline.overBudget()) {
      const Operation op = operations_[static_cast<std::size_t>(track.step)];
      ++track.step;
      track.finds += op.kind == Kind::find ? 1 : 2;
      const bool last = track.step == k;
      if (last) {
        track.before.assign(baseline.parents(), baseline.parents() + n_);
        track.linksBefore = baseline.links();
      }
      baseline.apply(op);
      if (last) {
        kind = op.kind == Kind::unite ? "union" : op.kind == Kind::find ? "find" : "connected";
        a = op.a;
        b = op.b;
        for (int x = 0; x < n_; ++x) {
          const int from = track.before[static_cast<std::size_t>(x)];
          if (baseline.parents()[x] != from) {
            relinks.push_back({x, from, baseline.parents()[x]});
          }
        }
        const std::uint64_t links = baseline.links() - track.linksBefore;
        text = operationText(op) + '\n' + std::to_string(links) +
               (links == 1 ? " link followed" : " links followed") + " by the baseline's lookups\n";
      }
      if (every || last) {
        note(track, baseline.parents());
      }
    }
    const bool stopped = baseline.overBudget();
    if (stopped) {
      track.step = k;  // stays put: the figures are lower bounds from here on
      text += "replay stopped after " + std::to_string(kReplayBudget) +
              " links: the figures are lower bounds\n";
    }
    if (k == 0) {
      note(track, baseline.parents());
    }
    int groups = 0;
    track.sizes.resize(static_cast<std::size_t>(n_));
    for (int x = 0; x < n_; ++x) {
      const bool root = baseline.parents()[x] == x;
      groups += root ? 1 : 0;
      track.sizes[static_cast<std::size_t>(x)] = root ? baseline.sizes()[x] : 0;
    }
    return report(track, k, kind, a, b, "[]", "null", relinks, text, track.finds, baseline.links(),
                  groups, tallest(baseline.parents()), stopped);
  }

  std::string report(const Track& track, int k, const std::string& kind, int a, int b,
                     const std::string& lookups, const std::string& linked,
                     const std::vector<Relink>& relinks, const std::string& text,
                     std::uint64_t finds, std::uint64_t links, int groups, const Tallest& now,
                     bool stopped) const {
    const int strategy = static_cast<int>(&track - tracks_.data());
    std::string json = "{\"step\":" + std::to_string(k) + ",\"strategy\":\"" +
                       kStrategyNames[static_cast<std::size_t>(strategy)] + "\",\"kind\":\"" +
                       kind + "\",\"a\":" + std::to_string(a) + ",\"b\":" + std::to_string(b) +
                       ",\"lookups\":" + lookups + ",\"linked\":" + linked + ",\"changed\":[";
    for (std::size_t i = 0; i < relinks.size(); ++i) {
      json += (i == 0 ? "[" : ",[") + std::to_string(relinks[i].node) + ',' +
              std::to_string(relinks[i].from) + ',' + std::to_string(relinks[i].to) + ']';
    }
    json += "],\"text\":";
    appendString(json, text);
    json += ",\"finds\":" + std::to_string(finds) + ",\"links\":" + std::to_string(links) +
            ",\"groups\":" + std::to_string(groups) +
            ",\"tallest\":{\"height\":" + std::to_string(now.height) +
            ",\"root\":" + std::to_string(now.root) + "},\"tallestEver\":" +
            (track.tallestMeasured ? std::to_string(track.tallestEver) : std::string("null")) +
            ",\"stopped\":" + (stopped ? "true" : "false") + '}';
    return json;
  }

  int n_ = 0;
  int status_ = 0;
  bool forest_ = false;           // a forest was built, and its steps can be shown
  bool quiet_ = false;            // the page asked for the summary alone
  bool transcriptQuiet_ = false;  // the transcript is the summary alone
  std::vector<Operation> operations_;
  std::vector<std::string> messages_;
  std::string transcript_;
  std::size_t transcriptBytes_ = 0;
  std::array<Track, 4> tracks_;
  std::vector<int> depth_;
};

Session& session() {
  static Session* const instance = new Session();
  return *instance;
}

std::string& answer(int which) {
  static std::array<std::string, 3> answers;
  return answers[static_cast<std::size_t>(which)];
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int ufw_load(const char* script, int length, int quiet) {
  try {
    return session().load(std::string_view(script, static_cast<std::size_t>(length)), quiet != 0);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

EMSCRIPTEN_KEEPALIVE const char* ufw_session() {
  answer(0) = session().sessionJson();
  return answer(0).c_str();
}

EMSCRIPTEN_KEEPALIVE const char* ufw_operation(int k) {
  answer(1) = session().operation(k);
  return answer(1).c_str();
}

EMSCRIPTEN_KEEPALIVE const char* ufw_at(int strategy, int k) {
  answer(2) = session().at(strategy, k);
  return answer(2).c_str();
}

EMSCRIPTEN_KEEPALIVE const int* ufw_parents(int strategy) { return session().parents(strategy); }

EMSCRIPTEN_KEEPALIVE const int* ufw_sizes(int strategy) { return session().sizes(strategy); }

}  // extern "C"
