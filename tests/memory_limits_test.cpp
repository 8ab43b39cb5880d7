// The memory check on the layouts that users' machines have: each case is a
// small prepared tree of the kernel's files, copied from real machines, and
// the figure it must give is worked out by hand.

#include "../platform/memory_limits.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "scratch_dir.h"

// Whether AddressSanitizer is built in: GCC says so with a macro, clang
// through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER
#endif
#endif

namespace {

using memory_limits::Bytes;
using memory_limits::unlimited;

constexpr Bytes kMiB = Bytes{1} << 20;

// A directory tree that stands in for "/", removed with the fixture.
class KernelTree : public ::testing::Test {
 protected:
  KernelTree() {
    std::string name = union_find_test::scratchDir() + "/union-find-tree-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) {
      throw std::runtime_error("cannot make " + name);
    }
    root_ = name;
  }
  ~KernelTree() override { std::filesystem::remove_all(root_); }

  // Writes a file at a path under the root, making its folders.
  void file(const std::string& path, const std::string& text) {
    const std::filesystem::path at = root_ + path;
    std::filesystem::create_directories(at.parent_path());
    std::ofstream(at) << text;
  }
  // A file under the root served in two pieces, as the kernel serves one
  // longer than a page: through a FIFO whose second piece is written only
  // once the first has been read, so that the reader meets a short read
  // before the end. The writer waits at most five seconds for a reader.
  void fileInTwoPieces(const std::string& path, std::string first, std::string second) {
    const std::filesystem::path at = root_ + path;
    std::filesystem::create_directories(at.parent_path());
    ASSERT_EQ(mkfifo(at.c_str(), 0600), 0) << "cannot make the FIFO " << at;
    // Open for writing and reading, so that neither end waits for the other.
    const int fd = open(at.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0) << "cannot open the FIFO " << at;
    writers_.emplace_back([fd, first = std::move(first), second = std::move(second)] {
      const auto put = [fd](const std::string& text) {
        return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      };
      if (put(first)) {
        int unread = 1;
        for (int waited = 0; waited < 5000 && ioctl(fd, FIONREAD, &unread) == 0 && unread > 0;
             ++waited) {
          usleep(1000);
        }
        put(second);
      }
      close(fd);
    });
  }
  void TearDown() override {
    for (std::thread& writer : writers_) {
      writer.join();
    }
  }

  // A folder where a file is looked for: it opens, but cannot be read.
  void folder(const std::string& path) { std::filesystem::create_directories(root_ + path); }

  const std::string& root() const { return root_; }

 private:
  std::string root_;
  std::vector<std::thread> writers_;
};

// One machine's layout: its files, and the room its cgroups must leave.
struct Layout {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
  Bytes room;
};

void PrintTo(const Layout& layout, std::ostream* os) { *os << layout.name; }

std::string mib(Bytes count) { return std::to_string(count * kMiB) + "\n"; }

// The mount lines of the usual layouts, as the kernel writes them.
const std::string kUnifiedMount =
    "35 24 0:30 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:9 - cgroup2 cgroup2 "
    "rw,nsdelegate,memory_recursiveprot\n";
const std::string kV1MemoryMount =
    "38 32 0:33 / /sys/fs/cgroup/memory rw,nosuid,nodev,noexec,relatime shared:15 - cgroup "
    "cgroup rw,memory\n";
const std::string kOtherMounts =
    "22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
    "23 22 0:5 / /dev rw,nosuid shared:2 - devtmpfs udev rw,size=8155732k,mode=755\n";

// Three hundred mounts of a busy host, some 30 KiB of lines before the ones
// that matter.
const std::string kManyMounts = [] {
  std::string lines;
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::to_string(i);
    lines += std::to_string(100 + i) + " 22 0:" + std::to_string(60 + i) + " / /run/containers/" +
             n + "/rootfs rw,relatime shared:" + n + " - overlay overlay rw,lowerdir=/l" + n + "\n";
  }
  return lines;
}();

const Layout kLayouts[] = {
    // Docker or Kubernetes on v2: the container's own cgroup is the top of
    // its namespace, and its limit sits in the mount's top folder.
    {"V2ContainerWithItsOwnCgroupNamespace",
     {{"/proc/self/cgroup", "0::/\n"},
      {"/proc/self/mountinfo",
       "1311 1290 0:380 / / rw,relatime - overlay overlay rw,lowerdir=/l,upperdir=/u\n"
       "1320 1311 0:27 / /sys/fs/cgroup ro,nosuid,nodev,noexec,relatime - cgroup2 cgroup "
       "rw,nsdelegate,memory_recursiveprot\n"},
      {"/sys/fs/cgroup/memory.max", mib(512)},
      {"/sys/fs/cgroup/memory.current", mib(100)},
      {"/sys/fs/cgroup/memory.stat",
       "anon 52428800\nfile 52428800\nkernel 1048576\nshmem 0\n"
       "active_file 20971520\ninactive_file 31457280\n"}},
     512 * kMiB - (100 - 50) * kMiB},

    // A desktop session on systemd: the session scope sets no limit, the
    // user's slice above it does.
    {"V2SessionWithTheLimitOnAnAncestorSlice",
     {{"/proc/self/cgroup", "0::/user.slice/user-1000.slice/session-2.scope\n"},
      {"/proc/self/mountinfo", kOtherMounts + kUnifiedMount},
      {"/sys/fs/cgroup/user.slice/user-1000.slice/session-2.scope/memory.max", "max\n"},
      {"/sys/fs/cgroup/user.slice/user-1000.slice/session-2.scope/memory.current", mib(200)},
      {"/sys/fs/cgroup/user.slice/user-1000.slice/memory.max", mib(1024)},
      {"/sys/fs/cgroup/user.slice/user-1000.slice/memory.current", mib(700)},
      {"/sys/fs/cgroup/user.slice/user-1000.slice/memory.stat",
       "anon 576716800\nfile 157286400\nactive_file 104857600\ninactive_file 52428800\n"},
      {"/sys/fs/cgroup/user.slice/memory.max", "max\n"},
      {"/sys/fs/cgroup/user.slice/memory.current", mib(900)}},
     1024 * kMiB - (700 - 150) * kMiB},

    {"V2WithNoLimitAnywhere",
     {{"/proc/self/cgroup", "0::/system.slice/cron.service\n"},
      {"/proc/self/mountinfo", kOtherMounts + kUnifiedMount},
      {"/sys/fs/cgroup/system.slice/cron.service/memory.max", "max\n"},
      {"/sys/fs/cgroup/system.slice/cron.service/memory.current", mib(3)},
      {"/sys/fs/cgroup/system.slice/memory.max", "max\n"},
      {"/sys/fs/cgroup/system.slice/memory.current", mib(800)}},
     unlimited},

    // v1 has no "max": a cgroup without a limit shows the largest count of
    // pages. Its hierarchical figures are the "total_" ones.
    {"V1WithTheLimitOnAnAncestorOnly",
     {{"/proc/self/cgroup",
       "12:pids:/system.slice/app.service\n4:memory:/system.slice/app.service\n"
       "1:name=systemd:/system.slice/app.service\n"},
      {"/proc/self/mountinfo", kOtherMounts + kV1MemoryMount},
      {"/sys/fs/cgroup/memory/system.slice/app.service/memory.limit_in_bytes",
       "9223372036854771712\n"},
      {"/sys/fs/cgroup/memory/system.slice/app.service/memory.usage_in_bytes", mib(100)},
      {"/sys/fs/cgroup/memory/system.slice/memory.limit_in_bytes", mib(2048)},
      {"/sys/fs/cgroup/memory/system.slice/memory.usage_in_bytes", mib(1536)},
      {"/sys/fs/cgroup/memory/system.slice/memory.stat",
       "cache 10485760\nactive_file 1048576\ninactive_file 1048576\n"
       "total_cache 314572800\ntotal_active_file 209715200\ntotal_inactive_file 104857600\n"},
      {"/sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"}},
     2048 * kMiB - (1536 - 300) * kMiB},

    // A v1 container without a cgroup namespace: the mount shows the
    // container's cgroup at its top, so the path is found below the mount
    // root. The file above the mount's top is outside the walk.
    {"V1WithAMountRootOtherThanSlash",
     {{"/proc/self/cgroup", "4:memory:/docker/3f2a9c\n3:cpu,cpuacct:/docker/3f2a9c\n"},
      {"/proc/self/mountinfo",
       "1400 1390 0:33 /docker/3f2a9c /sys/fs/cgroup/memory ro,nosuid,nodev,noexec,relatime "
       "master:17 - cgroup cgroup rw,memory\n"
       "1401 1390 0:34 /docker/3f2a9c /sys/fs/cgroup/cpu,cpuacct ro,nosuid - cgroup cgroup "
       "rw,cpu,cpuacct\n"},
      {"/sys/fs/cgroup/memory/memory.limit_in_bytes", mib(256)},
      {"/sys/fs/cgroup/memory/memory.usage_in_bytes", mib(64)},
      {"/sys/fs/cgroup/memory.limit_in_bytes", mib(1)}},
     (256 - 64) * kMiB},

    // Debian 10 or Ubuntu 20.04: the memory controller on v1, and a unified
    // mount beside it that holds no memory controller and no memory files.
    {"HybridV1MemoryBesideAV2UnifiedMount",
     {{"/proc/self/cgroup",
       "12:memory:/user.slice/session-3.scope\n1:name=systemd:/user.slice/session-3.scope\n"
       "0::/user.slice/session-3.scope\n"},
      {"/proc/self/mountinfo",
       kOtherMounts +
           "32 23 0:29 / /sys/fs/cgroup ro,nosuid,nodev,noexec shared:9 - tmpfs tmpfs ro,mode=755\n"
           "33 32 0:30 / /sys/fs/cgroup/unified rw,nosuid,nodev,noexec,relatime shared:10 - "
           "cgroup2 cgroup2 rw,nsdelegate\n"
           "34 32 0:31 / /sys/fs/cgroup/systemd rw,nosuid shared:11 - cgroup cgroup "
           "rw,xattr,name=systemd\n"
           "38 32 0:35 / /sys/fs/cgroup/memory rw,nosuid,nodev,noexec,relatime shared:15 - "
           "cgroup cgroup rw,memory\n"},
      {"/sys/fs/cgroup/unified/user.slice/session-3.scope/cgroup.controllers", "\n"},
      {"/sys/fs/cgroup/memory/user.slice/session-3.scope/memory.limit_in_bytes", mib(300)},
      {"/sys/fs/cgroup/memory/user.slice/session-3.scope/memory.usage_in_bytes", mib(100)}},
     (300 - 100) * kMiB},

    // A bind mount of the hierarchy at a path with a blank in it.
    {"MountPointWithAnEscapedBlank",
     {{"/proc/self/cgroup", "0::/jobs/build\n"},
      {"/proc/self/mountinfo",
       kOtherMounts + "40 22 0:30 / /srv/cgroup\\040view rw,relatime - cgroup2 cgroup2 rw\n"},
      {"/srv/cgroup view/jobs/build/memory.max", mib(128)},
      {"/srv/cgroup view/jobs/build/memory.current", mib(28)}},
     (128 - 28) * kMiB},

    // File cache, active or not, is dropped before anything is killed;
    // shared memory (tmpfs) is not, and stays counted as used.
    {"V2FileCacheIsFreeButSharedMemoryIsNot",
     {{"/proc/self/cgroup", "0::/batch\n"},
      {"/proc/self/mountinfo", kUnifiedMount},
      {"/sys/fs/cgroup/batch/memory.max", mib(512)},
      {"/sys/fs/cgroup/batch/memory.current", mib(300)},
      {"/sys/fs/cgroup/batch/memory.stat",
       "anon 104857600\nfile 209715200\nshmem 52428800\nfile_mapped 0\n"
       "inactive_anon 130023424\nactive_anon 27262976\n"
       "inactive_file 73400320\nactive_file 83886080\n"}},
     512 * kMiB - (300 - 70 - 80) * kMiB},

    {"V1FileCacheIsFreeButSharedMemoryIsNot",
     {{"/proc/self/cgroup", "4:memory:/batch\n"},
      {"/proc/self/mountinfo", kV1MemoryMount},
      {"/sys/fs/cgroup/memory/batch/memory.limit_in_bytes", mib(512)},
      {"/sys/fs/cgroup/memory/batch/memory.usage_in_bytes", mib(300)},
      {"/sys/fs/cgroup/memory/batch/memory.stat",
       "total_cache 209715200\ntotal_rss 104857600\ntotal_shmem 52428800\n"
       "total_inactive_anon 130023424\ntotal_active_anon 27262976\n"
       "total_inactive_file 73400320\ntotal_active_file 83886080\n"}},
     512 * kMiB - (300 - 70 - 80) * kMiB},

    // More cache than usage (the two files are read a moment apart).
    {"CacheBeyondTheUsageLeavesTheWholeLimit",
     {{"/proc/self/cgroup", "0::/batch\n"},
      {"/proc/self/mountinfo", kUnifiedMount},
      {"/sys/fs/cgroup/batch/memory.max", mib(64)},
      {"/sys/fs/cgroup/batch/memory.current", mib(10)},
      {"/sys/fs/cgroup/batch/memory.stat", "active_file 10485761\n"}},
     64 * kMiB},

    {"UsageBeyondTheLimitLeavesNothing",
     {{"/proc/self/cgroup", "0::/batch\n"},
      {"/proc/self/mountinfo", kUnifiedMount},
      {"/sys/fs/cgroup/batch/memory.max", mib(64)},
      {"/sys/fs/cgroup/batch/memory.current", mib(65)}},
     0},

    // What cannot be made sense of limits nothing, and crashes nothing.
    {"NoFilesAtAll", {}, unlimited},

    {"MalformedLines",
     {{"/proc/self/cgroup", "garbage\n::\n0::\n4:memory\n0:memory:relative\n\n:::::\n"},
      {"/proc/self/mountinfo",
       "1 2 3\n- - - - - - - -\n35 24 0:30 / /sys/fs/cgroup rw - cgroup2\n"
       "36 24 0:30 / relative rw - cgroup2 cgroup2 rw\n\n"},
      {"/sys/fs/cgroup/memory.max", mib(1)}},
     unlimited},

    {"MalformedFigures",
     {{"/proc/self/cgroup", "0::/a\n"},
      {"/proc/self/mountinfo", kUnifiedMount},
      {"/sys/fs/cgroup/a/memory.max", "12abc\n"},
      {"/sys/fs/cgroup/memory.max", "-5\n"},
      {"/sys/fs/cgroup/a/memory.current", "lots\n"}},
     unlimited},

    // Only a component ".." leaves the view: "..b" is a cgroup's own name.
    {"V2CgroupWhoseNameBeginsWithTwoDots",
     {{"/proc/self/cgroup", "0::/..b/job\n"},
      {"/proc/self/mountinfo", kOtherMounts + kUnifiedMount},
      {"/sys/fs/cgroup/..b/job/memory.max", mib(64)},
      {"/sys/fs/cgroup/..b/job/memory.current", mib(4)}},
     (64 - 4) * kMiB},

    {"V1CgroupWhoseNameBeginsWithTwoDots",
     {{"/proc/self/cgroup", "4:memory:/..b\n0::/..b\n"},
      {"/proc/self/mountinfo", kOtherMounts + kV1MemoryMount},
      {"/sys/fs/cgroup/memory/..b/memory.limit_in_bytes", mib(64)},
      {"/sys/fs/cgroup/memory/..b/memory.usage_in_bytes", mib(1)}},
     (64 - 1) * kMiB},

    // Above memory.high the kernel throttles the process to a crawl: a limit
    // like memory.max, whichever is lower, at any level.
    {"V2MemoryHighBelowMemoryMax",
     {{"/proc/self/cgroup", "0::/app\n"},
      {"/proc/self/mountinfo", kUnifiedMount},
      {"/sys/fs/cgroup/app/memory.max", mib(512)},
      {"/sys/fs/cgroup/app/memory.high", mib(256)},
      {"/sys/fs/cgroup/app/memory.current", mib(100)},
      {"/sys/fs/cgroup/app/memory.stat", "active_file 10485760\ninactive_file 0\n"}},
     (256 - 90) * kMiB},

    {"V2MemoryHighOnAnAncestorSlice",
     {{"/proc/self/cgroup", "0::/user.slice/app.scope\n"},
      {"/proc/self/mountinfo", kUnifiedMount},
      {"/sys/fs/cgroup/user.slice/app.scope/memory.max", "max\n"},
      {"/sys/fs/cgroup/user.slice/app.scope/memory.high", "max\n"},
      {"/sys/fs/cgroup/user.slice/app.scope/memory.current", mib(50)},
      {"/sys/fs/cgroup/user.slice/memory.max", mib(4096)},
      {"/sys/fs/cgroup/user.slice/memory.high", mib(300)},
      {"/sys/fs/cgroup/user.slice/memory.current", mib(200)}},
     (300 - 200) * kMiB},

    // v1 with swap: memory and swap together may be the tighter cap. The
    // cache is reclaimable from both counts.
    {"V1MemoryAndSwapTighterThanMemory",
     {{"/proc/self/cgroup", "4:memory:/batch\n"},
      {"/proc/self/mountinfo", kV1MemoryMount},
      {"/sys/fs/cgroup/memory/batch/memory.limit_in_bytes", mib(512)},
      {"/sys/fs/cgroup/memory/batch/memory.usage_in_bytes", mib(100)},
      {"/sys/fs/cgroup/memory/batch/memory.memsw.limit_in_bytes", mib(600)},
      {"/sys/fs/cgroup/memory/batch/memory.memsw.usage_in_bytes", mib(420)},
      {"/sys/fs/cgroup/memory/batch/memory.stat",
       "total_active_file 10485760\ntotal_inactive_file 10485760\n"}},
     (600 - 400) * kMiB},

    {"V1MemoryAndSwapOnAnAncestorOnly",
     {{"/proc/self/cgroup", "4:memory:/batch/job\n"},
      {"/proc/self/mountinfo", kV1MemoryMount},
      {"/sys/fs/cgroup/memory/batch/job/memory.limit_in_bytes", mib(512)},
      {"/sys/fs/cgroup/memory/batch/job/memory.usage_in_bytes", mib(100)},
      {"/sys/fs/cgroup/memory/batch/job/memory.memsw.limit_in_bytes", "9223372036854771712\n"},
      {"/sys/fs/cgroup/memory/batch/job/memory.memsw.usage_in_bytes", mib(300)},
      {"/sys/fs/cgroup/memory/batch/memory.limit_in_bytes", "9223372036854771712\n"},
      {"/sys/fs/cgroup/memory/batch/memory.usage_in_bytes", mib(100)},
      {"/sys/fs/cgroup/memory/batch/memory.memsw.limit_in_bytes", mib(450)},
      {"/sys/fs/cgroup/memory/batch/memory.memsw.usage_in_bytes", mib(300)}},
     (450 - 300) * kMiB},

    // v1's memory.stat gives the least limit of the cgroup and all above it.
    // Where it shows none, the walk is not made: the files below, which no
    // kernel would show beside it, are not read.
    {"V1HierarchicalTotalsShowNoLimit",
     {{"/proc/self/cgroup", "4:memory:/batch/job\n"},
      {"/proc/self/mountinfo", kV1MemoryMount},
      {"/sys/fs/cgroup/memory/batch/job/memory.stat",
       "cache 0\nhierarchical_memory_limit 9223372036854771712\n"
       "hierarchical_memsw_limit 9223372036854771712\ntotal_active_file 0\n"},
      {"/sys/fs/cgroup/memory/batch/memory.limit_in_bytes", mib(64)},
      {"/sys/fs/cgroup/memory/batch/memory.usage_in_bytes", mib(1)}},
     unlimited},

    // Where it shows a limit, of memory or of memory and swap, each level is
    // read as usual.
    {"V1HierarchicalTotalsShowAMemoryLimit",
     {{"/proc/self/cgroup", "4:memory:/batch/job\n"},
      {"/proc/self/mountinfo", kV1MemoryMount},
      {"/sys/fs/cgroup/memory/batch/job/memory.stat",
       "hierarchical_memory_limit 67108864\nhierarchical_memsw_limit 9223372036854771712\n"
       "total_active_file 1048576\n"},
      {"/sys/fs/cgroup/memory/batch/job/memory.limit_in_bytes", "9223372036854771712\n"},
      {"/sys/fs/cgroup/memory/batch/job/memory.usage_in_bytes", mib(2)},
      {"/sys/fs/cgroup/memory/batch/memory.limit_in_bytes", mib(64)},
      {"/sys/fs/cgroup/memory/batch/memory.usage_in_bytes", mib(3)}},
     (64 - 3) * kMiB},

    {"V1HierarchicalTotalsShowAMemoryAndSwapLimit",
     {{"/proc/self/cgroup", "4:memory:/batch\n"},
      {"/proc/self/mountinfo", kV1MemoryMount},
      {"/sys/fs/cgroup/memory/batch/memory.stat",
       "hierarchical_memory_limit 9223372036854771712\nhierarchical_memsw_limit 104857600\n"
       "total_inactive_file 1048576\n"},
      {"/sys/fs/cgroup/memory/batch/memory.limit_in_bytes", "9223372036854771712\n"},
      {"/sys/fs/cgroup/memory/batch/memory.memsw.limit_in_bytes", mib(100)},
      {"/sys/fs/cgroup/memory/batch/memory.memsw.usage_in_bytes", mib(11)}},
     (100 - 10) * kMiB},

    // Without swap accounting the memsw files are not there: memory alone.
    {"V1WithoutSwapAccounting",
     {{"/proc/self/cgroup", "4:memory:/batch\n"},
      {"/proc/self/mountinfo", kV1MemoryMount},
      {"/sys/fs/cgroup/memory/batch/memory.limit_in_bytes", mib(512)},
      {"/sys/fs/cgroup/memory/batch/memory.usage_in_bytes", mib(100)}},
     (512 - 100) * kMiB},

    // A busy host lists hundreds of mounts: the memory hierarchy's line
    // comes long after the first few kibibytes.
    {"LongMountinfoWithTheCgroupLineLate",
     {{"/proc/self/cgroup", "4:memory:/batch\n"},
      {"/proc/self/mountinfo", kOtherMounts + kManyMounts + kV1MemoryMount},
      {"/sys/fs/cgroup/memory/batch/memory.limit_in_bytes", mib(512)},
      {"/sys/fs/cgroup/memory/batch/memory.usage_in_bytes", mib(100)}},
     (512 - 100) * kMiB},

    // The same hybrid machine with its mounts in the other order: the
    // limited hierarchy first, then the unified one with no limit. The
    // least of what they leave counts, whichever is found last.
    {"HybridWithTheLimitedMountListedFirst",
     {{"/proc/self/cgroup",
       "12:memory:/user.slice/session-3.scope\n0::/user.slice/session-3.scope\n"},
      {"/proc/self/mountinfo",
       kOtherMounts +
           "38 32 0:35 / /sys/fs/cgroup/memory rw,nosuid,nodev,noexec,relatime shared:15 - "
           "cgroup cgroup rw,memory\n"
           "33 32 0:30 / /sys/fs/cgroup/unified rw,nosuid,nodev,noexec,relatime shared:10 - "
           "cgroup2 cgroup2 rw,nsdelegate\n"},
      {"/sys/fs/cgroup/unified/user.slice/session-3.scope/memory.current", mib(100)},
      {"/sys/fs/cgroup/memory/user.slice/session-3.scope/memory.limit_in_bytes", mib(300)},
      {"/sys/fs/cgroup/memory/user.slice/session-3.scope/memory.usage_in_bytes", mib(100)}},
     (300 - 100) * kMiB},

    // A mount point that ends in an escape: a trailing blank.
    {"MountPointEndingInAnEscape",
     {{"/proc/self/cgroup", "0::/jobs\n"},
      {"/proc/self/mountinfo",
       kOtherMounts + "40 22 0:30 / /srv/view\\040 rw - cgroup2 cgroup2 rw\n"},
      {"/srv/view /jobs/memory.max", mib(128)},
      {"/srv/view /jobs/memory.current", mib(28)},
      {"/srv/view\\040/jobs/memory.max", mib(1)}},
     (128 - 28) * kMiB},

    // "\134" is a backslash, and what follows it is plain text, even when it
    // looks like another escape.
    {"MountPointHoldingAnEscapedBackslash",
     {{"/proc/self/cgroup", "0::/jobs\n"},
      {"/proc/self/mountinfo",
       kOtherMounts + "40 22 0:30 / /srv/a\\134040b rw - cgroup2 cgroup2 rw\n"},
      {"/srv/a\\040b/jobs/memory.max", mib(128)},
      {"/srv/a\\040b/jobs/memory.current", mib(28)},
      {"/srv/a 040b/jobs/memory.max", mib(1)},
      {"/srv/a 0b/jobs/memory.max", mib(1)},
      {"/srv/a\\134040b/jobs/memory.max", mib(1)}},
     (128 - 28) * kMiB},

    // The mount shows "/docker", and the process is in "/docker2/x": the
    // path begins with the mount's root, but is not below it.
    {"MountRootThatIsOnlyAPrefixOfTheName",
     {{"/proc/self/cgroup", "0::/docker2/x\n"},
      {"/proc/self/mountinfo",
       kOtherMounts + "40 22 0:30 /docker /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"},
      {"/sys/fs/cgroup/memory.max", mib(1)},
      {"/sys/fs/cgroup2/x/memory.max", mib(1)},
      {"/sys/fs/cgroup/2/x/memory.max", mib(1)}},
     unlimited},

    // A process outside its namespace's view of the hierarchy.
    {"CgroupOutsideTheNamespace",
     {{"/proc/self/cgroup", "0::/../../system.slice\n"},
      {"/proc/self/mountinfo", kUnifiedMount},
      {"/sys/fs/cgroup/memory.max", mib(1)},
      {"/sys/system.slice/memory.max", mib(1)}},
     unlimited},

    {"CgroupJustAboveTheNamespace",
     {{"/proc/self/cgroup", "0::/..\n"},
      {"/proc/self/mountinfo", kUnifiedMount},
      {"/sys/fs/cgroup/memory.max", mib(1)},
      {"/sys/fs/memory.max", mib(1)}},
     unlimited},
};

class CgroupLayoutTest : public KernelTree, public ::testing::WithParamInterface<Layout> {};

TEST_P(CgroupLayoutTest, LeavesTheRoomWorkedOutByHand) {
  for (const auto& [path, text] : GetParam().files) {
    file(path, text);
  }
  EXPECT_EQ(memory_limits::roomInCgroups(root()), GetParam().room);
}

INSTANTIATE_TEST_SUITE_P(Layouts, CgroupLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KernelTree, FilesThatCannotBeReadSetNoLimit) {
  file("/proc/self/cgroup", "0::/a\n");
  file("/proc/self/mountinfo", kUnifiedMount);
  folder("/sys/fs/cgroup/a/memory.max");
  file("/sys/fs/cgroup/memory.max", mib(64));
  folder("/sys/fs/cgroup/memory.current");
  folder("/sys/fs/cgroup/memory.stat");
  folder("/proc/self/statm");
  // The top's limit still counts, with nothing known to be used.
  EXPECT_EQ(memory_limits::roomInCgroups(root()), 64 * kMiB);
  EXPECT_EQ(memory_limits::roomUnderLimits({.addressSpace = 8 * kMiB}, root()), 8 * kMiB);

  std::filesystem::remove(root() + "/proc/self/cgroup");
  folder("/proc/self/cgroup");
  EXPECT_EQ(memory_limits::roomInCgroups(root()), unlimited);
}

TEST_F(KernelTree, TheCgroupsFoundAreWhereTheProcessSits) {
  file("/proc/self/cgroup", "4:memory:/docker/3f2a9c\n0::/docker/3f2a9c\n");
  file("/proc/self/mountinfo",
       "30 25 0:26 /docker /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n"
       "31 25 0:27 /dockerd /sys/fs/cgroup/elsewhere rw - cgroup2 cgroup2 rw\n"
       "32 25 0:27 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n");
  const auto found = memory_limits::memoryCgroups(root());
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].dir, root() + "/sys/fs/cgroup/memory/3f2a9c");
  EXPECT_EQ(found[0].top, root() + "/sys/fs/cgroup/memory");
  EXPECT_FALSE(found[0].v2);
  // "/dockerd" is not a folder above "/docker/3f2a9c", though it begins alike.
  EXPECT_EQ(found[1].dir, root() + "/sys/fs/cgroup/unified/docker/3f2a9c");
  EXPECT_TRUE(found[1].v2);
}

// statm counts pages: size 2048 (8 MiB), data and stack 1024 (4 MiB).
TEST_F(KernelTree, ProcessLimitsLeaveWhatTheProcessDoesNotHoldYet) {
  const Bytes page = static_cast<Bytes>(sysconf(_SC_PAGESIZE));
  file("/proc/self/statm", "2048 500 300 10 0 1024 0\n");
  EXPECT_EQ(memory_limits::roomUnderLimits({}, root()), unlimited);
  EXPECT_EQ(memory_limits::roomUnderLimits({.addressSpace = 64 * kMiB}, root()),
            64 * kMiB - 2048 * page);
  EXPECT_EQ(memory_limits::roomUnderLimits({.dataSize = 16 * kMiB}, root()),
            16 * kMiB - 1024 * page);
  EXPECT_EQ(
      memory_limits::roomUnderLimits({.addressSpace = 64 * kMiB, .dataSize = 16 * kMiB}, root()),
      16 * kMiB - 1024 * page);
  EXPECT_EQ(memory_limits::roomUnderLimits({.addressSpace = 4 * kMiB}, root()), 0u);
  // Each limit leaves what it leaves, whichever is the tighter one.
  EXPECT_EQ(
      memory_limits::roomUnderLimits({.addressSpace = 16 * kMiB, .dataSize = 64 * kMiB}, root()),
      16 * kMiB - 2048 * page);
}

// One machine's proc/meminfo, and the room it must leave.
struct Meminfo {
  const char* name;
  std::string text;
  Bytes room;
};

void PrintTo(const Meminfo& meminfo, std::ostream* os) { *os << meminfo.name; }

const std::string kMeminfoHead = "MemTotal:       24680700 kB\nMemFree:          812344 kB\n";
const std::string kMeminfoTail =
    "Buffers:          212000 kB\nCached:          9000000 kB\nSwapCached:            0 kB\n"
    "SwapTotal:       2097148 kB\n";

const Meminfo kMeminfos[] = {
    // What is free and what the kernel can drop, not what the machine has:
    // other processes hold the rest.
    {"AvailableMemoryAndFreeSwap",
     kMeminfoHead + "MemAvailable:    1024000 kB\n" + kMeminfoTail +
         "SwapFree:         524288 kB\n",
     (Bytes{1024000} + 524288) * 1024},
    {"NoSwap",
     kMeminfoHead + "MemAvailable:     262144 kB\nSwapTotal:             0 kB\n"
                    "SwapFree:              0 kB\n",
     Bytes{262144} * 1024},
    {"NothingAvailable", "MemAvailable:          0 kB\nSwapFree:              0 kB\n", 0},
    // Kernels before 3.14 write no MemAvailable: no figure, no limit.
    {"NoMemAvailableLine", kMeminfoHead + kMeminfoTail + "SwapFree:         524288 kB\n",
     unlimited},
    {"NoSwapFreeLine", kMeminfoHead + "MemAvailable:    1024000 kB\n" + kMeminfoTail, unlimited},
    {"MalformedFigure", "MemAvailable:    lots kB\nSwapFree:         524288 kB\n", unlimited},
    {"UnknownUnit", "MemAvailable:    1000 MB\nSwapFree:         524288 kB\n", unlimited},
    {"FigureBeyondAnyMachine",
     "MemAvailable:    18014398509481984 kB\nSwapFree:         18014398509481984 kB\n", unlimited},
    {"Empty", "", unlimited},
};

class MachineMemoryTest : public KernelTree, public ::testing::WithParamInterface<Meminfo> {};

TEST_P(MachineMemoryTest, LeavesWhatTheKernelSaysIsAvailable) {
  file("/proc/meminfo", GetParam().text);
  EXPECT_EQ(memory_limits::roomInMachine(root()), GetParam().room);
}

INSTANTIATE_TEST_SUITE_P(Machines, MachineMemoryTest, ::testing::ValuesIn(kMeminfos),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KernelTree, MachineWithoutMeminfoSetsNoLimit) {
  EXPECT_EQ(memory_limits::roomInMachine(root()), unlimited);
  folder("/proc/meminfo");
  EXPECT_EQ(memory_limits::roomInMachine(root()), unlimited);
}

// The whole check: a machine with less free than the cgroup leaves.
TEST_F(KernelTree, TheLeastOfTheMachineAndTheCgroupsIsAvailable) {
  file("/proc/meminfo", "MemAvailable:      65536 kB\nSwapFree:              0 kB\n");
  file("/proc/self/cgroup", "0::/batch\n");
  file("/proc/self/mountinfo", kUnifiedMount);
  file("/sys/fs/cgroup/batch/memory.max", mib(512));
  file("/sys/fs/cgroup/batch/memory.current", mib(100));
  const Bytes underLimits = memory_limits::roomUnderLimits(memory_limits::softLimits(), root());
  EXPECT_EQ(memory_limits::availableMemory(root()), std::min(64 * kMiB, underLimits));
  file("/sys/fs/cgroup/batch/memory.current", mib(500));
  EXPECT_EQ(memory_limits::availableMemory(root()), std::min(12 * kMiB, underLimits));
}

// A file whose first read comes back short is read on to its end: the
// cgroup's mount line and the free swap arrive in a second piece.
TEST_F(KernelTree, FilesThatArriveInPiecesAreReadToTheirEnd) {
  file("/proc/self/cgroup", "0::/batch\n");
  fileInTwoPieces("/proc/self/mountinfo", kOtherMounts + kUnifiedMount.substr(0, 40),
                  kUnifiedMount.substr(40));
  file("/sys/fs/cgroup/batch/memory.max", mib(512));
  file("/sys/fs/cgroup/batch/memory.current", mib(100));
  EXPECT_EQ(memory_limits::roomInCgroups(root()), (512 - 100) * kMiB);

  fileInTwoPieces("/proc/meminfo", kMeminfoHead + "MemAvailable:    1024000 kB\nSwapFr",
                  "ee:         524288 kB\n");
  EXPECT_EQ(memory_limits::roomInMachine(root()), (Bytes{1024000} + 524288) * 1024);
}

// Nodes are charged two ints each and the rest, but fewer than two are
// charged nothing: no count that small is ever refused.
TEST(ChargeTest, FewerThanTwoNodesAreChargedNothing) {
  const struct {
    std::int64_t nodes;
    Bytes charge;
  } cases[] = {{0, 0},
               {1, 0},
               {2, 16 + 0 + kMiB},
               {1024, 8192 + 16 + kMiB},
               {100'000'000, 802'611'076},
               {2'147'483'647, 17'214'472'183}};
  for (const auto& c : cases) {
    EXPECT_EQ(memory_limits::chargeForNodes(c.nodes), c.charge) << c.nodes << " nodes";
  }
}

// A count is admitted when what it is charged is exactly what is left, and
// refused one byte short of that, with both figures in its message. The
// room here is a v2 cgroup's, which counts in bytes.
TEST_F(KernelTree, ACountThatNeedsExactlyWhatIsLeftIsAdmitted) {
  const struct {
    std::int64_t nodes;
    Bytes extraPerNode;
    Bytes room;
    std::string refusal;  // the message, or empty where the count is admitted
  } cases[] = {
      {2, 0, 1'048'592, ""},
      {2, 0, 1'048'591,
       "cannot allocate storage for 2 nodes (1048592 bytes needed, 1048591 available)"},
      // 72 bytes a node, as a caller that keeps 64 beside the two ints.
      {1024, 64, 1'122'448, ""},
      {1024, 64, 1'122'447,
       "cannot allocate storage for 1024 nodes (1122448 bytes needed, 1122447 available)"},
      {1, 0, 0, ""},
  };
  file("/proc/self/cgroup", "0::/job\n");
  file("/proc/self/mountinfo", kUnifiedMount);
  file("/sys/fs/cgroup/job/memory.current", mib(3));
  if (memory_limits::roomUnderLimits(memory_limits::softLimits(), root()) < 2 * kMiB) {
    GTEST_SKIP() << "ulimit -v or -d leaves less than 2 MiB";
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.nodes) + " nodes, room " + std::to_string(c.room));
    file("/sys/fs/cgroup/job/memory.max", std::to_string(c.room + 3 * kMiB) + "\n");
    std::ostringstream said;
    const bool refused = memory_limits::refuseNodes(
        c.nodes, [&said](const auto&... parts) { (said << ... << parts); }, c.extraPerNode,
        memory_limits::KernelFiles(root()));
    EXPECT_EQ(refused, !c.refusal.empty());
    EXPECT_EQ(said.str(), c.refusal);
  }
}

// Growth after the check fits only beside what the check promised and has
// not been taken yet: half a mebibyte is charged its page tables and a
// quarter mebibyte more, and a mebibyte kept back is charged too.
TEST_F(KernelTree, GrowthFitsOnlyBesideWhatIsKeptBack) {
  const struct {
    Bytes bytes;
    Bytes keptBack;
    Bytes room;
    Bytes needed;
    bool fits;
  } cases[] = {
      {kMiB / 2, 0, 787'456, 787'456, true},
      {kMiB / 2, 0, 787'455, 787'456, false},
      {kMiB / 2, kMiB, 1'836'032, 1'836'032, true},
      {kMiB / 2, kMiB, 1'836'031, 1'836'032, false},
  };
  file("/proc/self/cgroup", "0::/job\n");
  file("/proc/self/mountinfo", kUnifiedMount);
  file("/sys/fs/cgroup/job/memory.current", mib(3));
  if (memory_limits::roomUnderLimits(memory_limits::softLimits(), root()) < 2 * kMiB) {
    GTEST_SKIP() << "ulimit -v or -d leaves less than 2 MiB";
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes, " + std::to_string(c.keptBack) +
                 " kept back, room " + std::to_string(c.room));
    file("/sys/fs/cgroup/job/memory.max", std::to_string(c.room + 3 * kMiB) + "\n");
    Bytes needed = 0;
    Bytes available = 0;
    EXPECT_EQ(memory_limits::growthFits(c.bytes, c.keptBack, &needed, &available,
                                        memory_limits::KernelFiles(root())),
              c.fits);
    EXPECT_EQ(needed, c.needed);
    EXPECT_EQ(available, c.room);
  }
}

// ---- A heap's room, as the web page measures it ----

// A heap that grows to a fixed maximum, as the wasm heap does: its maximum,
// its break and what malloc holds free below the break, set by the test.
class FakeHeap final : public memory_limits::MemorySource {
 public:
  Bytes maximum = 64 * kMiB;
  Bytes brk = 0;
  Bytes freeBelowBreak = 0;
  Bytes available() const override {
    return memory_limits::roomInHeap(maximum, brk, freeBelowBreak);
  }
};

// The room is what the heap may still grow by and what is free inside it;
// a break at or past the maximum leaves only what is free inside.
TEST(HeapRoomTest, TheRoomIsTheGrowthLeftAndTheFreeInside) {
  const struct {
    Bytes maximum;
    Bytes brk;
    Bytes freeBelowBreak;
    Bytes room;
  } cases[] = {
      {2048 * kMiB, 16 * kMiB, 0, 2032 * kMiB},
      {2048 * kMiB, 16 * kMiB, 3 * kMiB, 2035 * kMiB},
      {64 * kMiB, 64 * kMiB, 5'000, 5'000},
      {64 * kMiB, 65 * kMiB, 5'000, 5'000},
      {64 * kMiB, 64 * kMiB, 0, 0},
  };
  for (const auto& c : cases) {
    FakeHeap heap;
    heap.maximum = c.maximum;
    heap.brk = c.brk;
    heap.freeBelowBreak = c.freeBelowBreak;
    EXPECT_EQ(heap.available(), c.room)
        << "maximum " << c.maximum << ", break " << c.brk << ", free " << c.freeBelowBreak;
  }
}

// Handed a heap, the check refuses by its room, in the words it says for
// the kernel's: 2 nodes are charged 1,048,592 bytes, admitted with exactly
// that left in the heap and refused one byte short, however the room is
// made up.
TEST(HeapRoomTest, ACountIsRefusedByTheRoomInTheHeap) {
  const struct {
    Bytes brk;
    Bytes freeBelowBreak;
    std::string refusal;  // the message, or empty where the count is admitted
  } cases[] = {
      {63 * kMiB, 16, ""},
      {63 * kMiB, 15,
       "cannot allocate storage for 2 nodes (1048592 bytes needed, 1048591 available)"},
      {64 * kMiB - 16, kMiB, ""},
      {64 * kMiB - 15, kMiB,
       "cannot allocate storage for 2 nodes (1048592 bytes needed, 1048591 available)"},
      {64 * kMiB, 0, "cannot allocate storage for 2 nodes (1048592 bytes needed, 0 available)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("break " + std::to_string(c.brk) + ", free " + std::to_string(c.freeBelowBreak));
    FakeHeap heap;
    heap.brk = c.brk;
    heap.freeBelowBreak = c.freeBelowBreak;
    std::ostringstream said;
    const bool refused = memory_limits::refuseNodes(
        2, [&said](const auto&... parts) { (said << ... << parts); }, 0, heap);
    EXPECT_EQ(refused, !c.refusal.empty());
    EXPECT_EQ(said.str(), c.refusal);
  }
}

// The heap is asked at every check, not once: growth that fitted fits no
// more once the heap has grown to within less than its charge of the
// maximum, and again once malloc has as much free inside; the room each
// check reports is the room of that moment.
TEST(HeapRoomTest, EachCheckAsksTheHeapAgain) {
  FakeHeap heap;
  heap.brk = 63 * kMiB;
  Bytes needed = 0;
  Bytes available = 0;
  EXPECT_TRUE(memory_limits::growthFits(kMiB / 2, 0, &needed, &available, heap));
  EXPECT_EQ(needed, 787'456u);
  EXPECT_EQ(available, kMiB);
  heap.brk += kMiB / 2;
  EXPECT_FALSE(memory_limits::growthFits(kMiB / 2, 0, &needed, &available, heap));
  EXPECT_EQ(needed, 787'456u);
  EXPECT_EQ(available, kMiB / 2);
  heap.freeBelowBreak = kMiB / 2;  // freed inside, as after a large block went back
  EXPECT_TRUE(memory_limits::growthFits(kMiB / 2, 0, &needed, &available, heap));
  EXPECT_EQ(available, kMiB);
}

// A kernel file that never ends, such as a link to /dev/zero, is read only
// so far: it sets no limit, and the check ends. It runs in a child process
// under a time bound and, outside AddressSanitizer (whose shadow memory an
// address-space limit would not leave room for), a memory bound, so that a
// check that read on would fail here rather than take the machine.
TEST_F(KernelTree, AKernelFileThatNeverEndsIsReadOnlySoFar) {
  for (const std::string path : {"/proc/meminfo", "/proc/self/statm",
                                 "/sys/fs/cgroup/job/memory.max", "/sys/fs/cgroup/memory.stat"}) {
    const std::filesystem::path at = root() + path;
    std::filesystem::create_directories(at.parent_path());
    std::filesystem::create_symlink("/dev/zero", at);
  }
  file("/proc/self/cgroup", "0::/job\n");
  file("/proc/self/mountinfo", kUnifiedMount);
  file("/sys/fs/cgroup/job/memory.current", mib(1));
  file("/sys/fs/cgroup/memory.max", mib(64));
  file("/sys/fs/cgroup/memory.current", mib(4));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(30);
#ifndef UNDER_ADDRESS_SANITIZER
    // A gibibyte beyond what the process already has mapped.
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    const rlimit bound{pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{1} << 30),
                       RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &bound);
#endif
    int mismatches = 8;
    try {
      mismatches =
          (memory_limits::roomInMachine(root()) != unlimited ? 1 : 0) +
          (memory_limits::roomUnderLimits({.addressSpace = 8 * kMiB}, root()) != 8 * kMiB ? 2 : 0) +
          (memory_limits::roomInCgroups(root()) != 60 * kMiB ? 4 : 0);
    } catch (...) {
      // Out of memory, or anything else: 8.
    }
    _exit(mismatches);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
      << "the check read on for 30 seconds";
  ASSERT_TRUE(WIFEXITED(status)) << "the check ended with signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "wrong figures (1: the machine's, 2: under the limits, "
                                       "4: the cgroups'), or 8: out of memory after a gibibyte";
}

// Every file the check opens is closed again: with only a few descriptors
// to spare, a check that kept them would lose the limits it reads last.
TEST_F(KernelTree, TheCheckClosesEveryFileItOpens) {
  file("/proc/self/cgroup", "0::/a/b/c\n");
  file("/proc/self/mountinfo", kOtherMounts + kUnifiedMount);
  for (const std::string dir : {"/a/b/c", "/a/b", "/a"}) {
    file("/sys/fs/cgroup" + dir + "/memory.max", mib(512));
    file("/sys/fs/cgroup" + dir + "/memory.current", mib(100));
  }
  file("/sys/fs/cgroup/a/memory.high", mib(200));
  file("/sys/fs/cgroup/a/memory.stat", "active_file 0\n");
  // The lowest free descriptor, and room for two more beside it.
  const int lowest = dup(0);
  ASSERT_GE(lowest, 0);
  close(lowest);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit few = saved;
  few.rlim_cur = static_cast<rlim_t>(lowest) + 2;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
  Bytes room = 0;
  for (int i = 0; i < 3; ++i) {
    room = memory_limits::roomInCgroups(root());
  }
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(room, (200 - 100) * kMiB);
}

// The kernel enforces the soft limit; the hard one only caps how far it may
// be raised. Lowered here for a moment, and put back before anything else
// can need the room.
TEST(ProcessLimitsTest, TheSoftLimitsAreTheOnesThatCount) {
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(resource, &saved), 0);
    const rlim_t soft = rlim_t{1} << 45;  // 32 TiB, below any hard limit set
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max <= soft) {
      GTEST_SKIP() << "the hard limit is already below " << soft;
    }
    rlimit lowered = saved;
    lowered.rlim_cur = soft;
    ASSERT_EQ(setrlimit(resource, &lowered), 0);
    const memory_limits::ProcessLimits limits = memory_limits::softLimits();
    setrlimit(resource, &saved);
    EXPECT_EQ(resource == RLIMIT_AS ? limits.addressSpace : limits.dataSize, soft);
  }
}

}  // namespace
