/*
 * Answers the hint context's questions from public fields that a test sets and reads directly. No
 * lesson or timer runs behind it: showing a hint only adds a line, while completing, marking done
 * or fully closing one also puts its index in done. Pause, Resume and the category, selection and
 * search setters change their fields without adding a line.
 */
#pragma once
// A hint context of the test's own for the widgets that tell the hint
// context what the player did: it is HintContextGet's answer while it
// lives, keeps the hints the test marks done and records every call that
// changes something as a line ("Complete 7", "StoryHover 1", "Show 4",
// "Close 4 1", "Waypoint", ...). Its listeners are kept, so a test can
// play the context's notices to them.

#include "Game/Hint/HintContext.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CHintTestContext final : public HintClient::IContext {
public:
    CHintTestContext() { HintContextSet(this); }
    // Leaves no context set rather than putting an earlier one back, so two of these must not
    // overlap.
    ~CHintTestContext() { HintContextSet(nullptr); }
    // A copy's destructor would clear the registration while the first object is still alive.
    CHintTestContext(const CHintTestContext&) = delete;
    CHintTestContext& operator=(const CHintTestContext&) = delete;

    // Independent of done: a completed hint stays available until the test puts its index in
    // unavailable.
    bool IsHintAvailable(uint32_t hintIndex) override { return !unavailable.count(hintIndex); }
    // CloseHint(4, true) records "Close 4 1" and leaves the hint undone; CloseHint(4, false)
    // records "Close 4 0" and marks it done.
    void CloseHint(uint32_t hintIndex, bool dismissOnly) override {
        Add("Close " + std::to_string(hintIndex) + (dismissOnly ? " 1" : " 0"));
        if (!dismissOnly)
            done.insert(hintIndex);
    }
    void CompleteHint(uint32_t hintIndex) override {
        Add("Complete " + std::to_string(hintIndex));
        done.insert(hintIndex);
    }
    void Reset() override {}
    int32_t GetCategory() override { return category; }
    const Content::IHintDef* GetSelectedHint() override { return selected; }
    // Null stands for no search, so setting a null text and setting an empty one read back the
    // same.
    const char16_t* GetSearchText() override { return searchText.empty() ? nullptr : searchText.c_str(); }
    const Content::IHintDef* FindNextHint(int32_t category, uint32_t* iterator) override { return nullptr; }
    void OnHintRecordReceived() override { Add("RecordReceived"); }
    bool IsHintDone(uint32_t hintIndex) override { return done.count(hintIndex) != 0; }
    bool IsPaused() override { return paused; }
    void MarkHintDone(uint32_t hintIndex) override {
        Add("MarkDone " + std::to_string(hintIndex));
        done.insert(hintIndex);
    }
    void OnHintRecordCleared() override { Add("RecordCleared"); }
    void Resume() override { paused = false; }
    void SetCategory(int32_t value) override { category = value; }
    void SetSelectedHint(const Content::IHintDef* hint) override { selected = hint; }
    void SetSearchText(const char16_t* text) override {
        searchText = text ? text : u"";
        // The category changes to search even when the text is being cleared; a test that wants
        // another one sets it afterwards.
        category = HintClient::HINT_CATEGORY_SEARCH;
    }
    void Pause() override { paused = true; }
    void ShowHint(uint32_t hintIndex) override { Add("Show " + std::to_string(hintIndex)); }
    void AddNotify(HintClient::IHintContextNotify* notify) override {
        // Adding a listener twice keeps one entry, so a test that plays a notice over the list
        // reaches it once.
        if (std::find(listeners.begin(), listeners.end(), notify) == listeners.end())
            listeners.push_back(notify);
    }
    void RemoveNotify(HintClient::IHintContextNotify* notify) override {
        // Removing an unknown listener does nothing. Removal shifts the vector, so a test whose
        // listeners may leave during a notice should loop over a copy.
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }
    void OnMailDialogOpened() override { Add("MailOpened"); }
    void OnWaypointTravelConfirmed() override { Add("Waypoint"); }
    void OnStoryEntryHover(bool entered) override { Add(entered ? "StoryHover 1" : "StoryHover 0"); }
    void OnPointerUpdate() override {}
    void OnWvwScoreTimerVisible(bool visible) override { Add(visible ? "WvwScoreTimer 1" : "WvwScoreTimer 0"); }
    void OnWvwScoreTimerUsed() override { Add("WvwScoreTimerUsed"); }
    void OnWvwSupplyCounterShown() override { Add("WvwSupplyCounter"); }
    void OnWeaponSetsShown() override { Add("WeaponSets"); }
    void AddFrameTime(float) override {}

    std::vector<std::string> calls;
    std::set<uint32_t> done;
    std::set<uint32_t> unavailable;
    std::vector<HintClient::IHintContextNotify*> listeners;
    std::u16string searchText;
    const Content::IHintDef* selected = nullptr;
    int32_t category = HintClient::HINT_CATEGORY_ALL;
    bool paused = false;

private:
    void Add(std::string line) { calls.push_back(std::move(line)); }
};
