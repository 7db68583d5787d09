#pragma once
// The sound engine and the cinematics player, until they exist: silent, and
// the player never has a scene.
// Tests derive from these to watch the calls.

#include "Engine/Audio/Audio.h"

class CSeamAudioEngine : public Audio::IEngine {
public:
    void Start(const char16_t* options) override {}
    void MuteMusic() override {}
    void Update() override {}
    void SetVoiceLevel(float level) override {}
    void SetVoiceLanguage(uint32_t language) override {}
    void Stop() override {}
};

class CSeamCinemaPlayer : public Cinema::IPlayer {
public:
    void Init() override {}
    void Prepare() override {}
    void Advance(float gameStep) override {}
    void DrawOverlay(uint32_t layer) override {}
    bool HasScene() override { return false; }
    void TakeMapScene() override {}
    void ClearMap() override {}
    void SetQuality(bool high) override {}
    void SetLanguage(uint32_t language) override {}
    void Stop() override {}
};
