#pragma once
// The cut-scene context as far as the UI and the world renderers use it:
// starting a cut-scene from its file with a host that is told how it goes,
// and the running cut-scene's part of a frame. Cut-scenes come with their
// issue; until then none starts and the frame operations answer that no
// cut-scene runs. Client context thread only.

#include "Core/Basics/Math.h"
#include "Services/Token/Token.h"

#include <cstdint>

// The stand-in keeps its names in an inline namespace of its own, so that
// its callers compile unchanged beside the real context of Engine/Cinema
// until they move onto it.
namespace Cinema {
inline namespace Least {

// Passes of IContext::Draw.
enum : uint32_t {
    CINEMA_DRAW_ACTORS = 0,
    CINEMA_DRAW_OVERLAY = 1,
};

class IScene;

// A cut-scene's host.
class INotify {
public:
    virtual void OnSceneFinished(IScene* scene) = 0;

protected:
    ~INotify() = default;
};

// A started cut-scene, held by its starter until it stops and releases it.
class IScene {
public:
    virtual void Stop() = 0;
    virtual void Release() = 0;
    // Runs a scene event at a target; false when the scene has no such
    // event.
    virtual bool PostEvent(Token64 event, Token64 target) { return false; }
    // A float variable; 0 when unset.
    virtual float GetVariable(Token64 name) { return 0; }
    // The running sequence's time; 0 when none runs.
    virtual float GetTime() { return 0; }
    virtual bool IsPlaying() { return false; }
    // Continues the running sequences from a time.
    virtual void SetTime(float seconds) {}
    virtual void SetTokenVariable(Token64 name, Token64 value) {}
    virtual void SetFloatVariable(Token64 name, float value) {}

protected:
    ~IScene() = default;
};

class IContext {
public:
    // The scene file's cut-scene, started with its host; null when none
    // could start.
    virtual IScene* Start(const char16_t* sceneFile, INotify* notify) = 0;
    // Whether a cut-scene takes the whole frame (no world is drawn).
    virtual bool ClaimsFrame() { return false; }
    // The cut-scene's camera: may replace the view; true when it did.
    virtual bool ViewHook(Vec3* eye, Vec3* center, Vec3* up, float* fov) { return false; }
    // The frame's depth range.
    virtual void SetDepthRange(float zNear, float zFar) {}
    // Draws a pass of the running cut-scene.
    virtual void Draw(uint32_t pass) {}

protected:
    ~IContext() = default;
};

}  // namespace Least
}  // namespace Cinema

inline namespace CinemaLeast {
Cinema::IContext* CinemaContextGet();
// Tests: replaces the context (null: the built-in one again); answers the
// previous one.
Cinema::IContext* CinemaContextSet(Cinema::IContext* context);
}  // namespace CinemaLeast
