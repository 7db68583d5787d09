/*
 * Hosts the group bars, the dye bar and the settings panel as child frames and passes their
 * requests on to the owner. Children are looked up by child code whenever they are needed, so no
 * pointer to one is kept. Bar clicks arrive in OnOptionGroupSelected and OnDyePieceSelected, which
 * switch between option mode and dye mode, while changed values go out through WriteAppearance.
 * m_mainGroup, m_dyeMode and m_faceCamera carry the state between these calls and must be set
 * before the owner or the panel is told to read them. The panel has to exist before Rebuild, which
 * fills it.
 */
#include "Game/Ui/Widgets/CharAppearance/CharAppearance.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Content/ContentInterfaces.h"

#include <algorithm>

namespace Ui::CharAppearance {

namespace {

constexpr uint32_t kEditorPlacement = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP;
constexpr uint32_t kEditorEdgeBottom = 1;
constexpr uint32_t kEditorEdgeLeft = 4;

// Having a sub-menu is what marks a main group here. Null is accepted, so callers can pass
// m_mainGroup before any group is chosen.
const Content::ICharCreateConfigSubMenu* EditorSubMenu(const Content::ICharCreateConfigOptionGroup* group) {
    return group ? group->GetSubMenu() : nullptr;
}

}  // namespace

ICharAppearanceSettings* CCharAppearance::Settings() const {
    const uint32_t frame = GetChildFrame(CHAR_APPEARANCE_CHILD_SETTINGS);
    return frame ? CtlInstanceFromFrame<ICharAppearanceSettings>(frame) : nullptr;
}

ICharAppearanceDyeBar* CCharAppearance::DyeBar() const {
    const uint32_t frame = GetChildFrame(CHAR_APPEARANCE_CHILD_DYE_BAR);
    return frame ? CtlInstanceFromFrame<ICharAppearanceDyeBar>(frame) : nullptr;
}

// Zero can stand for "no bar" because bar codes start at 256.
uint32_t CCharAppearance::GetBarCode(const Content::ICharCreateConfigOptionGroup* mainGroup) {
    const uint32_t* code = mainGroup ? m_barCodes.Find(mainGroup) : nullptr;
    return code ? *code : 0;
}

ICharAppearanceGroupBar* CCharAppearance::Bar(const Content::ICharCreateConfigOptionGroup* mainGroup,
                                              const char* what) {
    const uint32_t code = GetBarCode(mainGroup);
    ASSERTMSG(code, what);
    // The test of code matters: 0 is also the settings panel's child code, so looking it up would
    // treat the panel as a group bar.
    const uint32_t frame = code ? GetChildFrame(code) : 0;
    return frame ? CtlInstanceFromFrame<ICharAppearanceGroupBar>(frame) : nullptr;
}

void CCharAppearance::OnCreate(const void*) {
    // The panel is created once here and survives each Rebuild, since DestroyBars removes only the
    // bars.
    FrameCreate(ThisFrame(), CHAR_APPEARANCE_CHILD_STYLE, CHAR_APPEARANCE_CHILD_SETTINGS, CharAppearanceSettingsProc,
                static_cast<ICharAppearanceSettingsNotify*>(this));
    Notify* owner = GetNotifyTarget();
    const Content::ICharCreateConfigDef* config =
        owner ? ConstCharCreateConfigGet(owner->GetRace(), owner->GetSex()) : nullptr;
    const Content::ICharCreateConfigOptionGroup* first =
        config && config->GetMainGroupCount() ? config->GetMainGroup(0) : nullptr;
    // Sets a title from the first main group even if that group has no sub-menu; ShowGroupOptions
    // sets one only for a group that has it.
    if (ICharAppearanceSettings* settings = Settings(); settings && first && first->GetTextTitle())
        settings->SetTitle(TextGetCoded(first->GetTextTitle()));
    Rebuild();
}

void CCharAppearance::DestroyBars() {
    // Bar codes run without gaps from the first, so a count of 2 destroys children 256 and 257.
    // The count may be reset only after this loop.
    for (uint32_t i = 0; i < m_barCount; ++i)
        if (const uint32_t bar = GetChildFrame(CHAR_APPEARANCE_CHILD_FIRST_BAR + i))
            FrameDestroy(bar);
    if (const uint32_t dyeBar = GetChildFrame(CHAR_APPEARANCE_CHILD_DYE_BAR))
        FrameDestroy(dyeBar);
    m_barCount = 0;
    m_barCodes.Clear();
    m_mainGroup = nullptr;
    m_dyeMode = false;
    m_faceCamera = false;
}

bool CCharAppearance::IsFaceCameraWanted() {
    return m_faceCamera;
}

// Starts from nothing each time: the old bars go first, then the state returns to option mode.
// Without an owner or a configuration with main groups the editor is left with no bars.
void CCharAppearance::Rebuild() {
    DestroyBars();
    Notify* owner = GetNotifyTarget();
    if (!owner)
        return;
    owner->SetOptionsShown(true);
    // DestroyBars has just cleared m_faceCamera, so the owner now reads false.
    owner->UpdateFaceCamera();
    const Content::ICharCreateConfigDef* config = ConstCharCreateConfigGet(owner->GetRace(), owner->GetSex());
    if (!config || !config->GetMainGroupCount())
        return;
    const uint32_t self = ThisFrame();
    for (uint32_t i = 0; i < config->GetMainGroupCount(); ++i) {
        const Content::ICharCreateConfigOptionGroup* group = config->GetMainGroup(i);
        if (!group)
            continue;
        // The code comes from the number of bars made, not from i, so a null group or a failed
        // creation leaves no gap. With groups A, null, B the codes are 256 and 257.
        const uint32_t code = CHAR_APPEARANCE_CHILD_FIRST_BAR + m_barCount;
        const uint32_t bar = FrameCreate(self, CHAR_APPEARANCE_CHILD_STYLE, code, CharAppearanceGroupBarProc,
                                         static_cast<ICharAppearanceGroupBarNotify*>(this));
        if (!bar)
            continue;
        ++m_barCount;
        // Bar finds a group's frame through this entry, so it must match the code the frame was
        // created with.
        m_barCodes.Set(group, code);
        CtlInstanceFromFrame<ICharAppearanceGroupBar>(bar)->SetOptionGroup(group);
    }
    FrameCreate(self, CHAR_APPEARANCE_CHILD_STYLE, CHAR_APPEARANCE_CHILD_DYE_BAR, CharAppearanceDyeBarProc,
                static_cast<ICharAppearanceDyeBarNotify*>(this));
    if (ICharAppearanceDyeBar* dyeBar = DyeBar())
        dyeBar->Rebuild();
    if (const uint32_t first = GetChildFrame(CHAR_APPEARANCE_CHILD_FIRST_BAR))
        CtlInstanceFromFrame<ICharAppearanceGroupBar>(first)->Expand(true);
    const Content::ICharCreateConfigOptionGroup* firstGroup = config->GetMainGroup(0);
    const Content::ICharCreateConfigSubMenu* subMenu = EditorSubMenu(firstGroup);
    if (subMenu) {
        // Must be set before ShowGroupOptions, which takes the background flag and the title from
        // m_mainGroup. A sub-menu with no groups shows the main group itself.
        m_mainGroup = firstGroup;
        ShowGroupOptions(subMenu->GetOptionGroupCount() ? subMenu->GetOptionGroup(0) : firstGroup);
    }
    FrameInvalidateLayout(self);
    FrameInvalidateNativeSize(self);
}

// The given group supplies the controls, but background and title come from m_mainGroup, so moving
// between sub-groups keeps the main group's heading.
void CCharAppearance::ShowGroupOptions(const Content::ICharCreateConfigOptionGroup* group) {
    ICharAppearanceSettings* settings = Settings();
    if (!settings)
        return;
    settings->SetOptionGroup(group);
    const Content::ICharCreateConfigSubMenu* subMenu = EditorSubMenu(m_mainGroup);
    if (!subMenu)
        return;
    settings->SetBackground(subMenu->GetFlags() & CHAR_APPEARANCE_SUBMENU_SETTINGS_BACKGROUND);
    if (m_mainGroup->GetTextTitle())
        settings->SetTitle(TextGetCoded(m_mainGroup->GetTextTitle()));
}

// Handles main groups and sub-groups alike. Only a group with a sub-menu changes the open bar, the
// mode and the camera; any other group just goes to the panel.
void CCharAppearance::OnOptionGroupSelected(const Content::ICharCreateConfigOptionGroup* group) {
    Notify* owner = GetNotifyTarget();
    if (const Content::ICharCreateConfigSubMenu* subMenu = EditorSubMenu(group)) {
        // In dye mode the main group's bar was already collapsed on entry, so only the dye bar
        // needs closing.
        if (m_dyeMode) {
            if (ICharAppearanceDyeBar* dyeBar = DyeBar())
                dyeBar->Collapse(false);
            m_dyeMode = false;
        } else if (ICharAppearanceGroupBar* active = Bar(m_mainGroup, "activeData")) {
            active->Collapse(false);
        }
        // The order counts: the old value was needed above to collapse its bar, and
        // ShowGroupOptions below needs the new one.
        m_mainGroup = group;
        if (ICharAppearanceGroupBar* chosen = Bar(group, "newData"))
            chosen->Expand(true);
        // Any set bit becomes true: flags of 3 give 3 & 2 = 2, stored as true. This has to precede
        // UpdateFaceCamera, which makes the owner read it.
        m_faceCamera = subMenu->GetFlags() & CHAR_APPEARANCE_SUBMENU_USE_FACE_CAMERA;
        if (owner) {
            owner->UpdateFaceCamera();
            owner->SetOptionsShown(true);
            owner->SetDyesShown(false);
        }
    }
    ShowGroupOptions(group);
}

// A nonzero token only changes the piece shown in the panel. Zero asks for dye mode, and is
// ignored when that mode is already on.
void CCharAppearance::OnDyePieceSelected(uint64_t token) {
    ICharAppearanceSettings* settings = Settings();
    if (token) {
        if (settings)
            settings->SetCompositeToken(token);
        return;
    }
    if (m_dyeMode)
        return;
    m_dyeMode = true;
    // m_mainGroup is kept throughout dye mode, so it still names the group that was open before.
    if (ICharAppearanceGroupBar* active = Bar(m_mainGroup, "activeData"))
        active->Collapse(false);
    ICharAppearanceDyeBar* dyeBar = DyeBar();
    if (dyeBar)
        dyeBar->Expand(true);
    m_faceCamera = false;
    if (Notify* owner = GetNotifyTarget()) {
        owner->UpdateFaceCamera();
        owner->SetOptionsShown(false);
        owner->SetDyesShown(true);
    }
    if (!settings)
        return;
    // Shows the piece the dye bar reports as selected, or token 0 when there is no dye bar.
    settings->SetCompositeToken(dyeBar ? dyeBar->GetSelectedToken() : 0);
    settings->SetTitle(TextGetCoded(CHAR_APPEARANCE_DYE_TITLE_TEXT));
}

void CCharAppearance::GetEquipTokens(TFArray<uint64_t>* out) {
    if (Notify* owner = GetNotifyTarget())
        owner->GetEquipTokens(out);
}

uint64_t CCharAppearance::GetRaceSexToken() {
    Notify* owner = GetNotifyTarget();
    if (!owner)
        return 0;
    return CharAppearanceRaceSexToken(owner->GetRace(), owner->GetSex());
}

// Without an owner, out keeps whatever the caller put in it.
void CCharAppearance::GetAppearanceData(::CharAppearance* out) {
    if (Notify* owner = GetNotifyTarget())
        owner->GetAppearanceData(out);
}

uint32_t CCharAppearance::GetDye(uint32_t equipSlot, uint32_t colorSlot) {
    Notify* owner = GetNotifyTarget();
    return owner ? owner->GetDye(equipSlot, colorSlot) : 0;
}

void CCharAppearance::SetDye(uint32_t colorId, uint32_t equipSlot, uint32_t colorSlot) {
    if (Notify* owner = GetNotifyTarget())
        owner->SetDye(colorId, equipSlot, colorSlot);
}

// Last check before the owner's record: an index outside it is dropped, and the value is clamped
// rather than cut to a byte, so 300 is stored as 255 and not as 44.
void CCharAppearance::WriteAppearance(uint32_t index, uint32_t value) {
    Notify* owner = GetNotifyTarget();
    if (owner && index < CHAR_APPEARANCES)
        owner->SetAppearance(index, uint8_t(std::min(value, 255u)));
}

void CCharAppearance::OnOptionValue(const Content::ICharCreateConfigOption* option, uint32_t value) {
    if (option)
        WriteAppearance(ConstCharAdjustmentTypeGetAppearance(option->GetAdjustmentType()), value);
}

void CCharAppearance::OnOptionValuePair(const Content::ICharCreateConfigOption* option, uint32_t value,
                                        uint32_t variation) {
    if (!option)
        return;
    const uint32_t adjustment = option->GetAdjustmentType();
    const uint32_t index = ConstCharAdjustmentTypeGetAppearance(adjustment);
    WriteAppearance(index, value);
    // The variation is written only if the main adjustment has a byte of its own. WriteAppearance
    // then checks the variant's index separately.
    if (index < CHAR_APPEARANCES)
        WriteAppearance(ConstCharAdjustmentTypeGetVariantAppearance(adjustment), variation);
}

// Gives each bar and the dye bar the whole area, since they share it, and tracks the widest. The
// panel starts after that width plus the gap: bars 80 and 120 wide give a left inset of 145.
void CCharAppearance::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const FrameRect rect = {0, 0, sized->width, sized->height};
    float right = 0;
    auto place = [&](uint32_t frame) {
        if (!frame)
            return;
        FrameRect margins = rect;
        FrameSetMargins(frame, kEditorPlacement, &margins, nullptr);
        right = std::max(right, FrameGetNativeSize(frame).x);
    };
    for (uint32_t i = 0; i < m_barCount; ++i)
        place(GetChildFrame(CHAR_APPEARANCE_CHILD_FIRST_BAR + i));
    place(GetChildFrame(CHAR_APPEARANCE_CHILD_DYE_BAR));
    const uint32_t settings = GetChildFrame(CHAR_APPEARANCE_CHILD_SETTINGS);
    if (!settings)
        return;
    FrameRect margins = rect;
    FrameMarginsInset(kEditorEdgeLeft, &margins, right + CHAR_APPEARANCE_PANEL_GAP);
    // The inset follows the screen height, not the editor's: a height of 1080 gives 54.
    FrameMarginsInset(kEditorEdgeBottom, &margins, FrameGetScreenSize().y * CHAR_APPEARANCE_PANEL_BOTTOM_SHARE);
    FrameSetMargins(settings, kEditorPlacement, &margins, nullptr);
}

// Bars overlap, so their sizes combine by maximum, not by sum. A panel 300 wide beside bars at
// most 120 wide answers 445. The height comes from the bars alone, and without a panel the answer
// stays untouched.
void CCharAppearance::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    const uint32_t settings = GetChildFrame(CHAR_APPEARANCE_CHILD_SETTINGS);
    if (!settings)
        return;
    Vec2 bars = {0, 0};
    auto measure = [&](uint32_t frame) {
        if (!frame)
            return;
        const Vec2 size = FrameGetNativeSize(frame);
        bars = {std::max(bars.x, size.x), std::max(bars.y, size.y)};
    };
    for (uint32_t i = 0; i < m_barCount; ++i)
        measure(GetChildFrame(CHAR_APPEARANCE_CHILD_FIRST_BAR + i));
    measure(GetChildFrame(CHAR_APPEARANCE_CHILD_DYE_BAR));
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = FrameGetNativeSize(settings).x + bars.x + CHAR_APPEARANCE_PANEL_GAP;
    msg->answer[1] = bars.y;
}

// Chains the arcs: each Layout takes the angle where its bar starts and returns the one for the
// next, so bars must be visited in code order and the dye bar last. A missing bar passes the angle
// on unchanged.
void CCharAppearance::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
    float angle = 0;
    for (uint32_t i = 0; i < m_barCount; ++i)
        if (const uint32_t bar = GetChildFrame(CHAR_APPEARANCE_CHILD_FIRST_BAR + i))
            angle = CtlInstanceFromFrame<ICharAppearanceGroupBar>(bar)->Layout(angle);
    if (ICharAppearanceDyeBar* dyeBar = DyeBar())
        dyeBar->Layout(angle);
}

}  // namespace Ui::CharAppearance

void CharAppearanceProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharAppearance::CCharAppearance::FrameProc(hdr, param, out);
}
