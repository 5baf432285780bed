// The GPU's tables are the processor's LUTs, so rounding those on the CPU shows what a 16-bit
// texture would do to the picture without a GPU to render it.
#include "bake/HalfTables.h"

#include "color/LutError.h"
#include "color/ViewLut.h"

#include <Imath/half.h>

#include <cmath>

namespace huecast {

namespace {

// The samples' lattice: fine enough to cross every step of a view's tables, quick to measure.
constexpr int32_t sampleLattice = 33;

// One value as a 16-bit texel holds it; false when it does not fit.
bool roundToHalf(float& value) {
    const Imath::half rounded(value);
    if (!rounded.isFinite() && std::isfinite(value))
        return false;
    value = static_cast<float>(rounded);
    return true;
}

bool roundTriple(float& r, float& g, float& b) {
    return roundToHalf(r) && roundToHalf(g) && roundToHalf(b);
}

bool roundLut1D(OCIO::Lut1DTransform& lut) {
    if (lut.getInterpolation() == OCIO::INTERP_NEAREST)
        return true;
    for (unsigned long i = 0; i < lut.getLength(); ++i) {
        float r = 0, g = 0, b = 0;
        lut.getValue(i, r, g, b);
        if (!roundTriple(r, g, b))
            return false;
        lut.setValue(i, r, g, b);
    }
    return true;
}

// A tetrahedral 3D LUT is read texel by texel; the others are filtered by the GPU.
bool roundLut3D(OCIO::Lut3DTransform& lut) {
    if (lut.getInterpolation() == OCIO::INTERP_TETRAHEDRAL ||
        lut.getInterpolation() == OCIO::INTERP_NEAREST)
        return true;
    const unsigned long size = lut.getGridSize();
    for (unsigned long r = 0; r < size; ++r)
        for (unsigned long g = 0; g < size; ++g)
            for (unsigned long b = 0; b < size; ++b) {
                float red = 0, green = 0, blue = 0;
                lut.getValue(r, g, b, red, green, blue);
                if (!roundTriple(red, green, blue))
                    return false;
                lut.setValue(r, g, b, red, green, blue);
            }
    return true;
}

bool roundLuts(OCIO::GroupTransform& group) {
    for (int i = 0; i < group.getNumTransforms(); ++i) {
        const OCIO::TransformRcPtr each = group.getTransform(i);
        bool fits = true;
        if (auto lut1D = OCIO::DynamicPtrCast<OCIO::Lut1DTransform>(each))
            fits = roundLut1D(*lut1D);
        else if (auto lut3D = OCIO::DynamicPtrCast<OCIO::Lut3DTransform>(each))
            fits = roundLut3D(*lut3D);
        else if (auto inner = OCIO::DynamicPtrCast<OCIO::GroupTransform>(each))
            fits = roundLuts(*inner);
        if (!fits)
            return false;
    }
    return true;
}

} // namespace

bool halfTablesKeepCodes(const OCIO::ConstConfigRcPtr& config, const std::string& sourceSpace,
                         const OCIO::ConstProcessorRcPtr& processor) {
    const OCIO::GroupTransformRcPtr rounded = processor->createGroupTransform();
    if (!roundLuts(*rounded))
        return false;
    const OCIO::ConstCPUProcessorRcPtr full = processor->getDefaultCPUProcessor();
    const OCIO::ConstCPUProcessorRcPtr half =
        config->getProcessor(rounded)->getDefaultCPUProcessor();
    const ViewProcessor fullView(full);
    const LutShaper shaper =
        chooseShaper(config, sourceSpace.c_str(), fullView, defaultLatticeNodes);
    const LutError error =
        measureLutError(lutErrorSamples(shaper, sampleLattice), fullView, ViewProcessor(half));
    return error.tenBit.max < 1.0;
}

} // namespace huecast
