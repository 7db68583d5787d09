/*
 * Runs the sex step around the creation context, which holds the race and sex that every handler
 * reads afresh. A click stores the sex, tells the scene, writes the selected look to the stage and
 * refreshes the label; hovering touches the stage alone. Each advance moves the spots onto their
 * figures and carries the emblem's fade. The label's text is set in RefreshLabel but its place in
 * the sized handler, and the emblem is drawn in the paint handler from the same anchor, so a new
 * choice has to invalidate both layout and picture.
 */
#include "Game/Ui/Widgets/CharCreate/CharCreateSex.h"

#include "Core/Common/Assert.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/CharCreate/CcContext.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateRace.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"

#include <cmath>

namespace {

// Rows by race (0, 1, 2 human and the fallback, 3, 4), columns male, female.
constexpr FrameRect CHAR_CREATE_SEX_SPOT_RECTS[CHAR_RACES][CHAR_CREATE_SEX_SPOTS] = {
    {{25.7286f, -25, 149, 385}, {-25.7286f, -66, 97.7688f, 365}},
    {{-98, 0, 70, 507}, {56, 0, 254, 280}},
    {{-28, 0, 126, 507}, {0, 0, 126, 573}},
    {{-15, -25, 149, 385}, {25, -66, 169, 365}},
    {{-15, -25, 149, 385}, {25, -66, 169, 365}},
};
// Where the name stands under each figure, in stage units.
constexpr Vec2 CHAR_CREATE_SEX_ANCHORS[CHAR_RACES][CHAR_CREATE_SEX_SPOTS] = {
    {{300, 120}, {724, 120}}, {{300, 100}, {724, 100}}, {{300, 100}, {724, 100}},
    {{300, 90}, {724, 90}},   {{300, 120}, {724, 120}},
};
// The sex is added to this id: 52690 for sex 0, 52691 for sex 1.
constexpr uint32_t CHAR_CREATE_SEX_TEXT_NAME_FIRST = 52690;
constexpr uint32_t CHAR_CREATE_SEX_LABEL_FORMAT = 0x40;
constexpr uint32_t CHAR_CREATE_SEX_LABEL_PLACE = FRAME_MARGINS_PLACE_CENTER;
// The fade stops being advanced once it is this close to its target, so it may come to rest a
// little short of it.
constexpr float CHAR_CREATE_SEX_FADE_SNAP = 0.1f;
// The box the label is centred in and the emblem beside it, in stage units.
constexpr Vec2 CHAR_CREATE_SEX_LABEL_BOX = {300, 60};
constexpr float CHAR_CREATE_SEX_EMBLEM_SIDE = 64;
constexpr Vec2 CHAR_CREATE_SEX_EMBLEM_ART = {128, 128};

// Keeps the table lookups in range: a race of CHAR_RACES or more, such as the unset one, reads the
// human row.
uint32_t CharCreateSexRow(uint32_t race) {
    return race < CHAR_RACES ? race : uint32_t(CHAR_RACE_HUMAN);
}

// Being below CHAR_SEXES is not enough, because CHAR_SEX_NONE is a value of its own that has no
// figure and no name.
bool CharCreateSexIsValid(uint32_t sex) {
    return sex < CHAR_SEXES && sex != CHAR_SEX_NONE;
}

}  // namespace

// The sex is checked before it indexes the row, while the race is folded into the table: race
// CHAR_RACES with sex 1 gives the human female's {0, 0, 126, 573}.
FrameRect CharCreateSexSpotRect(uint32_t race, uint32_t sex) {
    return sex < CHAR_CREATE_SEX_SPOTS ? CHAR_CREATE_SEX_SPOT_RECTS[CharCreateSexRow(race)][sex] : FrameRect{0, 0, 0, 0};
}

Vec2 CharCreateSexLabelAnchor(uint32_t race, uint32_t sex) {
    return sex < CHAR_CREATE_SEX_SPOTS ? CHAR_CREATE_SEX_ANCHORS[CharCreateSexRow(race)][sex] : Vec2{0, 0};
}

uint32_t CharCreateSexNameText(uint32_t sex) {
    return sex < CHAR_CREATE_SEX_SPOTS ? CHAR_CREATE_SEX_TEXT_NAME_FIRST + sex : 0;
}

namespace Ui::CharCreate {

// Gives up the materials made in OnCreate. The loop variable is a reference because the release
// takes the address of the slot itself.
CCharCreateSex::~CCharCreateSex() {
    for (CIGrMaterial*& emblem : m_emblems)
        CharCreateReleaseMaterial(&emblem);
}

void CCharCreateSex::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    CharCreateMakeRaceEmblems(CUiArtName(CHAR_CREATE_ART_RACE_EMBLEM).Get(), m_emblems);
    for (uint32_t sex = 0; sex < CHAR_CREATE_SEX_SPOTS; ++sex) {
        // The child code is the sex. PlaceSpots finds the spot again by it, and the selection
        // callbacks take a sex as their first argument.
        const uint32_t spot = CharCreateSelectionFrameCreate(self, sex, this);
        if (!spot)
            continue;
        FrameShow(spot, true);
        FrameEnableMouse(spot, CHAR_CREATE_SPOT_MOUSE_FLAGS);
        FrameSetLayer(spot, int32_t(sex));
    }
    const uint32_t label = CharCreateTextCreate(self, CHAR_CREATE_SEX_LABEL_STYLE, CHAR_CREATE_SEX_CHILD_LABEL,
                                                CHAR_CREATE_SEX_LABEL_TEXT_STYLE);
    if (label) {
        // Stays hidden until RefreshLabel has a valid sex to name.
        FrameShow(label, false);
        CtlInstanceFromFrame<ICtlText>(label)->SetTextFlags(CHAR_CREATE_SEX_LABEL_FORMAT);
    }
    // Has to follow the creation of the label, which RefreshLabel looks up by its child code.
    RefreshLabel();
    FrameEnableMouse(self, CHAR_CREATE_STEP_MOUSE_FLAGS);
    // Both the fade and the placing of the spots run from this message.
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
}

// Looked up on each use and not kept, so a stage that comes or goes is noticed at the next call.
// The result may be null: the selection callbacks test for it, and PlaceSpots hands it on, which
// stands for a step without a stage.
Cinema::IScene* CCharCreateSex::Stage() const {
    return CharCreateStepStage(GetNotifyTarget(), ThisFrame());
}

// Names the stored sex. It does not move anything itself: invalidating the layout lets the sized
// handler centre the label under the other figure, and invalidating the frame lets the emblem be
// painted beside it.
void CCharCreateSex::RefreshLabel() {
    const uint32_t sex = CcContextGet()->GetSex();
    ASSERTMSG(CharCreateSexIsValid(sex), "sex < CHAR_SEXES && sex != CHAR_SEX_NONE");
    const uint32_t label = GetChildFrame(CHAR_CREATE_SEX_CHILD_LABEL);
    // With an invalid sex the label keeps its former text, or stays hidden if it never had one.
    if (!CharCreateSexIsValid(sex) || !label)
        return;
    CtlTextSetCodedText(label, TextGetCoded(CharCreateSexNameText(sex)));
    FrameShow(label, true);
    FrameInvalidate(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

void CCharCreateSex::OnMsg(TCtlMsg<FRAME_MSG_SHOW>, const FrameMsgHdr&, void* param, void*) {
    // A null param means the step is being hidden, which needs no work.
    if (!param)
        return;
    m_fade.value = 0;
    // Without this reset, speed left over from an interrupted fade would carry into the new one.
    m_fade.velocity = 0;
    m_fade.target = 1;
    // The race or sex may have changed while the step was hidden, and the label's anchor depends
    // on both.
    RefreshLabel();
}

void CCharCreateSex::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    ICharCreateContext* context = CcContextGet();
    const uint32_t sex = context->GetSex();
    ASSERTMSG(CharCreateSexIsValid(sex), "sex < CHAR_SEXES && sex != CHAR_SEX_NONE");
    const uint32_t label = GetChildFrame(CHAR_CREATE_SEX_CHILD_LABEL);
    if (!CharCreateSexIsValid(sex) || !label)
        return;
    // The width scales both axes. At width 512 the scale is 0.5, so the human male's anchor (300,
    // 100) becomes (150, 50) and the 300 x 60 box becomes 150 x 30 around it.
    const float scale = static_cast<const FrameSizedMsg*>(param)->width / CHAR_CREATE_STAGE_UNITS;
    const Vec2 anchor = CharCreateSexLabelAnchor(context->GetRace(), sex);
    FrameRect margins = CharCreateCentreRectOn(
        {0, 0, CHAR_CREATE_SEX_LABEL_BOX.x * scale, CHAR_CREATE_SEX_LABEL_BOX.y * scale}, anchor.x * scale,
        anchor.y * scale);
    FrameMarginsParams place = {};
    FrameSetMargins(label, CHAR_CREATE_SEX_LABEL_PLACE, &margins, &place);
}

void CCharCreateSex::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    CharCreateStepNativeSize(param);
}

void CCharCreateSex::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    // Repaints are requested just while the fade is moving; the spots are placed on every advance
    // because the figures belong to the stage and can change without a message to the step.
    if (std::fabs(m_fade.target - m_fade.value) > CHAR_CREATE_SEX_FADE_SNAP) {
        MathSmoothDamp(&m_fade, static_cast<const FrameAdvanceMsg*>(param)->elapsed);
        FrameInvalidate(ThisFrame());
    }
    PlaceSpots();
}

void CCharCreateSex::PlaceSpots() {
    const uint32_t race = CcContextGet()->GetRace();
    // The unset race ends here, so the human fallback row is not used for placing spots.
    if (race >= CHAR_RACES)
        return;
    const Vec2 size = FrameGetSize(ThisFrame());
    Cinema::IScene* stage = Stage();
    for (uint32_t sex = 0; sex < CHAR_CREATE_SEX_SPOTS; ++sex) {
        const uint32_t spot = GetChildFrame(sex);
        FrameRect placed;
        bool staged = false;
        // The figure is looked up by its plain look, neither selected nor hovered, so highlighting
        // does not change the search. Without a stage figure the sex serves as column of two: in a
        // frame 1024 wide the middles are x = 256 and x = 768.
        if (spot && CharCreatePlaceSpot(&placed, CharCreateSexSpotRect(race, sex), size, stage,
                                        CharCreateGetStageToken(race, sex, false, false), sex, CHAR_CREATE_SEX_SPOTS,
                                        &staged))
            FrameSetRect(spot, placed);
        // Read back from the frame and not taken from placed, which holds nothing usable when the
        // placement was refused; the name then follows the spot where it stayed.
        const FrameRect rect = spot ? FrameGetRect(spot) : FrameRect{};
        CharCreatePlaceStandInName(ThisFrame(), sex, CharCreateSexNameText(sex), !staged && spot ? &rect : nullptr);
    }
}

void CCharCreateSex::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void*, void*) {
    ICharCreateContext* context = CcContextGet();
    const uint32_t race = context->GetRace();
    const uint32_t sex = context->GetSex();
    if (race >= CHAR_RACES || !CharCreateSexIsValid(sex) || !m_emblems[race])
        return;
    const float scale = FrameGetSize(ThisFrame()).x / CHAR_CREATE_STAGE_UNITS;
    const Vec2 anchor = CharCreateSexLabelAnchor(race, sex);
    const float side = CHAR_CREATE_SEX_EMBLEM_SIDE * scale;
    // Puts the emblem against the left edge of the label's box, level with its middle. For the
    // human male at width 1024: left = 300 - 150 - 64 = 86 and bottom = 100 - 32 = 68, so it
    // covers (86, 68) to (150, 132) and the box begins at 150.
    const float left = (anchor.x - CHAR_CREATE_SEX_LABEL_BOX.x * 0.5f) * scale - side;
    const float bottom = anchor.y * scale - side * 0.5f;
    FrameContentParams params;
    params.Init();
    params.SetLayer(1);
    params.SetMaterial(m_emblems[race], CHAR_CREATE_SEX_EMBLEM_ART);
    params.SetModelRect({left, bottom, left + side, bottom + side});
    // The fade applies to the emblem alone; the label is shown at once.
    params.SetColor(UiColorWhiteFaded(m_fade.value));
    FrameSetContent(ThisFrame(), params);
}

void CCharCreateSex::OnSelectionHover(uint32_t sex, bool entered) {
    Cinema::IScene* stage = Stage();
    if (!stage)
        return;
    // Leaving a spot writes the clear token, whichever sex was left; the selected look is in
    // another variable and is not touched.
    stage->SetVariableToken(CharCreateStageVarHovered(),
                            entered ? CharCreateGetStageToken(CcContextGet()->GetRace(), sex, false, true)
                                    : CharCreateStageClearToken());
}

void CCharCreateSex::OnSelectionClick(uint32_t sex, bool doubleClick) {
    if (!CharCreateSexIsValid(sex))
        return;
    ICharCreateContext* context = CcContextGet();
    // Stored before anyone is told, since RefreshLabel, and a scene that asks the context, must
    // find the new sex.
    context->SetSex(sex);
    ICharCreateSceneNotify* scene = GetNotifyTarget();
    if (scene)
        scene->OnAppearanceChanged(CHAR_APPEARANCE_SEX);
    if (Cinema::IScene* stage = Stage())
        stage->SetVariableToken(CharCreateStageVarSelected(),
                                CharCreateGetStageToken(context->GetRace(), sex, true, false));
    RefreshLabel();
    // Moving on comes last, when the choice is stored, reported and shown. The child code tells
    // the scene which step is asking.
    if (doubleClick && scene)
        scene->Advance(FrameGetChildCode(ThisFrame()));
}

}  // namespace Ui::CharCreate

void CharCreateSexProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CharCreate::CCharCreateSex::FrameProc(hdr, param, out);
}

uint32_t CharCreateSexCreate(uint32_t parent, uint32_t childCode, Ui::ICharCreateSceneNotify* notify) {
    return FrameCreate(parent, CHAR_CREATE_STEP_STYLE, childCode, CharCreateSexProc, notify);
}
