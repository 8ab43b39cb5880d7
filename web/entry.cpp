// The explorer in a browser: a small engine over the explorer's parts, for
// web/explorer-api.js, bound to JavaScript with embind. It shows nothing of
// its own. The words of a session (its transcript, its messages, its
// status) are those of runExplorer, the command-line program's own session,
// given the script as standard input; the steps are operations carried out
// on observed forests, one for each strategy of `compare`, the class's
// driving the real class; each step's text comes from the same views that
// write the transcript. What it answers crosses as typed values,
// registered at the end of this file: a struct arrives as an object, a
// vector as an array, a string as the text its bytes hold, and nothing is
// written out as text to be parsed again.
//
//   commands() -> [form, ...]
//       The explorer's commands with their operands ("union A B", "show"),
//       in the order its help lists them, for the page's hint of what a
//       script may say.
//   strategies() -> [{id, name, word, rule, compresses}]
//       The strategies in the order the page offers them, the class first:
//       each numbered as the explorer's Strategy (the order compare gives
//       its rows), with compare's row name, the word the page's address
//       knows it by, how it links two roots ("first": the second node's
//       root under the first's; "size"; "rank") and whether its lookups
//       compress their paths.
//   load(address, length, quiet) -> number
//       Explores the script the page wrote at address in the heap (a node
//       count, then pairs and commands, as the explorer reads them) and
//       returns the number of steps, or -1 when no forest was built (the
//       count was missing or refused). quiet: as --quiet, the session gives
//       its summary alone, and there are no steps. A script past 64 KiB has
//       a quiet transcript all the same.
//   session() -> {nodes, steps, status, forest, quiet, transcriptQuiet,
//                 messages: [line, ...], messagesLeft, transcript, transcriptBytes}
//       The session's status, standard error a line each up to the first
//       200 (what the page shows) and the count of its lines after them,
//       and standard output, which is left empty past 1 MiB.
//   room() -> number
//       The bytes the heap can still give, growing to its maximum: what a
//       script written into it may take at most.
//   operation(k) -> string
//       Step k's operation as the session took it: "union 4 3", "find 2",
//       "connected 1 5"; "" out of range.
//   at(strategy, k) -> {step, strategy, kind, a, b,
//                       lookups: [{path, repointed}], linked: {child, root, size} | null,
//                       compared: {by, first, second} | null,
//                       changed: [[node, from, to], ...], text, finds, links, groups,
//                       tallest: {height, root}, tallestEver: number | null, stopped}
//                      | {error} | null
//       Puts strategy (its id) at step k, the state after its first k
//       operations (k is clamped to 0..steps), and returns that step's
//       report; null without a forest. Every strategy is an observed
//       forest built under it (the class's drives the class), so that each
//       reports alike: each lookup's path from the node asked for to its
//       root and the nodes it re-pointed, the root that went under another
//       (child) and that other (root, whose group is now of size), what a
//       union compared (by "size" or "rank", the first node's root's figure
//       and the second's; null where the strategy compares nothing or
//       nothing merged), every link changed in order, and the views' words,
//       with the rule the strategy linked by. A baseline's replay stops once
//       its lookups have followed the replay budget's links: stopped, and
//       the figures are lower bounds. A step forward costs what it did:
//       the group sizes and the tallest tree are brought along from its
//       lookups and link, and a forest is measured whole only after a jump,
//       or when a compression lowered its tallest tree.
//   parents(strategy), sizes(strategy) -> Int32Array | null
//       Views into the heap of the strategy's parent array (the class's
//       own, for the class) and group sizes (0 for a node that is not a
//       root), n ints each, as of the last at() for it. They are valid
//       until the next call: the caller copies them.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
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

#include "../explore/model/baselines.h"
#include "../explore/model/kept_tallest.h"
#include "../explore/model/observed_forest.h"
#include "../explore/session/commands.h"
#include "../explore/session/explore_message.h"
#include "../explore/session/explorer.h"
#include "../explore/views/views.h"
#include "../input/input_rules.h"
#include "../platform/wasm_heap.h"

namespace {

using namespace union_find_explore;
using emscripten::val;

// ---- The memory check in a page ----

// The page has no /proc: its memory is the wasm heap, which can grow to a
// fixed maximum, and the explorer's memory check measures the room in it.
const memory_limits::WasmHeap kHeap{};

// ---- What crosses to the page ----

// Plain values, each registered with embind at the end of this file.

// A session as load() left it.
struct PageSession {
  int nodes = 0;
  int steps = 0;
  int status = 0;
  bool forest = false;           // a forest was built, and its steps can be shown
  bool quiet = false;            // the page asked for the summary alone
  bool transcriptQuiet = false;  // the transcript is the summary alone
  std::vector<std::string> messages;
  double messagesLeft = 0;  // the lines of standard error past messages
  std::string transcript;
  double transcriptBytes = 0;
};

// The root that went under another, that other, and the size of the group
// it now roots.
struct Link {
  int child = 0;
  int root = 0;
  int size = 0;
};

// What a union compared to link its roots: the sizes or the ranks of the
// first node's root and the second's.
struct Compared {
  std::string by;  // "size" or "rank"
  int first = 0;
  int second = 0;
};

// One step of one strategy. The counts are doubles, which JavaScript's
// numbers are: exact up to 2^53, far past what a replay reaches.
struct StepReport {
  int step = 0;
  std::string strategy;  // its word
  std::string kind = "start";
  int a = 0;
  int b = 0;
  std::vector<Lookup> lookups;
  std::optional<Link> linked;
  std::optional<Compared> compared;
  std::vector<Relink> changed;
  std::string text;
  double finds = 0;
  double links = 0;
  int groups = 0;
  Tallest tallest;
  std::optional<double> tallestEver;  // none when a jump skipped the steps between
  bool stopped = false;
};

// A strategy as the page knows it: its number, compare's row name, its
// word, and its rules.
struct PageStrategy {
  int id = 0;  // its Strategy
  std::string name;
  std::string word;
  std::string rule;  // "first", "size" or "rank"
  bool compresses = false;
};

// A rule of linking as the page knows it.
std::string ruleWord(LinkRule rule) {
  switch (rule) {
    case LinkRule::first:
      return "first";
    case LinkRule::size:
      return "size";
    case LinkRule::rank:
      return "rank";
  }
  return "";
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

// ---- The messages ----

// What the page shows of standard error at most, a line each: a script of
// millions of rejected lines has as many messages, which nobody reads past
// the first screens.
constexpr std::size_t kMessagesKept = 200;

// Standard error as the page is told it: its first lines, up to kept, and
// a count of the lines after them, so that a flood of rejected lines costs
// what the page shows. A last line without its end counts as a line.
class KeptLines : public std::streambuf {
 public:
  explicit KeptLines(std::size_t kept) : kept_(kept) {}

  // The lines kept, and the count of the rest, once the session is over.
  std::vector<std::string> lines() {
    if (!line_.empty()) {
      lines_.push_back(std::move(line_));
      line_.clear();
    }
    return std::move(lines_);
  }
  double left() const { return left_ + (partLeft_ ? 1 : 0); }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      const char ch = traits_type::to_char_type(c);
      xsputn(&ch, 1);
    }
    return traits_type::not_eof(c);
  }

  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const char* const end = s + n;
    while (s < end) {
      const char* const eol = std::find(s, end, '\n');
      if (lines_.size() < kept_) {
        line_.append(s, eol);
        if (eol != end) {
          lines_.push_back(std::move(line_));
          line_.clear();
        }
      } else if (eol != end) {
        ++left_;
        partLeft_ = false;
      } else {
        partLeft_ = true;
      }
      s = eol == end ? end : eol + 1;
    }
    return n;
  }

 private:
  std::size_t kept_;
  std::vector<std::string> lines_;
  std::string line_;  // the line being written, while lines are kept
  double left_ = 0;
  bool partLeft_ = false;  // a line past the kept ones is begun
};

// ---- The steps ----

// The class: the strategy the page draws with the class's own forest.
constexpr Strategy kTheClass = Strategy::both;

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
  KeptTallest tallest;                     // its tallest tree, as it changes
  std::unique_ptr<ObservedForest> forest;  // built under the track's strategy
  std::optional<StepReport> report;        // the report of step, once told
};

// What a step did that the figures follow: its lookups (one or two, in the
// forest's report, valid until its next operation) and the root that went
// under another (-1 when none did), and that other.
struct Took {
  const Lookup* first = nullptr;
  const Lookup* second = nullptr;
  int under = -1;
  int root = -1;
};

Took tookBy(const UnionReport& report) {
  return {&report.lookupA, &report.lookupB, report.merged ? report.under : -1, report.root};
}
Took tookBy(const FindReport& report) { return {&report.lookup}; }
Took tookBy(const ConnectedReport& report) { return {&report.lookupA, &report.lookupB}; }

// Carries out an operation on a forest, its words untold.
Took carryOut(ObservedForest& forest, const Operation& op) {
  switch (op.kind) {
    case Kind::unite:
      return tookBy(forest.unite(op.a, op.b));
    case Kind::find:
      return tookBy(forest.find(op.a));
    case Kind::connected:
      return tookBy(forest.connected(op.a, op.b));
  }
  return {};
}

// Carries out an operation on a forest and tells it: the walks, the link
// made, what was compared, what changed and the views' words.
Took tellStep(ObservedForest& forest, const Operation& op, StepReport& told) {
  told.kind = kindName(op.kind);
  told.a = op.a;
  told.b = op.b;
  switch (op.kind) {
    case Kind::unite: {
      const UnionReport& report = forest.unite(op.a, op.b);
      drawUnion(told.text, forest, report, false);
      told.lookups = {report.lookupA, report.lookupB};
      if (report.merged) {
        told.linked = Link{report.under, report.root, forest.groupSize(report.root)};
        const LinkRule rule = namesOf(forest.strategy()).rule;
        if (rule != LinkRule::first) {
          const bool bySize = rule == LinkRule::size;
          told.compared = Compared{ruleWord(rule), bySize ? report.sizeA : report.rankA,
                                   bySize ? report.sizeB : report.rankB};
        }
      }
      told.changed = report.relinks;
      return tookBy(report);
    }
    case Kind::find: {
      const FindReport& report = forest.find(op.a);
      drawFind(told.text, forest, report, false);
      told.lookups = {report.lookup};
      told.changed = report.relinks;
      return tookBy(report);
    }
    case Kind::connected: {
      const ConnectedReport& report = forest.connected(op.a, op.b);
      drawConnected(told.text, forest, report, false);
      told.lookups = {report.lookupA, report.lookupB};
      told.changed = report.relinks;
      return tookBy(report);
    }
  }
  return {};
}

class Session {
 public:
  int load(std::string_view text, bool quiet) {
    *this = Session();
    ScriptBuffer script(text);
    std::istream in(&script);
    std::ostringstream out;
    KeptLines messages(kMessagesKept);
    std::ostream err(&messages);
    // A large script's transcript would be tens of megabytes that nobody
    // reads whole: its session is quiet, and each step's text is still had
    // from the views when the step is shown.
    told_.quiet = quiet;
    told_.transcriptQuiet = quiet || text.size() > kQuietPast;
    std::vector<std::string> args = {"--color=never"};
    if (told_.transcriptQuiet) {
      args.push_back("--quiet");
    }
    // The steps are the operations the session carried out, as its log
    // kept them: the page reads nothing of the script itself. A quiet
    // session has no steps, and takes none.
    Explored explored;
    Surroundings surroundings;
    surroundings.memory = &kHeap;
    told_.status = runExplorer(args, in, out, err, surroundings, quiet ? nullptr : &explored);
    keepOutput(out.str(), messages);
    if (told_.transcriptBytes == 0) {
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
    told_.nodes = n_;
    told_.steps = static_cast<int>(operations_.size());
    told_.forest = true;
    return told_.steps;
  }

  const PageSession& told() const { return told_; }

  std::string operation(int k) const {
    if (k < 1 || static_cast<std::size_t>(k) > operations_.size()) {
      return "";
    }
    std::string text;
    drawOperation(text, operations_[static_cast<std::size_t>(k - 1)]);
    text.pop_back();  // the words alone, without the line's end
    return text;
  }

  // Puts a strategy at step k; its report, an error, or null.
  val at(int strategy, int k) {
    if (!told_.forest || strategy < 0 || static_cast<std::size_t>(strategy) >= tracks_.size()) {
      return val::null();
    }
    k = std::clamp(k, 0, static_cast<int>(operations_.size()));
    const auto which = static_cast<Strategy>(strategy);
    Track& track = trackOf(which);
    try {
      // The step shown again (another strategy chosen and this one back, the
      // side drawings redrawn) is told as it was.
      if (track.step != k || !track.report) {
        track.report = forestAt(track, which, k);
      }
      return val(*track.report);
    } catch (const std::bad_alloc&) {
      track = Track();
      val error = val::object();
      error.set("error", std::string(kProgram) + ": memory exhausted");
      return error;
    }
  }

  val parents(int strategy) const {
    const Track* track = trackAt(strategy);
    if (track != nullptr && track->forest) {
      return ints(track->forest->parents());
    }
    return val::null();
  }

  val sizes(int strategy) const {
    const Track* track = trackAt(strategy);
    if (track == nullptr || track->sizes.size() != static_cast<std::size_t>(n_)) {
      return val::null();
    }
    return ints(track->sizes.data());
  }

 private:
  // The transcript (unless it is too long to show) and the messages, a line each.
  void keepOutput(std::string transcript, KeptLines& messages) {
    told_.transcriptBytes = static_cast<double>(transcript.size());
    if (transcript.size() <= kTranscriptShown) {
      told_.transcript = std::move(transcript);
    }
    told_.messages = messages.lines();
    told_.messagesLeft = messages.left();
  }

  Track& trackOf(Strategy strategy) { return tracks_[static_cast<std::size_t>(strategy)]; }

  const Track* trackAt(int strategy) const {
    if (strategy < 0 || static_cast<std::size_t>(strategy) >= tracks_.size()) {
      return nullptr;
    }
    return &tracks_[static_cast<std::size_t>(strategy)];
  }

  // n ints of the heap, seen from JavaScript.
  val ints(const int* values) const {
    return val(emscripten::typed_memory_view(static_cast<std::size_t>(n_), values));
  }

  // The tallest tree of a track's forest, kept as it changed.
  Tallest tallest(Track& track) { return track.tallest.tallest(track.forest->parents(), depth_); }

  // Whether heights are measured at every step of a replay: each may cost n.
  bool measureEveryStep() const {
    return static_cast<std::uint64_t>(n_) * operations_.size() <= 50'000'000;
  }

  // Takes the forest's height into the tallest it has grown.
  void note(Track& track) {
    const Tallest now = tallest(track);
    track.tallestEver =
        std::max<std::uint64_t>(track.tallestEver, static_cast<std::uint64_t>(now.height));
  }

  // A report of step k begun: the step and the strategy.
  static StepReport reportOf(Strategy strategy, int k) {
    StepReport report;
    report.step = k;
    report.strategy = namesOf(strategy).word;
    return report;
  }

  // The figures every report ends with.
  void addFigures(Track& track, StepReport& report) {
    const Counters& counters = track.forest->counters();
    report.finds = static_cast<double>(counters.finds);
    report.links = static_cast<double>(counters.links);
    report.groups = track.forest->groupCount();
    report.tallest = tallest(track);
    if (track.tallestMeasured) {
      report.tallestEver = static_cast<double>(track.tallestEver);
    }
  }

  // A forest made anew under strategy, at the start. It keeps no log:
  // nothing on the page replays it, and where asked, its operations are
  // read again from the session's.
  void startForest(Track& track, Strategy strategy) {
    track = Track();
    track.forest = std::make_unique<ObservedForest>(n_, ObservedForest::BrokenCheck{}, true,
                                                    ObservedForest::MayGrow{}, strategy);
    track.forest->readAgainWith([this, strategy](const ObservedForest::Each& each) {
      const Track& again = trackOf(strategy);
      for (int i = 0; i < again.step; ++i) {
        each(operations_[static_cast<std::size_t>(i)]);
      }
    });
    track.step = 0;
    track.sizes.assign(static_cast<std::size_t>(n_), 1);
    track.tallest.start(n_);
  }

  // Brings a track's sizes along one step, and its tallest tree where it is
  // measured at that step, in the time the step's lookups and link took;
  // else the tallest tree is measured anew when next asked. (Without the
  // size or rank rule a tree can be tall, and the check of a compression
  // walks it: a replay that measures only its last step does not pay that.)
  static void follow(Track& track, const Took& took, bool measured) {
    const int* const parent = track.forest->parents();
    if (!measured) {
      track.tallest.forget();
    }
    for (const Lookup* lookup : {took.first, took.second}) {
      if (lookup != nullptr) {
        track.tallest.lookedUp(parent, *lookup);
      }
    }
    if (took.under >= 0) {
      track.tallest.linked(took.under, took.root);
      track.sizes[static_cast<std::size_t>(took.root)] = track.forest->groupSize(took.root);
      track.sizes[static_cast<std::size_t>(took.under)] = 0;
    }
  }

  // Whether a baseline's replay has followed its budget's links: it goes no
  // further. The class is carried out to the end, as the session did.
  static bool stopped(const Track& track, Strategy strategy) {
    return strategy != kTheClass && track.forest->counters().links > kReplayBudget;
  }

  StepReport forestAt(Track& track, Strategy strategy, int k) {
    if (!track.forest || k < track.step) {
      startForest(track, strategy);
    }
    ObservedForest& forest = *track.forest;
    const bool every = measureEveryStep();
    track.tallestMeasured = track.tallestMeasured && (every || k <= track.step + 1);
    StepReport report = reportOf(strategy, k);
    if (k == 0) {
      drawCreation(report.text, forest, false);
      note(track);
    }
    // Counted as replayed: a replay stopped at its budget made no lookups
    // past the stop, however far it is then asked for.
    while (track.step < k && !stopped(track, strategy)) {
      const Operation op = operations_[static_cast<std::size_t>(track.step)];
      ++track.step;
      const bool last = track.step == k;
      follow(track, last ? tellStep(forest, op, report) : carryOut(forest, op), every || last);
      if (every || last) {
        note(track);
      }
    }
    report.stopped = stopped(track, strategy);
    if (report.stopped) {
      track.step = k;  // stays put: the figures are lower bounds from here on
      drawReplayStopped(report.text);
    }
    addFigures(track, report);
    return report;
  }

  int n_ = 0;
  PageSession told_;
  std::vector<Operation> operations_;
  std::array<Track, kStrategies.size()> tracks_;  // by strategy
  std::vector<int> depth_;
};

Session& session() {
  static Session* const instance = new Session();
  return *instance;
}

// ---- The page's functions ----

val listCommands() { return val::array(commandForms()); }

val strategies() {
  std::vector<PageStrategy> listed;
  for (const StrategyNames& names : kStrategies) {
    listed.push_back({static_cast<int>(names.id), std::string(names.row), std::string(names.word),
                      ruleWord(names.rule), names.compresses});
  }
  return val::array(listed);
}

// The script is where the page wrote it, in the heap: it is read there.
int load(std::uintptr_t address, int length, bool quiet) {
  try {
    const auto* script = reinterpret_cast<const char*>(address);
    return session().load(std::string_view(script, static_cast<std::size_t>(length)), quiet);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

PageSession told() { return session().told(); }

double room() { return static_cast<double>(kHeap.available()); }

std::string operation(int k) { return session().operation(k); }

val at(int strategy, int k) { return session().at(strategy, k); }

val parents(int strategy) { return session().parents(strategy); }

val sizes(int strategy) { return session().sizes(strategy); }

// ---- Their types, for embind ----

// A vector field, seen from JavaScript as an array of its elements.
template <class Object, class Element, std::vector<Element> Object::*field>
val arrayOf(const Object& object) {
  return val::array(object.*field);
}

// An optional field, seen from JavaScript as its value or null.
template <class Object, class Value, std::optional<Value> Object::*field>
val valueOrNull(const Object& object) {
  const std::optional<Value>& value = object.*field;
  return value ? val(*value) : val::null();
}

// What embind asks of a field that JavaScript could set: nothing comes back
// from the page, so that it is never called.
template <class Object>
void unread(Object& /*object*/, val /*value*/) {}

}  // namespace

EMSCRIPTEN_BINDINGS(union_find_page) {
  using emscripten::function;
  using emscripten::value_array;
  using emscripten::value_object;

  value_object<PageStrategy>("PageStrategy")
      .field("id", &PageStrategy::id)
      .field("name", &PageStrategy::name)
      .field("word", &PageStrategy::word)
      .field("rule", &PageStrategy::rule)
      .field("compresses", &PageStrategy::compresses);
  value_object<PageSession>("PageSession")
      .field("nodes", &PageSession::nodes)
      .field("steps", &PageSession::steps)
      .field("status", &PageSession::status)
      .field("forest", &PageSession::forest)
      .field("quiet", &PageSession::quiet)
      .field("transcriptQuiet", &PageSession::transcriptQuiet)
      .field("messages", &arrayOf<PageSession, std::string, &PageSession::messages>,
             &unread<PageSession>)
      .field("messagesLeft", &PageSession::messagesLeft)
      .field("transcript", &PageSession::transcript)
      .field("transcriptBytes", &PageSession::transcriptBytes);
  value_object<Lookup>("Lookup")
      .field("path", &arrayOf<Lookup, int, &Lookup::path>, &unread<Lookup>)
      .field("repointed", &arrayOf<Lookup, int, &Lookup::repointed>, &unread<Lookup>);
  value_object<Link>("Link")
      .field("child", &Link::child)
      .field("root", &Link::root)
      .field("size", &Link::size);
  value_object<Compared>("Compared")
      .field("by", &Compared::by)
      .field("first", &Compared::first)
      .field("second", &Compared::second);
  value_array<Relink>("Relink").element(&Relink::node).element(&Relink::from).element(&Relink::to);
  value_object<Tallest>("Tallest").field("height", &Tallest::height).field("root", &Tallest::root);
  value_object<StepReport>("StepReport")
      .field("step", &StepReport::step)
      .field("strategy", &StepReport::strategy)
      .field("kind", &StepReport::kind)
      .field("a", &StepReport::a)
      .field("b", &StepReport::b)
      .field("lookups", &arrayOf<StepReport, Lookup, &StepReport::lookups>, &unread<StepReport>)
      .field("linked", &valueOrNull<StepReport, Link, &StepReport::linked>, &unread<StepReport>)
      .field("compared", &valueOrNull<StepReport, Compared, &StepReport::compared>,
             &unread<StepReport>)
      .field("changed", &arrayOf<StepReport, Relink, &StepReport::changed>, &unread<StepReport>)
      .field("text", &StepReport::text)
      .field("finds", &StepReport::finds)
      .field("links", &StepReport::links)
      .field("groups", &StepReport::groups)
      .field("tallest", &StepReport::tallest)
      .field("tallestEver", &valueOrNull<StepReport, double, &StepReport::tallestEver>,
             &unread<StepReport>)
      .field("stopped", &StepReport::stopped);

  function("commands", &listCommands);
  function("strategies", &strategies);
  function("load", &load);
  function("session", &told);
  function("room", &room);
  function("operation", &operation);
  function("at", &at);
  function("parents", &parents);
  function("sizes", &sizes);
}
