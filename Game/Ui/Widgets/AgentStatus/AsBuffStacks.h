#pragma once
// What the buff bar shows, without the frame: the buffs of one agent grouped
// into one stack per skill, the stacks in the order they came (newest
// first), and the arithmetic of the grid (its size, where each icon goes,
// which icon a point hits), of the pop-in, the blink and the stack count.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Content {
class ISkillDef;
}

inline constexpr float AGENT_STATUS_BUFF_ICON = 32;
// Neighbouring icons overlap by 5 units: one icon is 27 from the next.
inline constexpr float AGENT_STATUS_BUFF_OVERLAP = 5;
inline constexpr float AGENT_STATUS_BUFF_STEP = AGENT_STATUS_BUFF_ICON - AGENT_STATUS_BUFF_OVERLAP;
// A new stack grows in from three times its size over this time.
inline constexpr uint32_t AGENT_STATUS_BUFF_POP_IN_MS = 350;
// A lone buff with less than this left blinks.
inline constexpr uint32_t AGENT_STATUS_BUFF_BLINK_MS = 5300;
inline constexpr float AGENT_STATUS_BUFF_BLINK_ALPHA = 0.4f;
// The player's own buffs sort before others of the same ordering value.
inline constexpr float AGENT_STATUS_BUFF_OWN_BIAS = 0.005f;
// Counts from this on show as "99+".
inline constexpr uint32_t AGENT_STATUS_BUFF_COUNT_SHOWN_MAX = 99;

// The grid for n icons (at least 1 counts) within the available size:
// icons per line (row, or column with columns) and lines, and the size
// (none with a scale of 0 or less).
struct AgentStatusBuffGrid {
    uint32_t perLine;
    uint32_t lines;
    Vec2 size;
};
AgentStatusBuffGrid AgentStatusBuffMeasure(uint32_t count, Vec2 available, float scale, bool columns);

// The bottom-left corner, in unscaled units, of the icon drawn at place
// (0 is the oldest stack, drawn first at the top-left) in a frame of the
// unscaled height.
Vec2 AgentStatusBuffIconCorner(uint32_t place, uint32_t perLine, float unscaledHeight, bool columns);

// The order index (0 the newest stack) of the icon at a frame-local point
// (y up); -1 without stacks, with a scale of 0 or less, or off the icons.
int32_t AgentStatusBuffHitIndex(Vec2 point, float frameHeight, float scale, uint32_t count, uint32_t perLine,
                                bool columns);

// How an icon is drawn at one moment: the alpha, how far the rectangle
// grows on every side and the content layer.
struct AgentStatusBuffLook {
    float alpha;
    float grow;
    uint32_t layer;
};
inline constexpr uint32_t AGENT_STATUS_BUFF_LAYER_ICON = 7;
inline constexpr uint32_t AGENT_STATUS_BUFF_LAYER_POP_IN = 8;
inline constexpr uint32_t AGENT_STATUS_BUFF_LAYER_COUNT = 9;
// remainingMs is the stack's longest time left (negative once it ran
// out), buffs its number of buffs, popInStartMs when its pop-in started.
AgentStatusBuffLook AgentStatusBuffLookAt(uint32_t nowMs, int64_t remainingMs, uint32_t buffs, uint32_t popInStartMs);

// The count text of a stack: the number, or "99+" from 100 on; the
// buffer holds at least 4 characters. Answers the length.
uint32_t AgentStatusBuffCountText(uint32_t count, char16_t* text);

// The sort key of a buff within its stack: lower keys first.
float AgentStatusBuffSortKey(uint32_t orderingValue, bool own);

// One icon as the bar draws it: the skill, its rectangle (frame-local,
// scaled), its alpha and content layer, and the count drawn on it (0 for
// none: a lone buff, or a skill whose buffs do not add up).
struct AgentStatusBuffIcon {
    const Content::ISkillDef* skillDef;
    FrameRect rect;
    float alpha;
    uint32_t layer;
    uint32_t count;
};

namespace Ui::AgentStatus {

struct BuffEntry {
    uint32_t buffId;
    float sortKey;
    uint32_t applyTimeMs;
    uint32_t durationMs;
    bool own;
};

// One stack per skill shown, its buffs ascending by sort key.
struct BuffStack {
    const Content::ISkillDef* skillDef;
    uint32_t key;           // the skill's data id
    int32_t counter;        // its place in the order: lower is newer
    uint32_t startTimeMs;   // when it was first shown
    std::vector<BuffEntry> buffs;
};

class CBuffStacks {
public:
    // Adds the buff to its skill's stack, or starts a new stack (the
    // newest) at startTimeMs; true when it started one.
    bool Add(const Content::ISkillDef* skillDef, uint32_t key, const BuffEntry& entry, uint32_t startTimeMs);
    enum class ERemoved {
        MISSING,  // no such buff: nothing changed (asserted)
        BUFF,
        STACK,    // the stack went with its last buff
    };
    ERemoved Remove(uint32_t key, uint32_t buffId);
    void Clear();

    uint32_t Count() const { return uint32_t(m_order.size()); }
    // The stack at order index (0 the newest); the index must be below Count.
    const BuffStack& AtOrder(uint32_t index) const { return *m_order[index]; }
    // The icons at the moment, oldest first, in a frame of the height; none
    // with a scale of 0 or less. The array is emptied first.
    void BuildPicture(uint32_t nowMs, float frameHeight, float scale, uint32_t perLine, bool columns,
                      std::vector<AgentStatusBuffIcon>* icons) const;

private:
    std::vector<std::unique_ptr<BuffStack>>::iterator FindStack(uint32_t key);

    std::vector<std::unique_ptr<BuffStack>> m_stacks;  // ascending by key
    std::vector<BuffStack*> m_order;                   // ascending by counter
    int32_t m_nextCounter = -1;
};

}  // namespace Ui::AgentStatus
