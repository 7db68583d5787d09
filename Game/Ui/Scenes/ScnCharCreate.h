#pragma once
// The character create scene (scene kind 1): walks the player through the
// ten creation steps (race, sex, profession, appearance, five biography
// questions, name), shows the current step's widget in the middle of the
// screen with the step buttons, the step indicator and the title below and
// above it, and stands the character being created as a doll in the 3D
// view that the player turns with the doll yaw control. The choices live in
// the creation context (CcContextGet); the scene only presents and
// sequences them, and finally hands the record to the context's Create.
// Client context thread only.

#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

// Children of the scene by child code (the steps are 0 to 9).
enum : uint32_t {
    SCN_CHAR_CREATE_CHILD_RACE = 0,
    SCN_CHAR_CREATE_CHILD_SEX = 1,
    SCN_CHAR_CREATE_CHILD_PROFESSION = 2,
    SCN_CHAR_CREATE_CHILD_APPEARANCE = 3,
    SCN_CHAR_CREATE_CHILD_MADLIB_FIRST = 4,  // questions 0 to 4 are steps 4 to 8
    SCN_CHAR_CREATE_CHILD_NAME = 9,
    SCN_CHAR_CREATE_CHILD_NAV = 11,
    SCN_CHAR_CREATE_CHILD_NAV_BACKGROUND = 12,
    SCN_CHAR_CREATE_CHILD_BACK = 13,
    SCN_CHAR_CREATE_CHILD_NEXT = 14,
    SCN_CHAR_CREATE_CHILD_SKIP = 15,
    SCN_CHAR_CREATE_CHILD_ERROR = 16,
    SCN_CHAR_CREATE_CHILD_DOLL = 17,
    SCN_CHAR_CREATE_CHILD_TITLE = 18,
    SCN_CHAR_CREATE_CHILD_DEMO_TIMER = 19,
    SCN_CHAR_CREATE_CHILD_LOGOUT = 21,
    SCN_CHAR_CREATE_CHILD_DEMO_CONFIRM = 22,
};

enum : uint32_t {
    SCN_CHAR_CREATE_TEXT_BACK = 48768,
    SCN_CHAR_CREATE_TEXT_NEXT = 48538,
    SCN_CHAR_CREATE_TEXT_SKIP = 46398,
    SCN_CHAR_CREATE_TEXT_LOGOUT = 46391,
    SCN_CHAR_CREATE_TEXT_NAV = 49787,         // the step indicator's line
    SCN_CHAR_CREATE_TEXT_CONFIRM = 47571,     // the demo's race confirmation
    SCN_CHAR_CREATE_TEXT_CONFIRM_YES = 48858,
    SCN_CHAR_CREATE_TEXT_CONFIRM_NO = 48361,
    SCN_CHAR_CREATE_SOUND_BACK = 18,
    SCN_CHAR_CREATE_SOUND_NEXT = 19,
    SCN_CHAR_CREATE_SOUND_STEP = 20,
    // Esc leaves creation from every step, also from the name's line.
    SCN_CHAR_CREATE_KEY_LEAVE = 9,
};

// The step indicator's message: the step to show [uint32_t].
inline constexpr uint32_t SCN_CHAR_CREATE_NAV_MSG_STEP = FRAME_MSG_EX;

// A step of the step tables that leaves the sequence.
inline constexpr int32_t SCN_CHAR_CREATE_LEAVE = -1;

// The step after Next and after Back from step (0 to 9); the pvp
// demonstration walks a shortened sequence. SCN_CHAR_CREATE_LEAVE leaves
// it, as does any step outside 0 to 9.
int32_t ScnCharCreateNextStep(uint32_t step, bool pvpDemo);
int32_t ScnCharCreateBackStep(uint32_t step, bool pvpDemo);
// The title text of a step; 0 outside 0 to 9.
uint32_t ScnCharCreateStepTitle(uint32_t step);

// How the doll stands for each race: its scale, its position in the
// appearance step's face close-up and its offset outside the close-up.
struct ScnCharCreateRaceFraming {
    float scale;
    float closeUp[3];
    float offset[3];
};
// The row of race 0 to 4; a race outside them logs one Error line and
// answers the human row.
ScnCharCreateRaceFraming ScnCharCreateGetRaceFraming(uint32_t race);

// Where the step widgets come from: a table of ICharCreate::SCENES frame
// procedures by step (tests hand in their own; the widgets of steps 4 to 8
// are Ui::ICharCreateMadlib, that of step 3 Ui::ICharCreateAppearance);
// null restores the creation steps. The previous table is answered.
const FFrameProc* ScnCharCreateSetStepProcs(const FFrameProc* procs);

void UiScnCharCreateProc(const FrameMsgHdr* hdr, void* param, void* out);
// The step indicator: "step/steps" on the navigation strip.
void UiScnCharCreateNavProc(const FrameMsgHdr* hdr, void* param, void* out);

namespace Ui {

// What the scene offers beside its frame messages and the notifications of
// its steps and buttons.
class ICharCreate {
public:
    static constexpr uint32_t SCENES = 10;

    // The current step, 0 to SCENES - 1.
    virtual uint32_t GetCurrentScene() const = 0;
    virtual void Next() = 0;
    virtual void Back() = 0;
    virtual void SkipToName() = 0;

protected:
    ~ICharCreate() = default;
};

}  // namespace Ui
