// The CPU count from an affinity mask and cgroup files laid out as the kernel shows them.
#include "process/UsableCpus.h"

#include "CgroupFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>

namespace huecast {
namespace {

// An affinity count and cgroup files, with the CPU count that must follow from them.
struct CgroupCase {
    const char* name;
    // The number of CPUs in the affinity mask, not the mask itself; 0 stands for unknown.
    unsigned affinity;
    std::string cgroup;    // proc/self/cgroup
    std::string mountinfo; // proc/self/mountinfo
    // The quota files only, by path below the root. The test adds the two proc files from the
    // fields above.
    std::map<std::string, std::string> files;
    unsigned expected;
};

class UsableCpusCase : public testing::TestWithParam<CgroupCase> {};

// A quota is CPU time per period, so quota divided by period is a number of CPUs. It is rounded
// up, is never less than 1, and the smallest over all levels from the own group to the mount point
// applies. The result is the lesser of that and the affinity count.
TEST_P(UsableCpusCase, CapsTheAffinityMaskByTheQuota) {
    const CgroupCase& c = GetParam();
    const test::TempDir root;
    // A copy, because the test parameter is const and the two proc files still have to be added.
    std::map<std::string, std::string> files = c.files;
    // An empty text still creates the file, so NoCgroupFiles runs with two empty proc files, not
    // with missing ones.
    files["proc/self/cgroup"] = c.cgroup;
    files["proc/self/mountinfo"] = c.mountinfo;
    test::writeFiles(root.path(), files);
    EXPECT_EQ(usableCpus(c.affinity, root.path()), c.expected);
}

// V2: 150000 / 100000 is 1.5 and gives 2; 5000 / 100000 is 0.05 and gives 1. In V2ParentQuotaHolds
// the job may use 4 CPUs but its parent only 3, so 3 holds. In V2TopLevelQuotaHolds the two lower
// levels have no cpu.max, and the search must go on past them. V1CpuController: 250000 / 100000 is
// 2.5 and gives 3; the quota files under memory would give 1 if the wrong hierarchy were read, and
// the v2 mount beside them holds no quota. In v1 a quota of -1 means none, as max does in v2.
INSTANTIATE_TEST_SUITE_P(
    Cgroups, UsableCpusCase,
    testing::Values(CgroupCase{"NoCgroupFiles", 6, "", "", {}, 6},
                    CgroupCase{"V2NoQuota",
                               8,
                               "0::/job\n",
                               test::v2CgroupMount,
                               {{"sys/fs/cgroup/job/cpu.max", "max 100000\n"}},
                               8},
                    CgroupCase{"V2FractionalQuotaRoundsUp",
                               8,
                               "0::/job\n",
                               test::v2CgroupMount,
                               {{"sys/fs/cgroup/job/cpu.max", "150000 100000\n"}},
                               2},
                    CgroupCase{"V2TinyQuotaStillOne",
                               8,
                               "0::/job\n",
                               test::v2CgroupMount,
                               {{"sys/fs/cgroup/job/cpu.max", "5000 100000\n"}},
                               1},
                    CgroupCase{"V2ParentQuotaHolds",
                               8,
                               "0::/farm/job\n",
                               test::v2CgroupMount,
                               {{"sys/fs/cgroup/farm/job/cpu.max", "400000 100000\n"},
                                {"sys/fs/cgroup/farm/cpu.max", "300000 100000\n"}},
                               3},
                    CgroupCase{"V2TopLevelQuotaHolds",
                               8,
                               "0::/farm/job\n",
                               test::v2CgroupMount,
                               {{"sys/fs/cgroup/cpu.max", "200000 100000\n"}},
                               2},
                    CgroupCase{"AffinitySmallerThanQuota",
                               2,
                               "0::/job\n",
                               test::v2CgroupMount,
                               {{"sys/fs/cgroup/job/cpu.max", "400000 100000\n"}},
                               2},
                    CgroupCase{"V2UnreadableQuotaSetsNoLimit",
                               4,
                               "0::/job\n",
                               test::v2CgroupMount,
                               {{"sys/fs/cgroup/job/cpu.max", "lots 100000\n"}},
                               4},
                    CgroupCase{"V1CpuController",
                               8,
                               "4:memory:/job\n3:cpu,cpuacct:/job\n0::/\n",
                               test::v1CgroupMounts +
                                   "41 31 0:38 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n",
                               {{"sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_quota_us", "250000\n"},
                                {"sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_period_us", "100000\n"},
                                {"sys/fs/cgroup/memory/job/cpu.cfs_quota_us", "100000\n"},
                                {"sys/fs/cgroup/memory/job/cpu.cfs_period_us", "100000\n"}},
                               3},
                    CgroupCase{"V1NoQuota",
                               8,
                               "3:cpu,cpuacct:/job\n",
                               test::v1CgroupMounts,
                               {{"sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_quota_us", "-1\n"},
                                {"sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_period_us", "100000\n"}},
                               8},
                    // A container sees its own cgroup as the top of the mount.
                    CgroupCase{"MountOfTheProcessOwnCgroup",
                               8,
                               "0::/docker/abc\n",
                               "30 22 0:26 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
                               {{"sys/fs/cgroup/cpu.max", "100000 100000\n"}},
                               1},
                    CgroupCase{"EscapedMountPoint",
                               8,
                               "0::/\n",
                               "30 22 0:26 / /srv/cg\\040two rw - cgroup2 cgroup2 rw\n",
                               {{"srv/cg two/cpu.max", "200000 100000\n"}},
                               2}),
    [](const testing::TestParamInfo<CgroupCase>& param) { return std::string(param.param.name); });

// With a count of 0 there is no mask to cap, so the processor count takes its place.
TEST(UsableCpus, UnknownAffinityFallsBackToTheProcessorCount) {
    const test::TempDir root;
    // hardware_concurrency may itself return 0 when the count cannot be determined, hence the
    // lower bound of 1. No cgroup files are written under the root, so no quota lowers the result
    // and it can be compared with the machine's own count.
    EXPECT_EQ(usableCpus(0, root.path()), std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace
} // namespace huecast
