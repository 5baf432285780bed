// A process's cgroup directories found through its mount table, and the numbers read from their
// files, on files laid out as the kernel shows them under a temporary root.
#include "process/Cgroups.h"

#include "CgroupFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace huecast {
namespace {

using cgroups::Version;

// The two proc files as text, and the directories that must be found from them.
struct LevelsCase {
    const char* name;
    Version version;
    // Empty for v2, whose line in proc/self/cgroup names no controller.
    std::string controller;
    std::string cgroup;                // proc/self/cgroup
    std::string mountinfo;             // proc/self/mountinfo
    // An empty list means that no directory applies, which is a valid result and not an error.
    std::vector<std::string> expected; // below the root, own group first
};

class CgroupLevels : public testing::TestWithParam<LevelsCase> {};

// Only the two proc files are written, none of the cgroup directories, so the list has to come
// from the text of those files alone.
TEST_P(CgroupLevels, RunFromTheOwnGroupUpToTheMountPoint) {
    const LevelsCase& c = GetParam();
    const test::TempDir root;
    test::writeFiles(root.path(),
                     {{"proc/self/cgroup", c.cgroup}, {"proc/self/mountinfo", c.mountinfo}});
    // The mount point itself may come with a trailing separator: the same directory.
    std::vector<std::string> levels;
    for (const std::filesystem::path& level :
         cgroups::levels(root.path(), c.version, c.controller)) {
        // lexically_relative compares the paths as text and does not touch the disk, which matters
        // because the directories do not exist here.
        std::string below = level.lexically_relative(root.path()).string();
        while (below.ends_with('/'))
            below.pop_back();
        levels.push_back(below);
    }
    // Compares order as well as content: the own group comes first and the mount point last.
    EXPECT_EQ(levels, c.expected);
}

// Each line is an id, a controller list and a group path; the 0:: line belongs to v2. The three
// paths differ, so picking the wrong line shows up as a wrong directory.
const std::string hybrid = "4:memory:/job/step\n3:cpu,cpuacct:/farm\n0::/session\n";

// In MountOfASubtree the mount shows /pod/box as its top, so that part is cut from /pod/box/worker
// and only worker is added to the mount point. The cut must end at a whole path component:
// /podium/job starts with the letters /pod but is not below it, so only the mount point is left.
// The controller "cpu" has to match one entry of the list "cpu,cpuacct". In mountinfo, \040 is the
// octal escape for a space.
INSTANTIATE_TEST_SUITE_P(
    Hierarchies, CgroupLevels,
    testing::Values(
        LevelsCase{"V2NestedGroup",
                   Version::v2,
                   "",
                   "0::/farm/job\n",
                   test::v2CgroupMount,
                   {"sys/fs/cgroup/farm/job", "sys/fs/cgroup/farm", "sys/fs/cgroup"}},
        LevelsCase{"V2TopGroup", Version::v2, "", "0::/\n", test::v2CgroupMount, {"sys/fs/cgroup"}},
        LevelsCase{
            "V1HierarchyOfTheController",
            Version::v1,
            "memory",
            hybrid,
            test::v1CgroupMounts,
            {"sys/fs/cgroup/memory/job/step", "sys/fs/cgroup/memory/job", "sys/fs/cgroup/memory"}},
        LevelsCase{"V1ControllerSharingItsHierarchy",
                   Version::v1,
                   "cpu",
                   hybrid,
                   test::v1CgroupMounts,
                   {"sys/fs/cgroup/cpu,cpuacct/farm", "sys/fs/cgroup/cpu,cpuacct"}},
        LevelsCase{"V2InAHybridLayout",
                   Version::v2,
                   "",
                   hybrid,
                   test::v2CgroupMount + test::v1CgroupMounts,
                   {"sys/fs/cgroup/session", "sys/fs/cgroup"}},
        // A container sees its own group as the hierarchy's top.
        LevelsCase{"MountOfASubtree",
                   Version::v2,
                   "",
                   "0::/pod/box/worker\n",
                   "41 40 0:26 /pod/box /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
                   {"sys/fs/cgroup/worker", "sys/fs/cgroup"}},
        LevelsCase{"GroupOutsideTheMountIsReadAtTheMountPoint",
                   Version::v2,
                   "",
                   "0::/elsewhere/job\n",
                   "41 40 0:26 /pod /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
                   {"sys/fs/cgroup"}},
        LevelsCase{"PrefixOfAGroupNameIsNotItsParent",
                   Version::v2,
                   "",
                   "0::/podium/job\n",
                   "41 40 0:26 /pod /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
                   {"sys/fs/cgroup"}},
        LevelsCase{"EscapedMountPoint",
                   Version::v2,
                   "",
                   "0::/job\n",
                   "30 22 0:26 / /mnt/cgroup\\040tree rw - cgroup2 cgroup2 rw\n",
                   {"mnt/cgroup tree/job", "mnt/cgroup tree"}},
        LevelsCase{"ControllerNotMounted", Version::v1, "pids", hybrid, test::v1CgroupMounts, {}},
        LevelsCase{"NoV2Line", Version::v2, "", "4:memory:/job\n", test::v2CgroupMount, {}},
        LevelsCase{"NoFiles", Version::v2, "", "", "", {}}),
    [](const testing::TestParamInfo<LevelsCase>& param) { return std::string(param.param.name); });

// Files that hold no number and files that do not exist give the same nullopt, so a caller cannot
// tell them apart from the result.
TEST(CgroupFiles, NumbersAreReadFromPlainAndKeyedFiles) {
    const test::TempDir root;
    test::writeFiles(root.path(),
                     {{"memory.max", "max\n"},
                      {"memory.current", "314572800\n"},
                      {"empty", ""},
                      {"memory.stat", "anon 1024\ninactive_file 4096\nactive_file 2048\n"},
                      {"meminfo", "MemTotal:       8388608 kB\nMemAvailable:    4194304 kB\n"}});
    const std::filesystem::path& dir = root.path();
    EXPECT_EQ(cgroups::readNumber(dir / "memory.current"), 314572800);
    // The word max, which cgroup v2 writes for no limit, is not a number and so reads as nullopt,
    // not as a huge value.
    EXPECT_EQ(cgroups::readNumber(dir / "memory.max"), std::nullopt);
    EXPECT_EQ(cgroups::readNumber(dir / "empty"), std::nullopt);
    EXPECT_EQ(cgroups::readNumber(dir / "missing"), std::nullopt);
    EXPECT_EQ(cgroups::readKeyedNumber(dir / "memory.stat", "inactive_file"), 4096);
    // The key has to match in full: "file" is the end of both inactive_file and active_file, yet
    // finds neither.
    EXPECT_EQ(cgroups::readKeyedNumber(dir / "memory.stat", "file"), std::nullopt);
    // The key is passed without the colon that meminfo puts after it. The kB unit is not applied:
    // the result is the 4194304 written in the file, so scaling to bytes is left to the caller.
    EXPECT_EQ(cgroups::readKeyedNumber(dir / "meminfo", "MemAvailable"), 4194304);
    EXPECT_EQ(cgroups::readKeyedNumber(dir / "missing", "MemAvailable"), std::nullopt);
}

} // namespace
} // namespace huecast
