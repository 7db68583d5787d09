#pragma once
// The cinematic context as far as the UI uses it: the cinema scene that
// plays the current cinematic, and its listeners. The cinematics come with
// the cut-scenes; until then there is no current scene. Client context
// thread only.

#include <cstdint>

namespace CinematicClient {

// A cinema scene's listener.
class ICinematicNotify {
public:
    // The line being played was stopped.
    virtual void OnLineStopped() = 0;
    // The cinematic ended, played out or cut short.
    virtual void OnCinematicFinished() = 0;
    virtual void OnCinematicCancelled() = 0;
    // A line waits to be passed on.
    virtual void OnLineWaiting() = 0;
    virtual void OnLineStarted() = 0;

protected:
    ~ICinematicNotify() = default;
};

// Flags of a cinema scene.
enum : uint32_t {
    CINEMA_SCENE_FLAG_NO_BUTTONS = 0x2,
    CINEMA_SCENE_FLAG_ADVANCE = 0x80,   // the player may pass lines on
    CINEMA_SCENE_FLAG_LEAVE = 0x200,    // the end button leaves instead of skipping
};

class ICinemaScene {
public:
    // Stops the line being played (the listeners' OnLineStopped).
    virtual void StopLine() = 0;
    // Ends the cinematic (the listeners' OnCinematicFinished or
    // OnCinematicCancelled).
    virtual void End() = 0;
    // Passes the current line on to the line player.
    virtual void AdvanceLine() = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual void AddNotify(ICinematicNotify* notify) = 0;
    virtual void RemoveNotify(ICinematicNotify* notify) = 0;

protected:
    ~ICinemaScene() = default;
};

class IContext {
public:
    // The scene of the cinematic being played, or null.
    virtual ICinemaScene* GetCurrentScene() = 0;

protected:
    ~IContext() = default;
};

}  // namespace CinematicClient

CinematicClient::IContext* CinCliContextGet();
// Tests: the context CinCliContextGet answers (null: the process's).
void CinCliContextSet(CinematicClient::IContext* context);
