#pragma once
// One arc of buttons of the appearance editor: the main option group's
// button and, unfolding below it when the bar is expanded, one button per
// sub-group of its sub-menu. The editor places the bars along one circular
// arc down its left side; each bar continues where the one above ended
// (docs/char-appearance-editor.md).

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

#include <cstdint>
#include <vector>

class CIGrMaterial;

namespace Content {
class ICharCreateConfigOptionGroup;
}  // namespace Content

namespace Ui::CharAppearance {

// The arc the group bars and the dye bar share.
inline constexpr float CHAR_APPEARANCE_ARC_RADIUS = 366.834f;
inline constexpr float CHAR_APPEARANCE_ARC_HALF_ANGLE = 0.702517f;  // radians
// The angle a main button takes; a sub-group button takes
// expansion x half angle / this.
inline constexpr float CHAR_APPEARANCE_ARC_MAIN_STEP = 0.21721709f;
inline constexpr float CHAR_APPEARANCE_ARC_SUB_DIVISOR = 3.23417f;
// The group bars' arc sits this much lower than the dye bar's.
inline constexpr float CHAR_APPEARANCE_ARC_GROUP_DROP = 100;
inline constexpr float CHAR_APPEARANCE_BAR_SMOOTH_TIME = 0.25f;
inline constexpr float CHAR_APPEARANCE_BUTTON_WIPE_TIME = 0.3f;
// Sub-group buttons take clicks only above this expansion.
inline constexpr float CHAR_APPEARANCE_BAR_ENABLE_EXPANSION = 0.9f;
inline constexpr uint32_t CHAR_APPEARANCE_GROUP_CLICK_SOUND = 23;
inline constexpr uint32_t CHAR_APPEARANCE_BUTTON_STYLE = 128;
// Child codes of a group bar's buttons.
enum : uint32_t {
    CHAR_APPEARANCE_BAR_MAIN_BUTTON = 256,
    CHAR_APPEARANCE_BAR_FIRST_SUB_BUTTON = 257,
};

// The editor's art by archive file id: the group bars' background (1024 x
// 1024), the buttons' selection and hover highlights (256 x 128 for a main
// button, 128 x 128 else), the all-dyes icon (256 x 128) and the six armour
// piece icons (128 x 128). Missing art shows the placeholder.
enum : uint32_t {
    CHAR_APPEARANCE_ART_BAR_BACKGROUND = 0x7190,
    CHAR_APPEARANCE_ART_MAIN_SELECTED = 0x7191,
    CHAR_APPEARANCE_ART_MAIN_HOVER = 0x7192,
    CHAR_APPEARANCE_ART_SUB_SELECTED = 0x7193,
    CHAR_APPEARANCE_ART_SUB_HOVER = 0x7194,
    CHAR_APPEARANCE_ART_DYE_ALL = 0x7195,
    CHAR_APPEARANCE_ART_PIECE_FIRST = 0x7196,  // icon n (1 to 6) is FIRST + n - 1
};
// The child code of a button's label and of its tool-tip.
enum : uint32_t {
    CHAR_APPEARANCE_BUTTON_CHILD_LABEL = 0,
    CHAR_APPEARANCE_BUTTON_CHILD_TOOLTIP = 1,
};

// The looks of an arc button, main (256 x 64, a label) or sub (64 x 64): its
// hover and selection wipes and its paint.
class CCharAppearanceArcButtonLook {
public:
    CCharAppearanceArcButtonLook();
    CCharAppearanceArcButtonLook(const CCharAppearanceArcButtonLook&) = delete;
    CCharAppearanceArcButtonLook& operator=(const CCharAppearanceArcButtonLook&) = delete;

    static Vec2 NativeSize(bool main);
    void SetSelected(bool selected);
    bool IsSelected() const;
    void SetOver(bool over);
    // True when a highlight changed (the frame repaints).
    bool Advance(float seconds);
    // The icon (a material) over the rectangle, then the highlights.
    void Paint(uint32_t frameId, CIGrMaterial* icon, bool main, const FrameRect& rect) const;
    // Creates the label (child 0) of a main button with the coded text.
    static void CreateLabel(uint32_t frameId, const char16_t* codedText);
    // Opens the button's tool-tip of the text (in place of one it shows).
    static void OpenTooltip(uint32_t frameId, uint32_t textId);
    // Places the label over twice the button's width, 25 in from the left.
    static void PlaceLabel(uint32_t frameId, Vec2 size);

private:
    WipeTransition m_hover = {};
    WipeTransition m_selection = {};
    bool m_over = false;
};

// A button's place on the arc.
struct CharAppearanceArcSlot {
    float x;
    float y;
    float width;
    float height;
    float opacity;  // 1 for main buttons
    bool enabled;
};

// Lays out the buttons of one bar (main buttons flagged in isMain, in code
// order) from angle on, one slot each; next gets the next bar's angle.
// dropped: the group bars' arc (else the dye bar's, 100 higher).
std::vector<CharAppearanceArcSlot> CharAppearanceArcLayout(float angle, const std::vector<bool>& isMain,
                                                           float expansion, bool dropped, float* next);
// Places the buttons of codes first up of the bar along the arc; answers
// the next bar's angle.
float CharAppearanceArcPlace(uint32_t barFrame, uint32_t firstCode, const std::vector<bool>& isMain, float angle,
                             float expansion, bool dropped);
// The native size of a bar for 128-unit button art; dropped as above.
Vec2 CharAppearanceArcNativeSize(bool dropped);

class ICharAppearanceGroupBarNotify {
public:
    virtual void OnOptionGroupSelected(const Content::ICharCreateConfigOptionGroup* group) = 0;

protected:
    ~ICharAppearanceGroupBarNotify() = default;
};

class ICharAppearanceGroupBar {
public:
    using Notify = ICharAppearanceGroupBarNotify;
    // Places the buttons from angle on and answers the next free angle.
    virtual float Layout(float angle) = 0;
    // Creates the buttons of the main group and its sub-groups.
    virtual void SetOptionGroup(const Content::ICharCreateConfigOptionGroup* mainGroup) = 0;
    virtual void Expand(bool flag) = 0;
    virtual void Collapse(bool flag) = 0;

protected:
    ~ICharAppearanceGroupBar() = default;
};

class ICharAppearanceGroupButtonNotify {
public:
    virtual void OnGroupButtonClicked(const Content::ICharCreateConfigOptionGroup* group, uint32_t childCode) = 0;

protected:
    ~ICharAppearanceGroupButtonNotify() = default;
};

class ICharAppearanceGroupButton {
public:
    using Notify = ICharAppearanceGroupButtonNotify;
    virtual bool HasSubMenu() = 0;
    virtual void SetSelected(bool selected) = 0;
    // Once.
    virtual void SetOptionGroup(const Content::ICharCreateConfigOptionGroup* group) = 0;

protected:
    ~ICharAppearanceGroupButton() = default;
};

class CCharAppearanceGroupBar final : public TFrame<CCharAppearanceGroupBar, ICharAppearanceGroupBar>,
                                      public ICharAppearanceGroupButtonNotify {
public:
    float Layout(float angle) override;
    void SetOptionGroup(const Content::ICharCreateConfigOptionGroup* mainGroup) override;
    void Expand(bool flag) override;
    void Collapse(bool flag) override;
    void OnGroupButtonClicked(const Content::ICharCreateConfigOptionGroup* group, uint32_t childCode) override;

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);

    // What the tests read.
    uint32_t GetButtonCount() const { return m_buttonCount; }
    float GetExpansion() const { return m_expansion.value; }
    float GetExpansionTarget() const { return m_expansion.target; }

private:
    void DestroyButtons();
    ICharAppearanceGroupButton* Button(uint32_t code) const;

    uint32_t m_buttonCount = 0;
    MathSmoothDampState m_expansion = {CHAR_APPEARANCE_BAR_SMOOTH_TIME, 0, 0, 0};
};

class CCharAppearanceGroupButton final : public TFrame<CCharAppearanceGroupButton, ICharAppearanceGroupButton> {
public:
    bool HasSubMenu() override;
    void SetSelected(bool selected) override;
    void SetOptionGroup(const Content::ICharCreateConfigOptionGroup* group) override;

    void OnCreate(const void* record);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);

    const Content::ICharCreateConfigOptionGroup* GetOptionGroup() const { return m_group; }
    bool IsSelected() const { return m_look.IsSelected(); }

private:
    const Content::ICharCreateConfigOptionGroup* m_group = nullptr;
    CCharAppearanceArcButtonLook m_look;
};

}  // namespace Ui::CharAppearance

void CharAppearanceGroupBarProc(const FrameMsgHdr* hdr, void* param, void* out);
void CharAppearanceGroupButtonProc(const FrameMsgHdr* hdr, void* param, void* out);
