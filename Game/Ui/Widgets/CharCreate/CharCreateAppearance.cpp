/*
 * Hosts the appearance editor in character creation, with an outfit button and a zoom button
 * beside it. The editor reads race, sex, dyes and appearance bytes through this class, which
 * forwards them to the shared creation context. Writes go back the same way, and appearance
 * changes are then announced to the scene. The outfit flag and the editor mode live here: the
 * buttons change them, and the editor's own callbacks can override what the scene shows or reset
 * the mode. Child frames are looked up at each use, and a missing one is skipped.
 */
#include "Game/Ui/Widgets/CharCreate/CharCreateAppearance.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharAppearance.h"
#include "Game/CharCreate/CcContext.h"
#include "Game/Ui/Controls/CtlTextButton.h"

namespace Ui::CharCreate {

namespace {

constexpr uint32_t APPEARANCE_EDITOR_STYLE = 0x90;
constexpr uint32_t APPEARANCE_BUTTON_STYLE = 0x10;
constexpr float APPEARANCE_EDITOR_LEFT_SHARE = 0.33333f;
// The shares are insets from the named edge, not widths: 0.62416 from the right ends the button
// strip at about 37.6 % of the frame's width.
constexpr float APPEARANCE_BUTTONS_RIGHT_SHARE = 0.62416f;
constexpr float APPEARANCE_BUTTONS_BOTTOM_SHARE = 0.1f;
constexpr float APPEARANCE_BUTTONS_BOTTOM_PAD = 10;
constexpr float APPEARANCE_BUTTONS_LEFT_SHARE = 0.0425f;
constexpr float APPEARANCE_BUTTONS_GAP = 3;
constexpr uint32_t APPEARANCE_PLACE_EDITOR = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER;
// Outfit sits at the right of the left half and zoom at the left of the right half, so the two
// buttons meet around the strip's centre.
constexpr uint32_t APPEARANCE_PLACE_OUTFIT =
    FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t APPEARANCE_PLACE_ZOOM =
    FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y;

}  // namespace

// Swaps 0 and 1 and returns other modes unchanged: 0 gives 1, 1 gives 0, 5 stays 5.
uint32_t CharCreateAppearanceToggleMode(uint32_t mode) {
    return mode == 0 ? 1 : mode == 1 ? 0 : mode;
}

void CCharCreateAppearance::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // The cast selects the interface base before the pointer is handed over as a create parameter;
    // a plain this could carry another address.
    const uint32_t editor = FrameCreate(self, APPEARANCE_EDITOR_STYLE, CHAR_CREATE_APPEARANCE_CHILD_EDITOR,
                                        CharAppearanceProc, static_cast<ICharAppearanceNotify*>(this));
    if (editor)
        FrameSetLayer(editor, 0);
    // The first label is the shown text, so it has to agree with the initial value of
    // m_outfitShown.
    const uint32_t outfit = CtlBtnCreate(self, APPEARANCE_BUTTON_STYLE, CHAR_CREATE_APPEARANCE_CHILD_OUTFIT,
                                         UiTextButtonProc, TextGetCoded(CHAR_CREATE_TEXT_OUTFIT_SHOWN));
    if (outfit)
        FrameSetLayer(outfit, 1);
    const uint32_t zoom = CtlBtnCreate(self, APPEARANCE_BUTTON_STYLE, CHAR_CREATE_APPEARANCE_CHILD_ZOOM,
                                       UiTextButtonProc, TextGetCoded(CHAR_CREATE_TEXT_ZOOM));
    if (zoom)
        FrameSetLayer(zoom, 2);
}

void CCharCreateAppearance::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg || msg->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    if (msg->childCode == CHAR_CREATE_APPEARANCE_CHILD_OUTFIT) {
        m_outfitShown = !m_outfitShown;
        if (ICharCreateSceneNotify* scene = GetNotifyTarget())
            scene->SetOutfitShown(m_outfitShown);
        CtlBtnSetCodedLabel(msg->childId,
                            TextGetCoded(m_outfitShown ? CHAR_CREATE_TEXT_OUTFIT_SHOWN : CHAR_CREATE_TEXT_OUTFIT_HIDDEN));
    } else if (msg->childCode == CHAR_CREATE_APPEARANCE_CHILD_ZOOM) {
        // Nothing is sent to the scene here; the new mode is seen by whoever next calls
        // GetEditorMode.
        m_editorMode = CharCreateAppearanceToggleMode(m_editorMode);
    }
}

void CCharCreateAppearance::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    const FrameRect frame = {0, 0, msg->width, msg->height};
    FrameRect area = frame;
    FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &area, msg->width * APPEARANCE_EDITOR_LEFT_SHARE);
    if (const uint32_t editor = GetChildFrame(CHAR_CREATE_APPEARANCE_CHILD_EDITOR))
        FrameSetMargins(editor, APPEARANCE_PLACE_EDITOR, &area, nullptr);

    FrameRect buttons = frame;
    FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &buttons, msg->width * APPEARANCE_BUTTONS_RIGHT_SHARE);
    FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &buttons,
                      msg->height * APPEARANCE_BUTTONS_BOTTOM_SHARE + APPEARANCE_BUTTONS_BOTTOM_PAD);
    FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &buttons, msg->width * APPEARANCE_BUTTONS_LEFT_SHARE);
    // At a width of 1000 the strip runs from 42.5 to 375.84 with its centre at 209.17. The left
    // half then ends at 206.17 and the right one starts at 212.17, a gap of 6 in total.
    const float centre = (buttons.x0 + buttons.x1) / 2;
    FrameRect left = {buttons.x0, buttons.y0, centre - APPEARANCE_BUTTONS_GAP, buttons.y1};
    FrameRect right = {centre + APPEARANCE_BUTTONS_GAP, buttons.y0, buttons.x1, buttons.y1};
    if (const uint32_t outfit = GetChildFrame(CHAR_CREATE_APPEARANCE_CHILD_OUTFIT))
        FrameSetMargins(outfit, APPEARANCE_PLACE_OUTFIT, &left, nullptr);
    if (const uint32_t zoom = GetChildFrame(CHAR_CREATE_APPEARANCE_CHILD_ZOOM))
        FrameSetMargins(zoom, APPEARANCE_PLACE_ZOOM, &right, nullptr);
}

// Claims all the space offered, so the shares used on sizing apply to the full area.
void CCharCreateAppearance::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = msg->maxHeight;
}

void CCharCreateAppearance::RefreshEditor() {
    if (const uint32_t editor = GetChildFrame(CHAR_CREATE_APPEARANCE_CHILD_EDITOR))
        CtlInstanceFromFrame<ICharAppearance>(editor)->Rebuild();
}

// Rebuilds unconditionally, for changes that the comparing setters below would not notice.
void CCharCreateAppearance::Refresh() {
    RefreshEditor();
}

uint32_t CCharCreateAppearance::GetEditorMode() {
    return m_editorMode;
}

// An unchanged value returns early, which spares the editor a rebuild. The new value is stored
// before the rebuild, so a repeated call made during it would stop at the comparison.
void CCharCreateAppearance::SetProfession(uint32_t profession) {
    if (profession == m_profession)
        return;
    m_profession = profession;
    RefreshEditor();
}

void CCharCreateAppearance::SetRaceSexToken(uint64_t token) {
    if (token == m_raceSexToken)
        return;
    m_raceSexToken = token;
    RefreshEditor();
}

uint32_t CCharCreateAppearance::GetRace() {
    return CcContextGet()->GetRace();
}

uint32_t CCharCreateAppearance::GetSex() {
    return CcContextGet()->GetSex();
}

void CCharCreateAppearance::GetAppearanceData(::CharAppearance* out) {
    CcContextGet()->CopyAppearance(out);
}

void CCharCreateAppearance::GetEquipTokens(TFArray<uint64_t>* tokens) {
    CcContextGet()->AppendPartTokens(tokens);
}

uint32_t CCharCreateAppearance::GetDye(uint32_t equipSlot, uint32_t colorSlot) {
    return CcContextGet()->GetDye(equipSlot, colorSlot);
}

// The colour comes first here while GetDye begins with the slot; all three are uint32_t, so
// swapped arguments would still compile.
void CCharCreateAppearance::SetDye(uint32_t colorId, uint32_t equipSlot, uint32_t colorSlot) {
    CcContextGet()->SetDye(colorId, equipSlot, colorSlot);
}

void CCharCreateAppearance::SetAppearance(uint32_t index, uint8_t value) {
    // The context is written before the scene is told, because the scene gets only the index and
    // must find the new value already stored.
    CcContextGet()->SetAppearance(index, value);
    if (ICharCreateSceneNotify* scene = GetNotifyTarget())
        scene->OnAppearanceChanged(index);
}

// While options are hidden, as in dye mode, the outfit button is disabled and the outfit is forced
// visible. m_outfitShown is left alone, so a player who had hidden the outfit gets it hidden again
// when options return.
void CCharCreateAppearance::SetOptionsShown(bool shown) {
    if (const uint32_t outfit = GetChildFrame(CHAR_CREATE_APPEARANCE_CHILD_OUTFIT))
        FrameEnable(outfit, shown);
    if (ICharCreateSceneNotify* scene = GetNotifyTarget())
        scene->SetOutfitShown(shown ? m_outfitShown : true);
}

void CCharCreateAppearance::SetDyesShown(bool shown) {
    if (ICharCreateSceneNotify* scene = GetNotifyTarget())
        scene->SetModelOptionB(shown);
}

// Replaces any mode chosen with the zoom button by the one the editor wants. The editor calls this
// on a rebuild and when the main group or dye mode changes, but not for a sub-group click, so a
// manual zoom lasts across sub-groups.
void CCharCreateAppearance::UpdateFaceCamera() {
    if (const uint32_t editor = GetChildFrame(CHAR_CREATE_APPEARANCE_CHILD_EDITOR))
        m_editorMode = CtlInstanceFromFrame<ICharAppearance>(editor)->IsFaceCameraWanted() ? 1 : 0;
}

}  // namespace Ui::CharCreate

void CharCreateAppearanceProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharCreate::CCharCreateAppearance::FrameProc(hdr, param, out);
}
