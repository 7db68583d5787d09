#pragma once
// The common life of one hint kind. Start stops first, looks the hint's
// definition up by its name (content type 14) and, unless the hint is done,
// lets the kind join the lists it watches (Watch). The kind shows its hint
// (Show), completes it when the player has learned the lesson (Complete:
// marked done, closed, stopped) or withdraws it when the situation ends
// (Withdraw: closed, not done). Stop cancels every timer entry and lets the
// kind leave its lists (Unwatch). The kind's delays are timer entries in
// agent-world milliseconds, keyed by a small id: a new entry with an id
// replaces the old one. The context stops a kind before it deletes it.
// Client context thread only.

#include "Game/Agent/AgTimer.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Hint/HintContext.h"

#include <cstdint>
#include <type_traits>

namespace CharClient {
class CCharacter;
class CInventory;
class CPlayer;
class CSkillbar;
class CSkillMgr;
class IInventoryNotify;
}  // namespace CharClient

namespace HintClient {

class CHintKind : public IHint {
public:
    // contentName: the definition's full name ("Kx2.Common.Hint.Movement").
    CHintKind(CContext* context, const char16_t* contentName);
    ~CHintKind() override = default;
    CHintKind(const CHintKind&) = delete;
    CHintKind& operator=(const CHintKind&) = delete;

    // IHint
    const Content::IHintDef* GetDef() const override { return m_def; }
    // Stop; find the definition; unless it is missing or the hint is done,
    // Watch.
    void Start() override;
    void Stop() override;

    // What the context forwards from the widgets and the view; each kind
    // overrides those it serves.
    virtual void OnFrameTime(float seconds) {}
    virtual void OnWeaponSetsShown() {}
    virtual void OnMailDialogOpened() {}
    virtual void OnWaypointTravelConfirmed() {}
    virtual void OnStoryEntryHover(bool entered) {}
    virtual void OnWvwScoreTimerVisible(bool visible) {}
    virtual void OnWvwScoreTimerUsed() {}
    virtual void OnWvwSupplyCounterShown() {}

protected:
    // Joins the lists the kind watches (the definition is there and the
    // hint is not done).
    virtual void Watch() {}
    // Leaves every list the kind joined; called again on a stopped kind.
    virtual void Unwatch() {}
    // A timer entry fell due; it has left the queue.
    virtual void OnHintTimer(uint32_t id) {}

    CContext* Context() const { return m_context; }
    // Looks the definition up when it is not loaded yet; whether it is there.
    bool FindDef();
    // The definition's hint index; 0 without one.
    uint32_t Index() const;
    // Each false without the definition.
    bool IsDone() const;
    bool IsAvailable() const;
    bool IsPaused() const { return m_context->IsPaused(); }
    // Stops when the hint is done; whether it did.
    bool StopWhenDone();
    // Nothing without the definition.
    void Show();
    // Marks the hint done and closes it, then Stop.
    void Complete();
    // Closes the hint without marking it done.
    void Withdraw();

    void AddTimer(uint32_t id, uint32_t delayMs);
    void RemoveTimer(uint32_t id);
    bool HasTimer(uint32_t id) const;
    void ClearTimers();

private:
    // The kind's entries; each due entry goes to OnHintTimer.
    class CTimers final : public Agent::CAgentTimerQueue {
    public:
        explicit CTimers(CHintKind* owner) : m_owner(owner) {}
        void OnQueuedTimer(uint32_t id, IParam*) override { m_owner->OnHintTimer(id); }

    private:
        CHintKind* m_owner;
    };

    CContext* m_context;
    const char16_t* m_contentName;
    const Content::IHintDef* m_def = nullptr;
    CTimers m_timers{this};
};

// One object a kind watches and the listener it joined it with. Set joins
// (leaving the object watched before), Clear leaves; Forget drops an
// object that took its listeners off itself (its destruction).
template <class TObject, class TNotify>
class THintWatch {
public:
    // name: the listener's name where the object asks for one.
    explicit THintWatch(TNotify* notify, const char* name = nullptr) : m_notify(notify), m_name(name) {}
    ~THintWatch() { Clear(); }
    THintWatch(const THintWatch&) = delete;
    THintWatch& operator=(const THintWatch&) = delete;

    TObject* Get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    void Set(TObject* object) {
        if (object == m_object)
            return;
        Clear();
        m_object = object;
        if (object)
            Join(object);
    }
    void Clear() {
        if (m_object)
            Leave(m_object);
        m_object = nullptr;
    }
    void Forget() { m_object = nullptr; }

private:
    template <class T>
    void Join(T* object) {
        if constexpr (std::is_same_v<T, CharClient::CInventory>)
            object->AddNotify(m_notify, m_name);
        else
            object->AddNotify(m_notify);
    }
    template <class T>
    void Leave(T* object) {
        if constexpr (std::is_same_v<T, CharClient::CInventory>)
            object->RemoveNotify(m_notify, m_name);
        else
            object->RemoveNotify(m_notify);
    }

    TNotify* m_notify;
    const char* m_name;
    TObject* m_object = nullptr;
};

// What the kinds read of the character client.
CharClient::CPlayer* HintControlledPlayer();
CharClient::CCharacter* HintControlledCharacter();
// The controlled player's skill manager and the controlled character's
// skill bar; null without them.
CharClient::CSkillMgr* HintControlledSkillMgr();
CharClient::CSkillbar* HintControlledSkillbar();
// The character's combat flag; false without a character.
bool HintIsInCombat(const CharClient::CCharacter* character);

// A kind that watches the controlled character; it stops when the character
// goes.
class CHintCharacterKind : public CHintKind, public CharClient::ICharacterNotify {
public:
    using CHintKind::CHintKind;
    ~CHintCharacterKind() override;

    // CharClient::ICharacterNotify
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;

protected:
    // Kinds that watch more leave it too.
    void Unwatch() override { m_character.Clear(); }
    // Watches the controlled character; whether there is one.
    bool WatchCharacter();
    CharClient::CCharacter* Character() const { return m_character.Get(); }

    THintWatch<CharClient::CCharacter, CharClient::ICharacterNotify> m_character{this};
};

// Makes the object of a kind; null for a kind that is not made here.
CHintKind* HintKindCreate(EHintKind kind, CContext* context);

}  // namespace HintClient
