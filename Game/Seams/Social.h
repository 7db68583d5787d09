#pragma once
// The social contexts, the web browser and the periphery that do not exist
// yet: every operation does nothing. The chat, portal and guild contexts'
// and the emblems' entries are the program's own
// (Game/Social/SocialClients.h).

#include "Game/Social/Social.h"

class CSeamSocial : public Social::IClients {
public:
    void OnGameConnected(uint32_t client) override {}
    void OnGameDisconnected(uint32_t client) override {}
    void StartAccount() override {}
    void StopAccount() override {}
    void WebBrowserStart() override {}
    void WebBrowserAdvance(float rawStep) override {}
    void WebBrowserStop() override {}
    void DebugInfoAdvance(uint32_t ms) override {}
    void DebugInfoReport(uint32_t id, const uint32_t* values, uint32_t count) override {}
    void QualityAssuranceStart() override {}
    void QualityAssuranceAdvance(uint32_t ms) override {}
    void QualityAssuranceStop() override {}
    void MinipetAdvance(float gameStep) override {}
    void ExternalDeviceStart() override {}
    void ExternalDeviceStop() override {}
};
