#pragma once
// The game audio context, the game's side of the sound engine, reached
// through AuContextGet. Of it only the interface sounds exist yet, and the
// built-in context plays none of them. A test installs a context of its own
// to hear which sounds the code asks for. Client context thread only.

#include <cstdint>

class IAuContext {
public:
    // Plays the interface sound of that number.
    virtual void PlayUiSound(uint32_t sound) = 0;

protected:
    ~IAuContext() = default;
};

// Never null.
IAuContext* AuContextGet();
// Replaces the context (null: the built-in one again); answers the previous one.
IAuContext* AuContextSet(IAuContext* context);

// AuContextGet()->PlayUiSound(sound).
void AuPlayUiSound(uint32_t sound);
