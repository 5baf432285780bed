// A CLF holds the shaper as the library's own log operator, which it reads back exactly; a .cube
// holds it as a 1D table over an input range, read with linear interpolation, and its 3D part
// trilinearly: each file's error is measured for what its readers do.
#include "bake/LutFile.h"

#include "core/Error.h"
#include "core/JsonQuote.h"
#include "process/PendingFile.h"

#include <OpenImageIO/filesystem.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace huecast {

namespace {

// With every part chosen this reads "huecast: ACEScg through D, V, look file g.cc (c), looks L";
// empty parts are left out with their punctuation. It has to stay on one line because cubeText
// puts it behind a single "#", and a line break in a name would spill the rest into the data.
std::string description(const BakedView& view) {
    std::string text =
        "huecast: " + view.source + " through " + view.choice.display + ", " + view.choice.view;
    if (!view.choice.lookFile.empty())
        text += ", look file " + view.choice.lookFile;
    if (!view.choice.cccid.empty())
        text += " (" + view.choice.cccid + ")";
    if (!view.choice.looks.empty())
        text += ", looks " + view.choice.looks;
    // One line, whatever the names hold.
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// Looks the format up by its extension, since write wants the library's own name for it. The
// string_view makes the comparison one of text, not of pointers.
const char* clfFormatName() {
    for (int i = 0; i < OCIO::GroupTransform::GetNumWriteFormats(); ++i)
        if (std::string_view(OCIO::GroupTransform::GetFormatExtensionByIndex(i)) == "clf")
            return OCIO::GroupTransform::GetFormatNameByIndex(i);
    throw OCIO::Exception("The colour library writes no CLF files.");
}

// The group's interpolation is the one the error was measured with, so the file and its reported
// error agree.
std::string clfText(const MeasuredLut& measured, const BakedView& view,
                    const OCIO::ConstConfigRcPtr& config) {
    const OCIO::GroupTransformRcPtr group = viewLutTransform(measured.lut, measured.interpolation);
    OCIO::FormatMetadata& metadata = group->getFormatMetadata();
    metadata.setID("huecast-view");
    metadata.setName(description(view).c_str());
    metadata.addChildElement("Description", description(view).c_str());
    std::ostringstream text;
    group->write(config, clfFormatName(), text);
    return text.str();
}

// Narrowing to float first gives the shortest text that reads back as the same float: 0.1 is
// written as 0.1, not with the digits of a double. std::to_chars also ignores the locale, so the
// decimal sign is always a point.
void appendNumber(std::string& text, double value) {
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    text.append(buffer, error == std::errc() ? end : buffer);
}

void appendRow(std::string& text, double r, double g, double b) {
    appendNumber(text, r);
    text += ' ';
    appendNumber(text, g);
    text += ' ';
    appendNumber(text, b);
    text += '\n';
}

// The input range goes with the first table a reader applies: the 1D table when the shaper is one,
// or the 3D table itself when the shaper is linear.
std::string cubeText(const ViewLut& lut, const BakedView& view) {
    const LutShaper& shaper = lut.shaper;
    std::string text = "# " + description(view) + "\n";
    if (shaper.kind == ShaperKind::table) {
        text += "LUT_1D_SIZE " + std::to_string(shaper.table.size()) + "\nLUT_1D_INPUT_RANGE ";
        appendNumber(text, shaper.min);
        text += ' ';
        appendNumber(text, shaper.max);
        text += '\n';
    }
    text += "LUT_3D_SIZE " + std::to_string(lut.size) + "\n";
    if (shaper.kind == ShaperKind::linear) {
        text += "LUT_3D_INPUT_RANGE ";
        appendNumber(text, shaper.min);
        text += ' ';
        appendNumber(text, shaper.max);
        text += '\n';
    }
    // One curve serves all three channels, hence three equal columns. These rows must come before
    // the 3D rows, as readers tell the two tables apart by their sizes alone.
    for (const double value : shaper.table)
        appendRow(text, value, value, value);
    // Values go out in stored order, three to a row. The format has red vary fastest, so
    // lut.values must already be laid out that way.
    for (size_t i = 0; i < lut.values.size(); i += 3)
        appendRow(text, lut.values[i], lut.values[i + 1], lut.values[i + 2]);
    return text;
}

// A write may take only part of the text, so the loop goes on from where the last one stopped. A
// count of zero is a failure too, which keeps the loop from spinning.
bool writeAll(int descriptor, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count <= 0)
            return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

void writeInPlace(const std::string& file, const std::string& text) {
    const fs::path target(file);
    // The temporary file sits beside the target because a file can be moved into place only within
    // one file system. A bare "v.cube" has an empty parent, hence ".".
    const fs::path directory = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const Error failed = Error(failures::cannotWriteOutput).withPath(file);
    PendingFile temporary(directory / OIIO::Filesystem::unique_path(".lut-%%%%%%%%%%%%%%%%.tmp"),
                          PendingFile::Naming::UnnamedWherePossible);
    // An unnamed file has no path to open, so it is written through its descriptor.
    if (temporary.unnamed()) {
        if (!writeAll(temporary.descriptor(), text))
            throw failed;
    } else {
        std::ofstream out(temporary.path(), std::ios::binary);
        out << text;
        // Closing before the test flushes the buffer, so a full disk shows up here and not after
        // the move.
        out.close();
        if (!out)
            throw failed;
    }
    if (!temporary.moveTo(target))
        throw failed;
}

} // namespace

std::string lutFileLine(const BakeRequest& request, const BakedView& view,
                        const OCIO::ConstConfigRcPtr& config) {
    const bool cube = request.lutFormat == LutFormat::cube;
    const int32_t size = request.lutSize.value_or(defaultLutSize);
    // The .cube branch turns the shaper into a table and measures with linear interpolation, as
    // its readers work. Both branches ask for a measurement, which the dereference of
    // measured.error below relies on.
    const MeasuredLut measured =
        cube ? measuredLut(config, *view.exact,
                           asTable(chooseShaper(config, view.source.c_str(), *view.exact, size),
                                   cubeShaperPoints),
                           size, OCIO::INTERP_LINEAR, LutMeasure::measured)
             : clfLut(config, view.source, *view.exact, size, LutMeasure::measured);
    // The text is complete before writeInPlace starts, so a failure in making it leaves the target
    // untouched. The line is built only after the move, so it never reports a file that was not
    // written.
    writeInPlace(request.lutFile,
                 cube ? cubeText(measured.lut, view) : clfText(measured, view, config));
    return "{\"lut\":{\"format\":" + std::string(cube ? "\"cube\"" : "\"clf\"") +
           ",\"size\":" + std::to_string(measured.lut.size) +
           ",\"file\":" + jsonQuote(request.lutFile) + "," + shaperMember(measured.lut.shaper) +
           "}," + errorMember(*measured.error) + "," + transformMember(view, request.config) +
           "}\n";
}

} // namespace huecast
