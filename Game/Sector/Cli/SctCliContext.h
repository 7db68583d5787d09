#pragma once
// The sector client: the sector (named part of a map) the controlled
// character is in and the sectors the player has revealed, as the game
// server sends them (SctCliMsg.h). One context per client context thread
// (slot 48); everything runs on that thread.

#include "Core/Collections/Array.h"

#include <cstdint>

namespace Content {
class ISectorDef;
}  // namespace Content

namespace SectorClient {

// Listeners of the sector context, called in the order they were added; a
// listener may remove itself during a call. Empty defaults.
class ISectorNotify {
public:
    // The current sector was set (message 481), also to the same one.
    virtual void OnSectorEntered(const Content::ISectorDef* sectorDef) {}
    // The whole reveal set was replaced (message 482).
    virtual void OnSectorRevealReset() {}
    // One sector was revealed (message 483), also when it already was; the
    // flag byte as the server sent it.
    virtual void OnSectorRevealed(const Content::ISectorDef* sectorDef, uint8_t flag) {}
    // The context goes; every listener removes itself here.
    virtual void OnSectorContextDestroyed() {}

protected:
    ~ISectorNotify() = default;
};

class IContext {
public:
    virtual const Content::ISectorDef* GetCurrentSector() = 0;
    // Copies the reveal words (bit n of the set is bit n % 32 of word
    // n / 32) into *out; a null out asserts.
    virtual void GetRevealBits(TFArray<uint32_t>* out) = 0;
    // False for an id beyond the words.
    virtual bool IsSectorRevealed(uint32_t sectorId) = 0;
    // Stores the sector (null for none), writes its name into the crash
    // report's map sector text and tells the listeners.
    virtual void SetCurrentSector(const Content::ISectorDef* sectorDef) = 0;
    // Sets the sector's bit (growing the words) and tells the listeners; a
    // null definition asserts and changes nothing.
    virtual void RevealSector(const Content::ISectorDef* sectorDef, uint8_t flag) = 0;
    // Drops the reveal words and the current sector, telling no one (the
    // game connection ended).
    virtual void Clear() = 0;
    // A listener already listed asserts and is kept once.
    virtual void AddNotify(ISectorNotify* notify) = 0;
    // A listener not listed asserts.
    virtual void RemoveNotify(ISectorNotify* notify) = 0;

protected:
    ~IContext() = default;
};

}  // namespace SectorClient

// The calling thread's sector context (slot 48, made on first use), or the
// one a test set.
SectorClient::IContext* SctCliContextGet();
// Tests answer with a context of their own; null restores the thread's.
void SctCliContextSet(SectorClient::IContext* context);
