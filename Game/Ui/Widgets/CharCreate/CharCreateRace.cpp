/*
 * Lets the player pick a race by clicking spots laid over the cut-scene stage, and shows the
 * chosen race's name, text and emblems in a description panel. The step and the panel share no
 * race field of their own: both read the race from the creation context, so a click must store it
 * there before the panel refreshes. Spots are placed again on each advance, through the stage's
 * projection when that succeeds and in evenly spaced columns otherwise. Hover and selection reach
 * the stage as look tokens in two variables, while the scene is told of a changed appearance
 * through the notify target.
 */
#include "Game/Ui/Widgets/CharCreate/CharCreateRace.h"

#include "Core/Common/Assert.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Text/Text.h"
#include "Game/CharCreate/CcContext.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by race, as x0, y0, x1, y1 in stage units; CharCreatePlaceSpot scales them to the frame
// before use, so negative coordinates are fine here.
constexpr FrameRect CHAR_CREATE_RACE_SPOTS[CHAR_RACES] = {
    {26, -180.101f, 211, 210.975f}, {-70, 0, 165, 411}, {13, 0, 126, 392}, {-5, -25, 169, 478}, {-5, -57, 118, 334},
};
// Each race has its own layer, so the stacking of overlapping spots doesn't depend on creation
// order.
constexpr uint32_t CHAR_CREATE_RACE_SPOT_LAYERS[CHAR_RACES] = {4, 0, 1, 2, 3};
constexpr uint32_t CHAR_CREATE_RACE_TEXT_NAME_FIRST = 52680;
constexpr uint32_t CHAR_CREATE_RACE_TEXT_DESC_FIRST = 52685;
constexpr uint32_t CHAR_CREATE_RACE_DESC_STYLE = 0xB0;
constexpr uint32_t CHAR_CREATE_RACE_TEXT_STYLE_FRAME = 0x30;
constexpr uint32_t CHAR_CREATE_RACE_NAME_FORMAT = 0x40;
constexpr uint32_t CHAR_CREATE_RACE_DESC_PLACE = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER;
constexpr uint32_t CHAR_CREATE_RACE_TEXT_PLACE = 289;
constexpr uint32_t CHAR_CREATE_RACE_NAME_PLACE = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT;
// The distance from the target at which the fade counts as finished.
constexpr float CHAR_CREATE_RACE_FADE_SNAP = 0.1f;
// This is the smoothing time given to the restarted fade, not its starting value, which is 0.
constexpr float CHAR_CREATE_RACE_FADE_RESTART = 0.1f;
// How far the large emblem reaches past the text block.
constexpr float CHAR_CREATE_RACE_EMBLEM_GROWTH = 48;
// The order matters: paint uses index 0 for the small emblem beside the name and index 1 for the
// large one behind the block.
constexpr uint32_t CHAR_CREATE_RACE_EMBLEM_FILES[CHAR_CREATE_EMBLEM_TEXTURES] = {
    CHAR_CREATE_ART_RACE_EMBLEM,
    CHAR_CREATE_ART_RACE_EMBLEM_LARGE,
};
constexpr Vec2 CHAR_CREATE_RACE_EMBLEM_ART = {128, 128};

void CharCreateRaceDrawEmblem(uint32_t frameId, CIGrMaterial* material, const FrameRect& rect, uint32_t layer,
                              float fade) {
    if (!material)
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(layer);
    params.SetMaterial(material, CHAR_CREATE_RACE_EMBLEM_ART);
    params.SetModelRect(rect);
    params.SetColor(UiColorWhiteFaded(fade));
    FrameSetContent(frameId, params);
}

// A zero frame or text id leaves the control's present text alone, so a race out of range doesn't
// blank the panel.
void CharCreateRaceSetText(uint32_t text, uint32_t textId) {
    if (text && textId)
        CtlTextSetCodedText(text, TextGetCoded(textId));
}

}  // namespace

FrameRect CharCreateRaceSpotRect(uint32_t race) {
    return race < CHAR_RACES ? CHAR_CREATE_RACE_SPOTS[race] : FrameRect{0, 0, 0, 0};
}

uint32_t CharCreateRaceSpotLayer(uint32_t race) {
    return race < CHAR_RACES ? CHAR_CREATE_RACE_SPOT_LAYERS[race] : 0;
}

// Names run from 52680 and descriptions from 52685, so race 4 has name 52684 and the next id is
// already race 0's description. Another race would need new id ranges.
uint32_t CharCreateRaceNameText(uint32_t race) {
    return race < CHAR_RACES ? CHAR_CREATE_RACE_TEXT_NAME_FIRST + race : 0;
}

uint32_t CharCreateRaceDescText(uint32_t race) {
    return race < CHAR_RACES ? CHAR_CREATE_RACE_TEXT_DESC_FIRST + race : 0;
}

// Returns false and leaves out untouched when the placed rectangle is inverted; staged is written
// either way, and may be null if the caller doesn't need it.
bool CharCreatePlaceSpot(FrameRect* out, const FrameRect& stageRect, Vec2 frameSize, Cinema::IScene* stage,
                         Token64 look, uint32_t column, uint32_t columns, bool* staged) {
    // Both axes scale by the frame's width, which keeps a spot's proportions when the frame's
    // height changes.
    const float scale = frameSize.x / CHAR_CREATE_STAGE_UNITS;
    const FrameRect scaled = {stageRect.x0 * scale, stageRect.y0 * scale, stageRect.x1 * scale, stageRect.y1 * scale};
    FrameRect placed;
    const bool onStage = CharCreateProjectStageRect(&placed, scaled, stage, look);
    // Without a projection the spot is centred in its column at half height: for a width of 1000
    // and 5 columns, column 0 centres on 100 and column 2 on 500. The max guards against dividing
    // by zero columns.
    if (!onStage)
        placed = CharCreateCentreRectOn(scaled, frameSize.x * (float(column) + 0.5f) / float(std::max(columns, 1u)),
                                        frameSize.y * 0.5f);
    if (staged)
        *staged = onStage;
    if (placed.x1 < placed.x0 || placed.y1 < placed.y0)
        return false;
    *out = placed;
    return true;
}

namespace Ui::CharCreate {

// ---- The step ----

void CCharCreateRace::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    for (uint32_t race = 0; race < CHAR_RACES; ++race) {
        // The race doubles as the spot's child code, which is how PlaceSpots finds it again. A
        // race that can't be selected still gets its spot, but isn't shown or given the mouse
        // here.
        const uint32_t spot = CharCreateSelectionFrameCreate(self, race, this);
        if (!spot || !CcIsRaceSelectable(race))
            continue;
        FrameShow(spot, true);
        FrameEnableMouse(spot, CHAR_CREATE_SPOT_MOUSE_FLAGS);
        FrameSetLayer(spot, int32_t(CharCreateRaceSpotLayer(race)));
    }
    FrameCreate(self, CHAR_CREATE_RACE_DESC_STYLE, CHAR_CREATE_RACE_CHILD_DESC, CharCreateRaceDescProc,
                static_cast<ICharCreateRace*>(this));
    FrameEnableMouse(self, CHAR_CREATE_STEP_MOUSE_FLAGS);
    // Placement hangs on this message; without it the spots would not be moved onto the stage.
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
}

// Looked up on each call instead of being kept, and callers must cope with null.
Cinema::IScene* CCharCreateRace::Stage() const {
    return CharCreateStepStage(GetNotifyTarget(), ThisFrame());
}

void CCharCreateRace::OnMsg(TCtlMsg<FRAME_MSG_SHOW>, const FrameMsgHdr&, void* param, void*) {
    if (!param)
        return;
    const uint32_t race = CcContextGet()->GetRace();
    Cinema::IScene* stage = Stage();
    // Brings the stage's selected look in line with the context, which may already hold a race
    // when the step appears.
    if (race != CHAR_CREATE_RACE_UNSET && stage)
        stage->SetVariableToken(CharCreateStageVarSelected(), CharCreateRaceDefaultLook(race));
    if (const uint32_t desc = GetChildFrame(CHAR_CREATE_RACE_CHILD_DESC))
        FrameShow(desc, true);
}

void CCharCreateRace::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    // The context must hold a valid race by the time the step is sized; unlike showing, sizing
    // doesn't accept the unset value.
    ASSERTMSG(CcContextGet()->GetRace() < CHAR_RACES, "race < CHAR_RACES");
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t desc = GetChildFrame(CHAR_CREATE_RACE_CHILD_DESC);
    if (!desc)
        return;
    FrameRect margins = {0, 0, sized->width, sized->height};
    FrameMarginsParams place = {};
    FrameSetMargins(desc, CHAR_CREATE_RACE_DESC_PLACE, &margins, &place);
}

void CCharCreateRace::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    CharCreateStepNativeSize(param);
}

void CCharCreateRace::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
    PlaceSpots();
}

void CCharCreateRace::PlaceSpots() {
    const Vec2 size = FrameGetSize(ThisFrame());
    Cinema::IScene* stage = Stage();
    for (uint32_t race = 0; race < CHAR_RACES; ++race) {
        const uint32_t spot = GetChildFrame(race);
        FrameRect placed;
        bool staged = false;
        // A spot that can't be placed keeps its last rectangle. The race also serves as its column
        // in the fallback layout.
        if (spot && CharCreatePlaceSpot(&placed, CharCreateRaceSpotRect(race), size, stage,
                                        CharCreateRaceDefaultLook(race), race, CHAR_RACES, &staged))
            FrameSetRect(spot, placed);
        const FrameRect rect = spot ? FrameGetRect(spot) : FrameRect{};
        const bool named = !staged && spot && FrameIsShown(spot);
        CharCreatePlaceStandInName(ThisFrame(), race, CharCreateRaceNameText(race), named ? &rect : nullptr);
    }
}

void CCharCreateRace::OnSelectionHover(uint32_t race, bool entered) {
    if (Cinema::IScene* stage = Stage())
        stage->SetVariableToken(CharCreateStageVarHovered(),
                                entered ? CharCreateRaceDefaultHoverLook(race) : CharCreateStageClearToken());
}

// Clicking the race already chosen runs the whole sequence again, and a race that can't be
// selected ignores double clicks too.
void CCharCreateRace::OnSelectionClick(uint32_t race, bool doubleClick) {
    if (!CcIsRaceSelectable(race))
        return;
    if (Cinema::IScene* stage = Stage())
        stage->SetVariableToken(CharCreateStageVarSelected(), CharCreateRaceDefaultLook(race));
    // Must come before the description's Refresh below, which takes the race from the context.
    CcContextGet()->SetRace(race);
    ICharCreateSceneNotify* scene = GetNotifyTarget();
    if (scene) {
        scene->OnAppearanceChanged(CHAR_APPEARANCE_RACE);
        scene->RefreshPetPreview();
    }
    if (const uint32_t desc = GetChildFrame(CHAR_CREATE_RACE_CHILD_DESC))
        CtlInstanceFromFrame<IRaceDesc>(desc)->Refresh();
    FrameInvalidate(ThisFrame());
    // Completing the step comes last, once the race is stored and the scene and panel have been
    // told.
    if (doubleClick && scene)
        scene->Advance(FrameGetChildCode(ThisFrame()));
}

// ---- The description ----

CRaceDesc::~CRaceDesc() {
    // The panel owns one material per texture and race, made in OnCreate, and gives them all back
    // here.
    for (auto& texture : m_emblems) {
        for (CIGrMaterial*& emblem : texture)
            CharCreateReleaseMaterial(&emblem);
    }
}

void CRaceDesc::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    const uint32_t name =
        CharCreateTextCreate(self, CHAR_CREATE_RACE_TEXT_STYLE_FRAME, CHAR_CREATE_RACE_DESC_CHILD_NAME,
                             CHAR_CREATE_RACE_NAME_TEXT_STYLE);
    if (name)
        CtlInstanceFromFrame<ICtlText>(name)->SetTextFlags(CHAR_CREATE_RACE_NAME_FORMAT);
    CharCreateTextCreate(self, CHAR_CREATE_RACE_TEXT_STYLE_FRAME, CHAR_CREATE_RACE_DESC_CHILD_TEXT,
                         CHAR_CREATE_RACE_TEXT_STYLE);
    // The temporary art name lives until the end of this statement, so its string is valid for the
    // duration of the call.
    for (uint32_t texture = 0; texture < CHAR_CREATE_EMBLEM_TEXTURES; ++texture)
        CharCreateMakeRaceEmblems(CUiArtName(CHAR_CREATE_RACE_EMBLEM_FILES[texture]).Get(), m_emblems[texture]);
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    // Needs both text children to exist, as Refresh finds them by child code.
    Refresh();
}

void CRaceDesc::Refresh() {
    const uint32_t race = CcContextGet()->GetRace();
    CharCreateRaceSetText(GetChildFrame(CHAR_CREATE_RACE_DESC_CHILD_NAME), CharCreateRaceNameText(race));
    CharCreateRaceSetText(GetChildFrame(CHAR_CREATE_RACE_DESC_CHILD_TEXT), CharCreateRaceDescText(race));
    FrameInvalidate(ThisFrame());
}

// Each showing starts the emblems again from invisible; hiding leaves the fade as it is.
void CRaceDesc::OnMsg(TCtlMsg<FRAME_MSG_SHOW>, const FrameMsgHdr&, void* param, void*) {
    if (param)
        m_fade = {CHAR_CREATE_RACE_FADE_RESTART, 0, 1, 0};
}

void CRaceDesc::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    // A finished fade returns early, so an idle panel isn't repainted on every advance.
    if (std::fabs(m_fade.target - m_fade.value) <= CHAR_CREATE_RACE_FADE_SNAP)
        return;
    MathSmoothDamp(&m_fade, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    // Jumps to exactly 1 once close: at 0.93 the remaining 0.07 is under the limit, and without
    // this the check above would stop the fade there, leaving the emblems slightly transparent.
    if (std::fabs(m_fade.target - m_fade.value) < CHAR_CREATE_RACE_FADE_SNAP)
        m_fade = {m_fade.smoothTime, 1, 1, 0};
    FrameInvalidate(ThisFrame());
}

void CRaceDesc::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const uint32_t race = CcContextGet()->GetRace();
    if (race >= CHAR_RACES)
        return;
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const float growth = CHAR_CREATE_RACE_EMBLEM_GROWTH;
    // The large emblem reaches 48 past the panel on all four sides and goes on layer 0, with the
    // small one on layer 1. Only the emblems take the fade.
    CharCreateRaceDrawEmblem(ThisFrame(), m_emblems[1][race],
                             {paint->x0 - growth, paint->y0 - growth, paint->x1 + growth, paint->y1 + growth}, 0,
                             m_fade.value);
    const uint32_t name = GetChildFrame(CHAR_CREATE_RACE_DESC_CHILD_NAME);
    if (!name)
        return;
    const FrameRect nameRect = FrameGetRect(name);
    // The small emblem is a square two text lines high whose right edge touches the name's left: a
    // line height of 20 makes it 40 wide, from x0 - 40 to x0.
    const float side = 2 * FrameGetTextLineHeight(CHAR_CREATE_RACE_NAME_TEXT_STYLE);
    CharCreateRaceDrawEmblem(ThisFrame(), m_emblems[0][race],
                             {nameRect.x0 - side, nameRect.y0, nameRect.x0, nameRect.y0 + side}, 1, m_fade.value);
}

void CRaceDesc::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    ASSERTMSG(CcContextGet()->GetRace() < CHAR_RACES, "race < CHAR_RACES");
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect margins = {0, 0, sized->width, sized->height};
    FrameMarginsParams place = {};
    if (const uint32_t text = GetChildFrame(CHAR_CREATE_RACE_DESC_CHILD_TEXT))
        FrameSetMargins(text, CHAR_CREATE_RACE_TEXT_PLACE, &margins, &place);
    // Cleared so that the name's placement starts from empty parameters, whatever the call for the
    // text left in them.
    place = {};
    if (const uint32_t name = GetChildFrame(CHAR_CREATE_RACE_DESC_CHILD_NAME))
        FrameSetMargins(name, CHAR_CREATE_RACE_NAME_PLACE, &margins, &place);
}

void CRaceDesc::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t name = GetChildFrame(CHAR_CREATE_RACE_DESC_CHILD_NAME);
    const uint32_t text = GetChildFrame(CHAR_CREATE_RACE_DESC_CHILD_TEXT);
    const Vec2 nameSize = name ? FrameGetNativeSize(name) : Vec2{0, 0};
    // The text is measured against the fixed description width, so its height follows from
    // wrapping at that width. Missing children count as zero size.
    const Vec2 textSize = text ? FrameGetNativeSizeFit(text, {CHAR_CREATE_DESC_WIDTH, 0}) : Vec2{0, 0};
    // A name wider than the description widens the panel, while heights add up: a name of 30 over
    // a text of 120 asks for 150.
    msg->answer[0] = std::max(CHAR_CREATE_DESC_WIDTH, nameSize.x);
    msg->answer[1] = nameSize.y + textSize.y;
}

}  // namespace Ui::CharCreate

void CharCreateRaceProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharCreate::CCharCreateRace::FrameProc(hdr, param, out);
}

void CharCreateRaceDescProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharCreate::CRaceDesc::FrameProc(hdr, param, out);
}

// The notify target travels as the create parameter; the step later reports picks and completion
// to it.
uint32_t CharCreateRaceCreate(uint32_t parent, uint32_t childCode, Ui::ICharCreateSceneNotify* notify) {
    return FrameCreate(parent, CHAR_CREATE_STEP_STYLE, childCode, CharCreateRaceProc, notify);
}
