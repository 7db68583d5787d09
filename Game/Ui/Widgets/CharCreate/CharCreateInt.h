#pragma once
// What every character-creation step shares with the creation scene: the
// scene's notify interface that the steps call (Back, Next, completion, the
// Next button, the model options and rebuilds), the interface each step
// frame offers, the invisible selection spot a step lays over a figure, the
// look tokens the steps write into the race-and-sex stage, the projection of
// a spot onto its figure, the emblem hues and the icon atlas of a biography
// answer. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"
#include "Services/Token/Token.h"

#include <cstdint>

namespace Cinema {
class IScene;
}

enum : uint32_t {
    CHAR_MADLIB_QUESTION_COUNT = 5,
    // The interface sound of a click on a selection spot.
    CHAR_CREATE_SOUND_SELECT = 21,
    // Answer icons sit in a grid of this many columns, rows from the top.
    CHAR_CREATE_ICON_ATLAS_COLUMNS = 4,
    // The buffer a look token's text is built in.
    CHAR_CREATE_LOOK_TEXT_CHARS = 32,
    // The step frames' style.
    CHAR_CREATE_STEP_STYLE = 0x90,
    // While no stage plays, the name under spot i is the step's child
    // CHAR_CREATE_STAND_IN_CHILD_FIRST + i.
    CHAR_CREATE_STAND_IN_CHILD_FIRST = 20,
    CHAR_CREATE_STAND_IN_TEXT_STYLE = 9,
};

// The steps' own art in the game data, by archive file id
// (docs/ui-content.md): the step buttons' default looks and the title's
// banner; the emblem pictures the races, sexes and professions are tinted
// from; the biography answers' icon atlases: a profession's (the first
// page; a ranger's by race), the common one (the second) and a race's
// (pages 2 to 4, three a race).
enum : uint32_t {
    CHAR_CREATE_ART_STEP_BUTTON = 1843030,
    CHAR_CREATE_ART_STEP_BUTTON_HOVER = 1843031,
    CHAR_CREATE_ART_TITLE_BANNER = 1843032,
    CHAR_CREATE_ART_RACE_EMBLEM = 1843033,
    CHAR_CREATE_ART_RACE_EMBLEM_LARGE = 1843034,
    CHAR_CREATE_ART_PROFESSION_EMBLEM = 1843035,
    CHAR_CREATE_ART_ATLAS_PROFESSION_FIRST = 1843040,  // plus the profession
    CHAR_CREATE_ART_ATLAS_RANGER_FIRST = 1843050,      // plus the race
    CHAR_CREATE_ART_ATLAS_COMMON = 1843055,
    CHAR_CREATE_ART_ATLAS_RACE_FIRST = 1843060,  // plus 3 x race + page - 2
};

// The race token names of races 0..4; empty for another race.
const char* CharCreateRaceTokenName(uint32_t race);

// The look of race and sex: the race token name, "F" for a female and "M"
// otherwise, then "S" when selected, else "H" when hovered, else nothing.
// A race or sex out of range is asserted and gives TOKEN64_INVALID.
Token64 CharCreateGetStageToken(uint32_t race, uint32_t sex, bool selected, bool hovered);

// The stage's variables and events the steps use (names read by
// Token64FromStr): the selected look, the look under the pointer, the
// figure to track, the position event and the figure's screen position.
Token64 CharCreateStageVarSelected();  // "RaceGenderS"
Token64 CharCreateStageVarHovered();   // "RaceGenderH"
Token64 CharCreateStageVarTrack();
Token64 CharCreateStageEventPosition();
Token64 CharCreateStageVarPositionX();
Token64 CharCreateStageVarPositionY();
// The value that clears a look variable.
Token64 CharCreateStageClearToken();
// A race's default selected and hovered look, shown by the race step; the
// clear token for a race out of range.
Token64 CharCreateRaceDefaultLook(uint32_t race);
Token64 CharCreateRaceDefaultHoverLook(uint32_t race);

// The rectangle moved so its centre is (x, y) plus its own first corner.
FrameRect CharCreateCentreRectOn(const FrameRect& rect, float x, float y);
// The rectangle moved so its centre is the figure's screen position plus
// its own first corner; unchanged without a stage, when the stage does not
// run the position event, or when it reports (0, 0). True when the stage
// placed the figure.
bool CharCreateProjectStageRect(FrameRect* out, const FrameRect& rect, Cinema::IScene* stage, Token64 look);

// Hue turns (radians) of the emblem textures; values out of range give the
// first profession's hue, or 0 for a race above 4.
float CharCreateGetProfessionHue(uint32_t profession);
float CharCreateGetRaceHue(uint32_t race);

// The art file id of the icon atlas of biography page 0..4's answers: the
// profession's (page 0; a ranger's by race), the common one (page 1) or the
// race's for the page (pages 2 to 4). A page, profession or race without an
// atlas logs one Error line and answers 0.
uint32_t CharCreateGetAnswerIconAtlas(uint32_t question, uint32_t profession, uint32_t race);
// The texture window of answer i's icon: the atlas cell in column i mod 4,
// row i div 4 from the top (v = 1 at the image's top).
FrameRect CharCreateAnswerIconUv(uint32_t answerIndex);

class CIGrMaterial;

// The five colour-adjustment values of an emblem or button image.
struct CharCreateColorAdjust {
    float brightness = 0;
    float contrast = 1;
    float hue = 0;
    float saturation = 1;
    float value = 1;
};
// An art file's picture with its colours adjusted as a material of its own
// (a reference for the caller); null when the file gives no picture.
CIGrMaterial* CharCreateMakeAdjustedMaterial(const char16_t* file, const CharCreateColorAdjust& adjust);
// Tests: where adjusted materials come from (null: the real maker); answers
// the previous maker.
using FCharCreateMakeMaterial = CIGrMaterial* (*)(const char16_t* file, const CharCreateColorAdjust& adjust);
FCharCreateMakeMaterial CharCreateSetMaterialMaker(FCharCreateMakeMaterial make);
// Releases *material when set and clears it.
void CharCreateReleaseMaterial(CIGrMaterial** material);
// One material per race from the emblem file, its hue turned by the race's.
void CharCreateMakeRaceEmblems(const char16_t* file, CIGrMaterial* emblems[5]);

namespace Ui {

// The creation scene's side of the steps. Calls carrying a child code act
// only while that step is the current one.
class ICharCreateSceneNotify {
public:
    // The stage that shows the character for the step; null while no stage
    // plays.
    virtual Cinema::IScene* GetStage(uint32_t childCode) = 0;
    virtual void Next(uint32_t childCode) = 0;
    virtual void Back(uint32_t childCode) = 0;
    // The step is complete: on as by Next, unless Next is disabled.
    virtual void Advance(uint32_t childCode) = 0;
    virtual void EnableNext(uint32_t childCode, bool enable) = 0;
    virtual void SetOutfitShown(bool shown) = 0;
    virtual void SetModelOptionB(uint32_t value) = 0;
    // CHAR_APPEARANCE_RACE after a race change, CHAR_APPEARANCE_SEX after a
    // sex change, CHAR_APPEARANCES (the whole character) after any other.
    virtual void OnAppearanceChanged(uint32_t appearanceIndex) = 0;
    // A ranger's pet shown again.
    virtual void RefreshPetPreview() = 0;

protected:
    ~ICharCreateSceneNotify() = default;
};

// What every step frame offers the scene: two stage hooks that the steps
// leave empty while the stage does not play.
class ICharCreateScene {
public:
    using Notify = ICharCreateSceneNotify;

    virtual void OnStageEnter() {}
    virtual void OnStageLeave() {}

protected:
    ~ICharCreateScene() = default;
};

namespace CharCreate {

// The owner of selection spots, told by child code.
class ISelectionFrameNotify {
public:
    // entered: 1 the pointer came in, 0 it left.
    virtual void OnSelectionHover(uint32_t childCode, bool entered) = 0;
    virtual void OnSelectionMove(uint32_t childCode, const FrameMouseMsg& msg) = 0;
    virtual void OnSelectionClick(uint32_t childCode, bool doubleClick) = 0;

protected:
    ~ISelectionFrameNotify() = default;
};

class ISelectionFrame {
public:
    using Notify = ISelectionFrameNotify;

protected:
    ~ISelectionFrame() = default;
};

// A transparent, clickable spot over a figure; created with style 0x90 and
// its owner's ISelectionFrameNotify.
class CSelectionFrame final : public TFrame<CSelectionFrame, ISelectionFrame> {
public:
    void OnCreate(const void*) {}
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr& hdr, void* param, void* out);
};

}  // namespace CharCreate
}  // namespace Ui

// What the steps share: a text control child of a frame style in a text
// style (its frame id, 0 when none); white with alpha fade x 255 (fade
// clamped to 0..1); the stage the scene shows a step on (null without a
// scene or a stage); a step's natural size, all the scene offers.
uint32_t CharCreateTextCreate(uint32_t parent, uint32_t frameStyle, uint32_t childCode, int32_t textStyle);
Cinema::IScene* CharCreateStepStage(Ui::ICharCreateSceneNotify* scene, uint32_t stepFrame);
void CharCreateStepNativeSize(void* nativeSizeParam);

// While no stage plays: the name (text id) under a step's spot i, made
// when first needed and kept under the spot's rectangle; a null rectangle
// hides it (a stage plays, or the spot is not offered).
void CharCreatePlaceStandInName(uint32_t stepFrame, uint32_t index, uint32_t textId, const FrameRect* spotRect);

void CharCreateSelectionFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
// A spot as child childCode of parent, hidden, owned by notify.
uint32_t CharCreateSelectionFrameCreate(uint32_t parent, uint32_t childCode, Ui::CharCreate::ISelectionFrameNotify* notify);
