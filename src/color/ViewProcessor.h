// A view's CPU processor, applied with a guard against the colour library's singular points:
// OpenColorIO 2.6.0's CPU path sends a few very bright scene colours to exactly black through the
// ACES 2.0 SDR views, where its own GPU shader shows them white. Every CPU application of a view
// goes through here, so the guard can be dropped in one place once the library is fixed.
#pragma once

#include <OpenColorIO/OpenColorIO.h>

#include <cstddef>
#include <memory>

namespace huecast {

namespace OCIO = OCIO_NAMESPACE;

class ViewProcessor {
public:
    // Measures the view's greys once: the brightest output and the source level that reaches half
    // of it.
    explicit ViewProcessor(OCIO::ConstCPUProcessorRcPtr cpu);

    // Applies the processor to `pixels` packed RGB triples in place, on the calling thread, with a
    // copy of their sources beside them (callers hand it bands of a frame). A pixel that comes out
    // exactly (0, 0, 0) although its source is finite and its largest channel at least
    // brightFrom() is taken again, scaled by 1 + 2^-12, 1 - 2^-12, 1 + 2^-11 and 1 - 2^-11 in turn;
    // the first of these whose output is finite with a largest channel of at least clearlyBright()
    // replaces the black. A view that shows bright light as black on purpose gives black for
    // those too, and keeps it. Every other pixel is exactly what the processor gives.
    void apply(float* rgb, size_t pixels) const;

    const OCIO::ConstCPUProcessorRcPtr& cpu() const { return cpu_; }

    // The least grey level (0, or an eighth of a stop from 2^-16 to 2^16) whose largest output
    // channel is at least half of the largest any of those greys gives, clipped to 0..1; infinity
    // for a view that shows every grey black.
    float brightFrom() const { return brightFrom_; }
    float clearlyBright() const { return clearlyBright_; }

private:
    void repair(const float* source, float* output) const;

    OCIO::ConstCPUProcessorRcPtr cpu_;
    float brightFrom_;
    float clearlyBright_;
};

using ConstViewProcessorPtr = std::shared_ptr<const ViewProcessor>;

// The guarded form of a CPU processor.
ConstViewProcessorPtr guardedView(OCIO::ConstCPUProcessorRcPtr cpu);

} // namespace huecast
