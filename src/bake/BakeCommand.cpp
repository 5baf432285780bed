// The whole line is made, and a LUT file put in place, before any of it is written.
#include "bake/BakeCommand.h"

#include "bake/BakedView.h"
#include "bake/LutFile.h"
#include "bake/ShaderLine.h"
#include "core/StandardStreams.h"

namespace huecast {

int runBake(const BakeRequest& request, const OCIO_NAMESPACE::ConstConfigRcPtr& config) {
    const BakedView view = resolveBakedView(request, config);
    writeOutputLine(request.shader ? shaderLine(request, view, config)
                                   : lutFileLine(request, view, config));
    return 0;
}

} // namespace huecast
