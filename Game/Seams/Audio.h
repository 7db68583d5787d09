#pragma once
// The cinematics player, until it exists: it never has a scene.
// Tests derive from these to watch the calls.

#include "Engine/Audio/Audio.h"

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
