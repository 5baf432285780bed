// Header attributes and format metadata first, then non-default file rules, then the
// integer-TIFF default.
#include "input/ColorHint.h"

#include "input/ColorInteropId.h"

#include <OpenEXR/IexBaseExc.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfMultiPartInputFile.h>
#include <OpenEXR/ImfStandardAttributes.h>
#include <OpenEXR/ImfStringAttribute.h>
#include <OpenEXR/ImfThreading.h>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

namespace {

// Guesses an image's source colour space, trying what the image says of itself before the config's
// file rules. computeColorHint gathers one Candidate: for OpenEXR the header is read again through
// OpenEXR itself, while other formats rely on a fixed name or on the spec the image reader already
// holds. A candidate counts only if the config knows its name; otherwise the file rules and then
// the integer TIFF default get their turn. An empty ColorHint means that nothing matched.
struct Candidate {
    std::string name;
    std::string label;
};

std::string nonEmptyString(const Imf::Header& header, const char* name) {
    const auto* attribute = header.findTypedAttribute<Imf::StringAttribute>(name);
    return attribute ? attribute->value() : std::string();
}

// An image opened from a proxy has its header read from the same proxy. Positioned reads
// leave the image reader's own position alone.
class ProxyStream : public Imf::IStream {
public:
    explicit ProxyStream(OIIO::Filesystem::IOProxy& proxy)
        : Imf::IStream(proxy.filename().c_str()), proxy_(proxy) {}

    bool isStatelessRead() const override { return true; }
    int64_t size() override { return static_cast<int64_t>(proxy_.size()); }
    int64_t read(void* buffer, uint64_t count, uint64_t offset) override {
        if (offset >= proxy_.size())
            return 0;
        return static_cast<int64_t>(proxy_.pread(buffer, count, static_cast<int64_t>(offset)));
    }
    bool read(char bytes[], int count) override {
        const auto wanted = static_cast<uint64_t>(count);
        // A negative count is refused before the read, since as uint64_t it would be a huge size.
        // A short read throws and leaves position_ where it was.
        if (count < 0 || read(bytes, wanted, position_) != static_cast<int64_t>(wanted))
            throw Iex::InputExc("Unexpected end of the image data.");
        position_ += wanted;
        // False tells OpenEXR that this read ended exactly at the end of the data; it is not an
        // error.
        return position_ < proxy_.size();
    }
    uint64_t tellg() override { return position_; }
    void seekg(uint64_t position) override { position_ = position; }

private:
    OIIO::Filesystem::IOProxy& proxy_;
    uint64_t position_ = 0;
};

Candidate headerCandidate(const Imf::Header& header) {
    // The order is the precedence. An attribute that is absent, not a string or empty falls
    // through to the next one, and chromaticities come last.
    for (const char* name : {"colorInteropID", "oiio:ColorSpace"}) {
        std::string value = nonEmptyString(header, name);
        if (!value.empty())
            return {std::move(value), name};
    }
    if (const auto* chroma =
            header.findTypedAttribute<Imf::ChromaticitiesAttribute>("chromaticities")) {
        std::string id;
        if (chromaticitiesToInteropId(chroma->value(), id, 0.001f))
            return {std::move(id), "chromaticities"};
    }
    return {};
}

Candidate exrHeaderCandidate(const SourceImage& image, const std::string& path, int part) {
    if (image.proxy) {
        // The stream is declared before the file that reads through it and so outlives it.
        // headerCandidate returns strings of its own, so nothing refers to the header once the
        // file is closed.
        ProxyStream stream(*image.proxy);
        return headerCandidate(
            Imf::MultiPartInputFile(stream, Imf::globalThreadCount(), true).header(part));
    }
    return headerCandidate(
        Imf::MultiPartInputFile(path.c_str(), Imf::globalThreadCount(), true).header(part));
}

OCIO::ConstColorSpaceRcPtr findColorSpace(const OCIO::Config& config, const std::string& name) {
    // This lookup also accepts aliases and role names, so callers take getName() from the result
    // instead of repeating the name they searched for.
    OCIO::ConstColorSpaceRcPtr space = config.getColorSpace(name.c_str());
    return space ? space : config.findColorSpaceForID(name.c_str());
}

} // namespace

ColorHint computeColorHint(const SourceImage& image, const std::string& path,
                           const OCIO::ConstConfigRcPtr& config) {
    const OIIO::ImageSpec& spec = image.selectedSpec();
    const std::string format = image.input->format_name();
    // A floating-point TIFF gets no candidate: its oiio:ColorSpace attribute is ignored and only a
    // file rule can give it a hint.
    const bool floatTiff = format == "tiff" && spec.format.is_floating_point();

    Candidate candidate;
    if (format == "openexr")
        candidate = exrHeaderCandidate(image, path, image.selectedLayer().subimage);
    else if (format == "hdr")
        candidate = {"lin_rec709_scene", "RGBE"};
    else if (!floatTiff)
        candidate = {spec.get_string_attribute("oiio:ColorSpace", ""),
                     format == "dpx" ? "dpx:Transfer" : "oiio:ColorSpace"};

    if (!candidate.name.empty()) {
        if (const auto space = findColorSpace(*config, candidate.name))
            return {space->getName(), candidate.label};
    }

    size_t ruleIndex = 0;
    const char* ruleSpace = config->getColorSpaceFromFilepath(path.c_str(), ruleIndex);
    const OCIO::ConstFileRulesRcPtr rules = config->getFileRules();
    // OCIO keeps its default rule last. With 4 entries, indices 0 to 2 are specific rules and
    // index 3 means that none of them matched.
    if (ruleIndex + 1 < rules->getNumEntries()) {
        // The pattern * fits any file name, so for OpenEXR such a rule ends the search without a
        // hint.
        if (format == "openexr" && std::string_view(rules->getPattern(ruleIndex)) == "*")
            return {};
        return {ruleSpace, "file_rules"};
    }

    // A candidate name that the config does not know also rules out this default, because the file
    // did state something else.
    if (format == "tiff" && !spec.format.is_floating_point() && candidate.name.empty()) {
        if (const auto space = config->findColorSpaceForID("srgb_rec709_display"))
            return {space->getName(), "integer TIFF"};
    }
    return {};
}

} // namespace huecast
