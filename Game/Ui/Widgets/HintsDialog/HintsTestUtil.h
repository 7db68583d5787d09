/*
 * Replaces the global hint context while an instance lives, so that code asking for that context
 * runs on state a test can set and read directly. The constructor installs the object and gathers
 * the definitions from the content context, which must be up by then. Category and search changes
 * pass through SetCategory and closings through CloseHint; both store the new state first and then
 * tell the listeners through Tell. Overrides with empty bodies do nothing.
 */
#pragma once
// The hints journal's tests: a hint context of the test's own that keeps
// the journal's state as the real one does (category, selection, search
// text, done hints, the content's hint definitions in content order) and
// tells its listeners, installed for its life.

#include "Game/Content/ContentContext.h"
#include "Game/Hint/HintContext.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

class CHintsTestContext final : public HintClient::IContext {
public:
    // The cursor starts at 0 and GetNext moves it on until null ends the walk. Only pointers are
    // kept, so the definitions must outlive this object.
    CHintsTestContext() {
        HintContextSet(this);
        uint32_t cursor = 0;
        while (const Content::IContentDef* def = CnContextGet()->GetNext(HintClient::HINT_CONTENT_TYPE, &cursor))
            defs.push_back(static_cast<const Content::IHintDef*>(def));
    }
    // Leaves no context installed instead of putting back an earlier one, so the lives of two
    // instances must not overlap.
    ~CHintsTestContext() { HintContextSet(nullptr); }
    CHintsTestContext(const CHintsTestContext&) = delete;
    CHintsTestContext& operator=(const CHintsTestContext&) = delete;

    bool IsHintAvailable(uint32_t) override { return true; }
    // A mere dismissal is announced but not recorded as done.
    void CloseHint(uint32_t hintIndex, bool dismissOnly) override {
        if (!dismissOnly)
            done.insert(hintIndex);
        Tell([&](HintClient::IHintContextNotify* n) { n->OnHintClosed(hintIndex, dismissOnly); });
    }
    void CompleteHint(uint32_t hintIndex) override { CloseHint(hintIndex, false); }
    void Reset() override {}
    int32_t GetCategory() override { return category; }
    const Content::IHintDef* GetSelectedHint() override { return selected; }
    const char16_t* GetSearchText() override { return searchText.empty() ? nullptr : searchText.c_str(); }
    // The iterator is an index into defs and ends one past the match. With categories 2, 5, 2 and
    // 2 wanted, calls from 0 return entry 0 (iterator 1), then entry 2 (iterator 3), then null.
    const Content::IHintDef* FindNextHint(int32_t wanted, uint32_t* iterator) override {
        for (; *iterator < defs.size(); ++*iterator) {
            const Content::IHintDef* def = defs[*iterator];
            if (wanted == HintClient::HINT_CATEGORY_ALL || int32_t(def->GetCategory()) == wanted) {
                ++*iterator;
                return def;
            }
        }
        return nullptr;
    }
    void OnHintRecordReceived() override {}
    bool IsHintDone(uint32_t hintIndex) override { return done.count(hintIndex) != 0; }
    bool IsPaused() override { return false; }
    void MarkHintDone(uint32_t hintIndex) override { done.insert(hintIndex); }
    void OnHintRecordCleared() override {}
    void Resume() override {}
    // Asking for the current category again changes nothing and keeps the selection. Search is the
    // exception, since the text may have changed under the same category.
    void SetCategory(int32_t value) override {
        ++categoryRequests;
        if (value == category && value != HintClient::HINT_CATEGORY_SEARCH)
            return;
        // Cleared before the listeners are told, so they never see the old selection with the new
        // category.
        SetSelectedHint(nullptr);
        const int32_t previous = category;
        category = value;
        Tell([&](HintClient::IHintContextNotify* n) { n->OnHintCategoryChanged(previous); });
    }
    void SetSelectedHint(const Content::IHintDef* hint) override { selected = hint; }
    void SetSearchText(const char16_t* text) override {
        searchText = text ? text : u"";
        SetCategory(HintClient::HINT_CATEGORY_SEARCH);
    }
    void Pause() override {}
    void ShowHint(uint32_t) override {}
    void AddNotify(HintClient::IHintContextNotify* notify) override {
        if (std::find(listeners.begin(), listeners.end(), notify) == listeners.end())
            listeners.push_back(notify);
    }
    void RemoveNotify(HintClient::IHintContextNotify* notify) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }
    void OnMailDialogOpened() override {}
    void OnWaypointTravelConfirmed() override {}
    void OnStoryEntryHover(bool) override {}
    void OnPointerUpdate() override {}
    void OnWvwScoreTimerVisible(bool) override {}
    void OnWvwScoreTimerUsed() override {}
    void OnWvwSupplyCounterShown() override {}
    void OnWeaponSetsShown() override {}
    void AddFrameTime(float) override {}

    // The definition of the data id.
    const Content::IHintDef* Def(uint32_t hintId) const {
        for (const Content::IHintDef* def : defs) {
            if (def->GetDataId() == hintId)
                return def;
        }
        return nullptr;
    }

    std::vector<const Content::IHintDef*> defs;
    std::vector<HintClient::IHintContextNotify*> listeners;
    std::set<uint32_t> done;
    std::u16string searchText;
    const Content::IHintDef* selected = nullptr;
    int32_t category = HintClient::HINT_CATEGORY_ALL;
    // Counts the ignored requests too.
    unsigned categoryRequests = 0;

private:
    // Every listener, on a copy: they may leave while they are told.
    template <class F>
    void Tell(F call) {
        // The second look at the live list skips a listener that an earlier one removed during
        // this round. One added during the round is first told in the next.
        const std::vector<HintClient::IHintContextNotify*> copy = listeners;
        for (HintClient::IHintContextNotify* notify : copy) {
            if (std::find(listeners.begin(), listeners.end(), notify) != listeners.end())
                call(notify);
        }
    }
};
