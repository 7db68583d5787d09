#pragma once
// The gameplay scene's conversation part: it shows the conversation window
// for the conversation client's current conversation at its child code
// and layer, a fresh window for each conversation made current, keeps the
// window at its natural size centred at the scene's top, and hides the
// target frame while a window is open (the window's broadcast
// UI_MSG_CONVERSATION_HIDDEN). Client context thread only.

#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Conversation/Cli/ConvCliContext.h"

#include <cstdint>

namespace Ui::Gameplay {

class CConversation final : public ConversationClient::IConversationContextNotify {
public:
    CConversation();
    ~CConversation();
    CConversation(const CConversation&) = delete;
    CConversation& operator=(const CConversation&) = delete;

    // Asserts the scene; shows the current conversation, if any, and has
    // it repeat its state.
    void OnCreate(uint32_t sceneFrameId, uint32_t childCode, uint32_t layer);
    // Takes the window's broadcast; answers whether it was one.
    bool OnControlMsg(const FrameMsgHdr& hdr, void* param);
    void Layout(const FrameRect& rect);
    uint32_t GetWindow() const;

    // ConversationClient::IConversationContextNotify: a conversation became
    // current.
    void OnConversationStarted(ConversationClient::IConversationInstance* instance) override;

private:
    void Show(ConversationClient::IConversationInstance* instance);

    uint32_t m_sceneFrameId = 0;
    uint32_t m_childCode = 0;
    uint32_t m_layer = 0;
};

}  // namespace Ui::Gameplay
