/*
 * Ties the conversation client to one child window of the scene frame. The constructor subscribes
 * to the client, but a start notification has an effect only once OnCreate has stored the scene
 * frame. OnCreate and the notification both end in Show, which replaces the child at m_childCode.
 * The window's id is not kept in a member; GetWindow looks it up by that code each time.
 */
#include "Game/Ui/Scenes/Gameplay/GpConversation.h"

#include "Core/Common/Assert.h"
#include "Game/Ui/Scenes/Gameplay/Gameplay.h"
#include "Game/Ui/Widgets/Conversation/Conversation.h"

namespace {

constexpr uint32_t GP_CONVERSATION_WINDOW_STYLE = 16;

}  // namespace

namespace Ui::Gameplay {

CConversation::CConversation() {
    ConvCliContextGet()->AddNotify(this);
}

CConversation::~CConversation() {
    ConvCliContextGet()->RemoveNotify(this);
    if (m_sceneFrameId)
        FrameUnregisterMsg(m_sceneFrameId, UI_MSG_CONVERSATION_HIDDEN);
}

void CConversation::OnCreate(uint32_t sceneFrameId, uint32_t childCode, uint32_t layer) {
    ASSERTMSG(!m_sceneFrameId, "!m_sceneFrameId");
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    if (m_sceneFrameId || !sceneFrameId)
        return;
    m_sceneFrameId = sceneFrameId;
    m_childCode = childCode;
    m_layer = layer;
    FrameRegisterMsg(m_sceneFrameId, UI_MSG_CONVERSATION_HIDDEN);
    // A conversation current before this point gets its window here. Show comes first so that the
    // window holds the instance when the state is repeated.
    if (ConversationClient::IConversationInstance* current = ConvCliContextGet()->GetConversation()) {
        Show(current);
        current->NotifyLineFinished();
    }
}

uint32_t CConversation::GetWindow() const {
    return m_sceneFrameId ? FrameGetChild(m_sceneFrameId, m_childCode) : 0;
}

void CConversation::OnConversationStarted(ConversationClient::IConversationInstance* instance) {
    if (m_sceneFrameId)
        Show(instance);
}

void CConversation::Show(ConversationClient::IConversationInstance* instance) {
    // The old window goes first, because the new one takes the same child code.
    if (const uint32_t old = GetWindow())
        FrameDestroy(old);
    const uint32_t window =
        FrameCreate(m_sceneFrameId, GP_CONVERSATION_WINDOW_STYLE, m_childCode, ConversationFrameProc, nullptr);
    if (!FrameIsValid(window))
        return;
    FrameSetLayer(window, int32_t(m_layer));
    FrameSendMsg(window, CONVERSATION_MSG_SET_INSTANCE, instance, nullptr);
    FrameInvalidateLayout(m_sceneFrameId);
}

bool CConversation::OnControlMsg(const FrameMsgHdr& hdr, void* param) {
    if (hdr.msgId != UI_MSG_CONVERSATION_HIDDEN)
        return false;
    if (param && m_sceneFrameId) {
        // A value of 0 hides the target frame and any other shows it; without such a frame the
        // message still counts as taken.
        if (const uint32_t target = FrameGetChild(m_sceneFrameId, GAMEPLAY_CHILD_TARGET_FRAME))
            FrameShow(target, *static_cast<const uint32_t*>(param) != 0);
    }
    return true;
}

void CConversation::Layout(const FrameRect& rect) {
    const uint32_t window = GetWindow();
    if (!window)
        return;
    // Only the size of the rectangle counts: x from 100 to 900 gives margins from 0 to 800.
    FrameRect margins = {0, 0, rect.x1 - rect.x0, rect.y1 - rect.y0};
    FrameSetMargins(window, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
}

}  // namespace Ui::Gameplay
