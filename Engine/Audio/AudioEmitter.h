#pragma once
// What the models ask of the sound engine: emitters that follow a model
// (Engine/Audio/AuEmitter.h) and sound-script instances on them. Until the
// engine plays scripts, the context hands out silent scripts that keep what
// they are told (CSilentScript), so callers can be watched.

#include "Engine/Audio/AuEmitter.h"

#include "Core/Basics/Math.h"
#include "Services/Token/Token.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Audio {

// A running instance of a sound script. Reference-counted as IEmitter.
class IScript {
public:
    virtual void Release() = 0;
    virtual void AddRef() = 0;
    virtual void Start() = 0;
    virtual void SetScale(float scale) = 0;
    virtual void Stop() = 0;
    // The clips played since the last call: each clip's token with the
    // clock it started from and the clock it reached.
    virtual void OnAnimationSoundEvents(uint32_t count, const Token64* tokens, const float* startTimes,
                                        const float* endTimes) = 0;
    // True while the script still plays a sound.
    virtual bool IsPlaying() const = 0;

protected:
    virtual ~IScript() = default;
};

// The reference count of the silent script.
class CSilentRefCount {
public:
    uint32_t GetRefCount() const { return m_refCount; }

protected:
    // True when the last reference went.
    bool DropReference();
    uint32_t m_refCount = 1;
};

// One clip's sound range as a script received it.
struct SilentSoundEvent {
    Token64 token;
    float startTime;
    float endTime;
};

// A script instance that keeps what it is told.
class CSilentScript final : public IScript, public CSilentRefCount {
public:
    CSilentScript(const char16_t* name, IEmitter* emitter);
    void Release() override;
    void AddRef() override { ++m_refCount; }
    void Start() override { m_running = true; }
    void SetScale(float scale) override { m_scale = scale; }
    void Stop() override { m_running = false; }
    void OnAnimationSoundEvents(uint32_t count, const Token64* tokens, const float* startTimes,
                                const float* endTimes) override;
    // Silent scripts play nothing.
    bool IsPlaying() const override { return false; }

    const std::u16string& GetName() const { return m_name; }
    IEmitter* GetEmitter() const { return m_emitter; }
    bool IsRunning() const { return m_running; }
    float GetScale() const { return m_scale; }
    const std::vector<SilentSoundEvent>& GetSoundEvents() const { return m_soundEvents; }

private:
    std::u16string m_name;
    IEmitter* m_emitter;  // not counted
    bool m_running = false;
    float m_scale = 1.0f;
    std::vector<SilentSoundEvent> m_soundEvents;
};

}  // namespace Audio
