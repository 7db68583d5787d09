/*
 * Holds the one audio context pointer that interface sounds and mixer snapshots go through; it
 * starts at a built-in silent context and is never null.
 */
#include "Game/Audio/AuContext.h"

#include "Core/Common/Assert.h"

namespace {

// Plays nothing until the sound tables exist.
class CAuSilentContext final : public IAuContext {
public:
    void PlayUiSound(uint32_t) override {}
};

CAuSilentContext s_auSilentContext;
IAuContext* s_auContext = &s_auSilentContext;

}  // namespace

IAuContext* AuContextGet() {
    return s_auContext;
}

IAuContext* AuContextSet(IAuContext* context) {
    // The built-in context is answered as null, so passing the answer back to AuContextSet
    // restores it.
    IAuContext* previous = s_auContext == &s_auSilentContext ? nullptr : s_auContext;
    s_auContext = context ? context : &s_auSilentContext;
    return previous;
}

void AuPlayUiSound(uint32_t sound) {
    s_auContext->PlayUiSound(sound);
}

void AuApplyMixerSnapshot(uint32_t type) {
    ASSERTMSG(type < AU_MIXER_SNAPSHOTS, "type < arrsize(s_snapshotToken)");
    if (type < AU_MIXER_SNAPSHOTS)
        s_auContext->ApplyMixerSnapshot(type);
}
