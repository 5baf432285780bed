// A display/view baked as a shaper and a 3D LUT: one form for every place that needs the view
// as a table (LUT files, the single-texture shader), sampled where the view uses its input.
#pragma once

#include "color/ViewProcessor.h"

#include <OpenColorIO/OpenColorIO.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace huecast {

namespace OCIO = OCIO_NAMESPACE;

// How an input value becomes a coordinate of the 3D part, 0 at min and 1 at max.
enum class ShaperKind {
    none,   // the source is bounded to 0..1 and taken as it is
    linear, // an affine map of [min, max]: log-encoded sources, already even in lightness
    log2,   // log2(x + offset), scaled: scene-linear sources, whose lightness is logarithmic
    table,  // the log2 shaper sampled at evenly spaced inputs, read with linear interpolation:
            // for formats that carry a shaper only as a 1D table over an input range
};

std::string_view shaperKindName(ShaperKind kind);

// The default size of every LUT huecast bakes.
inline constexpr int32_t defaultLatticeNodes = 65;

struct LutShaper {
    ShaperKind kind = ShaperKind::none;
    double min = 0;
    double max = 1;
    double offset = 0;         // log2 and table
    std::vector<double> table; // table: its values at evenly spaced inputs over [min, max]

    // The 3D part's coordinate of an input, and the input of a coordinate in [0, 1].
    double toLattice(double value) const;
    double fromLattice(double coordinate) const;
};

// The shaper for a source: none for sources bounded to 0..1; for the others the range of input
// over which the view's grey changes (below it the output is black, above it the view has
// reached its white), found by measuring the view; for scene-linear sources a log2 shaper from 0
// whose offset makes a lattice of this many nodes a side step most evenly through the view's
// greys. asTable gives its table form.
LutShaper chooseShaper(const OCIO::ConstConfigRcPtr& config, const char* sourceSpace,
                       const ViewProcessor& view, int32_t nodes);

// The log2 shaper as a table of this many points.
LutShaper asTable(const LutShaper& shaper, int32_t points);

// The shaper and the view's values at the nodes of a size³ lattice, red fastest.
struct ViewLut {
    LutShaper shaper;
    int32_t size = 0;
    std::vector<float> values;
};

// Samples the view at every node of the lattice, through the shaper's inverse.
ViewLut bakeViewLut(const LutShaper& shaper, int32_t size, const ViewProcessor& view);

// The LUT as the library's transforms: the shaper, then the 3D part with this interpolation.
OCIO::GroupTransformRcPtr viewLutTransform(const ViewLut& lut, OCIO::Interpolation interpolation);

// Applies a view to packed RGB triples in place, on the shared pool.
void applyToTriples(const ViewProcessor& view, std::vector<float>& rgb);

} // namespace huecast
