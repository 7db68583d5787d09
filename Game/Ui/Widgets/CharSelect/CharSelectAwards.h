#pragma once
// The awards panel of the character-select screen: the account's name and
// achievement points in a header row, a caption, and seven medals for the
// account-wide achievements, over a panel background that wipes in and
// out. Preference flag PREF_FLAG_CHAR_SELECT_SHOW_MEDALS says it is
// expanded; the panel sets it when it is made, and its collapse button is
// hidden, so it stays expanded. The scene creates it with child code
// CHAR_SELECT_AWARDS_CHILD_CODE. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectText.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

#include <cstdint>

namespace Ui {

enum : uint32_t {
    CHAR_SELECT_AWARDS_CHILD_CODE = 0,
    AWARDS_CHILD_ACCOUNT_NAME = 0,
    AWARDS_CHILD_POINTS = 1,
    AWARDS_CHILD_COLLAPSE = 2,
    AWARDS_CHILD_MEDAL_FIRST = 3,  // 3..9: medal types 0..6
    AWARDS_CHILD_CAPTION = 10,
    AWARDS_CHILDREN = 11,
};

enum : uint32_t {
    AWARDS_TEXT_POINTS = 52617,   // n1 the points
    AWARDS_TEXT_CAPTION = 52618,
    AWARDS_SOUND_TOGGLE = 26,
};

// The art: the panel background, the points icon and the collapse button
// (normal, under the pointer).
enum : uint32_t {
    AWARDS_ART_BACKGROUND = 156266,
    AWARDS_ART_COLLAPSE = 156267,
    AWARDS_ART_COLLAPSE_HOVER = 156268,
};
inline constexpr uint32_t AWARDS_ART_POINTS_ICON = 156269;
inline constexpr float AWARDS_POINTS_ICON_SIZE = 32;
inline constexpr float AWARDS_WIDTH = 512;
inline constexpr float AWARDS_HEIGHT = 767;
inline constexpr float AWARDS_WIPE_SECONDS = 0.5f;
inline constexpr float COLLAPSE_BUTTON_SIZE = 32;

class ICollapseButtonNotify {
public:
    virtual void OnCollapseToggled() = 0;

protected:
    ~ICollapseButtonNotify() = default;
};

class ICollapseButton {
public:
    using Notify = ICollapseButtonNotify;

protected:
    ~ICollapseButton() = default;
};

// Flips the expanded flag on a press and tells its owner.
class CCollapseButton final : public TFrame<CCollapseButton, ICollapseButton> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
};

class IAwesomePoints {
protected:
    ~IAwesomePoints() = default;
};

// The account's achievement points: the number, then the points icon.
class CAwesomePoints final : public TFrame<CAwesomePoints, IAwesomePoints>, public CCharSelectTextListener {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

};

class ICharSelectAwards {
protected:
    ~ICharSelectAwards() = default;
};

class CCharSelectAwards final : public TFrame<CCharSelectAwards, ICharSelectAwards>,
                                public ICollapseButtonNotify,
                                public CCharSelectTextListener {
public:
    CCharSelectAwards();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void OnCollapseToggled() override;


    const WipeTransition& GetWipe() const { return m_wipe; }

private:
    // The opacity of the medals and the caption for the wipe's state.
    float Opacity() const;
    // Wipes in while expanded, out while not.
    void FollowFlag();

    WipeTransition m_wipe;
};

// The account name shown: the portal user's display name without its
// first character; empty without a signed-in user.
const char16_t* AwardsAccountName();

}  // namespace Ui

void CharSelectAwardsProc(const FrameMsgHdr* hdr, void* param, void* out);
// The panel as child CHAR_SELECT_AWARDS_CHILD_CODE of parent.
uint32_t CharSelectAwardsCreate(uint32_t parent);
