#pragma once
// The game audio context, the game's side of the sound engine, reached
// through AuContextGet. Of it only the interface sounds and the mixer
// snapshots exist yet, and the built-in context plays and mixes nothing. A test installs a context of its own
// to hear which sounds the code asks for. Client context thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

inline constexpr uint32_t AU_MIXER_SNAPSHOTS = 9;

// ---- Audio agents and voices ----
namespace Audio {
class IScript;
}

// What the audio context asks of an agent that makes sound (a visual
// character), in slot order.
class IAuAgent {
public:
    // Toward the controlled character: 2 friendly, 3 hostile, 1 otherwise
    // or without a controlled character.
    virtual uint32_t GetAttitude() = 0;
    virtual uint32_t GetCoreValue() = 0;
    virtual uint32_t GetCoreValue2() = 0;
    // 1..10 for the voice groups, 0 for none.
    virtual uint32_t GetVoiceGroup() = 0;
    virtual Vec3 GetPosition() = 0;
    virtual bool IsControlled() = 0;
    // Hit or hitting within the last seconds.
    virtual bool IsHitBoosted() = 0;
    virtual bool IsPlayer() = 0;

protected:
    ~IAuAgent() = default;
};

// One voice clip that plays; Release ends the caller's hold on it.
class IAuVoice {
public:
    virtual bool IsFinished() = 0;
    virtual void Stop() = 0;
    virtual void Release() = 0;

protected:
    ~IAuVoice() = default;
};

// The audio context's debug switches.
enum : uint32_t {
    AU_DEBUG_HIT = 0,
    AU_DEBUG_TERRAIN = 1,
    AU_DEBUG_ARMOR = 2,
};

class IAuContext {
public:
    // Plays the interface sound of that number.
    virtual void PlayUiSound(uint32_t sound) = 0;
    // Applies the mixer snapshot of the type (below AU_MIXER_SNAPSHOTS): 1
    // while a cinematic voice speaks, 2 once it stopped.
    virtual void ApplyMixerSnapshot(uint32_t type) {}
    // The agents that make sound; an agent registers again when its
    // answers change.
    virtual void RegisterAgent(IAuAgent* agent) {}
    virtual void UnregisterAgent(IAuAgent* agent) {}
    // A global event of the controlled character (downed, rally, death, ...).
    virtual void PlayGlobalEvent(uint32_t event) {}
    // The agent the fight music and the mix follow (null: none).
    virtual void SetFightFocus(IAuAgent* agent) {}
    // The controlled character's health ratio (0..1) and whether it is dead.
    virtual void SetControlledHealth(float ratio, bool dead) {}
    virtual bool IsDebugOn(uint32_t which) { return false; }
    // A voice clip through the script definition (bus: 0 for the default);
    // null when it cannot play.
    virtual IAuVoice* PlayVoice(const char16_t* clipName, Audio::IScript* script, uint64_t bus) { return nullptr; }

protected:
    ~IAuContext() = default;
};

// Never null.
IAuContext* AuContextGet();
// Replaces the context (null: the built-in one again); answers the previous one.
IAuContext* AuContextSet(IAuContext* context);

// AuContextGet()->PlayUiSound(sound).
void AuPlayUiSound(uint32_t sound);
// AuContextGet()->ApplyMixerSnapshot(type); a type of AU_MIXER_SNAPSHOTS or
// more is asserted and applies nothing.
void AuApplyMixerSnapshot(uint32_t type);
