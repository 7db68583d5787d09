#pragma once
// What the view asks of the UI manager and of the font set.

#include <cstdint>

namespace Ui {

class IManager {
public:
    virtual void Init() = 0;
    virtual void Advance(float gameStep, float unscaledStep) = 0;
    virtual void PrepareGameplay() = 0;
    virtual void OnGameConnected() = 0;
    virtual void OnGameDisconnected() = 0;
    virtual void Stop() = 0;
    virtual void LoadFonts() = 0;
    virtual void ReleaseFonts() = 0;

protected:
    ~IManager() = default;
};

}  // namespace Ui

Ui::IManager* UiManagerGet();
