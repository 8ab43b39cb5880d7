// What the machine can give the program: how many more bytes this process
// may be granted, found once, before the nodes are built, so that a count
// that cannot fit is refused with a message instead of killed by the kernel.
//
// Memory is granted lazily. Beyond a memory cgroup's limit an allocation
// succeeds, and the kernel kills the process later, when the pages are
// first touched; only asking first turns that into a refusal. The answer is
// the least of what the machine has free (its available memory and free
// swap), what the soft limits of `ulimit -v` and `ulimit -d` leave, and what
// the process's memory cgroup and each cgroup above it leave (cgroup v1 or
// v2). The kernel's reports are read under a root directory: "/" in the
// programs, a prepared tree in the tests and the fuzz targets.
//
//   proc/meminfo                         MemAvailable and SwapFree, machine-wide
//   proc/self/statm                      the process's present sizes
//   proc/self/cgroup, proc/self/mountinfo where its cgroups are, and where mounted
//   memory.max, memory.high, memory.current        a v2 cgroup's limits and usage
//   memory.limit_in_bytes, memory.usage_in_bytes   the same in v1
//   memory.memsw.limit_in_bytes, memory.memsw.usage_in_bytes   v1 memory and swap
//   memory.stat                          the file cache the kernel can reclaim, and
//                                        in v1 whether any level sets a limit
//
// A file that is missing, unreadable or malformed sets no limit, so a machine
// without cgroups, or one that hides them, is never refused a count that
// would fit. The check keeps no buffer on the stack, which a small
// `ulimit -s` leaves little of.
//
// The check is handed what it measures, a MemorySource: the kernel's
// reports under a root (KernelFiles), or, in the web page, which has no
// kernel to ask, the room in the wasm heap (wasm_heap.h).
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace memory_limits {

using Bytes = std::uint64_t;
inline constexpr Bytes unlimited = std::numeric_limits<Bytes>::max();

// What the kernel charges for arrays of `arrays` bytes, allocated and touched
// after the check, with everything else the program takes after it. Each
// 4 KiB page of the arrays costs one 8-byte page-table entry, 1/512 of their
// size. One mebibyte covers the rest: the listing buffer (64 KiB), stack
// growth, the upper page-table levels, and the kernel's per-CPU batches of
// charged pages, which a cgroup's usage already counts before they are used.
constexpr Bytes chargeFor(Bytes arrays) { return arrays + arrays / 512 + (Bytes{1} << 20); }

// What building n nodes is charged: their two arrays of ints, extraPerNode
// bytes a node that the caller keeps beside them, and all that goes with
// them. Fewer than two nodes are charged nothing: a few bytes, no listing,
// and the dialogue is done.
constexpr Bytes chargeForNodes(std::int64_t n, Bytes extraPerNode = 0) {
  return n < 2 ? 0 : chargeFor((2 * sizeof(int) + extraPerNode) * static_cast<Bytes>(n));
}

// What growing by `bytes` after the check is charged: the bytes and their
// page tables, what the program was promised by the check and has not yet
// taken (keptBack: growth must not eat into it), and a quarter mebibyte for
// the kernel's per-CPU batches of charged pages.
constexpr Bytes chargeForGrowth(Bytes bytes, Bytes keptBack = 0) {
  return bytes + bytes / 512 + keptBack + (Bytes{1} << 18);
}

// The soft limits that the kernel enforces (not the hard ones, which only
// bound how far the soft ones may be raised); unlimited where none is set.
struct ProcessLimits {
  Bytes addressSpace = unlimited;  // RLIMIT_AS, as `ulimit -v` sets
  Bytes dataSize = unlimited;      // RLIMIT_DATA, as `ulimit -d` sets
};

// Where the process sits in one memory cgroup hierarchy, as seen under root.
struct Cgroup {
  std::string dir;  // the process's own cgroup
  std::string top;  // the top of the hierarchy's mount: the walk upwards ends here
  bool v2 = false;  // unified hierarchy (memory.max) rather than v1 (memory.limit_in_bytes)
};

namespace detail {

// The text of a file, or nothing when it cannot be opened or read. Plain
// system calls: a read error (a directory, say) is an answer, not an
// exception, and a file of the wrong kind cannot make the read endless. The
// text is read straight into the string, on the heap.
inline std::optional<std::string> readFile(const std::string& path) {
  constexpr std::size_t chunk = 4096;
  constexpr std::size_t largest = std::size_t{1} << 24;
  struct Descriptor {
    int fd;
    ~Descriptor() {
      if (fd >= 0) {
        close(fd);
      }
    }
  };
  const Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) {
    return std::nullopt;
  }
  std::string text;
  ssize_t n = 0;
  do {
    const std::size_t had = text.size();
    text.resize(had + chunk);
    n = read(file.fd, text.data() + had, chunk);
    text.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
  } while (n > 0 && text.size() < largest);
  if (n < 0) {
    return std::nullopt;
  }
  return text;
}

// a - b, or 0 where b is the larger.
constexpr Bytes minus(Bytes a, Bytes b) { return a > b ? a - b : 0; }

inline std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    const auto end = text.find(separator);
    parts.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return parts;
}

// The fields of a line, split at blanks.
inline std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> words;
  for (const std::string_view word : split(line, ' ')) {
    if (!word.empty()) {
      words.push_back(word);
    }
  }
  return words;
}

// Whether a comma-separated list of controllers or options names "memory".
inline bool namesMemory(std::string_view list) {
  const auto items = split(list, ',');
  return std::find(items.begin(), items.end(), "memory") != items.end();
}

// A decimal number that is the whole of text, or nothing.
inline std::optional<Bytes> parseNumber(std::string_view text) {
  Bytes value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// A cgroup file that holds one number, or "max" (v2) for no limit.
inline std::optional<Bytes> readValue(const std::string& path) {
  const auto text = readFile(path);
  if (!text) {
    return std::nullopt;
  }
  std::string_view value = *text;
  while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) {
    value.remove_suffix(1);
  }
  if (value == "max") {
    return unlimited;
  }
  return parseNumber(value);
}

// The file cache that the kernel drops before it kills, from the text of a
// memory.stat: active and inactive file pages alike. Shared memory and
// tmpfs pages are not among them (they sit with anonymous memory, and go
// only to swap), so they stay counted as used. v1 names its hierarchical
// totals "total_...".
inline Bytes reclaimable(std::string_view stat, bool v2) {
  const std::string_view prefix = v2 ? "" : "total_";
  Bytes cache = 0;
  for (const std::string_view line : split(stat, '\n')) {
    const auto words = fields(line);
    if (words.size() != 2 || !words[0].starts_with(prefix)) {
      continue;
    }
    const std::string_view key = words[0].substr(prefix.size());
    if (key == "active_file" || key == "inactive_file") {
      cache += parseNumber(words[1]).value_or(0);
    }
  }
  return cache;
}

// Whether a v1 limit is none: v1 has no "max", and a cgroup without a
// limit shows the largest whole count of pages that fits in a signed
// 64-bit number (9223372036854771712 with 4 KiB pages).
inline bool v1NoLimit(Bytes limit) {
  const auto pageSize = static_cast<Bytes>(sysconf(_SC_PAGESIZE));
  const Bytes largest = static_cast<Bytes>(std::numeric_limits<std::int64_t>::max());
  return pageSize > 0 && limit >= largest / pageSize * pageSize;
}

// Whether a v1 cgroup's memory.stat says that neither it nor any cgroup
// above it, up to the hierarchy's real root, sets a limit: its
// "hierarchical_memory_limit" (and "hierarchical_memsw_limit", which the
// kernel writes where it counts swap) are the least limit of them all. A
// memory.stat without the line says nothing.
inline bool v1NoLimitAbove(std::string_view stat) {
  bool memory = false;
  bool memoryAndSwap = true;
  for (const std::string_view line : split(stat, '\n')) {
    const auto words = fields(line);
    if (words.size() != 2) {
      continue;
    }
    const auto none = [&] {
      const auto value = parseNumber(words[1]);
      return value && v1NoLimit(*value);
    };
    if (words[0] == "hierarchical_memory_limit") {
      memory = none();
    } else if (words[0] == "hierarchical_memsw_limit") {
      memoryAndSwap = none();
    }
  }
  return memory && memoryAndSwap;
}

// A path from mountinfo, whose blanks, tabs, newlines and backslashes the
// kernel writes as octal escapes such as "\040".
inline std::string unescape(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto octal = [&](std::size_t at) { return text[at] >= '0' && text[at] <= '7'; };
    if (text[i] == '\\' && i + 3 < text.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      plain += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                 (text[i + 3] - '0'));
      i += 3;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

// Whether a cgroup path climbs out through a component "..": the kernel
// writes so the cgroup of a process outside the namespace's view
// ("/../../system.slice"). A name that only begins with two dots ("/..b")
// is an ordinary cgroup.
inline bool outsideTheView(std::string_view path) {
  const auto components = split(path, '/');
  return std::find(components.begin(), components.end(), "..") != components.end();
}

// Whether path lies at or below dir, one whole component at a time.
inline bool within(std::string_view path, std::string_view dir) {
  if (dir == "/") {
    return path.starts_with('/');
  }
  return path.starts_with(dir) && (path.size() == dir.size() || path[dir.size()] == '/');
}

// The root with no trailing slash, ready to put before an absolute path.
inline std::string prefixOf(std::string root) {
  while (!root.empty() && root.back() == '/') {
    root.pop_back();
  }
  return root;
}

}  // namespace detail

// The soft limits in force for this process.
inline ProcessLimits softLimits() {
  ProcessLimits limits;
  for (auto [resource, field] : {std::pair{RLIMIT_AS, &ProcessLimits::addressSpace},
                                 std::pair{RLIMIT_DATA, &ProcessLimits::dataSize}}) {
    if (rlimit limit{}; getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      limits.*field = limit.rlim_cur;
    }
  }
  return limits;
}

// What the soft limits leave: the address-space limit less the process's
// whole size, the data limit less its data and stack (from statm, in pages:
// size, resident, shared, text, library, data and stack, dirty).
inline Bytes roomUnderLimits(const ProcessLimits& limits, const std::string& root) {
  if (limits.addressSpace == unlimited && limits.dataSize == unlimited) {
    return unlimited;  // and statm need not be read
  }
  const std::string statm =
      detail::readFile(detail::prefixOf(root) + "/proc/self/statm").value_or("");
  const auto pages = detail::fields(statm);
  const auto pageSize = static_cast<Bytes>(sysconf(_SC_PAGESIZE));
  const auto used = [&](std::size_t field) {
    const auto value = pages.size() >= 7 ? detail::parseNumber(pages[field]) : std::nullopt;
    return value.value_or(0) * pageSize;
  };
  Bytes left = unlimited;
  if (limits.addressSpace != unlimited) {
    left = std::min(left, detail::minus(limits.addressSpace, used(0)));
  }
  if (limits.dataSize != unlimited) {
    left = std::min(left, detail::minus(limits.dataSize, used(5)));
  }
  return left;
}

namespace detail {

// Where the process sits in each kind of hierarchy, from proc/self/cgroup:
// "0::/path" for v2, "4:memory:/path" for v1 with the memory controller. A
// cgroup outside the namespace's view is none.
struct CgroupPaths {
  std::optional<std::string> v1;
  std::optional<std::string> v2;
};

inline CgroupPaths cgroupPaths(std::string_view text) {
  CgroupPaths paths;
  for (const std::string_view line : split(text, '\n')) {
    const auto first = line.find(':');
    const auto second = line.find(':', first == std::string_view::npos ? first : first + 1);
    if (second == std::string_view::npos || !line.substr(second + 1).starts_with('/')) {
      continue;
    }
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string path(line.substr(second + 1));
    if (outsideTheView(path)) {
      continue;
    }
    if (controllers.empty() && first == 1 && line[0] == '0') {
      paths.v2 = path;
    } else if (namesMemory(controllers)) {
      paths.v1 = path;
    }
  }
  return paths;
}

// The process's cgroup as one line of mountinfo shows it, under prefix
// (the root, ready to put before a path), or nothing when the line is not
// of a memory hierarchy that shows it. The line says which cgroup its
// mount shows at its top (its fourth field, "/" unless the mount is of a
// subtree, as in a container's cgroup namespace or a bind mount) and where
// it is mounted.
inline std::optional<Cgroup> mountedCgroup(std::string_view line, const CgroupPaths& paths,
                                           const std::string& prefix) {
  // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [TAGS...] - TYPE SOURCE SUPER-OPTIONS
  const auto words = fields(line);
  const auto dash = std::find(words.begin(), words.end(), "-");
  if (words.size() < 6 || words.end() - dash < 4 || dash - words.begin() < 6) {
    return std::nullopt;
  }
  const std::string_view type = dash[1];
  const bool v2 = type == "cgroup2";
  const std::optional<std::string>& path = v2 ? paths.v2 : paths.v1;
  if (!(v2 || (type == "cgroup" && namesMemory(dash[3]))) || !path) {
    return std::nullopt;
  }
  const std::string mountRoot = unescape(words[3]);
  const std::string mountPoint = unescape(words[4]);
  if (!within(*path, mountRoot) || !mountPoint.starts_with('/')) {
    return std::nullopt;
  }
  Cgroup cgroup;
  cgroup.top = prefix + (mountPoint == "/" ? "" : mountPoint);
  cgroup.dir = cgroup.top + (mountRoot == "/" ? *path : path->substr(mountRoot.size()));
  while (cgroup.dir.size() > cgroup.top.size() && cgroup.dir.back() == '/') {
    cgroup.dir.pop_back();
  }
  cgroup.v2 = v2;
  return cgroup;
}

}  // namespace detail

// The process's memory cgroups: one for each mount of a v2 hierarchy or of a
// v1 hierarchy with the memory controller that shows the process's cgroup.
inline std::vector<Cgroup> memoryCgroups(const std::string& root) {
  const std::string prefix = detail::prefixOf(root);
  const detail::CgroupPaths paths =
      detail::cgroupPaths(detail::readFile(prefix + "/proc/self/cgroup").value_or(""));
  std::vector<Cgroup> found;
  const std::string mounts = detail::readFile(prefix + "/proc/self/mountinfo").value_or("");
  for (const std::string_view line : detail::split(mounts, '\n')) {
    if (std::optional<Cgroup> cgroup = detail::mountedCgroup(line, paths, prefix)) {
      found.push_back(std::move(*cgroup));
    }
  }
  return found;
}

// What a cgroup and every cgroup above it, up to the top of its mount,
// leave: at each level, for each limit set there, the limit less the usage
// it counts, less the file cache that the kernel can reclaim. v2 throttles
// the process to a crawl above memory.high as surely as it kills above
// memory.max; v1 with swap also caps memory and swap together (memsw), where
// the kernel has those files. In v1 the cgroup's own memory.stat says
// whether any level sets a limit at all; where none does, as on most
// machines, that one file is all the check reads of the hierarchy, where the
// walk would read two files at each level.
inline Bytes roomInCgroup(const Cgroup& cgroup) {
  struct Counter {
    const char* limit;
    const char* usage;
  };
  static constexpr Counter v2Counters[] = {{"/memory.max", "/memory.current"},
                                           {"/memory.high", "/memory.current"}};
  static constexpr Counter v1Counters[] = {
      {"/memory.limit_in_bytes", "/memory.usage_in_bytes"},
      {"/memory.memsw.limit_in_bytes", "/memory.memsw.usage_in_bytes"}};
  std::string dir = cgroup.dir;
  // Read at most once a level, and only where a limit is set.
  std::optional<std::string> stat;
  const auto statOf = [&] {
    if (!stat) {
      stat = detail::readFile(dir + "/memory.stat").value_or("");
    }
    return std::string_view(*stat);
  };
  if (!cgroup.v2 && detail::v1NoLimitAbove(statOf())) {
    return unlimited;
  }
  Bytes left = unlimited;
  for (;;) {
    for (const Counter& counter : cgroup.v2 ? v2Counters : v1Counters) {
      const auto limit = detail::readValue(dir + counter.limit);
      if (!limit || *limit == unlimited || (!cgroup.v2 && detail::v1NoLimit(*limit))) {
        continue;
      }
      const Bytes usage = detail::readValue(dir + counter.usage).value_or(0);
      const Bytes cache = detail::reclaimable(statOf(), cgroup.v2);
      left = std::min(left, detail::minus(*limit, detail::minus(usage, cache)));
    }
    if (dir.size() <= cgroup.top.size()) {
      break;
    }
    dir.erase(dir.rfind('/'));
    stat.reset();
  }
  return left;
}

// What all of the process's memory cgroups leave.
inline Bytes roomInCgroups(const std::string& root) {
  Bytes left = unlimited;
  for (const Cgroup& cgroup : memoryCgroups(root)) {
    left = std::min(left, roomInCgroup(cgroup));
  }
  return left;
}

// What the machine has free: the memory the kernel says it can give without
// swapping (free pages and the caches it can drop) and the free swap, from
// proc/meminfo, in KiB. Total memory would not do: what other processes
// hold is not there to be had, and the OOM killer ends whoever asks for it.
inline Bytes roomInMachine(const std::string& root) {
  std::optional<Bytes> available;
  std::optional<Bytes> swapFree;
  const std::string meminfo =
      detail::readFile(detail::prefixOf(root) + "/proc/meminfo").value_or("");
  for (const std::string_view line : detail::split(meminfo, '\n')) {
    const auto words = detail::fields(line);
    if (words.size() != 3 || words[2] != "kB") {
      continue;
    }
    if (words[0] == "MemAvailable:") {
      available = detail::parseNumber(words[1]);
    } else if (words[0] == "SwapFree:") {
      swapFree = detail::parseNumber(words[1]);
    }
  }
  constexpr Bytes largest = unlimited / 2 / 1024;  // both figures in bytes, and their sum, fit
  if (!available || !swapFree || *available > largest || *swapFree > largest) {
    return unlimited;
  }
  return (*available + *swapFree) * 1024;
}

// How many more bytes this process can be given: the least of all the above.
inline Bytes availableMemory(const std::string& root) {
  return std::min({roomInMachine(root), roomUnderLimits(softLimits(), root), roomInCgroups(root)});
}

// What a heap that grows to a fixed maximum, as a wasm module's does, has
// room for: what it may still grow by (its maximum less its present end,
// the break) and what its allocator holds free below the break.
constexpr Bytes roomInHeap(Bytes maximum, Bytes brk, Bytes freeBelowBreak) {
  return detail::minus(maximum, brk) + freeBelowBreak;
}

// ---- What the check measures ----

// Where the check learns how many more bytes the program may be given.
class MemorySource {
 public:
  virtual Bytes available() const = 0;

 protected:
  MemorySource() = default;
  MemorySource(const MemorySource&) = default;
  MemorySource& operator=(const MemorySource&) = default;
  ~MemorySource() = default;
};

// The kernel's reports, read under a root (see availableMemory).
class KernelFiles final : public MemorySource {
 public:
  explicit KernelFiles(std::string root) : root_(std::move(root)) {}
  Bytes available() const override { return availableMemory(root_); }

 private:
  std::string root_;
};

// The kernel's own files, under "/": what the programs measure. (The fuzz
// targets hand the check a small prepared tree instead, so that their runs
// do not spend their time in /proc.)
inline const MemorySource& theKernel() {
  static const KernelFiles kernel("/");
  return kernel;
}

// ---- Refusing what cannot be had ----

// What a refusal gives as its reason: "(X bytes needed, Y available)".
struct Shortfall {
  Bytes needed;
  Bytes available;
};

inline std::ostream& operator<<(std::ostream& out, const Shortfall& shortfall) {
  return out << '(' << shortfall.needed << " bytes needed, " << shortfall.available
             << " available)";
}

// Both programs say the same words, each under its own name: complain
// writes one message as "PROGRAM: " and the parts given.

// The check made before n nodes are built (see chargeForNodes for what they
// are charged): true when they cannot be had, and then the refusal has been
// said through complain; false when they fit. Beyond a memory cgroup's
// limit the allocation itself would succeed and the kernel would kill the
// program later, so the refusal cannot be left to it.
template <typename Complain>
bool refuseNodes(std::int64_t n, const Complain& complain, Bytes extraPerNode = 0,
                 const MemorySource& memory = theKernel()) {
  const Bytes needed = chargeForNodes(n, extraPerNode);
  if (needed == 0) {
    return false;
  }
  const Bytes available = memory.available();
  if (needed <= available) {
    return false;
  }
  complain("cannot allocate storage for ", n, " nodes ", Shortfall{needed, available});
  return true;
}

// The check made before memory that grows with the input grows by `bytes`,
// with keptBack (see chargeForGrowth) still promised: true when it fits;
// when it does not, what was needed and found is left in *needed and
// *available.
inline bool growthFits(Bytes bytes, Bytes keptBack, Bytes* needed, Bytes* available,
                       const MemorySource& memory = theKernel()) {
  *needed = chargeForGrowth(bytes, keptBack);
  *available = memory.available();
  return *needed <= *available;
}

// Says that the storage for n nodes could not be had after all: an
// allocation failed.
template <typename Complain>
void reportNoStorage(std::int64_t n, const Complain& complain) {
  complain("cannot allocate storage for ", n, n == 1 ? " node" : " nodes");
}

}  // namespace memory_limits
