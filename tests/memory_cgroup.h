// A real memory cgroup with a limit, for the tests and the benchmark that
// start the program inside one. It is made as a child of the process's own
// memory cgroup, found the way the program finds it, and removed when it
// goes out of scope.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <string>

#include "memory_limits.h"

namespace union_find_test {

class MemoryCgroup {
 public:
  // Where the machine has no memory cgroup that can be written (v1, or v2
  // with the memory controller), none is made and why() says so.
  explicit MemoryCgroup(std::size_t limit) {
    static std::atomic<int> made{0};
    const std::string name =
        "/union-find-test-" + std::to_string(getpid()) + "-" + std::to_string(made++);
    for (const memory_limits::Cgroup& own : memory_limits::memoryCgroups("/")) {
      if (!dir_.empty()) {
        break;
      }
      if (!own.v2) {
        make(own.dir, name, "memory.limit_in_bytes", limit);
      } else if (controls(own.dir)) {
        // The memory controller must be on for the parent's children.
        std::ofstream(own.dir + "/cgroup.subtree_control") << "+memory";
        make(own.dir, name, "memory.max", limit);
      }
    }
    if (dir_.empty() && why_.empty()) {
      why_ = "this machine mounts no memory cgroup where the test runs";
    }
  }
  ~MemoryCgroup() {
    if (!dir_.empty()) {
      rmdir(dir_.c_str());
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

 private:
  // Whether a v2 cgroup has the memory controller to give its children.
  static bool controls(const std::string& dir) {
    std::ifstream file(dir + "/cgroup.controllers");
    for (std::string controller; file >> controller;) {
      if (controller == "memory") {
        return true;
      }
    }
    return false;
  }

  void make(const std::string& parent, const std::string& name, const std::string& limitFile,
            std::size_t limit) {
    const std::string dir = parent + name;
    if (mkdir(dir.c_str(), 0755) != 0) {
      why_ = "cannot make the cgroup " + dir + ": " + std::strerror(errno);
      return;
    }
    std::ofstream file(dir + "/" + limitFile);
    file << limit << std::flush;
    if (!file) {
      why_ = "cannot set " + dir + "/" + limitFile;
      rmdir(dir.c_str());
      return;
    }
    dir_ = dir;
    v2_ = limitFile == "memory.max";
  }

  std::string dir_;
  std::string why_;
  bool v2_ = false;
};

}  // namespace union_find_test
