// Builds OpenColorIO processors and applies them in place on row bands, one thread each.
#include "convert/ColorProcessor.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>

namespace huecast {

OCIO::ConstCPUProcessorRcPtr
buildColorProcessor(const OCIO::ConstConfigRcPtr& config, const std::string& sourceSpace,
                    const std::string& display, const std::string& view,
                    const std::string& lookFile, const std::string& cccid) {
    const OCIO::GroupTransformRcPtr group = OCIO::GroupTransform::Create();
    if (!lookFile.empty()) {
        // The look acts on the source pixels, before the view.
        const OCIO::FileTransformRcPtr look = OCIO::FileTransform::Create();
        look->setSrc(std::filesystem::absolute(lookFile).string().c_str());
        if (!cccid.empty())
            look->setCCCId(cccid.c_str());
        group->appendTransform(look);
    }
    const OCIO::DisplayViewTransformRcPtr displayView = OCIO::DisplayViewTransform::Create();
    displayView->setSrc(sourceSpace.c_str());
    displayView->setDisplay(display.c_str());
    displayView->setView(view.c_str());
    group->appendTransform(displayView);
    return config->getProcessor(group)->getDefaultCPUProcessor();
}

OCIO::ConstCPUProcessorRcPtr buildSpaceConversion(const OCIO::ConstConfigRcPtr& config,
                                                  const std::string& from, const std::string& to) {
    return config->getProcessor(from.c_str(), to.c_str())->getDefaultCPUProcessor();
}

bool keepColorProcessorCurrent(ColorProcessor& processor, const OCIO::ConstConfigRcPtr& config,
                               const std::string& sourceSpace, const std::string& display,
                               const std::string& view, const std::string& lookFile,
                               const std::string& cccid) {
    if (processor.cpu && processor.sourceSpace == sourceSpace)
        return false;
    processor.cpu = nullptr; // the old processor goes before the new one is built
    processor.cpu = buildColorProcessor(config, sourceSpace, display, view, lookFile, cccid);
    processor.sourceSpace = sourceSpace;
    return true;
}

std::vector<RowBand> planRowBands(int32_t rows, unsigned hardwareThreads) {
    int64_t count = rows < 32 ? 1 : rows / 16;
    count = std::min<int64_t>(count, hardwareThreads);
    if (hardwareThreads == 0)
        count = 1;
    std::vector<RowBand> bands;
    for (int64_t i = 0; i < count; ++i)
        bands.push_back(
            {static_cast<int32_t>(i * rows / count), static_cast<int32_t>((i + 1) * rows / count)});
    return bands;
}

namespace {

// Joins every started worker, also when starting a later one throws.
class WorkerGroup {
public:
    ~WorkerGroup() { joinAll(); }
    template <class F> void start(F&& work) { workers_.emplace_back(std::forward<F>(work)); }
    void joinAll() {
        for (std::thread& worker : workers_)
            if (worker.joinable())
                worker.join();
    }

private:
    std::vector<std::thread> workers_;
};

} // namespace

void applyInParallel(const OCIO::ConstCPUProcessorRcPtr& cpu, FloatFrame& frame) {
    const int32_t width = frame.spec().width;
    const int32_t rows = frame.spec().height;
    float* pixels = framePixels(frame);

    std::mutex failureMutex;
    std::exception_ptr failure;
    {
        WorkerGroup workers;
        for (const RowBand band : planRowBands(rows, std::thread::hardware_concurrency())) {
            workers.start([&, band] {
                try {
                    float* first = pixels + static_cast<ptrdiff_t>(band.firstRow) * width * 3;
                    OCIO::PackedImageDesc rowsOfBand(first, width, band.endRow - band.firstRow, 3);
                    cpu->apply(rowsOfBand);
                } catch (...) {
                    const std::lock_guard<std::mutex> lock(failureMutex);
                    failure = std::current_exception();
                }
            });
        }
        workers.joinAll();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace huecast
