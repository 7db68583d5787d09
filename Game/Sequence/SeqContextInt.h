#pragma once
// The sequence context and its players (SeqContext.h).

#include "Core/Collections/Array.h"
#include "Core/Collections/TagList.h"
#include "Game/Sequence/SeqContext.h"

namespace Content {
class ISequenceTrack;
}  // namespace Content

namespace Sequence {

// The growth step of the player and sequence arrays.
enum : unsigned { SEQ_GROWTH = 64 };

class CContext;

class CPlayer final : public IPlayer {
public:
    explicit CPlayer(CContext* owner);
    ~CPlayer() override;
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    void AddSequence(const Content::ISequenceDef* sequence) override;
    void RemoveSequence(const Content::ISequenceDef* sequence) override;
    float GetTime() const override { return m_time; }
    void SetTime(float seconds) override;
    void AddNotify(IPlayerNotify* notify) override;
    void RemoveNotify(IPlayerNotify* notify) override;

    // Moves the clock on and tells the listeners the keys and blends of
    // the window; asks the owner to stop it once every sequence has ended.
    void Advance(uint32_t ms);

private:
    void PlayTrack(const Content::ISequenceTrack& track, const char16_t* path);

    CContext* m_owner;
    float m_previousTime = 0.0f;
    float m_time = 0.0f;
    TTagList<IPlayerNotify> m_notifyList;
    TFArray<const Content::ISequenceDef*> m_sequences;
};

// The players at positions below the active count are the active ones.
class CContext final : public IContext {
public:
    CContext();
    // Frees the array; the players are the owner's to destroy.
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void Advance(uint32_t ms) override;
    IPlayer* CreatePlayer() override;
    void DestroyPlayer(IPlayer* player) override;
    void StartPlayer(IPlayer* player) override;
    void StopPlayer(IPlayer* player) override;

    bool IsActive(const IPlayer* player) const;

private:
    // The player's position, or the count when it is not the context's.
    unsigned Find(const IPlayer* player) const;

    TFArray<CPlayer*> m_players;
    unsigned m_activeCount = 0;
};

}  // namespace Sequence
