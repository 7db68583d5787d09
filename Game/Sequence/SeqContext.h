#pragma once
// Sequence players: a player runs one or more sequence definitions (timed
// tracks of keys, each track naming a property path) on its own clock and
// tells its listeners every key its clock passes and, between two keys of a
// track, how far it has blended from the one to the other. The sequence
// context owns the players and advances the active ones with the view's
// frame step. Client context thread only.

#include <cstdint>

namespace Content {
class ISequenceDef;
struct ContentValue;
}  // namespace Content

namespace Sequence {

// A player's listener.
class IPlayerNotify {
public:
    // The clock passed a key of the track at propertyPath: its value and
    // its three numbers (blend in, blend out, duration).
    virtual void OnSequenceKey(const char16_t* propertyPath, const Content::ContentValue* value, float blendIn,
                               float blendOut, float duration) = 0;
    // The clock lies between two keys of the track: their values and the
    // fraction (0 at the earlier key, 1 at the later).
    virtual void OnSequenceBlend(const char16_t* propertyPath, const Content::ContentValue* earlier,
                                 const Content::ContentValue* later, float fraction) = 0;

protected:
    ~IPlayerNotify() = default;
};

class IPlayer {
public:
    virtual ~IPlayer() = default;
    // The player does not own its sequences; null asserts "sequence".
    virtual void AddSequence(const Content::ISequenceDef* sequence) = 0;
    // Keeps the order of the others; nothing when absent.
    virtual void RemoveSequence(const Content::ISequenceDef* sequence) = 0;
    // Seconds.
    virtual float GetTime() const = 0;
    // The next advance reports the keys from the previous time (the current
    // one before this call) onwards.
    virtual void SetTime(float seconds) = 0;
    // Listeners are added once; each may remove itself while it is told.
    virtual void AddNotify(IPlayerNotify* notify) = 0;
    virtual void RemoveNotify(IPlayerNotify* notify) = 0;
};

class IContext {
public:
    // Advances every active player; a player whose sequences have all
    // reached their durations stops itself.
    virtual void Advance(uint32_t ms) = 0;
    // A new inactive player, owned by the context.
    virtual IPlayer* CreatePlayer() = 0;
    // Destroys a player of the context (another is left alone); null
    // asserts "player".
    virtual void DestroyPlayer(IPlayer* player) = 0;
    // Starting an active player or stopping an inactive one changes
    // nothing; null asserts "player".
    virtual void StartPlayer(IPlayer* player) = 0;
    virtual void StopPlayer(IPlayer* player) = 0;

protected:
    ~IContext() = default;
};

}  // namespace Sequence

// The one sequence context (never null).
Sequence::IContext* SeqContextGet();
