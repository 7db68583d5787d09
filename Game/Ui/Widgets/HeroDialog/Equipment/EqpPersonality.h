#pragma once
// The personality icon of the attribute panel: one of ten icons chosen from
// the character's three personality aspects (charisma, dignity, ferocity),
// following the core stats' changes; hovering it opens a tool tip with the
// personality's name and one bar per aspect. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliCoreStats.h"

#include <cstdint>

namespace Ui::Equipment {

enum : uint32_t {
    PERSONALITY_CHILD_ICON = 0,
    PERSONALITY_CHILD_TOOL_TIP = 1,
    PERSONALITY_ICON_SIZE = 64,
    // Tool-tip content: aspect a has its icon at child a, its bar at 4 + a
    // and its name at 8 + a; the personality's name is child 12.
    PERSONALITY_TIP_CHILD_ICON = 0,
    PERSONALITY_TIP_CHILD_BAR = 4,
    PERSONALITY_TIP_CHILD_ASPECT_NAME = 8,
    PERSONALITY_TIP_CHILD_NAME = 12,
};

// The icon art and name text of personality 0..9; another number has no
// icon (0) and the unknown personality's name.
uint32_t EqpPersonalityIcon(uint32_t personality);
uint32_t EqpPersonalityNameText(uint32_t personality);

// One aspect's row of the tool tip: its name text, icon art and bar colour
// (ARGB). An aspect outside 0..2 is asserted and answers the all-zero row.
struct PersonalityAspectLook {
    uint32_t nameText;
    uint32_t icon;
    uint32_t barColor;
};
PersonalityAspectLook EqpPersonalityAspectLook(uint32_t aspect);

// The personality of the core stats' aspects.
uint32_t EqpPersonalityOf(const CharClient::ICoreStats& coreStats);

class CPersonalityFrame final : public TCtlInstance<CPersonalityFrame>, public CharClient::ICoreStatsNotify {
public:
    ~CPersonalityFrame();
    void OnCreate(const CharClient::CCoreStats* coreStats);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void OnPersonalityChanged(CharClient::CCharacter* character, float, float, float) override;
    void OnCoreStatsDestroyed(CharClient::CCharacter* character) override;

private:
    bool IsOwnStats(const CharClient::CCharacter* character) const;
    void Refresh();

    CharClient::CCoreStats* m_coreStats = nullptr;
};

// The tool tip's content: reads the aspects once, when created.
class CPersonalityToolTip final : public TCtlInstance<CPersonalityToolTip> {
public:
    void OnCreate(const CharClient::CCoreStats* coreStats);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
};

}  // namespace Ui::Equipment

// Create record: the core stats (CharClient::CCoreStats).
void EqpPersonalityProc(const FrameMsgHdr* hdr, void* param, void* out);
void EqpPersonalityToolTipProc(const FrameMsgHdr* hdr, void* param, void* out);
