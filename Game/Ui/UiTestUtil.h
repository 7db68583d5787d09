#pragma once
// A UI manager that does nothing, for tests of the view: tests derive from
// it to watch the calls they care about.

#include "Game/Ui/Ui.h"

class CTestUiManager : public IUiManager {
public:
    void Advance(float, float) override {}
    void OnUiEvent(const char16_t*) override {}
    void EnterGame() override {}
    int32_t OnGameConnected() override { return 0; }
    void LeaveGame() override {}
    uint32_t Init() override { return 0; }
    void Shutdown() override {}
};
