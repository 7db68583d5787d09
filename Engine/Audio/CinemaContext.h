#pragma once
// The cut-scene context as far as the UI uses it: starting a cut-scene
// from its file with a host that is told how it goes. Cut-scenes come with
// their issue; until then none starts. Client context thread only.

namespace Cinema {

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

protected:
    ~IScene() = default;
};

class IContext {
public:
    // The scene file's cut-scene, started with its host; null when none
    // could start.
    virtual IScene* Start(const char16_t* sceneFile, INotify* notify) = 0;

protected:
    ~IContext() = default;
};

}  // namespace Cinema

Cinema::IContext* CinemaContextGet();
// Tests: replaces the context (null: the built-in one again); answers the
// previous one.
Cinema::IContext* CinemaContextSet(Cinema::IContext* context);
