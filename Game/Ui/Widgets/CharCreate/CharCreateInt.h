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
// run the position event, or when it reports (0, 0).
void CharCreateProjectStageRect(FrameRect* out, const FrameRect& rect, Cinema::IScene* stage, Token64 look);

// Hue turns (radians) of the emblem textures; values out of range give the
// first profession's hue, or 0 for a race above 4.
float CharCreateGetProfessionHue(uint32_t profession);
float CharCreateGetRaceHue(uint32_t race);

// The art file of the icon atlas of biography page 0..4's answers: the
// profession's (page 0; a ranger's by race), the common one (page 1) or the
// race's for the page (pages 2 to 4). A page, profession or race without an
// atlas logs one Error line and answers null.
const char16_t* CharCreateGetAnswerIconAtlas(uint32_t question, uint32_t profession, uint32_t race);
// The atlas cell of answer i: column i mod 4, row i div 4.
void CharCreateGetAnswerIconCell(uint32_t answerIndex, uint32_t* column, uint32_t* row);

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

void CharCreateSelectionFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
// A spot as child childCode of parent, hidden, owned by notify.
uint32_t CharCreateSelectionFrameCreate(uint32_t parent, uint32_t childCode, Ui::CharCreate::ISelectionFrameNotify* notify);
