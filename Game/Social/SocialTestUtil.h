#pragma once
// Social clients for the view's tests: the chat, portal, guild and emblem
// entries do nothing, like every other client's, so a test watches only the
// calls it overrides.

#include "Game/Seams/Social.h"

class CTestSocial : public CSeamSocial {
public:
    void ChatInit() override {}
    void ChatStop() override {}
    void PortalInit() override {}
    void PortalRefreshSignIn() override {}
    void PortalAdvance(float) override {}
    void PortalStop() override {}
    void GuildStop() override {}
    void EmblemAdvance(uint32_t) override {}
    void EmblemStop() override {}
};
