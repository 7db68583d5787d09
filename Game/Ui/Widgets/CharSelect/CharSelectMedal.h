#pragma once
// The medals of the awards panel: one account-wide achievement each, drawn
// as the icon of the tier the account's statistics reach, glowing while
// the pointer is over it, with a tool tip that says what it stands for and
// how far the account got. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliContext.h"

#include <cstdint>

namespace Ui {

// Medal types.
enum : uint32_t {
    MEDAL_TYPE_LEGENDARY = 0,
    MEDAL_TYPE_MAP_COMPLETION = 1,
    MEDAL_TYPE_PVP_GLORY = 2,
    MEDAL_TYPE_STORY_FIRST = 3,  // 3, 4, 5: story flag bits 0, 1, 2
    MEDAL_TYPE_STORY_LAST = 5,
    MEDAL_TYPE_WVW_KILLS = 6,
    MEDAL_TYPES = 7,
    MEDAL_TYPE_NONE = 7,
};

// The tool tips' texts (n1 the number where the type counts one).
enum : uint32_t {
    MEDAL_TEXT_LEGENDARY = 52619,
    MEDAL_TEXT_MAP_COMPLETION = 52620,
    MEDAL_TEXT_PVP_GLORY = 52621,
    MEDAL_TEXT_STORY_FIRST = 52622,  // 52622 .. 52624
    MEDAL_TEXT_WVW_KILLS = 52625,
};

// The medal art: tier icons and glows of 256 x 256.
enum : uint32_t {
    MEDAL_ART_FIRST = 156200,  // + 10 x type + tier (tiers from 0)
    MEDAL_ART_GLOW_FIRST = 156270,  // + type
};
inline constexpr float MEDAL_ART_SIZE = 256;
inline constexpr float MEDAL_WIDTH = 135;
inline constexpr float MEDAL_HEIGHT = 150;
// The child code of the medal's tool tip, and of the tip's parts.
enum : uint32_t {
    MEDAL_CHILD_TOOLTIP = 0,
    MEDAL_TIP_CHILD_BAR = 0,
    MEDAL_TIP_CHILD_TEXT = 1,
};

// What a medal of the type shows for the statistics: its tier (0 up), the
// art of that tier, its tool tip text and its progress (-1: no bar).
struct MedalShown {
    uint32_t tier;
    uint32_t art;
    const char16_t* text;
    float progress;
};
// The tier of a type: legendary 0 for none, 1 for some; map completion
// 0 below 0.01, 1 below 1, 2 at 1; glory and kills 0..5 at 100, 500, 1000,
// 5000 and 10000; a story medal 0 clear, 1 set. MEDAL_TYPE_NONE and past:
// asserted, tier 0.
uint32_t MedalTier(uint32_t type, const CharClient::ProgressSummary& stats);
// The art of a type's tier: kills share glory's fifth-tier icon.
uint32_t MedalArt(uint32_t type, uint32_t tier);
MedalShown MedalShow(uint32_t type, const CharClient::ProgressSummary& stats);

// The tool tip's content: a text and, for a progress above 0, a bar.
struct MedalTipRecord {
    const char16_t* text;
    float progress;
};
void MedalTipProc(const FrameMsgHdr* hdr, void* param, void* out);

class IMedal {
public:
    virtual void SetMedalType(uint32_t type) = 0;

protected:
    ~IMedal() = default;
};

class CMedal final : public TFrame<CMedal, IMedal> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void SetMedalType(uint32_t type) override;
    float GetHighlight() const { return m_highlight.value; }

private:
    uint32_t m_medalType = MEDAL_TYPE_NONE;
    MathSmoothDampState m_highlight = {0.05f, 0, 0, 0};
};

}  // namespace Ui

void MedalProc(const FrameMsgHdr* hdr, void* param, void* out);
