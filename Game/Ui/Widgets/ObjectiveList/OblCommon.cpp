/*
 * Compares the new and old hover ids with the entry and its child; moving between those two, like
 * a null message, answers 0, and id 0 matches neither.
 */
#include "Game/Ui/Widgets/ObjectiveList/OblCommon.h"

#include "Engine/Frame/FrameCore.h"

namespace Ui::ObjectiveList {

int OblMouseOverChange(uint32_t frameId, uint32_t childCode, const FramePairMsg* change) {
    if (!change)
        return 0;
    const uint32_t child = FrameGetChild(frameId, childCode);
    const auto over = [frameId, child](uint32_t id) { return id && (id == frameId || id == child); };
    const bool now = over(change->first), before = over(change->second);
    return now == before ? 0 : (now ? 1 : -1);
}

}  // namespace Ui::ObjectiveList
