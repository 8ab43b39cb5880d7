// The memory check on the layouts that users' machines have: each case is a
// small prepared tree of the kernel's files, copied from real machines, and
// the figure it must give is worked out by hand.

#include "memory_limits.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using memory_limits::Bytes;
using memory_limits::unlimited;

constexpr Bytes kMiB = Bytes{1} << 20;

// A directory tree that stands in for "/", removed with the fixture.
class KernelTree : public ::testing::Test {
 protected:
  KernelTree() {
    char name[] = "/tmp/union-find-tree-XXXXXX";
    root_ = mkdtemp(name);
  }
  ~KernelTree() override { std::filesystem::remove_all(root_); }

  // Writes a file at a path under the root, making its folders.
  void file(const std::string& path, const std::string& text) {
    const std::filesystem::path at = root_ + path;
    std::filesystem::create_directories(at.parent_path());
    std::ofstream(at) << text;
  }
  // A folder where a file is looked for: it opens, but cannot be read.
  void folder(const std::string& path) { std::filesystem::create_directories(root_ + path); }

  const std::string& root() const { return root_; }

 private:
  std::string root_;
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

    // A process outside its namespace's view of the hierarchy.
    {"CgroupOutsideTheNamespace",
     {{"/proc/self/cgroup", "0::/../../system.slice\n"},
      {"/proc/self/mountinfo", kUnifiedMount},
      {"/sys/fs/cgroup/memory.max", mib(1)},
      {"/sys/system.slice/memory.max", mib(1)}},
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
