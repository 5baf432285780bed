// Each member of a line comes from the part that measured it; this only puts them in order.
#include "convert/ProgressLines.h"

#include "convert/LightLevels.h"
#include "core/Progress.h"

#include <string>

namespace huecast {

namespace {

// The first line of a preview tells how far its LUT is from the exact view, as bake does.
class LutErrorMember : public ProgressMembers {
public:
    std::string membersOf(const ConvertedFrame& frame, FramePlace place) override {
        if (place.index != 0 || !frame.view.lutError)
            return {};
        return ",\"lutError\":" + lutErrorJson(*frame.view.lutError);
    }
};

} // namespace

ProgressLines::ProgressLines(int32_t descriptor, size_t total,
                             std::vector<std::unique_ptr<ProgressMembers>> members)
    : descriptor_(descriptor), total_(total), members_(std::move(members)) {}

void ProgressLines::written(const ConvertedFrame& frame, size_t index) {
    if (descriptor_ < 0)
        return;
    std::string members;
    for (const std::unique_ptr<ProgressMembers>& each : members_)
        members += each->membersOf(frame, {.index = index, .total = total_});
    writeRunProgress(descriptor_, index + 1, total_, members);
}

ProgressLines makeProgressLines(const ConvertRequest& request, size_t total) {
    std::vector<std::unique_ptr<ProgressMembers>> members;
    members.push_back(std::make_unique<LutErrorMember>());
    if (request.output.lightLevels)
        members.push_back(std::make_unique<LightLevelMembers>());
    return ProgressLines(request.progressFd, total, std::move(members));
}

} // namespace huecast
