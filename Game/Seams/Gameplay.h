#pragma once
// The gameplay contexts, until they exist: every operation does nothing and
// the terms version is 0. The process's contexts (Game/Gameplay) build on it
// with the parts that exist; tests derive from it to watch the calls.

#include "Game/Gameplay/Gameplay.h"

class CSeamGameplay : public ::Gameplay::IContexts {
public:
    void OnGameConnected(uint32_t client) override {}
    void OnGameDisconnected(uint32_t client) override {}
    void AudioInit() override {}
    void AudioSetDemo() override {}
    void AudioSetVolume(uint32_t channel, float volume) override {}
    void AudioAdvance(float rawStep) override {}
    void AudioSetLoadingState(uint32_t state) override {}
    void AudioStartMapSounds(uint32_t mapId) override {}
    void AudioStop() override {}
    void CharCreateEnter() override {}
    void CharCreateLeave() override {}
    const char16_t* CharCreateGetName() override { return nullptr; }
    void CompositeInit() override {}
    void CompositeAdvance(float rawStep) override {}
    void CompositeShutdown() override {}
    void AnimationLoad() override {}
    uint32_t AccountTermsVersion(uint32_t territory) override { return 0; }
};
