#pragma once
// Test support of the cinema context's callers: a context that passes every
// call on to the cinema's own, and a scene that does nothing (tests derive
// from them and override the calls they watch); and the cinema's own
// context initialised for a test, on a clock the test moves.

#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSequence.h"

class CCinTestContext : public Cinema::IContext {
public:
    bool IsScreenOverridden() override { return Own()->IsScreenOverridden(); }
    bool GetCameraFrame(Vec3* position, Vec3* lookAt, Vec3* up, float* fov) override {
        return Own()->GetCameraFrame(position, lookAt, up, fov);
    }
    bool GetCameraPose(Vec3* position, float* yaw, float* pitch, float* roll, float* fov) override {
        return Own()->GetCameraPose(position, yaw, pitch, roll, fov);
    }
    uint32_t GetLanguage() override { return Own()->GetLanguage(); }
    void Init() override { Own()->Init(); }
    bool IsStandalone() override { return Own()->IsStandalone(); }
    Cinema::IScene* CreateSceneFromFile(const char16_t* path, Cinema::INotify* notify) override {
        return Own()->CreateSceneFromFile(path, notify);
    }
    Cinema::IScene* CreateSceneFromData(const void* bytes, uint32_t size, Cinema::INotify* notify) override {
        return Own()->CreateSceneFromData(bytes, size, notify);
    }
    void Render(uint32_t pass) override { Own()->Render(pass); }
    void SetSceneText(uint32_t index, const char16_t* text) override { Own()->SetSceneText(index, text); }
    void SetLogLevel(int32_t level) override { Own()->SetLogLevel(level); }
    void SetInWorld(uint32_t inWorld) override { Own()->SetInWorld(inWorld); }
    void SetLanguage(uint32_t language) override { Own()->SetLanguage(language); }
    void SetStandalone() override { Own()->SetStandalone(); }
    void SetQualityMode(uint32_t mode) override { Own()->SetQualityMode(mode); }
    void ApplyCamera(float nearPlane, float farPlane) override { Own()->ApplyCamera(nearPlane, farPlane); }
    void Shutdown() override { Own()->Shutdown(); }
    void Update(float elapsed) override { Own()->Update(elapsed); }
    void AnglesToAxes(float yaw, float pitch, float roll, Vec3* forward, Vec3* up, Vec3* right) override {
        Own()->AnglesToAxes(yaw, pitch, roll, forward, up, right);
    }
    void DirectionToAngles(const Vec3& from, const Vec3& to, float* yaw, float* pitch) override {
        Own()->DirectionToAngles(from, to, yaw, pitch);
    }
    uint32_t GetHostValue() override { return Own()->GetHostValue(); }
    void DrawFraming(float opacity) override { Own()->DrawFraming(opacity); }
    void SetLogCallback(FCinLogCallback callback) override { Own()->SetLogCallback(callback); }
    void SetHostValue(uint32_t value) override { Own()->SetHostValue(value); }
    void Ignore(uint32_t value) override { Own()->Ignore(value); }
    void SetViewport(float left, float top, float right, float bottom) override {
        Own()->SetViewport(left, top, right, bottom);
    }

protected:
    static Cinema::IContext* Own() { return CinemaContextGet(); }
};

// A scene its test owns: references are counted and nothing is deleted.
class CCinTestScene : public Cinema::IScene {
public:
    ~CCinTestScene() override = default;
    void Release() override { ++releases; }
    void AddRef() override { ++addRefs; }
    uint32_t GetRefCount() const override { return 1 + addRefs - releases; }
    bool RunScript(Token64, Token64) override { return false; }
    void Skip() override {}
    void GetVariableToken(Token64, Token64* value) override { *value = 0; }
    void GetVariableFloat(Token64, float* value) override { *value = 0.0f; }
    float GetTime() override { return 0.0f; }
    bool IsFinished() override { return false; }
    bool IsLoaded() override { return true; }
    bool IsLoading() override { return false; }
    bool IsIdle() override { return true; }
    bool IsPlaying() override { return false; }
    void PauseAll() override {}
    void Play(float) override { ++plays; }
    void SetHostTag(uint32_t) override {}
    void SetVariableToken(Token64, Token64) override {}
    void SetVariableFloat(Token64, float) override {}
    void Stop() override { ++stops; }

    unsigned addRefs = 0;
    unsigned releases = 0;
    unsigned stops = 0;
    unsigned plays = 0;
};

// The cinema's own context from construction to destruction, with the
// sequences' clock standing still until Frame moves it.
class CCinTestOwnContext {
public:
    CCinTestOwnContext() {
        s_now = 0;
        m_savedClock = Cinema::CinSequenceSetClock([] { return s_now; });
        CinemaContextGet()->Init();
    }
    ~CCinTestOwnContext() {
        CinemaContextGet()->Shutdown();
        Cinema::CinSequenceSetClock(m_savedClock);
    }
    CCinTestOwnContext(const CCinTestOwnContext&) = delete;
    CCinTestOwnContext& operator=(const CCinTestOwnContext&) = delete;

    // Moves the clock on by the seconds (a frame's worth, without an update).
    static void Advance(float seconds) { s_now += uint64_t(double(seconds) * Cinema::CIN_CLOCK_UNITS_PER_SECOND); }
    // The clock moved on and the context updated by the seconds.
    static void Frame(float seconds) {
        Advance(seconds);
        CinemaContextGet()->Update(seconds);
    }

private:
    static inline uint64_t s_now = 0;
    Cinema::FCinClock m_savedClock = nullptr;
};
