#pragma once
// The game audio context, the game's side of the sound engine, reached
// through AuContextGet. Of it only the interface sounds and the mixer
// snapshots exist yet, and the built-in context plays and mixes nothing. A test installs a context of its own
// to hear which sounds the code asks for. Client context thread only.

#include <cstdint>

inline constexpr uint32_t AU_MIXER_SNAPSHOTS = 9;

class IAuContext {
public:
    // Plays the interface sound of that number.
    virtual void PlayUiSound(uint32_t sound) = 0;
    // Applies the mixer snapshot of the type (below AU_MIXER_SNAPSHOTS): 1
    // while a cinematic voice speaks, 2 once it stopped.
    virtual void ApplyMixerSnapshot(uint32_t type) {}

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
