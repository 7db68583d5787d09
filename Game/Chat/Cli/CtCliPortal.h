#pragma once
// The chat context's side of the portal context: the portal channels the
// client user belongs to become chat channels, their lines chat lines, and
// the chat's channel lines, whispers and user look-ups go out through the
// portal. Client context thread only.

#include "Game/Chat/Cli/CtCliContextInt.h"
#include "Game/Portal/Cli/PlCliContext.h"

namespace ChatClient {

class CPortalLink final : public IPortal, public PortalClient::IContextNotify {
public:
    explicit CPortalLink(CContext* chat) : m_chat(chat) {}

    // Listens to the thread's portal context until Unsubscribe.
    void Subscribe();
    void Unsubscribe();

    bool Talk(PortalClient::IChannel* channel, const char16_t* text) override;
    void Whisper(const char16_t* scopedName, const char16_t* text) override;
    uint32_t LookUpUser(const char16_t* name) override;

    void OnClientMembershipJoined(PortalClient::IChannel* channel, PortalClient::IUser* user,
                                  uint32_t role) override;
    void OnClientMembershipLeft(PortalClient::IChannel* channel, uint32_t role) override;
    void OnChannelMessage(PortalClient::IChannel* channel, const Guid& senderId, const char16_t* senderName,
                          const char16_t* secondName, const char16_t* text) override;
    void OnBroadcast(const Guid& senderId, const char16_t* senderName, const char16_t* text) override;
    void OnUserInfoResult(uint32_t value, PortalClient::IUser* user) override;

private:
    CContext* m_chat;
    PortalClient::IContext* m_subscribed = nullptr;
};

}  // namespace ChatClient
