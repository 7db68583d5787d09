#pragma once
// The hint context (slot 29 of the property context): the game's tutorial
// hints. It owns one object per hint kind; each kind watches the contexts
// it needs and decides when its hint shows, completes (done for the
// account) or withdraws (closed, not done). The context keeps the hints'
// definitions for the hints journal, the journal's category, selection and
// search text, and tells its listeners (the hint tray, the journal, the
// quick-launch hint button and some kinds) what happened.
//
// Which hints are done is the account manager's first bit set: bit n set
// means hint index n is done. Only indices 0 to 255 can be marked done.
// Client context thread only.

#include "Core/Basics/String.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/TagList.h"
#include "Game/Char/Cli/ChCliContext.h"

#include <cstdint>

namespace Content {
class IHintDef;
}

namespace HintClient {

// The context's states; the kinds postpone showing while paused.
enum : int32_t {
    HINT_STATE_RUNNING = 0,
    HINT_STATE_PAUSED = 2,
    HINT_STATE_STOPPED = 3,
};

// Journal categories besides the definitions' own (0 to 8).
enum : int32_t {
    HINT_CATEGORY_SEARCH = -1,
    HINT_CATEGORY_ALL = 9,
};

enum : uint32_t {
    HINT_CONTENT_TYPE = 14,
    // A definition's profession when any profession may see it.
    HINT_PROFESSION_ANY = 10,
    // The largest hint index the mark-done request can carry.
    HINT_INDEX_MARKABLE_MAX = 255,
};

// The hint kinds, in creation order.
enum EHintKind : uint32_t {
    HINT_KIND_ADRENALINE,
    HINT_KIND_ATTUNEMENT,
    HINT_KIND_BUNDLES,
    HINT_KIND_DEATH,
    HINT_KIND_DOWNED,
    HINT_KIND_EVENT,
    HINT_KIND_HEAL,
    HINT_KIND_HOLD_SKILLS,
    HINT_KIND_INSTANCE_LEAVE,
    HINT_KIND_JUMPING,
    HINT_KIND_LEVEL_UP,
    HINT_KIND_LIFE_FORCE,
    HINT_KIND_LOOT,
    HINT_KIND_MAP_TRAVEL,
    HINT_KIND_MAIL,
    HINT_KIND_MOVEMENT,
    HINT_KIND_PERSONAL_STORY,
    HINT_KIND_PVP_CATAPULT,
    HINT_KIND_PVP_FINISHER,
    HINT_KIND_SKILL_SWITCH,
    HINT_KIND_SKILLS,
    HINT_KIND_SKILL_UNLOCKING,
    HINT_KIND_STORY,
    HINT_KIND_TRAIT_POINTS,
    HINT_KIND_UNDERWATER,
    HINT_KIND_WEAPON_SKILLS,
    HINT_KIND_WEAPON_SLOT,
    HINT_KIND_WEAPON_SWAP,
    HINT_KIND_WVW_SCORE,
    HINT_KIND_WVW_SUPPLY,
    HINT_KIND_COUNT
};

// Listeners of the context; every operation has an empty default.
class IHintContextNotify {
public:
    // A hint should show (the tray opens it).
    virtual void OnHintShown(uint32_t hintIndex) {}
    virtual void OnHintCategoryChanged(int32_t previousCategory) {}
    virtual void OnHintSelectionChanged(const Content::IHintDef* previousHint) {}
    // A hint closes; dismissOnly: it is not done and may show again.
    virtual void OnHintClosed(uint32_t hintIndex, bool dismissOnly) {}
    // The context goes; every listener must leave during the call.
    virtual void OnHintContextDestroyed() {}

protected:
    ~IHintContextNotify() = default;
};

// One hint kind.
class IHint {
public:
    virtual ~IHint() = default;
    // Null while the content lacks the hint's definition.
    virtual const Content::IHintDef* GetDef() const = 0;
    // Sets up or refreshes the hint's watching.
    virtual void Start() = 0;
    // Cancels every pending timer entry and leaves every listener list the
    // hint joined; may be called repeatedly.
    virtual void Stop() = 0;
};

class IContext {
public:
    // The hint applies to the controlled character now: its level and
    // profession conditions and its prerequisite hints.
    virtual bool IsHintAvailable(uint32_t hintIndex) = 0;
    // Unless dismissOnly the hint is marked done; then the listeners hear
    // that it closes.
    virtual void CloseHint(uint32_t hintIndex, bool dismissOnly) = 0;
    // CloseHint(hintIndex, false).
    virtual void CompleteHint(uint32_t hintIndex) = 0;
    // Does nothing (the view calls it when it resets the game contexts).
    virtual void Reset() = 0;
    virtual int32_t GetCategory() = 0;
    virtual const Content::IHintDef* GetSelectedHint() = 0;
    // Null while empty.
    virtual const char16_t* GetSearchText() = 0;
    // From position *iterator in the definitions, the first of the category
    // (every one for HINT_CATEGORY_ALL); *iterator is left just past it.
    // Null, with *iterator at the end, when none is left.
    virtual const Content::IHintDef* FindNextHint(int32_t category, uint32_t* iterator) = 0;
    // The character client stored a new done-hint bit set.
    virtual void OnHintRecordReceived() = 0;
    // False without a controlled player.
    virtual bool IsHintDone(uint32_t hintIndex) = 0;
    virtual bool IsPaused() = 0;
    // Nothing while stopped or without a controlled player; an index above
    // HINT_INDEX_MARKABLE_MAX is refused with an Error line.
    virtual void MarkHintDone(uint32_t hintIndex) = 0;
    // The character client cleared the done-hint bit set.
    virtual void OnHintRecordCleared() = 0;
    // Paused becomes running; other states stay.
    virtual void Resume() = 0;
    // Nothing when unchanged, unless HINT_CATEGORY_SEARCH; clears the
    // selection first.
    virtual void SetCategory(int32_t category) = 0;
    virtual void SetSelectedHint(const Content::IHintDef* hint) = 0;
    // Copies the text, then selects HINT_CATEGORY_SEARCH.
    virtual void SetSearchText(const char16_t* text) = 0;
    // Running becomes paused; other states stay.
    virtual void Pause() = 0;
    // The listeners hear that the hint should show (also for the server's
    // show-hint message).
    virtual void ShowHint(uint32_t hintIndex) = 0;
    virtual void AddNotify(IHintContextNotify* notify) = 0;
    // No effect for a listener that is not there.
    virtual void RemoveNotify(IHintContextNotify* notify) = 0;
    // What the widgets tell the kinds; each does nothing while its kind's
    // object is missing.
    virtual void OnMailDialogOpened() = 0;
    virtual void OnWaypointTravelConfirmed() = 0;
    // The pointer entered (true) or left the objective tracker's story entry.
    virtual void OnStoryEntryHover(bool entered) = 0;
    // Does nothing (the gameplay mouse handler calls it).
    virtual void OnPointerUpdate() = 0;
    virtual void OnWvwScoreTimerVisible(bool visible) = 0;
    virtual void OnWvwScoreTimerUsed() = 0;
    virtual void OnWvwSupplyCounterShown() = 0;
    virtual void OnWeaponSetsShown() = 0;
    // The frame's elapsed seconds; the view calls it every frame.
    virtual void AddFrameTime(float seconds) = 0;

protected:
    ~IContext() = default;
};

class CHintKind;

class CContext final : public IContext, public CharClient::IContextNotify {
public:
    // Joins the character client's listeners; the hints come with the
    // first restart (a controlled player, or the player's data complete).
    CContext();
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;
    // Every kind leaves what it watches (the thread's contexts are about to
    // go); the next restart starts them again.
    void StopHints();

    // IContext
    bool IsHintAvailable(uint32_t hintIndex) override;
    void CloseHint(uint32_t hintIndex, bool dismissOnly) override;
    void CompleteHint(uint32_t hintIndex) override;
    void Reset() override {}
    int32_t GetCategory() override { return m_category; }
    const Content::IHintDef* GetSelectedHint() override { return m_selectedHint; }
    const char16_t* GetSearchText() override;
    const Content::IHintDef* FindNextHint(int32_t category, uint32_t* iterator) override;
    void OnHintRecordReceived() override { RestartHints(); }
    bool IsHintDone(uint32_t hintIndex) override;
    bool IsPaused() override { return m_state == HINT_STATE_PAUSED; }
    void MarkHintDone(uint32_t hintIndex) override;
    void OnHintRecordCleared() override { RestartHints(); }
    void Resume() override;
    void SetCategory(int32_t category) override;
    void SetSelectedHint(const Content::IHintDef* hint) override;
    void SetSearchText(const char16_t* text) override;
    void Pause() override;
    void ShowHint(uint32_t hintIndex) override;
    void AddNotify(IHintContextNotify* notify) override;
    void RemoveNotify(IHintContextNotify* notify) override;
    void OnMailDialogOpened() override;
    void OnWaypointTravelConfirmed() override;
    void OnStoryEntryHover(bool entered) override;
    void OnPointerUpdate() override {}
    void OnWvwScoreTimerVisible(bool visible) override;
    void OnWvwScoreTimerUsed() override;
    void OnWvwSupplyCounterShown() override;
    void OnWeaponSetsShown() override;
    void AddFrameTime(float seconds) override;

    // CharClient::IContextNotify: both restart the hints.
    void OnControlledPlayerChanged(CharClient::CPlayer* previous) override { RestartHints(); }
    void OnControlledCharacterReady() override { RestartHints(); }

    int32_t GetState() const { return m_state; }
    // The kind's object; null before the first restart and for a kind that
    // is not made (the jumping lesson under the "demo" flag).
    CHintKind* GetHint(EHintKind kind) const { return kind < HINT_KIND_COUNT ? m_hints[kind] : nullptr; }
    uint32_t GetHintDefCount() const { return m_defs.Count(); }

private:
    // Starts every kind's object, making the missing ones; the first
    // restart makes the context run.
    void RestartHints();
    // The kind's object hears a widget's notice when it exists.
    template <class F>
    void Forward(EHintKind kind, F call);

    TFArray<const Content::IHintDef*> m_defs;
    int32_t m_category = HINT_CATEGORY_ALL;
    const Content::IHintDef* m_selectedHint = nullptr;
    int32_t m_state = HINT_STATE_STOPPED;
    TTagList<IHintContextNotify> m_notifier;
    TString<char16_t> m_searchText;
    CHintKind* m_hints[HINT_KIND_COUNT] = {};
};

}  // namespace HintClient

// The calling thread's hint context (slot 29), or the test's one.
HintClient::IContext* HintContextGet();
// A test's context in place of the slot's; null returns to the slot's.
void HintContextSet(HintClient::IContext* context);
// The slot's own context (the kinds and the tests that drive them).
HintClient::CContext* HintContextOwn();
