#pragma once
// The race step of character creation: one invisible selection spot over
// each offered race's figure on the stage, the stage's looks for the hovered
// and the selected race, the choice stored in the creation context, and a
// panel that names and describes the chosen race beside its emblem. Races
// the content does not offer keep a hidden spot. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Char/ConstChar.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateInt.h"

#include <cstdint>

class CIGrMaterial;

enum : uint32_t {
    CHAR_CREATE_RACE_CHILD_DESC = 6,  // spots are children 0..4 (child code = race)
    CHAR_CREATE_RACE_DESC_CHILD_NAME = 0,
    CHAR_CREATE_RACE_DESC_CHILD_TEXT = 1,
    CHAR_CREATE_RACE_NAME_TEXT_STYLE = 9,
    CHAR_CREATE_RACE_TEXT_STYLE = 5,
    // The context's race before one was chosen.
    CHAR_CREATE_RACE_UNSET = 5,
    CHAR_CREATE_SPOT_MOUSE_FLAGS = 17,
    CHAR_CREATE_STEP_MOUSE_FLAGS = 16,
    CHAR_CREATE_EMBLEM_TEXTURES = 2,
};

inline constexpr float CHAR_CREATE_DESC_WIDTH = 500;
// Spot rectangles are given in 1/1024 of the step's width.
inline constexpr float CHAR_CREATE_STAGE_UNITS = 1024;

// The spot rectangle of a race relative to its figure, in stage units;
// races out of range give an empty rectangle.
FrameRect CharCreateRaceSpotRect(uint32_t race);
// The layer of a race's spot.
uint32_t CharCreateRaceSpotLayer(uint32_t race);
// The race's name and description texts (ids); 0 out of range.
uint32_t CharCreateRaceNameText(uint32_t race);
uint32_t CharCreateRaceDescText(uint32_t race);
// Places a spot: the rectangle scaled by frame width / 1024 and projected
// onto the look's figure on the stage; without a stage, or on a stage that
// does not place the figure (a backdrop without figures), the figure stands
// at the middle of its column of a row across the frame. *staged (when
// given) tells whether the stage placed it. False when the result is
// inverted (the spot then stays where it was).
bool CharCreatePlaceSpot(FrameRect* out, const FrameRect& stageRect, Vec2 frameSize, Cinema::IScene* stage,
                         Token64 look, uint32_t column, uint32_t columns, bool* staged = nullptr);

namespace Ui {

class ICharCreateRace : public ICharCreateScene {
public:
    using Notify = ICharCreateSceneNotify;

protected:
    ~ICharCreateRace() = default;
};

namespace CharCreate {

class IRaceDesc {
public:
    using Notify = ICharCreateRace;

    virtual void Refresh() = 0;

protected:
    ~IRaceDesc() = default;
};

class CCharCreateRace final : public TFrame<CCharCreateRace, ICharCreateRace>, public ISelectionFrameNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SHOW>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);

    // ISelectionFrameNotify
    void OnSelectionHover(uint32_t race, bool entered) override;
    void OnSelectionMove(uint32_t, const FrameMouseMsg&) override {}
    void OnSelectionClick(uint32_t race, bool doubleClick) override;

private:
    Cinema::IScene* Stage() const;
    void PlaceSpots();
};

class CRaceDesc final : public TFrame<CRaceDesc, IRaceDesc> {
public:
    ~CRaceDesc();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SHOW>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    void Refresh() override;

    float GetFade() const { return m_fade.value; }

private:
    MathSmoothDampState m_fade = {0.5f, 0, 1, 0};
    CIGrMaterial* m_emblems[CHAR_CREATE_EMBLEM_TEXTURES][CHAR_RACES] = {};
};

}  // namespace CharCreate
}  // namespace Ui

void CharCreateRaceProc(const FrameMsgHdr* hdr, void* param, void* out);
void CharCreateRaceDescProc(const FrameMsgHdr* hdr, void* param, void* out);
// The step as child childCode of the scene frame (style 0x90), owned by notify.
uint32_t CharCreateRaceCreate(uint32_t parent, uint32_t childCode, Ui::ICharCreateSceneNotify* notify);
