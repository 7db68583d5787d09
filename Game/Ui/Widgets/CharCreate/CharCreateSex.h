#pragma once
// The sex step of character creation: a selection spot over the male and
// the female figure of the chosen race, the stage's looks for the hovered
// and the selected figure, the choice stored in the creation context, and
// the chosen sex's name under the figure beside the race's emblem. Client
// context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Char/ConstChar.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateInt.h"

#include <cstdint>

class CIGrMaterial;

enum : uint32_t {
    CHAR_CREATE_SEX_CHILD_LABEL = 3,  // spots are children 0 and 1 (child code = sex)
    CHAR_CREATE_SEX_SPOTS = 2,
    CHAR_CREATE_SEX_LABEL_STYLE = 0x10,
    CHAR_CREATE_SEX_LABEL_TEXT_STYLE = 9,
};

// The spot of a sex (0 or 1) relative to its figure, in stage units, from
// the race's row (races other than 0, 1, 3 and 4 use the human row); an
// empty rectangle for another sex.
FrameRect CharCreateSexSpotRect(uint32_t race, uint32_t sex);
// The point, in stage units, the sex's name is centred on.
Vec2 CharCreateSexLabelAnchor(uint32_t race, uint32_t sex);
// The sex's name text (id); 0 for another.
uint32_t CharCreateSexNameText(uint32_t sex);

namespace Ui {

class ICharCreateSex : public ICharCreateScene {
public:
    using Notify = ICharCreateSceneNotify;

protected:
    ~ICharCreateSex() = default;
};

namespace CharCreate {

class CCharCreateSex final : public ISelectionFrameNotify, public TFrame<CCharCreateSex, ICharCreateSex> {
public:
    ~CCharCreateSex();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SHOW>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);

    // ISelectionFrameNotify
    void OnSelectionHover(uint32_t sex, bool entered) override;
    void OnSelectionMove(uint32_t, const FrameMouseMsg&) override {}
    void OnSelectionClick(uint32_t sex, bool doubleClick) override;

    float GetFade() const { return m_fade.value; }

private:
    Cinema::IScene* Stage() const;
    void RefreshLabel();
    void PlaceSpots();

    CIGrMaterial* m_emblems[CHAR_RACES] = {};
    MathSmoothDampState m_fade = {0.1f, 0, 0, 0};
};

}  // namespace CharCreate
}  // namespace Ui

void CharCreateSexProc(const FrameMsgHdr* hdr, void* param, void* out);
// The step as child childCode of the scene frame (style 0x90), owned by notify.
uint32_t CharCreateSexCreate(uint32_t parent, uint32_t childCode, Ui::ICharCreateSceneNotify* notify);
