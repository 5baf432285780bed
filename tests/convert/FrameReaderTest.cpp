// The frame reader under a given allowance: how many frames it holds at once, when it waits for
// the output of earlier frames, and how it reads again a frame whose file changed.
#include "convert/FrameReader.h"

#include "ExpectError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace huecast {
namespace {

using test::expectError;

constexpr FrameSize small{4, 4};
const uint64_t smallBytes = floatFrameBytes(small);

// What the fake frames saw: how many frames had pixels at once, and each frame's current size.
struct Ledger {
    std::mutex mutex;
    int withPixels = 0;
    int mostWithPixels = 0;
    std::map<int32_t, FrameSize> sizes; // by frame number; a change makes the old frame stale
    int reads = 0;
    std::condition_variable readDone;

    // Whether reads reached count within a few seconds: a frame read ahead is read on another
    // thread.
    bool waitForReads(int count) {
        std::unique_lock lock(mutex);
        return readDone.wait_for(lock, std::chrono::seconds(10), [&] { return reads >= count; });
    }
};

class FakeFrame : public OpenedFrame {
public:
    FakeFrame(Ledger& ledger, int32_t number, FrameSize size) : ledger_(ledger), size_(size) {
        frameNumber = number;
        path = "frame." + std::to_string(number);
        sourceSpace = "raw";
        numbered = true;
    }
    ~FakeFrame() override {
        const std::scoped_lock lock(ledger_.mutex);
        ledger_.withPixels -= read_ ? 1 : 0;
    }

    FloatFrame readPixels() override {
        {
            const std::scoped_lock lock(ledger_.mutex);
            if (!read_)
                ++ledger_.withPixels;
            read_ = true;
            ledger_.mostWithPixels = std::max(ledger_.mostWithPixels, ledger_.withPixels);
            ++ledger_.reads;
        }
        ledger_.readDone.notify_all();
        return makeFloatFrame(size_.width, size_.height);
    }
    FrameSize size() const override { return size_; }
    uint64_t readBytes() const override { return floatFrameBytes(size_); }
    bool stillCurrent() const override {
        const std::scoped_lock lock(ledger_.mutex);
        return ledger_.sizes.at(frameNumber) == size_;
    }

private:
    Ledger& ledger_;
    FrameSize size_;
    bool read_ = false;
};

class FakeSource : public FrameSource {
public:
    FakeSource(Ledger& ledger, size_t frames) : ledger_(ledger), total_(frames) {
        for (size_t i = 0; i < frames; ++i)
            ledger_.sizes[static_cast<int32_t>(i)] = small;
    }
    size_t total() const override { return total_; }
    std::unique_ptr<OpenedFrame> next() override {
        if (next_ == total_)
            return nullptr;
        const auto number = static_cast<int32_t>(next_++);
        return opened(number);
    }
    std::unique_ptr<OpenedFrame> reopen(const OpenedFrame& frame) const override {
        return opened(frame.frameNumber);
    }
    bool mayReadAhead() const override { return true; }

private:
    std::unique_ptr<OpenedFrame> opened(int32_t number) const {
        FrameSize size;
        {
            const std::scoped_lock lock(ledger_.mutex);
            size = ledger_.sizes.at(number);
        }
        return std::make_unique<FakeFrame>(ledger_, number, size);
    }

    Ledger& ledger_;
    size_t total_;
    size_t next_ = 0;
};

// Writing holds nothing beside the converted frame.
class FreeSink : public FrameSink {
public:
    void write(const FloatFrame&, int32_t, const std::string&, const std::string&) override {}
    uint64_t writeBytes(const FrameSize&) const override { return 0; }
};

struct Reading {
    Reading(uint64_t allowance, size_t frames, std::optional<FrameExtent> known = std::nullopt)
        : config(OCIO::Config::CreateRaw()),
          pipeline(DisplayChoice{"sRGB", "Raw", {}, {}, {}, {}, {}}, std::nullopt, config),
          reader(pipeline, sink, allowance, known, [&] {
              sourceOpened = true;
              return std::make_unique<FakeSource>(ledger, frames);
          }) {}

    Ledger ledger;
    bool sourceOpened = false;
    OCIO::ConstConfigRcPtr config;
    DisplayPipeline pipeline;
    FreeSink sink;
    FrameReader reader; // last: its reader thread goes first
};

// The frames taken are held, as frames being converted and written are, until the reader waits for
// the output: then every earlier frame is written and let go.
struct AllowanceCase {
    size_t framesAdmitted;
    std::vector<size_t> waitsBefore; // the frames (0-based) before which the reader waits
};

class FrameReaderAllowance : public ::testing::TestWithParam<AllowanceCase> {};

TEST_P(FrameReaderAllowance, HoldsNoMoreFramesThanAdmittedAndWaitsForOutputOnlyWhenFull) {
    const auto& [admitted, expectedWaits] = GetParam();
    constexpr size_t frames = 5;
    Reading reading(admitted * smallBytes, frames);
    std::deque<ReadFrame> held;
    std::vector<size_t> waits;
    for (size_t index = 0; index < frames; ++index) {
        ReadFrame frame = reading.reader.next([&] {
            waits.push_back(index);
            held.clear();
        });
        ASSERT_TRUE(frame.read);
        EXPECT_EQ(frame.opened->frameNumber, static_cast<int32_t>(index));
        held.push_back(std::move(frame));
    }
    EXPECT_EQ(waits, expectedWaits);
    EXPECT_LE(reading.ledger.mostWithPixels, static_cast<int>(admitted));
    EXPECT_EQ(reading.ledger.reads, static_cast<int>(frames));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameReaderAllowance,
    ::testing::Values(
        // Tight: one frame in flight, the next read only once the earlier ones are out.
        AllowanceCase{1, {1, 2, 3, 4}}, AllowanceCase{2, {2, 4}}, AllowanceCase{3, {3}},
        // Plenty: every frame read ahead, none waits.
        AllowanceCase{5, {}}, AllowanceCase{50, {}}),
    [](const auto& c) { return "Admits" + std::to_string(c.param.framesAdmitted); });

TEST(FrameReader, RefusesAFrameThatCouldNeverFitWhereItsTurnComes) {
    Reading reading(smallBytes - 1, 2);
    expectError([&] { reading.reader.next([] {}); }, failures::cannotAllocateImage);
    EXPECT_EQ(reading.ledger.reads, 0);
}

TEST(FrameReader, RefusesAKnownSizeThatCouldNeverFitBeforeOpeningTheSource) {
    const FrameExtent known{small, smallBytes};
    expectError([&] { Reading reading(smallBytes - 1, 2, known); },
                failures::cannotAllocateInputFrame);
    Reading fits(smallBytes, 2, known);
    EXPECT_TRUE(fits.sourceOpened);
}

// A frame whose file grew after it was read is read again at its turn; the frame read ahead
// gives its memory back so that the grown frame fits, and is read again at its own turn.
TEST(FrameReader, ReadsAChangedFileAgainAndUnreadsTheFrameAheadWhenTheyNoLongerFitTogether) {
    Reading reading(2 * smallBytes, 2);
    ReadFrame first = reading.reader.next([] { ADD_FAILURE() << "waited for the first frame"; });
    ASSERT_TRUE(first.read);
    EXPECT_FALSE(reading.reader.refresh(first)) << "an unchanged frame is not read again";

    ASSERT_TRUE(reading.ledger.waitForReads(2)) << "the second frame was not read ahead";
    const FrameSize grown{4, 8}; // twice the bytes: it fits only alone
    {
        const std::scoped_lock lock(reading.ledger.mutex);
        reading.ledger.sizes[0] = grown;
    }
    ASSERT_TRUE(reading.reader.refresh(first));
    ASSERT_TRUE(first.read);
    EXPECT_EQ(first.opened->size(), grown);

    bool waited = false;
    ReadFrame second = reading.reader.next([&] {
        waited = true;
        first = ReadFrame(); // written
    });
    EXPECT_TRUE(waited);
    EXPECT_TRUE(second.read);
    EXPECT_EQ(second.opened->frameNumber, 1);
    EXPECT_EQ(reading.ledger.reads, 4) << "first, second ahead, first again, second again";
}

} // namespace
} // namespace huecast
