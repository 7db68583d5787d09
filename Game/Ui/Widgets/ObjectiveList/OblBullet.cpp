// The story quest's step lines: the bullet point (its state's art at the
// left, the hosted row or manual step beside it, done by itself when the
// child reports completion) and the manual step (the step's text, done when
// the quest completes the step).

#include "Game/Ui/Widgets/ObjectiveList/OblBullet.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Char/Cli/ChCliQuest.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/ObjectiveList/OblInt.h"
#include "Game/Ui/Widgets/ObjectiveList/OblRow.h"

#include <algorithm>

namespace Ui::ObjectiveList {

namespace {

// The bullet's side and the width of the column it stands in. Painting, layout and measuring share
// this value; if one of them used another, the content would overlap the bullet or get the wrong
// width.
constexpr float BULLET_SIZE = 24;
constexpr Vec2 BULLET_ART_SIZE = {32, 32};
constexpr uint32_t BULLET_SHADER = 1;
constexpr uint32_t BULLET_ART_PLAIN = 102440;
constexpr uint32_t BULLET_ART_NEW = 156971;
constexpr uint32_t BULLET_ART_DONE = 156950;
constexpr int32_t BULLET_ATTENTION_LAYER = 1;

// ---- The bullet point ----

class COblBulletPoint final : public TCtlInstance<COblBulletPoint> {
public:
    void OnCreate(const OblBulletPointParams* params);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

private:
    // Starts plain, so without OBL_BULLET_STYLE_PLAIN_ART nothing is drawn until a message or the
    // child's completion changes the state.
    uint32_t m_state = OBL_BULLET_STATE_PLAIN;
};

void COblBulletPoint::OnCreate(const OblBulletPointParams* params) {
    const uint32_t self = ThisFrame();
    if (FrameTestStyles(self, OBL_BULLET_STYLE_MANUAL)) {
        // The manual step gets a pointer into the caller's params, so it has to take what it needs
        // during its own create. Null params are passed on as null, and the child does the
        // checking; the row branch below checks for itself.
        FrameCreate(self, OBL_CHILD_STYLE, OBL_BULLET_CHILD_CONTENT, OblQuestManualFrameProc,
                    params ? const_cast<OblQuestManualParams*>(&params->manual) : nullptr);
        return;
    }
    ASSERTMSG(params, "params");
    if (params)
        CreateObjectiveRow(self, OBL_BULLET_CHILD_CONTENT, params->objective, params->barStyle);
}

// User messages for the state are handled here; the rest pass to the content child with param and
// out untouched, so a host can talk to the row through the bullet. Ids below FRAME_MSG_EX are
// ignored.
void COblBulletPoint::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    if (hdr.msgId < FRAME_MSG_EX)
        return;
    const uint32_t self = ThisFrame();
    FrameInvalidate(self);
    switch (hdr.msgId) {
    case OBL_BULLET_MSG_SET_NEW:
        m_state = OBL_BULLET_STATE_NEW;
        AttentionAnimationCreate(self, OBL_BULLET_CHILD_ATTENTION, 0, BULLET_ATTENTION_LAYER);
        // The size handler is what positions the attention animation, so the freshly created one
        // needs a layout pass to land on the bullet.
        FrameInvalidateLayout(self);
        break;
    case OBL_BULLET_MSG_SET_PLAIN:
        m_state = OBL_BULLET_STATE_PLAIN;
        break;
    case OBL_BULLET_MSG_SET_DONE:
        m_state = OBL_BULLET_STATE_DONE;
        break;
    default:
        // The child is missing when its creation was refused, for example after null params; the
        // message is then dropped.
        if (const uint32_t content = GetChildFrame(OBL_BULLET_CHILD_CONTENT))
            FrameSendMsg(content, hdr.msgId, param, out);
        break;
    }
}

// Turns the bullet to done when either kind of content reports completion. Other notifications
// leave the state alone, and done lasts until the host sets another state.
void COblBulletPoint::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    if (!notify || notify->notifyId != OBJECTIVE_NOTIFY_COMPLETE)
        return;
    m_state = OBL_BULLET_STATE_DONE;
    FrameInvalidate(ThisFrame());
}

void COblBulletPoint::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    // Art 0 stands for a state that draws nothing; the column's width stays reserved all the same.
    const uint32_t art = OblBulletArt(m_state, FrameTestStyles(ThisFrame(), OBL_BULLET_STYLE_PLAIN_ART));
    if (!art)
        return;
    // Centres the bullet vertically: at a height of 40, y is 8 and the quad runs from 8 to 32.
    const float y = (paint->height - BULLET_SIZE) / 2;
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(ThisFrame(), art, BULLET_SHADER, BULLET_ART_SIZE, params, {0, y, BULLET_SIZE, y + BULLET_SIZE}, 0);
}

// The content right of the bullet, centred on the height; the attention
// animation on the bullet.
void COblBulletPoint::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    if (const uint32_t content = GetChildFrame(OBL_BULLET_CHILD_CONTENT)) {
        // The right edge is held at BULLET_SIZE or more, so a line narrower than the bullet gives
        // an empty rectangle and not an inverted one: a width of 10 yields 24 to 24.
        FrameRect margins = {BULLET_SIZE, 0, std::max(BULLET_SIZE, sized->width), sized->height};
        FrameSetMargins(content, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
    }
    // The middle of the painted quad, so the animation stays on the bullet at whatever height the
    // line has.
    const float centre[2] = {BULLET_SIZE / 2, sized->height / 2};
    AttentionAnimationSetPosition(self, OBL_BULLET_CHILD_ATTENTION, centre);
}

void COblBulletPoint::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t content = GetChildFrame(OBL_BULLET_CHILD_CONTENT);
    // The content is measured in what the bullet leaves over: of a maximum width of 240 it is
    // offered 216. The floor of 1 keeps the offer positive when the line is narrower than the
    // bullet.
    const Vec2 size = content ? FrameGetNativeSizeFit(content, {std::max(1.0f, msg->maxWidth - BULLET_SIZE),
                                                                msg->maxHeight})
                              : Vec2{0, 0};
    msg->answer[0] = BULLET_SIZE + size.x;
    // A content line lower than the bullet still yields a line of the bullet's height: 14 becomes
    // 24, while 40 stays 40.
    msg->answer[1] = std::max(BULLET_SIZE, size.y);
}

// ---- The manual step ----

class CObjectiveQuestManualFrame final : public TCtlInstance<CObjectiveQuestManualFrame>,
                                         public CharClient::IQuestNotify {
public:
    ~CObjectiveQuestManualFrame();

    void OnCreate(const OblQuestManualParams* params);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // CharClient::IQuestNotify
    void OnStepCompleted(CharClient::IQuest* quest, const Content::IQuestStep* stepDef) override;
    void OnQuestDestroyed(CharClient::IQuest* quest) override;

private:
    // Non-null exactly while this frame is registered with the quest; the destructor relies on
    // that to decide whether there is a registration to remove.
    CharClient::IQuest* m_quest = nullptr;
    // The step's id is kept, not its pointer, and completed steps are matched by id.
    int32_t m_stepId = 0;
};

CObjectiveQuestManualFrame::~CObjectiveQuestManualFrame() {
    if (m_quest)
        m_quest->RemoveNotify(this);
}

void CObjectiveQuestManualFrame::OnCreate(const OblQuestManualParams* params) {
    ASSERTMSG(params, "msg.createParam");
    if (!params)
        return;
    ASSERTMSG(params->quest, "createParams.quest");
    ASSERTMSG(params->step, "createParams.step");
    // Both are checked before anything is stored, so a refused create leaves m_quest null and the
    // destructor has nothing to undo.
    if (!params->quest || !params->step)
        return;
    m_quest = params->quest;
    m_stepId = params->step->GetId();
    m_quest->AddNotify(this);
    if (const uint32_t text = OblCreateText(ThisFrame(), OBL_MANUAL_CHILD_TEXT, OBL_TEXT_STYLE_SMALL, OBL_WHITE,
                                            Content::ContentTextGet(params->step->GetTextName())))
        FrameSetLayer(text, 0);
}

// The quest reports all of its completed steps here, so those with another id are passed over. The
// notification reaches the hosting bullet's child-notify handler, which changes the bullet's
// state.
void CObjectiveQuestManualFrame::OnStepCompleted(CharClient::IQuest* quest, const Content::IQuestStep* stepDef) {
    ASSERTMSG(m_quest == quest, "m_quest == quest");
    if (quest == m_quest && stepDef && stepDef->GetId() == m_stepId)
        NotifyParent(OBJECTIVE_NOTIFY_COMPLETE, 0, nullptr);
}

void CObjectiveQuestManualFrame::OnQuestDestroyed(CharClient::IQuest* quest) {
    ASSERTMSG(m_quest == quest, "m_quest == quest");
    if (quest != m_quest)
        return;
    m_quest->RemoveNotify(this);
    // Cleared so that the destructor does not reach for a quest that is gone. The text stays on
    // show.
    m_quest = nullptr;
}

void CObjectiveQuestManualFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t text = GetChildFrame(OBL_MANUAL_CHILD_TEXT))
        FrameSetPosAndSize(text, {0, 0}, {sized->width, sized->height});
}

void CObjectiveQuestManualFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t text = GetChildFrame(OBL_MANUAL_CHILD_TEXT);
    const Vec2 size = text ? FrameGetNativeSizeFit(text, {msg->maxWidth, msg->maxHeight}) : Vec2{0, 0};
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

}  // namespace

// The plain style swaps the art of a new step for the plain bullet and gives a plain step a bullet
// at all; done looks the same either way. A new step thus gives 156971 without the style and
// 102440 with it.
uint32_t OblBulletArt(uint32_t state, bool plainArt) {
    switch (state) {
    case OBL_BULLET_STATE_NEW:
        return plainArt ? BULLET_ART_PLAIN : BULLET_ART_NEW;
    case OBL_BULLET_STATE_DONE:
        return BULLET_ART_DONE;
    case OBL_BULLET_STATE_PLAIN:
        return plainArt ? BULLET_ART_PLAIN : 0;
    default:
        ASSERTMSG(false, "No valid case for switch variable 'm_state'");
        return 0;
    }
}

}  // namespace Ui::ObjectiveList

void OblBulletPointFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::COblBulletPoint::FrameProc(hdr, param, out);
}

void OblQuestManualFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CObjectiveQuestManualFrame::FrameProc(hdr, param, out);
}
