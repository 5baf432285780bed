// A job confined to part of a large machine runs as many threads as it has CPUs, whatever the
// machine's processor count, and writes exactly what an unconfined run writes.
#include "Fixtures.h"
#include "NoiseSequence.h"
#include "RunProcess.h"
#include "TempDir.h"
#include "TestCgroup.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace huecast {
namespace {

using test::ProcessResult;
using test::runHuecast;
using test::TempDir;

// The calling thread's affinity mask, narrowed to its first cpus CPUs for the object's life: a
// child started meanwhile inherits it, as a task started by a scheduler does.
class ConfinedTo {
public:
    explicit ConfinedTo(unsigned cpus) {
        CPU_ZERO(&saved_);
        if (pthread_getaffinity_np(pthread_self(), sizeof saved_, &saved_) != 0 ||
            static_cast<unsigned>(CPU_COUNT(&saved_)) < cpus)
            return;
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        for (unsigned cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cpus; ++cpu)
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &narrowed);
                ++taken;
            }
        confined_ = pthread_setaffinity_np(pthread_self(), sizeof narrowed, &narrowed) == 0;
    }
    ~ConfinedTo() {
        if (confined_)
            pthread_setaffinity_np(pthread_self(), sizeof saved_, &saved_);
    }
    ConfinedTo(const ConfinedTo&) = delete;
    ConfinedTo& operator=(const ConfinedTo&) = delete;
    bool confined() const { return confined_; }

private:
    cpu_set_t saved_;
    bool confined_ = false;
};

// A cgroup v1 CPU quota for the calling thread, for the object's life: a child started meanwhile
// is born in it, as a container's or a scheduler's job is. Needs root and the cpu controller
// mounted as cgroup v1; applied() tells whether it could be set up.
class CpuQuota {
public:
    explicit CpuQuota(double cpus) {
        const auto quota = std::to_string(static_cast<long>(cpus * 100000));
        inside_ = group_.made() && group_.version() == test::TestCgroup::Version::v1 &&
                  group_.write("cpu.cfs_period_us", "100000") &&
                  group_.write("cpu.cfs_quota_us", quota) && group_.enterWithThisThread();
    }
    bool applied() const { return inside_; }

private:
    test::TestCgroup group_{"cpu"};
    bool inside_ = false;
};

enum class Confinement { affinityMask, cpuQuota };

struct BudgetCase {
    const char* name;
    std::vector<std::string> args; // DIR stands for the run's own output directory
    Confinement how;
    double cpus;
};

void PrintTo(const BudgetCase& c, std::ostream* out) { *out << c.name; }

// The most threads a run of args may have at once on cpus CPUs: the entry, and for convert its
// reader and writer stages; OpenImageIO's pool, one thread fewer than the CPUs since the caller
// works too; and OpenEXR's, one thread per CPU, or none with one CPU, where the caller decodes.
// OpenImageIO starts its pool with at least one thread and only then sizes it, so at start the
// entry and that thread may be alive together even on one CPU. Sanitizer builds count nothing.
[[maybe_unused]] int threadLimit(const std::vector<std::string>& args, unsigned cpus) {
    const int own = args.front() == "convert" ? 3 : 1;
    const auto n = static_cast<int>(cpus);
    return std::max(2, own + (n - 1) + (n > 1 ? n : 0));
}

// Every case runs confined by an affinity mask of ceil(cpus) CPUs and must keep to threadLimit; a
// quota case runs again under a cgroup quota of cpus CPUs alone, its mask left whole, and must need
// no more threads than that.
const std::vector<std::string> toYuv{"convert", "--out-yuv", "-"};
const std::vector<std::string> withResize{"convert", "--size", "300x170", "--out-yuv", "-"};
const std::vector<std::string> toExr{"convert", "--out-float", "DIR"};
const BudgetCase budgetCases[] = {
    {"YuvOnOneCpu", toYuv, Confinement::affinityMask, 1},
    {"YuvOnTwoCpus", toYuv, Confinement::affinityMask, 2},
    {"ResizeOnOneCpu", withResize, Confinement::affinityMask, 1},
    {"ResizeOnTwoCpus", withResize, Confinement::affinityMask, 2},
    {"ExrOnOneCpu", toExr, Confinement::affinityMask, 1},
    {"ExrOnTwoCpus", toExr, Confinement::affinityMask, 2},
    {"ProbeOnOneCpu", {"probe", "--json"}, Confinement::affinityMask, 1},
    {"YuvUnderAQuotaOfOneCpu", toYuv, Confinement::cpuQuota, 1},
    {"ExrUnderAQuotaOfHalfACpu", toExr, Confinement::cpuQuota, 0.5},
};

class ThreadBudget : public testing::TestWithParam<BudgetCase> {
protected:
    void SetUp() override {
        test::writeNoiseSequence(dir.path(), {.pattern = "plate.%04d.exr",
                                              .first = 1,
                                              .count = 3,
                                              .width = 640,
                                              .height = 360,
                                              .high = 1.5f,
                                              .seed = 77});
    }

    // The case's command over the sequence, writing OpenEXR files into output.
    std::vector<std::string> args(const std::string& output) const {
        std::vector<std::string> words;
        for (const std::string& word : GetParam().args)
            words.push_back(word == "DIR" ? output : word);
        const std::string input = (dir / "plate.%04d.exr").string();
        if (words.front() == "probe")
            words.insert(words.begin() + 1, input);
        else
            words.insert(words.begin() + 1, {"--input", input, "--src", "ACEScg"});
        return words;
    }

    // What a run wrote: standard output, then every OpenEXR file it made (time stamp blanked).
    static std::string written(const ProcessResult& result, const std::string& output) {
        std::string all = result.out;
        for (const std::string& name : test::namesIn(output))
            all += name + "\n" + test::exrBytes(output + "/" + name);
        return all;
    }

    TempDir dir;
};

TEST_P(ThreadBudget, ConfinedRunOnALargeNodeStaysWithinItsCpus) {
#ifndef HUECAST_THREAD_CENSUS
    GTEST_SKIP() << "sanitizer builds have no census library: their runtimes start threads of "
                    "their own";
#else
    const BudgetCase& c = GetParam();
    const ProcessResult free = runHuecast(args((dir / "free").string()));
    ASSERT_EQ(free.status, 0) << free.err;

    // Runs the case's command with the census, on a node claiming 64 processors; returns the
    // most threads it had at once.
    const auto censusRun = [&](const std::string& name) {
        const std::string census = (dir / (name + ".census")).string();
        test::ProcessOptions options;
        options.environment = {"LD_PRELOAD=" HUECAST_THREAD_CENSUS, "HUECAST_CENSUS_PROCESSORS=64",
                               "HUECAST_CENSUS_LOG=" + census};
        const ProcessResult run = runHuecast(args((dir / name).string()), options);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(written(run, (dir / name).string()), written(free, (dir / "free").string()));
        std::ifstream log(census);
        std::string program;
        long pid = 0;
        int peak = 0;
        EXPECT_TRUE(log >> program >> pid >> peak) << "the run left no census";
        return peak;
    };

    // A quota of q CPUs must count as ceil(q) CPUs of affinity mask do.
    const auto cpus = static_cast<unsigned>(std::ceil(c.cpus));
    int maskedPeak = 0;
    {
        const ConfinedTo confinement(cpus);
        if (!confinement.confined())
            GTEST_SKIP() << "fewer than " << cpus << " CPUs to confine the run to";
        maskedPeak = censusRun("masked");
    }
    EXPECT_LE(maskedPeak, threadLimit(c.args, cpus))
        << "threads at once, on " << cpus << " of 64 CPUs";
    if (c.how == Confinement::cpuQuota) {
        const CpuQuota quota(c.cpus);
        if (!quota.applied())
            GTEST_SKIP() << "no writable cgroup v1 cpu controller to set a quota in";
        EXPECT_LE(censusRun("quota"), maskedPeak)
            << "threads at once, under a quota of " << c.cpus << " of 64 CPUs";
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Runs, ThreadBudget, testing::ValuesIn(budgetCases),
                         [](const testing::TestParamInfo<BudgetCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace huecast
