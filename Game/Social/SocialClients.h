#pragma once
// The program's social clients: the chat, portal and guild contexts of the
// client context thread start, step and stop with the view, the emblems
// compose with its frames; the clients that do not exist yet do nothing.

#include "Game/Seams/Social.h"

class CSocialClients final : public CSeamSocial {
public:
    void ChatInit() override;
    void ChatStop() override;
    void PortalInit() override;
    void PortalRefreshSignIn() override;
    void PortalAdvance(float rawStep) override;
    void PortalStop() override;
    // The guild context follows the portal context while the game server
    // is connected.
    void OnGameConnected(uint32_t client) override;
    void OnGameDisconnected(uint32_t client) override;
    void GuildStop() override;
    void EmblemAdvance(uint32_t ms) override;
    void EmblemStop() override;
};
