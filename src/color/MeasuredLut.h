// The view as a shaper and a 3D LUT, the processor that applies it and its measured error: made
// one way for every LUT huecast bakes and for the LUT convert's preview applies.
#pragma once

#include "color/LutError.h"
#include "color/ViewLut.h"

#include <OpenColorIO/OpenColorIO.h>

#include <cstdint>
#include <optional>
#include <string>

namespace huecast {

namespace OCIO = OCIO_NAMESPACE;

// The lattice sizes a LUT may have: the colour library's 3D LUTs hold at most 129 a side.
inline constexpr int32_t minLutSize = 2;
inline constexpr int32_t maxLutSize = 129;
inline constexpr int32_t defaultLutSize = defaultLatticeNodes;

// A --lut-size value; refuses one outside the sizes above.
int32_t parseLutSize(const std::string& value);

struct MeasuredLut {
    ViewLut lut;
    OCIO::Interpolation interpolation = OCIO::INTERP_TETRAHEDRAL;
    OCIO::ConstProcessorRcPtr processor; // the LUT's transform, as the library applies it
    ConstViewProcessorPtr cpu;
    std::optional<LutError> error; // against the exact view; none when not measured
};

enum class LutMeasure { measured, unmeasured };

// The most memory making a LUT of this size holds at once, measuring it included: the lattice
// and the samples, each in several copies (ours, the library's, its processor's), and the
// scratch of the threads that sample the view.
uint64_t lutBuildBytes(int32_t size, LutMeasure measure);

// The exact view baked through the shaper into a size³ lattice, read with this interpolation.
MeasuredLut measuredLut(const OCIO::ConstConfigRcPtr& config, const ViewProcessor& exact,
                        const LutShaper& shaper, int32_t size, OCIO::Interpolation interpolation,
                        LutMeasure measure);

// The form a CLF file holds: the shaper chosen for the source, then a tetrahedral 3D LUT.
MeasuredLut clfLut(const OCIO::ConstConfigRcPtr& config, const std::string& sourceSpace,
                   const ViewProcessor& exact, int32_t size, LutMeasure measure);

// Bakes and measures the LUT clfLut makes of this view and keeps it for the process: the next
// clfLut of the same configuration object, source, CPU processor and size hands it back instead
// of baking it again, its error whether measured or not. What a spare readies.
void keepClfLut(const OCIO::ConstConfigRcPtr& config, const std::string& sourceSpace,
                const ConstViewProcessorPtr& exact, int32_t size);

// The error as one JSON object: the largest float difference, the 8- and 10-bit code figures and
// the number of samples.
std::string lutErrorJson(const LutError& error);

} // namespace huecast
