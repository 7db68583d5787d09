/*
 * Splits the cinema's face in two: IContext is the abstract interface hosts call, and CContext
 * implements it and adds accessors to its parts. Init comes first, then scenes are created, Update
 * runs each frame, Render draws, and Shutdown ends the round; Init may follow again. Language,
 * host value, standalone flag and quality mode are plain stored values that work at any time and
 * outlast Shutdown.
 */
#pragma once
// The cinema context: the one object through which the client uses the
// cut-scene sequencer. It owns the live scenes, the screen, the script
// context of scene scripts and the cinema log. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Cinema/CinLog.h"

#include <cstdint>
#include <vector>

class CFileQueue;

namespace Script {
class IContext;
}

namespace Cinema {

class CScene;
class CScreen;
class IScene;
class INotify;

// Callers hold this type so that another implementation can stand in for CContext. The trailing
// numbers follow declaration order, with the destructor at 18, so a method added in the middle
// shifts all that come after it.
class IContext {
public:
    // False while there are no scenes, even if the screen's own override is set.
    virtual bool IsScreenOverridden() = 0;                                              // 0
    virtual bool GetCameraFrame(Vec3* position, Vec3* lookAt, Vec3* up, float* fov) = 0;  // 1
    // Angles and field of view are in radians: a camera keyed at a pitch of 10 degrees answers
    // about 0.1745. False before Init or when no playing scene has a pose.
    virtual bool GetCameraPose(Vec3* position, float* yaw, float* pitch, float* roll,
                               float* fov) = 0;                                         // 2
    virtual uint32_t GetLanguage() = 0;                                                 // 3
    virtual void Init() = 0;                                                            // 4
    virtual bool IsStandalone() = 0;                                                    // 5
    // The scene is returned even when its file cannot be opened (it is then
    // failed and has told its host). The caller holds one reference.
    virtual IScene* CreateSceneFromFile(const char16_t* path, INotify* notify) = 0;       // 6
    // The bytes are copied.
    virtual IScene* CreateSceneFromData(const void* bytes, uint32_t size,
                                        INotify* notify) = 0;                           // 7
    // Does nothing unless at least one scene is playing.
    virtual void Render(uint32_t pass) = 0;                                             // 8
    virtual void SetSceneText(uint32_t index, const char16_t* text) = 0;                // 9
    // Higher levels let less through: 1 passes info, warnings and errors, 3 drops info and
    // warnings, and 0 silences the log.
    virtual void SetLogLevel(int32_t level) = 0;                                        // 10
    virtual void SetInWorld(uint32_t inWorld) = 0;                                      // 11
    virtual void SetLanguage(uint32_t language) = 0;                                    // 12
    // There is no call to undo this; the flag stays set across Shutdown.
    virtual void SetStandalone() = 0;                                                   // 13
    virtual void SetQualityMode(uint32_t mode) = 0;                                     // 14
    virtual void ApplyCamera(float nearPlane, float farPlane) = 0;                      // 15
    // Tears down every scene in the list, including those a caller still holds; the caller's own
    // reference remains to be released.
    virtual void Shutdown() = 0;                                                        // 16
    // Elapsed time is in seconds. Finished scenes that nobody else holds are dropped here, so a
    // host that keeps its reference keeps the scene listed.
    virtual void Update(float elapsed) = 0;                                             // 17
    virtual ~IContext() = default;                                                      // 18
    // Takes radians; any output may be null.
    virtual void AnglesToAxes(float yaw, float pitch, float roll, Vec3* forward, Vec3* up,
                              Vec3* right) = 0;                                         // 19
    // Gives the radians that point from one place to the other; either output may be null. Roll
    // cannot be told from a direction.
    virtual void DirectionToAngles(const Vec3& from, const Vec3& to, float* yaw,
                                   float* pitch) = 0;                                   // 20
    virtual uint32_t GetHostValue() = 0;                                                // 21
    virtual void DrawFraming(float opacity) = 0;                                        // 22
    virtual void SetLogCallback(FCinLogCallback callback) = 0;                          // 23
    virtual void SetHostValue(uint32_t value) = 0;                                      // 24
    virtual void Ignore(uint32_t) = 0;                                                  // 25
    virtual void SetViewport(float left, float top, float right, float bottom) = 0;     // 26
};

class CContext final : public IContext {
public:
    CContext() = default;
    ~CContext() override;
    // Copying is barred because the context owns raw pointers and scene references, which a copy
    // would free a second time.
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    bool IsScreenOverridden() override;
    bool GetCameraFrame(Vec3* position, Vec3* lookAt, Vec3* up, float* fov) override;
    bool GetCameraPose(Vec3* position, float* yaw, float* pitch, float* roll, float* fov) override;
    uint32_t GetLanguage() override { return m_language; }
    void Init() override;
    bool IsStandalone() override { return m_standalone != 0; }
    IScene* CreateSceneFromFile(const char16_t* path, INotify* notify) override;
    IScene* CreateSceneFromData(const void* bytes, uint32_t size, INotify* notify) override;
    void Render(uint32_t pass) override;
    void SetSceneText(uint32_t index, const char16_t* text) override;
    void SetLogLevel(int32_t level) override;
    void SetInWorld(uint32_t inWorld) override;
    void SetLanguage(uint32_t language) override { m_language = language; }
    void SetStandalone() override { m_standalone = 1; }
    void SetQualityMode(uint32_t mode) override { m_qualityMode = mode; }
    void ApplyCamera(float nearPlane, float farPlane) override;
    void Shutdown() override;
    void Update(float elapsed) override;
    void AnglesToAxes(float yaw, float pitch, float roll, Vec3* forward, Vec3* up,
                      Vec3* right) override;
    void DirectionToAngles(const Vec3& from, const Vec3& to, float* yaw, float* pitch) override;
    uint32_t GetHostValue() override { return m_hostValue; }
    void DrawFraming(float opacity) override;
    void SetLogCallback(FCinLogCallback callback) override;
    void SetHostValue(uint32_t value) override { m_hostValue = value; }
    void Ignore(uint32_t) override {}
    void SetViewport(float left, float top, float right, float bottom) override;

    bool IsInitialized() const { return m_initialized != 0; }
    // Null before Init and after Shutdown.
    CScreen* GetScreen() const { return m_screen; }
    Script::IContext* GetScriptContext() const { return m_scriptContext; }
    // The time passed to the last Update that found a scene; an update with an empty list leaves
    // it alone.
    float GetElapsed() const { return m_elapsed; }
    uint32_t GetQualityMode() const { return m_qualityMode; }
    // The queue scene files are read through; null while not initialised.
    CFileQueue* GetFileQueue() const { return m_fileQueue; }
    // Counts idle and finished scenes too, as long as they are listed.
    uint32_t GetSceneCount() const { return uint32_t(m_sceneList.size()); }
    CScene* GetSceneAt(uint32_t index) const;
    // The first playing scene, or null.
    CScene* GetActiveScene() const;

private:
    IScene* AddScene(CScene* scene);
    // The index must be within the list; it is not checked.
    void DropScene(size_t index);

    // Gates most of the work: set as the last step of Init and cleared near the end of Shutdown.
    uint32_t m_initialized = 0;
    uint32_t m_language = 0;
    uint32_t m_hostValue = 0;
    uint32_t m_standalone = 0;
    CScreen* m_screen = nullptr;
    Script::IContext* m_scriptContext = nullptr;
    float m_elapsed = 0.0f;
    uint32_t m_qualityMode = 0;
    // Holds one reference per entry, in creation order, which decides which playing scene counts
    // as the first.
    std::vector<CScene*> m_sceneList;
    CFileQueue* m_fileQueue = nullptr;
};

}  // namespace Cinema

// The one context (never null).
Cinema::CContext* CinemaContextGet();
// Starts the map performance tool's capture for the path.
void CinPerfCaptureStart(const char16_t* path);
