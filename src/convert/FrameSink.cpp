// The output a request names, as its sink.
#include "convert/FrameSink.h"

#include "convert/ExrSink.h"
#include "convert/RgbOutput.h"
#include "convert/YuvSink.h"

namespace huecast {

// Picks the sink from the output's fields: a float directory decides first, whatever the stream
// says, then the rgb stream, and YUV takes what remains.
std::unique_ptr<FrameSink> makeFrameSink(const ConvertRequest& request, const FrameViews& views) {
    const ConvertOutput& output = request.output;
    if (output.floatDirectory.empty() && output.stream == OutputStream::rgb)
        return makeRgbSink(output);
    if (output.floatDirectory.empty())
        return std::make_unique<YuvSink>(output);
    // Stays empty without tagExr; the LUT size inside it is set only when the run is a preview.
    std::optional<ExrTagging> tagging;
    if (output.tagExr)
        tagging =
            ExrTagging{.config = views.config(),
                       .configName = request.config,
                       .previewLutSize =
                           views.preview() ? std::optional(views.preview()->size) : std::nullopt};
    return std::make_unique<ExrSink>(output.floatDirectory, request.job.cpus, std::move(tagging));
}

} // namespace huecast
