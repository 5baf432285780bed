// How far a baked LUT is from the exact view, measured on a fixed set of samples.
#pragma once

#include "color/ViewLut.h"

#include <OpenColorIO/OpenColorIO.h>

#include <cstddef>
#include <vector>

namespace huecast {

struct CodeError {
    double max = 0;
    double p999 = 0; // 99.9 % of samples differ by at most this
};

struct LutError {
    double maxFloat = 0; // the largest difference of a channel, in output values
    CodeError eightBit;  // in code values of 0..255 over 0..1, outputs clipped to that range
    CodeError tenBit;    // of 0..1023
    size_t samples = 0;
};

// The samples, as RGB input triples: the centre of every cell of the lattice (where
// interpolation is worst), saturated colours of every hue at every lightness, and ramps of grey,
// the primaries and the secondaries, each spaced evenly through the shaper.
std::vector<float> lutErrorSamples(const LutShaper& shaper, int32_t size);

LutError measureLutError(const std::vector<float>& samples, const ViewProcessor& exact,
                         const ViewProcessor& lut);

} // namespace huecast
