/*
 * Turns the top-down points and areas of the bars' tables into the frame's bottom-up coordinates,
 * makes the skill-slot children and formats the tool tips' percentage.
 */
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBar.h"

#include "Engine/Frame/FrameCore.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarSlot.h"

#include <cmath>
#include <cstdio>

namespace Ui::AgentStatus {

bool AgentStatusInArea(const ProfessionArea& area, float x, float yDown) {
    return area.left <= x && x < area.right && area.top <= yDown && yDown < area.bottom;
}

// A centre of {50, 18} with side 40 in a bar 64 high gives x = 50 - 20 = 30 and y = 64 - 18 - 20 =
// 26.
Vec2 AgentStatusSlotPosition(Vec2 centre, float side, float barHeight) {
    return {centre.x - side / 2, barHeight - centre.y - side / 2};
}

FrameRect AgentStatusRectFromTop(const ProfessionArea& area, float barHeight) {
    return {area.left, barHeight - area.bottom, area.right, barHeight - area.top};
}

uint32_t AgentStatusCreateSkillSlot(uint32_t barFrame, uint32_t childCode, uint32_t style, float side,
                                    uint32_t skillbarSlot, CharClient::CCharacter* character) {
    const uint32_t slot = FrameCreate(barFrame, style, childCode, SkillbarSlotProc, nullptr);
    // Only the size counts here; the bar's sized handler places the slot once the height is known.
    FrameSetPosAndSize(slot, {0, 0}, {side, side});
    FrameSendMsg(slot, SKILLBAR_SLOT_MSG_SET_SLOT, &skillbarSlot, nullptr);
    FrameSendMsg(slot, SKILLBAR_SLOT_MSG_SET_CHARACTER, character, nullptr);
    return slot;
}

std::u16string AgentStatusPercentText(float percent) {
    char text[16];
    std::snprintf(text, sizeof(text), "%d%%", static_cast<int>(std::lround(percent)));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace Ui::AgentStatus
