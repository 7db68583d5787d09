/*
 * Fills one arc of the editor with option-group buttons, animates its unfolding and paints it, on
 * top of arc geometry and button looks that the dye bar shares. SetOptionGroup creates the buttons
 * under consecutive child codes, and later lookups go by those codes. Expand and Collapse set the
 * target of the expansion, advance messages move its value, and Layout turns that value into
 * places, opacity and enabling, so Layout has to run again while the value moves. A click passes
 * from the button to its bar and on to the bar's owner, which may rebuild the bars before the call
 * returns.
 */
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceGroupBar.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDollArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ui::CharAppearance {

namespace {

constexpr Vec2 kArcMainArt = {256, 128};
constexpr Vec2 kArcSubArt = {128, 128};
// Buttons are placed at half the size of their art in both directions; Paint doubles the rectangle
// again for the icon.
constexpr Vec2 kArcMainHalf = {128, 64};
constexpr Vec2 kArcSubHalf = {64, 64};
constexpr float kArcMainShift = 25;
// Added to every slot after the arc maths, so these two move the whole arc without changing the
// spacing of its buttons.
constexpr float kArcOffsetX = 10.5528f;
constexpr float kArcOffsetY = -94.9749f;
constexpr float kArcButtonArt = 128;
constexpr float kArcLabelInset = 25;
constexpr Vec2 kArcBarBackgroundArt = {1024, 1024};
constexpr FrameRect kArcBarBackgroundRect = {0, -209, 1024, 815};
constexpr uint32_t kArcMouseButtons = DOLL_MOUSE_BUTTONS;

enum : uint32_t {
    ARC_LAYER_ICON = 0,
    ARC_LAYER_SELECTED = 1,
    ARC_LAYER_HOVER = 2,
};

// A highlight's colour: white at the shown share of its wipe.
uint32_t ArcWipeColour(const WipeTransition& wipe) {
    // The share becomes the alpha byte over fixed white, so 0.5 gives lround(127.5) = 128 and the
    // colour 0x80FFFFFF. The clamp keeps the alpha within 0 to 255 before the shift.
    const Vec4 tweens = WipeTransitionGetShaderParams(wipe);
    const float shown = std::clamp(tweens.x * (1 - tweens.y), 0.0f, 1.0f);
    return uint32_t(std::lround(shown * 255)) << 24 | 0xFFFFFF;
}

void ArcDrawArt(uint32_t frameId, uint32_t art, Vec2 artSize, const FrameRect& rect, uint32_t layer,
                uint32_t colour) {
    FrameContentParams params;
    params.Init();
    CharAppearanceDollDrawArt(frameId, params, art, artSize, rect, layer, colour);
}

bool ArcGroupHasSubMenu(const Content::ICharCreateConfigOptionGroup* group) {
    return group && group->GetSubMenu();
}

}  // namespace

// Walks the angle theta from angle + half downward, one button at a time. At angle 0 a dropped
// main button lands at x = 25 + 10.5528 and y of about 511. next must not be null; with no buttons
// it gets the starting angle back, up to float rounding.
std::vector<CharAppearanceArcSlot> CharAppearanceArcLayout(float angle, const std::vector<bool>& isMain,
                                                           float expansion, bool dropped, float* next) {
    const float radius = CHAR_APPEARANCE_ARC_RADIUS;
    const float half = CHAR_APPEARANCE_ARC_HALF_ANGLE;
    float theta = angle + half;
    // Cancels the x of a main button at the starting angle 0: its width of 128 gives the same
    // radius - 64 below, so only the shift and the offset remain.
    const float x0 = (radius - 64) * std::cos(half);
    const float y0 = 64 + radius * std::sin(half) + (dropped ? CHAR_APPEARANCE_ARC_GROUP_DROP : 0);
    std::vector<CharAppearanceArcSlot> slots;
    for (const bool main : isMain) {
        const Vec2 size = main ? kArcMainHalf : kArcSubHalf;
        float x = (radius - size.x / 2) * std::cos(theta) - x0;
        const float y = radius * std::sin(theta) + y0 - size.y / 2;
        if (main)
            x += kArcMainShift;
        // A sub button's opacity is the expansion itself, and it is enabled only strictly above
        // 0.9, so exactly 0.9 still leaves it disabled.
        slots.push_back({x + kArcOffsetX, y + kArcOffsetY, size.x, size.y, main ? 1.0f : expansion,
                         main || expansion > CHAR_APPEARANCE_BAR_ENABLE_EXPANSION});
        // At full expansion a sub button takes 0.702517 / 3.23417 = 0.2172, the same step as a
        // main one. At expansion 0 it takes none: the sub buttons lie on one spot, fully
        // transparent, and the next bar moves up against this one's main button.
        theta -= main ? CHAR_APPEARANCE_ARC_MAIN_STEP : expansion * half / CHAR_APPEARANCE_ARC_SUB_DIVISOR;
    }
    *next = theta - half;
    return slots;
}

// isMain has to follow the child codes in order, since slot i goes to the child firstCode + i. A
// missing child is skipped but still uses up its angle, so its neighbours keep their places.
float CharAppearanceArcPlace(uint32_t barFrame, uint32_t firstCode, const std::vector<bool>& isMain, float angle,
                             float expansion, bool dropped) {
    float next = angle;
    const std::vector<CharAppearanceArcSlot> slots = CharAppearanceArcLayout(angle, isMain, expansion, dropped, &next);
    for (uint32_t i = 0; i < slots.size(); ++i) {
        const uint32_t frame = FrameGetChild(barFrame, firstCode + i);
        if (!frame)
            continue;
        FrameSetPosAndSize(frame, {slots[i].x, slots[i].y}, {slots[i].width, slots[i].height});
        FrameSetOpacity(frame, slots[i].opacity);
        FrameEnable(frame, slots[i].enabled);
    }
    return next;
}

// Spans the whole arc from -half to +half whatever the number of buttons or the expansion: about
// 200 wide and 602 high, or 702 when dropped.
Vec2 CharAppearanceArcNativeSize(bool dropped) {
    const float radius = CHAR_APPEARANCE_ARC_RADIUS;
    const float half = CHAR_APPEARANCE_ARC_HALF_ANGLE;
    const float width = kArcButtonArt / 2 + radius - std::cos(half) * (radius - 64);
    const float height = 2 * radius * std::sin(half) + kArcButtonArt;
    return {width, height + (dropped ? CHAR_APPEARANCE_ARC_GROUP_DROP : 0)};
}

CCharAppearanceArcButtonLook::CCharAppearanceArcButtonLook() {
    WipeTransitionInit(&m_hover);
    WipeTransitionSetup(&m_hover, CHAR_APPEARANCE_BUTTON_WIPE_TIME, CHAR_APPEARANCE_BUTTON_WIPE_TIME, nullptr);
    WipeTransitionInit(&m_selection);
    WipeTransitionSetup(&m_selection, CHAR_APPEARANCE_BUTTON_WIPE_TIME, CHAR_APPEARANCE_BUTTON_WIPE_TIME, nullptr);
}

Vec2 CCharAppearanceArcButtonLook::NativeSize(bool main) {
    return main ? Vec2{256, 64} : Vec2{64, 64};
}

// Does nothing when the button is already in or heading for the wanted state, so a repeated call
// does not disturb a running wipe.
void CCharAppearanceArcButtonLook::SetSelected(bool selected) {
    if (selected != IsSelected())
        WipeTransitionSetState(&m_selection, selected ? WIPE_STATE_WIPING_IN : WIPE_STATE_WIPING_OUT);
}

// Answers the state the wipe is heading for, not what is visible: true from the start of wiping
// in, false from the start of wiping out.
bool CCharAppearanceArcButtonLook::IsSelected() const {
    return m_selection.m_state == WIPE_STATE_WIPING_IN || m_selection.m_state == WIPE_STATE_SHOWN;
}

// Paint draws the hover highlight only while m_over is set. The wipe out still has a use after the
// mouse leaves: its changing alpha makes Advance ask for the repaint.
void CCharAppearanceArcButtonLook::SetOver(bool over) {
    m_over = over;
    WipeTransitionSetState(&m_hover, over ? WIPE_STATE_WIPING_IN : WIPE_STATE_WIPING_OUT);
}

// Compares the colours before and after the step. Their white part is constant, so this asks for a
// repaint only when an 8-bit alpha really changed, not for each tiny step of a wipe.
bool CCharAppearanceArcButtonLook::Advance(float seconds) {
    const uint32_t hoverBefore = ArcWipeColour(m_hover);
    const uint32_t selectionBefore = ArcWipeColour(m_selection);
    WipeTransitionAdvance(&m_hover, seconds);
    WipeTransitionAdvance(&m_selection, seconds);
    return hoverBefore != ArcWipeColour(m_hover) || selectionBefore != ArcWipeColour(m_selection);
}

// icon may be null, which leaves just the highlights. The caller's rect is the button's own area,
// and the highlights use it as it is.
void CCharAppearanceArcButtonLook::Paint(uint32_t frameId, CIGrMaterial* icon, bool main,
                                         const FrameRect& rect) const {
    const float width = rect.x1 - rect.x0;
    const float height = rect.y1 - rect.y0;
    const float shift = main ? width / 2 : 0;
    // Grows the rectangle to twice its size; a main button's is also moved right by half its
    // width, so its left edge stays put. A 128 x 64 main button at x0 gets an icon from x0 to x0 +
    // 256 and from y0 - 32 to y0 + 96.
    const FrameRect iconRect = {rect.x0 - width / 2 + shift, rect.y0 - height / 2, rect.x1 + width / 2 + shift,
                                rect.y1 + height / 2};
    const Vec2 art = main ? kArcMainArt : kArcSubArt;
    FrameContentParams params;
    params.Init();
    if (icon)
        CtlDialogArtDrawQuad(frameId, params, icon, art, iconRect, ARC_LAYER_ICON, 0xFFFFFFFF);
    ArcDrawArt(frameId, main ? CHAR_APPEARANCE_ART_MAIN_SELECTED : CHAR_APPEARANCE_ART_SUB_SELECTED, art, rect,
               ARC_LAYER_SELECTED, ArcWipeColour(m_selection));
    if (m_over)
        ArcDrawArt(frameId, main ? CHAR_APPEARANCE_ART_MAIN_HOVER : CHAR_APPEARANCE_ART_SUB_HOVER, art, rect,
                   ARC_LAYER_HOVER, ArcWipeColour(m_hover));
}

void CCharAppearanceArcButtonLook::CreateLabel(uint32_t frameId, const char16_t* codedText) {
    // The record is a local and ends with this method, so the new frame must not keep a pointer to
    // it.
    const CtlTextRecord record{codedText};
    FrameCreate(frameId, 0, CHAR_APPEARANCE_BUTTON_CHILD_LABEL, CtlTextFrameProc, const_cast<CtlTextRecord*>(&record));
}

void CCharAppearanceArcButtonLook::OpenTooltip(uint32_t frameId, uint32_t textId) {
    if (const uint32_t open = FrameGetChild(frameId, CHAR_APPEARANCE_BUTTON_CHILD_TOOLTIP))
        FrameClose(open);
    const CtlTextRecord record{TextGetCoded(textId)};
    CtlDialogCreateToolTip(frameId, CHAR_APPEARANCE_BUTTON_CHILD_TOOLTIP,
                           {0, CtlTextFrameProc, const_cast<CtlTextRecord*>(&record)});
}

// Buttons without a sub-menu have no label and are left alone here.
void CCharAppearanceArcButtonLook::PlaceLabel(uint32_t frameId, Vec2 size) {
    const uint32_t label = FrameGetChild(frameId, CHAR_APPEARANCE_BUTTON_CHILD_LABEL);
    if (!label)
        return;
    FrameRect margins = {kArcLabelInset, 0, 2 * size.x, size.y};
    FrameSetMargins(label, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
}

// Null when no child has the code, so callers check the result before using it.
ICharAppearanceGroupButton* CCharAppearanceGroupBar::Button(uint32_t code) const {
    const uint32_t frame = GetChildFrame(code);
    return frame ? CtlInstanceFromFrame<ICharAppearanceGroupButton>(frame) : nullptr;
}

// Covers the codes from the main button's up to the count; resetting the count lets SetOptionGroup
// use the same codes again.
void CCharAppearanceGroupBar::DestroyButtons() {
    for (uint32_t i = 0; i < m_buttonCount; ++i)
        if (const uint32_t button = GetChildFrame(CHAR_APPEARANCE_BAR_MAIN_BUTTON + i))
            FrameDestroy(button);
    m_buttonCount = 0;
}

// A button counts as main by its sub-menu, not by its code. A main group without a sub-menu
// therefore gets a 64 x 64 slot and fades with the expansion like the sub buttons.
float CCharAppearanceGroupBar::Layout(float angle) {
    std::vector<bool> isMain;
    for (uint32_t i = 0; i < m_buttonCount; ++i) {
        ICharAppearanceGroupButton* button = Button(CHAR_APPEARANCE_BAR_MAIN_BUTTON + i);
        isMain.push_back(button && button->HasSubMenu());
    }
    return CharAppearanceArcPlace(ThisFrame(), CHAR_APPEARANCE_BAR_MAIN_BUTTON, isMain, angle, m_expansion.value, true);
}

// Replaces the bar's content: a main group with two sub-groups gives the codes 256, 257 and 258. A
// null mainGroup just empties the bar. The expansion is not reset.
void CCharAppearanceGroupBar::SetOptionGroup(const Content::ICharCreateConfigOptionGroup* mainGroup) {
    DestroyButtons();
    if (!mainGroup)
        return;
    const Content::ICharCreateConfigSubMenu* subMenu = mainGroup->GetSubMenu();
    const uint32_t subGroups = subMenu ? subMenu->GetOptionGroupCount() : 0;
    const uint32_t self = ThisFrame();
    // The bar has two interface bases at different addresses. The cast picks the one the buttons
    // call back on before the pointer is handed over untyped.
    auto* notify = static_cast<ICharAppearanceGroupButtonNotify*>(this);
    for (uint32_t i = 0; i <= subGroups; ++i) {
        // Index 0 is the main group, and sub-group n sits at index n + 1. A null group ends the
        // loop instead of being skipped, which keeps the codes without gaps.
        const Content::ICharCreateConfigOptionGroup* group = i ? subMenu->GetOptionGroup(i - 1) : mainGroup;
        if (!group)
            break;
        const uint32_t frame = FrameCreate(self, CHAR_APPEARANCE_BUTTON_STYLE,
                                           CHAR_APPEARANCE_BAR_MAIN_BUTTON + i, CharAppearanceGroupButtonProc, notify);
        // Counted even when the frame could not be created, so the count stays in step with the
        // codes; Button answers null for such a code.
        ++m_buttonCount;
        if (ICharAppearanceGroupButton* button = frame ? CtlInstanceFromFrame<ICharAppearanceGroupButton>(frame) : nullptr)
            button->SetOptionGroup(group);
    }
    if (ICharAppearanceGroupButton* first = Button(CHAR_APPEARANCE_BAR_FIRST_SUB_BUTTON))
        first->SetSelected(true);
}

// The flag is ignored. The buttons do not move here: the advance message eases the value toward 1,
// and the sub buttons become clickable once a Layout sees it above 0.9.
void CCharAppearanceGroupBar::Expand(bool) {
    if (ICharAppearanceGroupButton* first = Button(CHAR_APPEARANCE_BAR_FIRST_SUB_BUTTON))
        first->SetSelected(true);
    m_expansion.target = 1;
    if (ICharAppearanceGroupButton* main = Button(CHAR_APPEARANCE_BAR_MAIN_BUTTON))
        main->SetSelected(true);
}

// Leaves the sub buttons' selection as it is. They stop taking clicks at the first Layout that
// finds the expansion at 0.9 or less, well before they have faded out.
void CCharAppearanceGroupBar::Collapse(bool) {
    m_expansion.target = 0;
    if (ICharAppearanceGroupButton* main = Button(CHAR_APPEARANCE_BAR_MAIN_BUTTON))
        main->SetSelected(false);
}

// Clears the selection before telling the owner, so that a selection the owner makes through
// Expand is not wiped afterwards.
void CCharAppearanceGroupBar::OnGroupButtonClicked(const Content::ICharCreateConfigOptionGroup* group,
                                                   uint32_t childCode) {
    for (uint32_t i = 0; i < m_buttonCount; ++i)
        if (ICharAppearanceGroupButton* button = Button(CHAR_APPEARANCE_BAR_MAIN_BUTTON + i))
            button->SetSelected(false);
    // Taken before the callback, because the bar itself may be gone after it; until FrameIsValid
    // has confirmed the frame, no member may be touched.
    const uint32_t self = ThisFrame();
    if (Notify* owner = GetNotifyTarget())
        owner->OnOptionGroupSelected(group);
    // The editor may have rebuilt the bars.
    if (!FrameIsValid(self) || ArcGroupHasSubMenu(group))
        return;
    // Looked up again by code, since a button pointer from before the callback could belong to a
    // destroyed frame. Groups with a sub-menu returned above: their highlight follows Expand and
    // Collapse.
    if (ICharAppearanceGroupButton* clicked = Button(childCode))
        clicked->SetSelected(true);
}

void CCharAppearanceGroupBar::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 native = CharAppearanceArcNativeSize(true);
    msg->answer[0] = native.x;
    msg->answer[1] = native.y;
}

// An empty bar keeps its expansion where it is.
void CCharAppearanceGroupBar::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    if (m_buttonCount)
        MathSmoothDamp(&m_expansion, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
}

void CCharAppearanceGroupBar::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    // The background keeps its 1024 x 1024 size whatever the bar's own size, starting 209 before
    // the bar's y0, so it reaches beyond the bar's frame.
    const FrameRect rect = {paint->x0 + kArcBarBackgroundRect.x0, paint->y0 + kArcBarBackgroundRect.y0,
                            paint->x0 + kArcBarBackgroundRect.x1, paint->y0 + kArcBarBackgroundRect.y1};
    FrameContentParams params;
    params.Init();
    params.SetRotation(std::numbers::pi_v<float> / 2);
    CharAppearanceDollDrawArt(ThisFrame(), params, CHAR_APPEARANCE_ART_BAR_BACKGROUND, kArcBarBackgroundArt, rect, 0,
                              0xFFFFFFFF);
}

// False until SetOptionGroup has given the button its group; size, label, tool-tip and art all
// depend on this answer.
bool CCharAppearanceGroupButton::HasSubMenu() {
    return ArcGroupHasSubMenu(m_group);
}

void CCharAppearanceGroupButton::SetSelected(bool selected) {
    m_look.SetSelected(selected);
    FrameInvalidate(ThisFrame());
}

// Takes effect once: a second group or a null one is ignored. m_group has to be set before
// HasSubMenu is asked, and the native size is invalidated because a sub-menu changes it from 64 to
// 256 wide.
void CCharAppearanceGroupButton::SetOptionGroup(const Content::ICharCreateConfigOptionGroup* group) {
    if (m_group || !group)
        return;
    m_group = group;
    if (HasSubMenu())
        CCharAppearanceArcButtonLook::CreateLabel(ThisFrame(), TextGetCoded(group->GetTextTitle()));
    FrameInvalidateNativeSize(ThisFrame());
}

void CCharAppearanceGroupButton::OnCreate(const void*) {
    FrameEnableMouse(ThisFrame(), kArcMouseButtons);
}

void CCharAppearanceGroupButton::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
    AuPlayUiSound(CHAR_APPEARANCE_GROUP_CLICK_SOUND);
    // The owner may destroy this button during the call, so the call stays last and nothing of the
    // button is used after it.
    if (Notify* bar = GetNotifyTarget())
        bar->OnGroupButtonClicked(m_group, FrameGetChildCode(ThisFrame()));
}

void CCharAppearanceGroupButton::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // A null param means the mouse has left. Only buttons without a sub-menu open a tool-tip, as
    // the others carry their title as a label.
    m_look.SetOver(param != nullptr);
    if (!param || HasSubMenu() || !m_group)
        return;
    CCharAppearanceArcButtonLook::OpenTooltip(ThisFrame(), m_group->GetTextTooltip());
}

void CCharAppearanceGroupButton::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    CCharAppearanceArcButtonLook::PlaceLabel(ThisFrame(), {sized->width, sized->height});
}

void CCharAppearanceGroupButton::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 native = CCharAppearanceArcButtonLook::NativeSize(HasSubMenu());
    msg->answer[0] = native.x;
    msg->answer[1] = native.y;
}

void CCharAppearanceGroupButton::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    // This is what keeps the highlights moving on screen: each visible step of a wipe asks for the
    // next paint.
    if (m_look.Advance(static_cast<const FrameAdvanceMsg*>(param)->elapsed))
        FrameInvalidate(ThisFrame());
}

void CCharAppearanceGroupButton::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    CIGrMaterial* icon = nullptr;
    // Checks for a null string before reading its first character; a group with no icon file keeps
    // icon null and shows only its highlights.
    if (m_group && m_group->GetFileIcon().GetStr() && *m_group->GetFileIcon().GetStr())
        icon = UiMaterialCache()->GetFileMaterial(m_group->GetFileIcon().GetStr(), DOLL_ART_SHADER_PLAIN);
    m_look.Paint(ThisFrame(), icon, HasSubMenu(), {paint->x0, paint->y0, paint->x1, paint->y1});
}

}  // namespace Ui::CharAppearance

void CharAppearanceGroupBarProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharAppearance::CCharAppearanceGroupBar::FrameProc(hdr, param, out);
}

// The plain function SetOptionGroup hands to FrameCreate for each button; it passes every message
// on to the class.
void CharAppearanceGroupButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharAppearance::CCharAppearanceGroupButton::FrameProc(hdr, param, out);
}
