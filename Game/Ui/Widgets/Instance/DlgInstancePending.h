#pragma once
// The pending instance dialog (dialog 23): when a party member asks the
// party into an instance, every member sees the instance's name and level,
// who asked, the members with their answers and the time left to answer.
// The requester may cancel; every other member accepts or declines. The
// dialog closes when the time runs out, on a decline, when the requester
// cancels or goes. The dialog manager opens it without a create
// parameter. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace CharClient {
class CPlayer;
}

namespace Ui::DlgInstancePending {

enum : uint32_t {
    INSTANCE_PENDING_CHILD_CANCEL = 0,
    INSTANCE_PENDING_CHILD_DECLINE = 1,
    INSTANCE_PENDING_CHILD_ACCEPT = 2,
    INSTANCE_PENDING_CHILD_IMAGE = 3,
    INSTANCE_PENDING_CHILD_MEMBERS = 4,
    INSTANCE_PENDING_CHILD_OWNER = 5,
    INSTANCE_PENDING_CHILD_ICON = 6,
    INSTANCE_PENDING_CHILD_BAR = 7,
    INSTANCE_PENDING_CHILD_TIME = 8,
    INSTANCE_PENDING_CHILD_TITLE = 9,
    // The level in its colour: 7 the colour "#rrggbb", 8 the level.
    INSTANCE_PENDING_TEXT_LEVEL = 47773,
    // The requester's title: 13 the map, 14 the level.
    INSTANCE_PENDING_TEXT_TITLE_OWNER = 49630,
    // A member's title: 13 the map, 8 the requester, 15 the level.
    INSTANCE_PENDING_TEXT_TITLE = 49618,
    // 7: the requester.
    INSTANCE_PENDING_TEXT_OWNER = 49623,
    INSTANCE_PENDING_TEXT_CANCEL = 49022,
    INSTANCE_PENDING_TEXT_ACCEPT = 47921,
    INSTANCE_PENDING_TEXT_DECLINE = 49370,
    // The countdown bar's full scale, ms.
    INSTANCE_PENDING_BAR_MS = 15000,
    // RGB of the level: reached, and above the player's.
    INSTANCE_PENDING_LEVEL_REACHED = 0xEBEBEB,
    INSTANCE_PENDING_LEVEL_ABOVE = 0xE94040,
    // ARGB of the countdown bar.
    INSTANCE_PENDING_BAR_BACKGROUND = 0xFF000000,
    INSTANCE_PENDING_BAR_FILL = 0xFF0C99EA,
    // The dialog frame's background type.
    INSTANCE_PENDING_BACKGROUND = 2,
    // The art: the instance icon (32 x 32, shown at 24 x 24), the decorative image
    // (128 x 128), and a member's answer: accepted and declined (32 x 32),
    // none yet (16 x 16).
    INSTANCE_PENDING_ART_ICON = 162301,
    INSTANCE_PENDING_ART_IMAGE = 162302,
    INSTANCE_PENDING_ART_ACCEPTED = 162303,
    INSTANCE_PENDING_ART_DECLINED = 162304,
    INSTANCE_PENDING_ART_WAITING = 162305,
    // A member row's children.
    INSTANCE_PLAYER_CHILD_STATE = 0,
    INSTANCE_PLAYER_CHILD_NAME = 1,
};

inline constexpr float INSTANCE_PENDING_WIDTH = 500;
inline constexpr float INSTANCE_PENDING_TITLE_INSET = 15;
inline constexpr float INSTANCE_PENDING_ICON_SIZE = 24;
inline constexpr float INSTANCE_PENDING_ICON_ART_SIZE = 32;
inline constexpr float INSTANCE_PENDING_TIME_GAP = 10;
inline constexpr float INSTANCE_PENDING_BAR_RIGHT = 32;
inline constexpr float INSTANCE_PENDING_ROW_GAP = 8;
inline constexpr float INSTANCE_PENDING_OWNER_INDENT = 32;
inline constexpr float INSTANCE_PENDING_MEMBERS_INDENT = 64;
// The decorative image's corner: left of and above the content's corner.
inline constexpr float INSTANCE_PENDING_IMAGE_LEFT = 70;
inline constexpr float INSTANCE_PENDING_IMAGE_UP = 25;
inline constexpr float INSTANCE_PENDING_IMAGE_SIZE = 128;
inline constexpr float INSTANCE_PLAYER_STATE_SIZE = 32;
inline constexpr float INSTANCE_PLAYER_WAITING_SIZE = 16;
inline constexpr float INSTANCE_PLAYER_GAP = 5;

// A member row of the dialog.
class IInstancePlayerFrame {
public:
    virtual void Init(CharClient::CPlayer* player) = 0;

protected:
    ~IInstancePlayerFrame() = default;
};

// The level text of an instance level for a player of playerLevel.
const char16_t* InstancePendingLevelText(uint32_t instanceLevel, uint32_t playerLevel);

}  // namespace Ui::DlgInstancePending

void InstancePendingDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
void InstancePlayerFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
