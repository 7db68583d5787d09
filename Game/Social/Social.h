#pragma once
// What the view asks of the social contexts, the web browser and the
// periphery: chat, guild, mail, portal, debug info, emblems, quality
// assurance, mini-pet battles and the external device feed.

#include <cstdint>

// Clients told of the game server's connection.
enum : uint32_t {
    SOCIAL_CHAT,
    SOCIAL_DEBUG_INFO,
    SOCIAL_EMBLEM,
    SOCIAL_GUILD,
    SOCIAL_MAIL,
    SOCIAL_MINIPET,
    SOCIAL_PORTAL,
    SOCIAL_CLIENTS,
};

namespace Social {

class IClients {
public:
    virtual void OnGameConnected(uint32_t client) = 0;
    virtual void OnGameDisconnected(uint32_t client) = 0;
    virtual void ChatInit() = 0;
    virtual void ChatStop() = 0;
    virtual void GuildStop() = 0;
    // The guild, portal and chat clients of the signed-in account.
    virtual void StartAccount() = 0;
    virtual void StopAccount() = 0;
    virtual void PortalInit() = 0;
    // The portal client context learns of a changed sign-in.
    virtual void PortalRefreshSignIn() = 0;
    virtual void PortalAdvance(float rawStep) = 0;
    virtual void PortalStop() = 0;
    virtual void WebBrowserStart() = 0;
    virtual void WebBrowserAdvance(float rawStep) = 0;
    virtual void WebBrowserStop() = 0;
    virtual void DebugInfoAdvance(uint32_t ms) = 0;
    virtual void DebugInfoReport(uint32_t id, const uint32_t* values, uint32_t count) = 0;
    virtual void EmblemAdvance(uint32_t ms) = 0;
    virtual void EmblemStop() = 0;
    virtual void QualityAssuranceStart() = 0;
    virtual void QualityAssuranceAdvance(uint32_t ms) = 0;
    virtual void QualityAssuranceStop() = 0;
    virtual void MinipetAdvance(float gameStep) = 0;
    virtual void ExternalDeviceStart() = 0;
    virtual void ExternalDeviceStop() = 0;

protected:
    ~IClients() = default;
};

}  // namespace Social

Social::IClients* SocialClientsGet();
