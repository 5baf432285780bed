// The memory allowance from resource limits and from cgroup, status and meminfo files laid out as
// the kernel shows them.
#include "process/MemoryAllowance.h"

#include "CgroupFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace huecast {
namespace {

// What cgroup v1 shows for a group without a limit.
const std::string v1NoLimit = "9223372036854771712\n";
// Expected allowances are in bytes. The cgroup files hold bytes too, while proc/meminfo and
// proc/self/status count in units of 1024 bytes.
constexpr uint64_t mib = 1024 * 1024;

// One set of limits and files, with the allowance that must follow from them.
struct AllowanceCase {
    const char* name;
    // A member left out sets no limit: with {} and no files the result is unlimitedMemory.
    ProcessLimits limits;
    // Path below the temporary root mapped to the file's text. A path not listed does not exist
    // for the case, as with memory.stat in V2ParentLimitHolds, where usage then counts in full.
    std::map<std::string, std::string> files;
    uint64_t expected;
};

class MemoryAllowanceCase : public testing::TestWithParam<AllowanceCase> {};

// Headroom is a limit less what is already in use. The process limits, each cgroup level up to the
// mount point and the machine's MemAvailable all give one, and the smallest is the result. A
// source that is missing or unreadable takes no part and does not count as zero.
TEST_P(MemoryAllowanceCase, IsTheLeastHeadroomOfEveryLimit) {
    const AllowanceCase& c = GetParam();
    const test::TempDir root;
    test::writeFiles(root.path(), c.files);
    EXPECT_EQ(memoryAllowance(c.limits, root.path()), c.expected);
}

// 4194304 kB available is 4096 MiB, the result wherever nothing else is tighter.
const std::string meminfo = "MemTotal:       8388608 kB\nMemAvailable:    4194304 kB\n";

// Sums in MiB. V2 with cache: 1000 - (300 - 100) = 800; only inactive_file counts as droppable,
// since adding the 1 of active_file would give 801. V2 parent: 500 - 200 = 300, as the job itself
// has no limit. Over the limit: 100 - 200 must give 0 and not wrap around in unsigned arithmetic.
// V1: 350 - (150 - 50) = 250, using total_inactive_file; the plain inactive_file of 0 would give
// 200. Data: 512 - 128 = 384. Address space: 3072 - 2048 = 1024, below the 3968 left for data.
INSTANTIATE_TEST_SUITE_P(
    Limits, MemoryAllowanceCase,
    testing::Values(
        AllowanceCase{"NothingLimits", {}, {}, unlimitedMemory},
        AllowanceCase{"MachineAvailableMemory", {}, {{"proc/meminfo", meminfo}}, 4096 * mib},
        AllowanceCase{"V2LimitLessWhatTheGroupHoldsBesidesDroppableCache",
                      {},
                      {{"proc/self/cgroup", "0::/job\n"},
                       {"proc/self/mountinfo", test::v2CgroupMount},
                       {"proc/meminfo", meminfo},
                       {"sys/fs/cgroup/job/memory.max", "1048576000\n"},
                       {"sys/fs/cgroup/job/memory.current", "314572800\n"},
                       {"sys/fs/cgroup/job/memory.stat",
                        "anon 209715200\nactive_file 1048576\ninactive_file 104857600\n"}},
                      800 * mib},
        AllowanceCase{"V2ParentLimitHolds",
                      {},
                      {{"proc/self/cgroup", "0::/farm/job\n"},
                       {"proc/self/mountinfo", test::v2CgroupMount},
                       {"sys/fs/cgroup/farm/job/memory.max", "max\n"},
                       {"sys/fs/cgroup/farm/job/memory.current", "104857600\n"},
                       {"sys/fs/cgroup/farm/memory.max", "524288000\n"},
                       {"sys/fs/cgroup/farm/memory.current", "209715200\n"}},
                      300 * mib},
        AllowanceCase{"V2GroupOverItsLimitHasNone",
                      {},
                      {{"proc/self/cgroup", "0::/job\n"},
                       {"proc/self/mountinfo", test::v2CgroupMount},
                       {"sys/fs/cgroup/job/memory.max", "104857600\n"},
                       {"sys/fs/cgroup/job/memory.current", "209715200\n"}},
                      0},
        AllowanceCase{"V1MemoryControllerWithHierarchyTotals",
                      {},
                      {{"proc/self/cgroup", "4:memory:/job/step\n3:cpu,cpuacct:/\n0::/\n"},
                       {"proc/self/mountinfo", test::v1CgroupMounts},
                       {"proc/meminfo", meminfo},
                       {"sys/fs/cgroup/memory/job/step/memory.limit_in_bytes", v1NoLimit},
                       {"sys/fs/cgroup/memory/job/step/memory.usage_in_bytes", "52428800\n"},
                       {"sys/fs/cgroup/memory/job/memory.limit_in_bytes", "367001600\n"},
                       {"sys/fs/cgroup/memory/job/memory.usage_in_bytes", "157286400\n"},
                       {"sys/fs/cgroup/memory/job/memory.stat",
                        "inactive_file 0\ntotal_inactive_file 52428800\n"},
                       {"sys/fs/cgroup/memory/memory.limit_in_bytes", v1NoLimit}},
                      250 * mib},
        AllowanceCase{"V1WithoutLimitsLeavesTheMachine",
                      {},
                      {{"proc/self/cgroup", "4:memory:/job\n"},
                       {"proc/self/mountinfo", test::v1CgroupMounts},
                       {"proc/meminfo", meminfo},
                       {"sys/fs/cgroup/memory/job/memory.limit_in_bytes", v1NoLimit},
                       {"sys/fs/cgroup/memory/job/memory.usage_in_bytes", "52428800\n"}},
                      4096 * mib},
        AllowanceCase{"UnreadableLimitSetsNone",
                      {},
                      {{"proc/self/cgroup", "0::/job\n"},
                       {"proc/self/mountinfo", test::v2CgroupMount},
                       {"sys/fs/cgroup/job/memory.max", "plenty\n"}},
                      unlimitedMemory},
        AllowanceCase{"DataLimitLessDataInUse",
                      {.data = 512 * mib},
                      {{"proc/self/status", "Name:\thuecast\nVmSize:\t 2097152 kB\n"
                                            "VmData:\t  131072 kB\n"},
                       {"proc/meminfo", meminfo}},
                      384 * mib},
        AllowanceCase{"AddressSpaceLimitLessAddressSpaceInUse",
                      {.addressSpace = 3072 * mib, .data = 4096 * mib},
                      {{"proc/self/status", "VmSize:\t 2097152 kB\nVmData:\t  131072 kB\n"},
                       {"proc/meminfo", meminfo}},
                      1024 * mib}),
    [](const testing::TestParamInfo<AllowanceCase>& param) {
        // Test names allow only letters, digits and underscores, which is why the cases are named
        // in one word.
        return std::string(param.param.name);
    });

} // namespace
} // namespace huecast
