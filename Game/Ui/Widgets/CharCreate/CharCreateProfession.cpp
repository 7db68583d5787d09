/*
 * Runs the profession step of character creation: icons to pick from, and a panel with the current
 * profession's name, text and emblem. A mouse press travels from the icon to the selector and on
 * to the step, which stores the choice in the creation context, changes stages and refreshes the
 * description. The context is the shared state: selector, step and description read the current
 * profession from it, so it has to be set before they are refreshed. Icons are looked up by child
 * code, which is the profession's own number. The emblem materials belong to the description,
 * which makes them on creation and releases them in its destructor.
 */
#include "Game/Ui/Widgets/CharCreate/CharCreateProfession.h"

#include "Core/Common/Assert.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/ConstChar.h"
#include "Game/CharCreate/CcContext.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McShaders.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Ui::CharCreate {

namespace {

constexpr uint32_t PROF_CHILD_STYLE = 0xB0;
constexpr uint32_t PROF_FRAME_STYLE = 0x80;
constexpr uint32_t PROF_TEXT_STYLE = 0x30;
constexpr uint32_t PROF_MOUSE_BUTTONS = 17;
constexpr int32_t PROF_NAME_TEXT_STYLE = 9;
constexpr int32_t PROF_DESC_TEXT_STYLE = 5;
constexpr uint32_t PROF_FORMAT_CENTRED = 0x40;
constexpr uint32_t PROF_WHITE = 0xFFFFFFFF;
constexpr float PROF_TOP_INSET = 150;
constexpr float PROF_LEFT_SHARE = 0.3333f;
constexpr float PROF_DESC_WIDTH = 500;
constexpr float PROF_FADE_SNAP = 0.1f;
constexpr uint32_t PROF_EMPTY_CELL = 7;
// Indexed by profession: 1 gives cell 4 and 3 gives cell 6. Entries 0, 7 and 9 hold the same cell
// as PROF_EMPTY_CELL, which also serves numbers past the table's end.
constexpr uint32_t PROF_ICON_CELLS[] = {7, 4, 0, 6, 3, 5, 2, 7, 1, 7};

// The art: the two icon atlases, the description's panel and the emblem,
// all through the UI material cache.
constexpr uint32_t PROF_ART_ATLAS = CHAR_CREATE_PROFESSION_ART_ATLAS;
constexpr uint32_t PROF_ART_ATLAS_SELECTED = CHAR_CREATE_PROFESSION_ART_ATLAS_SELECTED;
constexpr uint32_t PROF_ART_PANEL = CHAR_CREATE_PROFESSION_ART_PANEL;
constexpr uint32_t PROF_ART_SHADER = 1;
constexpr Vec2 PROF_ATLAS_SIZE = CHAR_CREATE_PROFESSION_ATLAS_SIZE;
constexpr Vec2 PROF_PANEL_SIZE = CHAR_CREATE_PROFESSION_PANEL_SIZE;
constexpr Vec2 PROF_EMBLEM_SIZE = {128, 128};

constexpr uint32_t PROF_PLACE_DESC = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER;
constexpr uint32_t PROF_PLACE_SELECTOR = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER;
// Consuming Y makes a placed frame take its height off the area, so the next frame placed with the
// same area lands below it.
constexpr uint32_t PROF_PLACE_STACK = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t PROF_PLACE_DESC_TEXT =
    FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t PROF_PLACE_DESC_NAME = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT;

// Both ends are included. Callers test this before using a profession as a child code or as an
// offset into the description texts.
bool ProfIsOffered(uint32_t profession) {
    return profession >= CHAR_CREATE_PROFESSION_FIRST && profession <= CHAR_CREATE_PROFESSION_LAST;
}

// Returns null both for a profession that is not offered and for an icon whose frame could not be
// created, so callers have to test the result.
IProfSelectionFrame* ProfFrameOf(uint32_t selector, uint32_t profession) {
    const uint32_t frame = ProfIsOffered(profession) ? FrameGetChild(selector, profession) : 0;
    return frame ? CtlInstanceFromFrame<IProfSelectionFrame>(frame) : nullptr;
}

// The event's name is turned into a token and run as a script on the stage. A null stage is
// ignored, which lets callers pass on whatever the scene gave them.
void ProfPostEvent(Cinema::IScene* stage, const char* event) {
    if (stage)
        stage->RunScript(Token64FromStr(event), TOKEN64_INVALID);
}

}  // namespace

uint32_t CharCreateProfessionIconCell(uint32_t profession) {
    return profession < std::size(PROF_ICON_CELLS) ? PROF_ICON_CELLS[profession] : PROF_EMPTY_CELL;
}

// Fills the window as left, top, right, bottom in texture coordinates, the order in which the
// icon's paint handler hands them on. Both atlases share one size, so the same window fits either.
void CharCreateProfessionIconWindow(uint32_t profession, float window[4]) {
    const FrameRect uv = UiAtlasCellUv(CharCreateProfessionIconCell(profession), PROF_ATLAS_SIZE,
                                       {CHAR_CREATE_PROFESSION_ICON_SIZE, CHAR_CREATE_PROFESSION_ICON_SIZE});
    window[0] = uv.x0;
    window[1] = uv.y0;
    window[2] = uv.x1;
    window[3] = uv.y1;
}

// The amount of darkening travels in the green byte under full alpha. Disabled wins over hovered:
// a disabled icon gives 0.75 * 255 = 191, so 0xFF00BF00, hovered or not. An enabled icon gives
// 0xFF003300 at rest and 0xFF000000 under the mouse.
uint32_t CharCreateProfessionIconColor(bool enabled, bool hovered) {
    const float dark = !enabled ? 0.75f : hovered ? 0.0f : 0.2f;
    return 0xFF000000u | uint32_t(dark * 255) << 8;
}

// Text ids run in profession order starting from profession 1, hence the minus one. Zero means
// that there is no description, and Refresh tests for it.
uint32_t CharCreateProfessionDescriptionText(uint32_t profession) {
    return ProfIsOffered(profession) ? CHAR_CREATE_TEXT_PROFESSION_FIRST + profession - 1 : 0;
}

uint32_t CharCreateTextCreate(uint32_t parent, uint32_t childCode, const char16_t* codedText, int32_t textStyle,
                              uint32_t formatFlags, uint32_t color) {
    // The record is a local and is gone when this function returns. A null coded text is accepted
    // here: the description creates its two texts that way and fills them in Refresh.
    const CtlTextRecord record{codedText};
    const uint32_t text =
        FrameCreate(parent, PROF_TEXT_STYLE, childCode, CtlTextFrameProc, const_cast<CtlTextRecord*>(&record));
    // Without a frame there is no control to style, so the caller gets 0 and must test it before
    // using the id.
    if (!text)
        return 0;
    ICtlText* control = CtlInstanceFromFrame<ICtlText>(text);
    control->SetStyle(textStyle);
    control->SetTextFlags(formatFlags);
    control->SetTextColor(color);
    return text;
}

// Works from the centre and half extents, so the centre stays put at any scale. {0, 0, 64, 64} at
// 0.8 has centre 32 and half extent 25.6, giving {6.4, 6.4, 57.6, 57.6}.
FrameRect CharCreateRectScaleAboutCenter(const FrameRect& rect, float scale) {
    const float cx = (rect.x0 + rect.x1) / 2;
    const float cy = (rect.y0 + rect.y1) / 2;
    const float hw = (rect.x1 - rect.x0) * scale / 2;
    const float hh = (rect.y1 - rect.y0) * scale / 2;
    return {cx - hw, cy - hh, cx + hw, cy + hh};
}

// All emblems come from the same art and differ in hue alone. The array must have
// CHAR_CREATE_PROFESSION_UNSET slots, as the parameter is a plain pointer and carries no size.
// Whoever calls this owes a call to CharCreateReleaseProfessionEmblems.
void CharCreateMakeProfessionEmblems(CIGrMaterial* emblems[CHAR_CREATE_PROFESSION_UNSET]) {
    for (uint32_t profession = 0; profession < CHAR_CREATE_PROFESSION_UNSET; ++profession) {
        CharCreateColorAdjust adjust;
        adjust.hue = CharCreateGetProfessionHue(profession);
        emblems[profession] = CharCreateMakeAdjustedMaterial(CUiArtName(CHAR_CREATE_ART_PROFESSION_EMBLEM).Get(), adjust);
    }
}

void CharCreateReleaseProfessionEmblems(CIGrMaterial* emblems[CHAR_CREATE_PROFESSION_UNSET]) {
    for (uint32_t profession = 0; profession < CHAR_CREATE_PROFESSION_UNSET; ++profession)
        CharCreateReleaseMaterial(&emblems[profession]);
}

void CharCreateDrawProfessionEmblem(uint32_t frameId, CIGrMaterial* const emblems[CHAR_CREATE_PROFESSION_UNSET],
                                    uint32_t profession, const FrameRect& rect, uint32_t alpha, uint32_t layer) {
    // CHAR_CREATE_PROFESSION_UNSET is one past the last slot, so the range test has to come before
    // the array is read. A missing material draws nothing.
    if (profession >= CHAR_CREATE_PROFESSION_UNSET || !emblems[profession])
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(layer);
    params.SetMaterial(emblems[profession], PROF_EMBLEM_SIZE);
    params.SetModelRect(rect);
    // Alpha is capped at 255 because a larger value would lose its high bits in the shift: 300
    // would come out as 44. An alpha of 128 gives 0x80FFFFFF, white at half strength.
    params.SetColor(std::min(alpha, 255u) << 24 | 0xFFFFFF);
    FrameSetContent(frameId, params);
}

// --- The step ------------------------------------------------------------------

void CCharCreateProfession::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // The selector gets this step as its notify target, cast to the interface it reports through.
    // The description reports nothing back, so it is created without the notify style and without
    // a target.
    FrameCreate(self, PROF_CHILD_STYLE, CHAR_CREATE_PROFESSION_CHILD_SELECTOR, CharCreateProfessionSelectorProc,
                static_cast<IProfessionSelectorNotify*>(this));
    FrameCreate(self, PROF_CHILD_STYLE & ~FRAME_STYLE_NOTIFY, CHAR_CREATE_PROFESSION_CHILD_DESCRIPTION,
                CharCreateDescriptionProc, nullptr);
}

void CCharCreateProfession::OnMsg(TCtlMsg<FRAME_MSG_SHOW>, const FrameMsgHdr&, void* param, void*) {
    // A non-null param means show and a null one hide; both children follow the step.
    for (uint32_t code : {CHAR_CREATE_PROFESSION_CHILD_SELECTOR, CHAR_CREATE_PROFESSION_CHILD_DESCRIPTION}) {
        if (const uint32_t child = GetChildFrame(code))
            FrameShow(child, param != nullptr);
    }
}

void CCharCreateProfession::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    FrameRect area = {0, 0, msg->width, msg->height};
    // The description is placed while the area is still the whole step. The insets below apply to
    // the selector alone, so this order matters.
    if (const uint32_t desc = GetChildFrame(CHAR_CREATE_PROFESSION_CHILD_DESCRIPTION))
        FrameSetMargins(desc, PROF_PLACE_DESC, &area, nullptr);
    FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &area, PROF_TOP_INSET);
    // With the left third cut off, the selector is centred in the rest. At a width of 1200 the
    // area runs from about 400 to 1200, which puts the selector's centre near 800.
    FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &area, msg->width * PROF_LEFT_SHARE);
    if (const uint32_t selector = GetChildFrame(CHAR_CREATE_PROFESSION_CHILD_SELECTOR))
        FrameSetMargins(selector, PROF_PLACE_SELECTOR, &area, nullptr);
}

void CCharCreateProfession::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // Asks for all the room on offer, so the step fills its parent's space.
    msg->answer[0] = msg->maxWidth;
    msg->answer[1] = msg->maxHeight;
}

void CCharCreateProfession::RefreshLook() {
    ICharCreateSceneNotify* scene = GetNotifyTarget();
    Cinema::IScene* stage = scene ? scene->GetStage(FrameGetChildCode(ThisFrame())) : nullptr;
    // Without a scene, or without a stage for this step's child code, there is nothing to update.
    if (!stage)
        return;
    ICharCreateContext* context = CcContextGet();
    const uint32_t race = context->GetRace();
    const uint32_t sex = context->GetSex();
    // The token is built from race and sex, so both are checked against their counts first.
    if (race < CHAR_RACES && sex < CHAR_SEXES)
        stage->SetVariableToken(CharCreateStageVarSelected(), CharCreateGetStageToken(race, sex, true, false));
}

void CCharCreateProfession::OnProfessionPicked(uint32_t profession, bool doubleClick) {
    ICharCreateContext* context = CcContextGet();
    ICharCreateSceneNotify* scene = GetNotifyTarget();
    const uint32_t childCode = FrameGetChildCode(ThisFrame());
    // Picking the current profession again skips the whole change, so the stage does not restart.
    // A double click still gets through to the advance at the end.
    if (ProfIsOffered(profession) && profession != context->GetProfession()) {
        Cinema::IScene* oldStage = scene ? scene->GetStage(childCode) : nullptr;
        // The old stage is told to end before the context changes, because the stage is asked for
        // again afterwards and the answer may then be another one.
        ProfPostEvent(oldStage, "End");
        context->SetProfession(profession);
        if (scene) {
            scene->OnAppearanceChanged(CHAR_APPEARANCES);
            scene->RefreshPetPreview();
        }
        Cinema::IScene* newStage = scene ? scene->GetStage(childCode) : nullptr;
        if (newStage) {
            // The new stage takes over at the old one's time, or at 0 if there was none. Its look
            // is set before the Begin and Next events run, so those scripts already find the
            // selected variable in place.
            newStage->Play(oldStage ? oldStage->GetTime() : 0);
            RefreshLook();
            ProfPostEvent(newStage, "Begin");
            ProfPostEvent(newStage, "Next");
        }
        if (const uint32_t desc = GetChildFrame(CHAR_CREATE_PROFESSION_CHILD_DESCRIPTION))
            CtlInstanceFromFrame<IDescription>(desc)->Refresh();
    }
    // This comes last so that the scene advances with the new profession already stored.
    if (doubleClick && scene)
        scene->Advance(childCode);
}

// --- The selector ------------------------------------------------------------------

void CProfessionSelector::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // The profession doubles as the icon's child code, which ProfFrameOf, the layout and the click
    // handler all rely on. An icon that cannot be created is left out and the others are still
    // made.
    for (uint32_t profession = CHAR_CREATE_PROFESSION_FIRST; profession <= CHAR_CREATE_PROFESSION_LAST;
         ++profession) {
        const uint32_t frame = FrameCreate(self, PROF_FRAME_STYLE, profession, CharCreateProfSelectionFrameProc,
                                           static_cast<IProfSelectionFrameNotify*>(this));
        if (!frame)
            continue;
        // A profession that cannot be selected keeps its icon but disabled, so it is painted
        // darker and its tooltip shows the unavailable note instead of the name.
        FrameEnable(frame, CcIsProfessionSelectable(profession));
        CtlInstanceFromFrame<IProfSelectionFrame>(frame)->SetProfession(profession);
        FrameEnableMouse(frame, PROF_MOUSE_BUTTONS);
        FrameSetLayer(frame, int32_t(profession));
    }
}

void CProfessionSelector::OnMsg(TCtlMsg<FRAME_MSG_SHOW>, const FrameMsgHdr&, void* param, void*) {
    if (!param)
        return;
    if (IProfessionSelectorNotify* step = GetNotifyTarget())
        step->RefreshLook();
    // Marks the stored profession's icon when the selector is shown. No other icon is cleared
    // here; that happens in the click handler, when the choice changes.
    if (IProfSelectionFrame* current = ProfFrameOf(ThisFrame(), CcContextGet()->GetProfession()))
        current->SetSelected(true);
}

void CProfessionSelector::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    // The widest icon is measured before anything is placed, because it sets the step from one
    // column to the next.
    float widest = 0;
    for (uint32_t profession : CHAR_CREATE_PROFESSION_LAYOUT) {
        if (const uint32_t frame = ProfIsOffered(profession) ? GetChildFrame(profession) : 0)
            widest = std::max(widest, FrameGetNativeSize(frame).x);
    }
    const FrameRect whole = {0, 0, msg->width, msg->height};
    FrameRect area = whole;
    for (size_t k = 0; k < std::size(CHAR_CREATE_PROFESSION_LAYOUT); ++k) {
        const uint32_t profession = CHAR_CREATE_PROFESSION_LAYOUT[k];
        if (const uint32_t frame = ProfIsOffered(profession) ? FrameGetChild(self, profession) : 0)
            FrameSetMargins(frame, PROF_PLACE_STACK, &area, nullptr);
        // Two layout entries make a column. After the second, the area moves right by the widest
        // icon plus the gap and gets its full height back, which the stacked icons had used up. An
        // entry that is not offered still counts towards the pair but takes no height, so the
        // other icon of its column moves up into its place.
        if (k % 2 == 1) {
            area.x0 += widest + CHAR_CREATE_PROFESSION_COLUMN_GAP;
            area.y0 = whole.y0;
            area.y1 = whole.y1;
        }
    }
}

void CProfessionSelector::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = CHAR_CREATE_SELECTOR_WIDTH;
    msg->answer[1] = CHAR_CREATE_SELECTOR_HEIGHT;
}

void CProfessionSelector::OnProfSelectionClick(uint32_t profession, bool doubleClick) {
    IProfessionSelectorNotify* step = GetNotifyTarget();
    const uint32_t current = CcContextGet()->GetProfession();
    if (profession != current) {
        // The clicked icon has already marked itself, so only the former one is cleared. The
        // former profession was read above, before OnProfessionPicked overwrites it in the
        // context.
        if (IProfSelectionFrame* frame = ProfFrameOf(ThisFrame(), current))
            frame->SetSelected(false);
        if (step)
            step->OnProfessionPicked(profession, doubleClick);
    } else if (doubleClick && step) {
        // Reached for the current profession. A single click on it does nothing, while a double
        // click is passed on so that the step can advance.
        step->OnProfessionPicked(profession, doubleClick);
    }
}

// --- A profession's icon -------------------------------------------------------------

void CProfSelectionFrame::SetProfession(uint32_t profession) {
    m_profession = profession;
}

void CProfSelectionFrame::SetSelected(bool selected) {
    // Only the target changes here; the value follows in the advance handler. The atlas therefore
    // switches at once while the icon's size eases towards its new scale.
    m_highlight.smoothTime = 0.025f;
    m_selected = selected;
    m_highlight.target = selected ? 1.0f : 0.0f;
}

void CProfSelectionFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    // The icon marks itself before it reports the click, as the selector clears the former icon
    // but never marks the new one. The lowest bit of the mouse flag is passed on as the double
    // click, and a null message counts as a single one.
    SetSelected(true);
    if (IProfSelectionFrameNotify* selector = GetNotifyTarget())
        selector->OnProfSelectionClick(FrameGetChildCode(ThisFrame()), mouse && (mouse->flag & 1));
    AuPlayUiSound(CHAR_CREATE_SOUND_SELECT);
}

void CProfSelectionFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    const uint32_t self = ThisFrame();
    m_hovered = param != nullptr;
    // Invalidated before the early return, so that the icon is also repainted in its resting shade
    // when the mouse leaves.
    FrameInvalidate(self);
    if (!m_hovered)
        return;
    // The profession's name is a coded text, as the unavailable note is.
    CtlTextRecord tip{FrameIsEnabled(self) ? CharProfessionGetName(m_profession)
                                           : TextGetCoded(CHAR_CREATE_TEXT_PROFESSION_UNAVAILABLE)};
    CtlDialogCreateToolTip(self, 0, {0, CtlTextFrameProc, &tip});
}

void CProfSelectionFrame::OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void*, void*) {
    // The icon's shade depends on whether it is enabled, so a change needs a repaint.
    FrameInvalidate(ThisFrame());
}

void CProfSelectionFrame::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    MathSmoothDamp(&m_highlight, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    FrameInvalidate(ThisFrame());
}

void CProfSelectionFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = CHAR_CREATE_PROFESSION_ICON_SIZE;
    msg->answer[1] = CHAR_CREATE_PROFESSION_ICON_SIZE;
}

void CProfSelectionFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const uint32_t self = ThisFrame();
    const FrameRect cell = {paint->x0, paint->y0, paint->x0 + CHAR_CREATE_PROFESSION_ICON_SIZE,
                            paint->y0 + CHAR_CREATE_PROFESSION_ICON_SIZE};
    float window[4];
    CharCreateProfessionIconWindow(m_profession, window);
    FrameContentParams params;
    params.Init();
    // The window picks this profession's cell out of the atlas; without it the quad would not be
    // limited to one icon.
    params.SetTextureRectAll({window[0], window[1], window[2], window[3]});
    params.SetColor(CharCreateProfessionIconColor(FrameIsEnabled(self), m_hovered));
    // The scale runs from 0.8 unselected to 1 selected, about the cell's centre. Halfway through
    // the easing, a highlight of 0.5 gives 0.9. The frame's own size stays the same, so the layout
    // does not move.
    UiArtDrawQuad(self, m_selected ? PROF_ART_ATLAS_SELECTED : PROF_ART_ATLAS, Ui::MATERIAL_SHADER_DARKEN, PROF_ATLAS_SIZE,
                  params, CharCreateRectScaleAboutCenter(cell, 0.8f + 0.2f * m_highlight.value), 1);
}

// --- The description ---------------------------------------------------------------

CDescription::~CDescription() {
    CharCreateReleaseProfessionEmblems(m_emblems);
}

void CDescription::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    CharCreateMakeProfessionEmblems(m_emblems);
    CharCreateTextCreate(self, CHAR_CREATE_DESCRIPTION_CHILD_NAME, nullptr, PROF_NAME_TEXT_STYLE, PROF_FORMAT_CENTRED,
                         PROF_WHITE);
    if (const uint32_t text = CharCreateTextCreate(self, CHAR_CREATE_DESCRIPTION_CHILD_TEXT, nullptr,
                                                   PROF_DESC_TEXT_STYLE, 0, PROF_WHITE))
        FrameSetLayer(text, 1);
    // Called last, because it looks up the two texts just created, which are still empty.
    Refresh();
}

void CDescription::Refresh() {
    const uint32_t profession = CcContextGet()->GetProfession();
    const uint32_t textId = CharCreateProfessionDescriptionText(profession);
    ASSERTMSG(textId, "s_professionDescriptions[profession] != TEXTSTRS");
    // For a profession without a description the former name and text stay as they are.
    if (!textId)
        return;
    if (const uint32_t text = GetChildFrame(CHAR_CREATE_DESCRIPTION_CHILD_TEXT))
        CtlTextSetCodedText(text, TextGetCoded(textId));
    if (const uint32_t name = GetChildFrame(CHAR_CREATE_DESCRIPTION_CHILD_NAME))
        CtlTextSetCodedText(name, CharProfessionGetName(profession));
    // The emblem is chosen from the context at paint time, so the repaint is what brings it in
    // line with the new name.
    FrameInvalidate(ThisFrame());
}

void CDescription::OnMsg(TCtlMsg<FRAME_MSG_SHOW>, const FrameMsgHdr&, void* param, void*) {
    // Showing the description restarts the opening from the middle; hiding it leaves the state
    // alone.
    if (param)
        m_fade = {0.1f, 0, 1, 0};
}

void CDescription::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    // Eases while the value is more than 0.1 from its target, then jumps to the end: with a target
    // of 1, a value of 0.85 is eased further and 0.92 becomes 1. From then on the panel stays
    // fully open.
    if (std::fabs(m_fade.target - m_fade.value) > PROF_FADE_SNAP) {
        MathSmoothDamp(&m_fade, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    } else {
        m_fade.value = 1;
        m_fade.target = 1;
    }
    FrameInvalidate(ThisFrame());
}

void CDescription::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    FrameRect area = {0, 0, msg->width, msg->height};
    // The text goes first: it sits at the bottom and consumes its height, so the name placed after
    // it ends up directly above. In the other order the name would be at the bottom.
    if (const uint32_t text = GetChildFrame(CHAR_CREATE_DESCRIPTION_CHILD_TEXT))
        FrameSetMargins(text, PROF_PLACE_DESC_TEXT, &area, nullptr);
    if (const uint32_t name = GetChildFrame(CHAR_CREATE_DESCRIPTION_CHILD_NAME))
        FrameSetMargins(name, PROF_PLACE_DESC_NAME, &area, nullptr);
}

void CDescription::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t name = GetChildFrame(CHAR_CREATE_DESCRIPTION_CHILD_NAME);
    const uint32_t text = GetChildFrame(CHAR_CREATE_DESCRIPTION_CHILD_TEXT);
    const Vec2 nameSize = name ? FrameGetNativeSize(name) : Vec2{0, 0};
    // The text's height is measured at the fixed width, since it depends on where the lines wrap.
    // A name of 200 by 30 over a text 80 high gives 500 by 110; a name 540 wide would widen the
    // panel to 540. A missing child counts as zero.
    const Vec2 textSize = text ? FrameGetNativeSizeFit(text, {PROF_DESC_WIDTH, SIZE_LIMIT}) : Vec2{0, 0};
    msg->answer[0] = std::max(PROF_DESC_WIDTH, nameSize.x);
    msg->answer[1] = nameSize.y + textSize.y;
}

void CDescription::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const uint32_t self = ThisFrame();
    // The panel opens sideways from its middle. At a width of 500, a fade of 0.5 cuts 125 from
    // either side and leaves 250, while a fade of 0 leaves nothing.
    const float inset = (1 - m_fade.value) * (paint->x1 - paint->x0) / 2;
    FrameContentParams params;
    params.Init();
    params.SetInsets(inset, 0, inset, 0);
    UiArtDrawQuad(self, PROF_ART_PANEL, PROF_ART_SHADER, PROF_PANEL_SIZE, params,
                  {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
    const uint32_t name = GetChildFrame(CHAR_CREATE_DESCRIPTION_CHILD_NAME);
    // The emblem is a square as high as the name, standing directly to its left: a name at {100,
    // 10, 300, 40} puts it at {70, 10, 100, 40}. Without a name the side is 0 and the emblem has
    // no area.
    const FrameRect nameRect = name ? FrameGetRect(name) : FrameRect{paint->x0, paint->y0, paint->x0, paint->y0};
    const float side = nameRect.y1 - nameRect.y0;
    // The fade is clamped before the conversion, because turning a negative float into an unsigned
    // integer is undefined. The emblem goes on layer 1, with the panel on layer 0.
    CharCreateDrawProfessionEmblem(self, m_emblems, CcContextGet()->GetProfession(),
                                   {nameRect.x0 - side, nameRect.y0, nameRect.x0, nameRect.y1},
                                   uint32_t(std::clamp(m_fade.value, 0.0f, 1.0f) * 255), 1);
}

}  // namespace Ui::CharCreate

// The four functions from here on are the plain entry points handed to FrameCreate. They keep no
// state and pass the message on to the FrameProc of the class behind the frame.
void CharCreateProfessionProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharCreate::CCharCreateProfession::FrameProc(hdr, param, out);
}

void CharCreateProfessionSelectorProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharCreate::CProfessionSelector::FrameProc(hdr, param, out);
}

void CharCreateProfSelectionFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharCreate::CProfSelectionFrame::FrameProc(hdr, param, out);
}

void CharCreateDescriptionProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharCreate::CDescription::FrameProc(hdr, param, out);
}
