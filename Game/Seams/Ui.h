#pragma once
// The UI manager and the font set, until they exist: every operation does
// nothing.
// Tests derive from these to watch the calls.

#include "Game/Ui/Ui.h"

class CSeamUiManager : public Ui::IManager {
public:
    void Init() override {}
    void Advance(float gameStep, float unscaledStep) override {}
    void PrepareGameplay() override {}
    void OnGameConnected() override {}
    void OnGameDisconnected() override {}
    void Stop() override {}
    void LoadFonts() override {}
    void ReleaseFonts() override {}
};
