// A job confined to part of a large machine runs as many threads as it has CPUs, whatever the
// machine's processor count, and writes exactly what an unconfined run writes.
#include "Fixtures.h"
#include "NoiseSequence.h"
#include "RunProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <fstream>
#include <sstream>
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

struct BudgetCase {
    const char* name;
    std::vector<std::string> args; // DIR stands for the run's own output directory
    unsigned cpus;
    int maxThreads;
};

// Three main stages (entry, reader, writer) and the pools, for one or two CPUs.
const BudgetCase budgetCases[] = {
    {"YuvOnOneCpu", {"convert", "--out-yuv", "-"}, 1, 5},
    {"YuvOnTwoCpus", {"convert", "--out-yuv", "-"}, 2, 6},
    {"ResizeOnOneCpu", {"convert", "--size", "300x170", "--out-yuv", "-"}, 1, 5},
    {"ResizeOnTwoCpus", {"convert", "--size", "300x170", "--out-yuv", "-"}, 2, 6},
    {"ExrOnOneCpu", {"convert", "--out-float", "DIR"}, 1, 5},
    {"ExrOnTwoCpus", {"convert", "--out-float", "DIR"}, 2, 6},
    {"ProbeOnOneCpu", {"probe", "--json"}, 1, 5},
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

    const std::string census = (dir / "census").string();
    test::ProcessOptions options;
    options.environment = {"LD_PRELOAD=" HUECAST_THREAD_CENSUS, "HUECAST_CENSUS_PROCESSORS=64",
                           "HUECAST_CENSUS_LOG=" + census};
    ProcessResult confined;
    {
        const ConfinedTo confinement(c.cpus);
        if (!confinement.confined())
            GTEST_SKIP() << "fewer than " << c.cpus << " CPUs to confine the run to";
        confined = runHuecast(args((dir / "confined").string()), options);
    }
    ASSERT_EQ(confined.status, 0) << confined.err;
    EXPECT_EQ(confined.err, "");
    EXPECT_EQ(written(confined, (dir / "confined").string()),
              written(free, (dir / "free").string()));

    std::ifstream log(census);
    std::string name;
    long pid = 0;
    int peak = 0;
    ASSERT_TRUE(log >> name >> pid >> peak) << "the run left no census";
    EXPECT_LE(peak, c.maxThreads) << "threads at once, on " << c.cpus << " of 64 CPUs";
#endif
}

INSTANTIATE_TEST_SUITE_P(Runs, ThreadBudget, testing::ValuesIn(budgetCases),
                         [](const testing::TestParamInfo<BudgetCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace huecast
