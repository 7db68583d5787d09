#pragma once
// The game UI's entry point for the view: the UI manager (Game/Ui/UiContext).
// Every operation runs on the client context thread.

#include <cstdint>

class IUiManager {
public:
    // Once a frame while the elapsed time is above zero, before the frame
    // toolkit's step: seconds scaled by the view's time scale, and the
    // frame time divided by the time scale.
    virtual void Advance(float scaledSeconds, float unscaledFrameTime) = 0;
    // A character animation event ("Ag Jump" and the like).
    virtual void OnUiEvent(const char16_t* label) = 0;
    // The view switches to the gameplay scene.
    virtual void EnterGame() = 0;
    // The game connection came up; the animation controller's answer.
    virtual int32_t OnGameConnected() = 0;
    // The view dropped the game connection.
    virtual void LeaveGame() = 0;
    // The view's start: the root frame's id.
    virtual uint32_t Init() = 0;
    virtual void Shutdown() = 0;

protected:
    ~IUiManager() = default;
};

// The UI manager.
IUiManager* UiContextGet();
