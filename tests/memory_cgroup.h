// A real memory cgroup with a limit, for the tests and the benchmark that
// start the program inside one. It is made below the process's own memory
// cgroup, found the way the program finds it, and removed when it goes out
// of scope. Its folder's name begins with "union-find-test-" and the pid of
// the process that made it, so that what a crashed run left behind is known
// and removed the next time. On cgroup v2, where the process's own cgroup
// does not yet give its children the memory controller, that takes moving
// the process and changing its parent: done only when the variable
// UNION_FIND_TEST_HOST_CGROUPS is 1, as .ci/run sets it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "../platform/memory_limits.h"

namespace union_find_test {

class MemoryCgroup {
 public:
  // Where the machine has no memory cgroup that can be written (v1, or v2
  // with the memory controller), none is made and why() says so. With a
  // name, the limited cgroup is a child of that name in the test's folder.
  explicit MemoryCgroup(std::size_t limit, const std::string& name = "") {
    static std::atomic<int> made{0};
    const std::string folder =
        "/" + std::string(kPrefix) + std::to_string(getpid()) + "-" + std::to_string(made++);
    for (const memory_limits::Cgroup& own : memory_limits::memoryCgroups("/")) {
      if (!dir_.empty()) {
        break;
      }
      const std::string earlier = std::move(why_);  // each hierarchy tried says why it failed
      why_.clear();
      if (own.v2) {
        makeV2(own.dir, folder, name, limit);
      } else {
        removeLeftoversOnce(own.dir);
        make(own.dir + folder, name, "memory.limit_in_bytes", limit);
      }
      if (dir_.empty() && !earlier.empty()) {
        why_ = earlier + "; " + why_;
      }
    }
    if (dir_.empty() && why_.empty()) {
      why_ = "this machine mounts no memory cgroup where the test runs";
    }
  }
  ~MemoryCgroup() {
    if (!dir_.empty()) {
      rmdir(dir_.c_str());
      if (dir_ != folder_) {
        rmdir(folder_.c_str());
      }
    }
  }
  MemoryCgroup(const MemoryCgroup&) = delete;
  MemoryCgroup& operator=(const MemoryCgroup&) = delete;

  const std::string& dir() const { return dir_; }  // empty when none was made
  const std::string& why() const { return why_; }
  bool v2() const { return v2_; }

  // A figure from the cgroup's memory.stat, 0 if it is not there.
  std::size_t stat(const std::string& key) const {
    std::ifstream file(dir_ + "/memory.stat");
    std::string name;
    std::size_t value = 0;
    while (file >> name >> value) {
      if (name == key) {
        return value;
      }
    }
    return 0;
  }

  // Writes text to a file of the kernel's, as one write; on failure, says
  // why in `why`.
  static bool put(const std::string& path, const std::string& text, std::string& why) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    const bool written =
        fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const int error = errno;
    if (fd >= 0) {
      close(fd);
    }
    if (!written) {
      why = "cannot write \"" + text + "\" to " + path + ": " + std::strerror(error);
    }
    return written;
  }

  static constexpr std::string_view kPrefix = "union-find-test-";
  static constexpr std::string_view kLeaf = "union-find-test-leaf-";
  // The variable that lets the tests change the host's cgroups beyond
  // their own child cgroups.
  static constexpr const char* kHostVariable = "UNION_FIND_TEST_HOST_CGROUPS";

  // Removes, below dir, the folders of test runs whose process is gone.
  static void removeLeftovers(const std::string& dir) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
      const std::string name = entry.path().filename();
      if (!entry.is_directory() || !name.starts_with(kPrefix)) {
        continue;
      }
      const std::string rest = name.substr(name.starts_with(kLeaf) ? kLeaf.size() : kPrefix.size());
      const long pid = std::strtol(rest.c_str(), nullptr, 10);
      if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
        removeTree(entry.path());
      }
    }
  }

 private:
  // The leftovers below dir, removed once in a process, before its first
  // cgroup there is made.
  static void removeLeftoversOnce(const std::string& dir) {
    static std::string cleaned;
    if (cleaned != dir) {
      cleaned = dir;
      removeLeftovers(dir);
    }
  }

  // A cgroup's folders go bottom-up; their files go with them.
  static void removeTree(const std::filesystem::path& dir) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
      if (entry.is_directory() && !entry.is_symlink()) {
        removeTree(entry.path());
      }
    }
    rmdir(dir.c_str());
  }

  // Whether a v2 cgroup lists a controller in one of its files.
  static bool lists(const std::string& file, const std::string& controller) {
    std::ifstream in(file);
    for (std::string word; in >> word;) {
      if (word == controller) {
        return true;
      }
    }
    return false;
  }

  // On v2, a cgroup gives its children a controller only when it holds no
  // processes itself (the root aside). The test process first moves into a
  // leaf of its own beside the cgroups it makes, for the rest of its life.
  void makeV2(std::string parent, const std::string& folder, const std::string& name,
              std::size_t limit) {
    const std::string own = parent;
    if (const auto slash = parent.rfind('/'); parent.compare(slash + 1, kLeaf.size(), kLeaf) == 0) {
      parent.erase(slash);  // already moved: make beside the leaf
    }
    removeLeftoversOnce(parent);
    if (!lists(parent + "/cgroup.controllers", "memory")) {
      why_ = "the memory controller is not available in " + parent;
      return;
    }
    if (!lists(parent + "/cgroup.subtree_control", "memory")) {
      // Moving the test process and turning the controller on for the
      // parent's children change the host's own cgroups: only when asked.
      const char* const allowed = std::getenv(kHostVariable);
      if (allowed == nullptr || std::string_view(allowed) != "1") {
        why_ = "a memory cgroup here needs +memory in " + parent +
               "/cgroup.subtree_control, which changes the host's cgroups; set " +
               std::string(kHostVariable) + "=1 to let the tests do it (.ci/run does)";
        return;
      }
      static Move move;
      if (own == parent && std::ifstream(parent + "/cgroup.procs").peek() != EOF) {
        const std::string leaf = parent + "/" + std::string(kLeaf) + std::to_string(getpid());
        if (mkdir(leaf.c_str(), 0755) != 0 && errno != EEXIST) {
          why_ = "cannot make the cgroup " + leaf + ": " + std::strerror(errno);
          return;
        }
        if (!put(leaf + "/cgroup.procs", std::to_string(getpid()), why_)) {
          rmdir(leaf.c_str());
          return;
        }
        move.parent = parent;
        move.leaf = leaf;
      }
      if (!put(parent + "/cgroup.subtree_control", "+memory", why_)) {
        return;
      }
      move.parent = parent;
      move.enabled = true;
    }
    make(parent + folder, name, "memory.max", limit);
  }

  // Undoes, when the test process ends, what making a v2 cgroup changed:
  // the memory controller is turned off again for the parent's children
  // (if no other child needs it), the process goes back to the parent, and
  // the leaf is removed. What cannot be undone, the next run removes.
  struct Move {
    std::string parent;
    std::string leaf;      // empty if the process never moved
    bool enabled = false;  // whether the test turned the controller on
    ~Move() {
      std::string why;
      if (enabled) {
        put(parent + "/cgroup.subtree_control", "-memory", why);
      }
      if (!leaf.empty() && put(parent + "/cgroup.procs", std::to_string(getpid()), why)) {
        rmdir(leaf.c_str());
      }
    }
  };

  void make(const std::string& folder, const std::string& name, const std::string& limitFile,
            std::size_t limit) {
    const bool v2 = limitFile == "memory.max";
    const std::string dir = name.empty() ? folder : folder + "/" + name;
    if (mkdir(folder.c_str(), 0755) != 0) {
      why_ = "cannot make the cgroup " + folder + ": " + std::strerror(errno);
      return;
    }
    if (dir != folder && ((v2 && !put(folder + "/cgroup.subtree_control", "+memory", why_)) ||
                          mkdir(dir.c_str(), 0755) != 0)) {
      if (why_.empty()) {
        why_ = "cannot make the cgroup " + dir + ": " + std::strerror(errno);
      }
      rmdir(folder.c_str());
      return;
    }
    if (!put(dir + "/" + limitFile, std::to_string(limit), why_)) {
      rmdir(dir.c_str());
      rmdir(folder.c_str());
      return;
    }
    dir_ = dir;
    folder_ = folder;
    v2_ = v2;
  }

  std::string dir_;     // the limited cgroup
  std::string folder_;  // the test's folder: dir_ itself, or its parent
  std::string why_;
  bool v2_ = false;
};

}  // namespace union_find_test
