/*
 * Passes the view's start, step and stop calls on to the chat, portal, guild and emblem contexts,
 * fetching the context anew in each call and keeping no state here. What it adds is the order of
 * the calls, the choice of client and the range of the portal's step.
 */
#include "Game/Social/SocialClients.h"

#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Emblem/EmContext.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Portal/Cli/PlCliContext.h"

#include <algorithm>
#include <cmath>

// Events are registered before Init, and ChatStop undoes the two in reverse; the portal has them
// the other way round.
void CSocialClients::ChatInit() {
    ChatClient::IContext* chat = CtCliContextGet();
    chat->RegisterEvents();
    chat->Init();
}

void CSocialClients::ChatStop() {
    ChatClient::IContext* chat = CtCliContextGet();
    chat->Shutdown();
    chat->UnregisterEvents();
}

void CSocialClients::PortalInit() {
    PortalClient::IContext* portal = PlCliContextGet();
    portal->Init();
    portal->RegisterEvents();
}

void CSocialClients::PortalRefreshSignIn() {
    PlCliContextGet()->SetClientUser();
}

// The watch batches are paced in milliseconds of real time.
void CSocialClients::PortalAdvance(float rawStep) {
    // NaN, infinite and negative steps become 0, as converting such a float to an unsigned integer
    // is undefined. 0.016 gives 16 and an hour is cut to 60000.
    const float ms = std::isfinite(rawStep) && rawStep > 0 ? std::round(rawStep * 1000.0f) : 0.0f;
    PlCliContextGet()->Advance(static_cast<uint32_t>(std::min(ms, 60000.0f)));
}

void CSocialClients::PortalStop() {
    PortalClient::IContext* portal = PlCliContextGet();
    portal->UnregisterEvents();
    portal->Shutdown();
}

void CSocialClients::OnGameConnected(uint32_t client) {
    if (client == SOCIAL_GUILD)
        GldCliContextGet()->AttachPortal();
}

void CSocialClients::OnGameDisconnected(uint32_t client) {
    if (client == SOCIAL_GUILD)
        GldCliContextGet()->DetachPortal();
}

// Detaches whether or not a disconnect already did, so the guild context can be told twice in a
// row.
void CSocialClients::GuildStop() {
    GuildClient::IContext* guilds = GldCliContextGet();
    guilds->DestroyBankSession();
    guilds->DetachPortal();
}
void CSocialClients::EmblemAdvance(uint32_t ms) { EmblemContextGet()->Advance(ms); }

void CSocialClients::EmblemStop() { EmblemContextGet()->ClearCache(); }

Social::IClients* SocialClientsGet() {
    static CSocialClients s_social;
    return &s_social;
}
