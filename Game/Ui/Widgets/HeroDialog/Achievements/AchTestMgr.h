/*
 * Stands in for the player's achievement manager with one whose answers are plain public fields: a
 * test fills the progress, the sums and the rotation sets, and the getters read them back. The
 * setters change the state and then tell the registered listeners, while writing to a field
 * directly tells nobody. Choosing an achievement also chooses its category by a search through the
 * loaded content, so the content has to be loaded by then. Listeners are raw pointers and have to
 * be removed before they are destroyed.
 */
#pragma once
// An achievement manager of the tests' own (and the benchmark's): progress
// per achievement and category as the caller sets it, the daily and
// monthly categories and rotation sets, and the selection kept as the
// player's manager keeps it. The ids of the tests' achievement content.

#include "Game/Char/Cli/ChCliAchievementMgr.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchShared.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace AchTest {

// Numbers repeat across kinds: 7 is a category, an achievement and a title, so an id means
// something only together with its kind.
enum : uint32_t {
    // Categories.
    ACH_TEST_DAILY = 20,
    ACH_TEST_MONTHLY = 10,
    ACH_TEST_CATEGORY_LOW = 3,
    ACH_TEST_CATEGORY_MID = 7,
    ACH_TEST_CATEGORY_HIGH = 12,
    // Achievements.
    ACH_TEST_DAILY_KILLS = 1,
    ACH_TEST_DAILY_GATHER = 2,
    ACH_TEST_THREE_TIERS = 3,
    ACH_TEST_TWELVE_TIERS = 4,
    ACH_TEST_TITLED = 5,
    ACH_TEST_REPEAT = 6,
    ACH_TEST_FOLLOW_UP = 7,
    ACH_TEST_PLAIN = 8,
    ACH_TEST_TIERLESS = 9,  // in no category
    ACH_TEST_NEGATIVE = 10,  // in no category; its tier's count and points below 0
    ACH_TEST_CATEGORY_MISSING = 99,
    // Titles.
    ACH_TEST_TITLE_SLAYER = 7,
    ACH_TEST_TITLE_HERO = 8,
    ACH_TEST_TITLE_LOCKED = 9,
    ACH_TEST_PLAYER = 4,
    ACH_TEST_AGENT = 21,
    // A name's text is 1000 + its id, a description's 1100 + its id, a
    // requirement's 1200 + its id, a category's 2000 + its id.
    ACH_TEST_TEXT_NAME = 1000,
    ACH_TEST_TEXT_DESCRIPTION = 1100,
    ACH_TEST_TEXT_REQUIREMENT = 1200,
    ACH_TEST_TEXT_CATEGORY = 2000,
};

// A rotation set of listed achievements.
class CAchTestRotationSet final : public Content::IAchievementRotationSet {
public:
    uint32_t GetAchievementCount() const override { return uint32_t(achievements.size()); }
    const Content::IAchievementDef* GetAchievement(uint32_t index) const override {
        return index < achievements.size() ? achievements[index] : nullptr;
    }
    int32_t GetMonth() const override { return month; }
    uint32_t GetRewardBaseCount() const override { return 0; }
    const void* const* GetRewardBaseArray() const override { return nullptr; }

    // Pointers to definitions of the loaded content, not owned, so the list can only be filled
    // after loading.
    std::vector<const Content::IAchievementDef*> achievements;
    int32_t month = 0;
};

// The manager of the tests: progress per achievement and category as the
// test sets it, the selection as the player's manager keeps it.
class CAchTestMgr final : public CharClient::IAchievementMgr {
public:
    struct Progress {
        uint32_t tiersDone = 0;
        uint32_t points = 0;
        bool inProgress = false;
        uint32_t value = 0;
    };
    // Set apart from Progress and never summed from it: a test that wants the two to agree has to
    // fill both.
    struct Sums {
        uint32_t tierCount = 0;
        uint32_t tiersDone = 0;
        uint32_t points = 0;
    };

    uint32_t GetTotalPoints() const override { return totalPoints; }
    // The tier count comes from the definition, the rest from the test's entry, or zeros without
    // one. def must not be null, but the out pointers may be, as Out skips those.
    void GetAchievementProgress(const Content::IAchievementDef* def, uint32_t* tierCount, uint32_t* tiersDone,
                                uint32_t* points, bool* isDone, uint32_t* value) const override {
        const auto found = progress.find(def->GetDataId());
        const Progress p = found == progress.end() ? Progress{} : found->second;
        Out(tierCount, def->GetTierCount());
        Out(tiersDone, p.tiersDone);
        Out(points, p.points);
        Out(isDone, p.inProgress);
        Out(value, p.value);
    }
    uint32_t* GetCategoryProgress(uint32_t categoryId, uint32_t* tierCount, uint32_t* tiersDone, uint32_t* points,
                                  uint32_t* achievementsDone) const override {
        const auto found = sums.find(categoryId);
        const Sums s = found == sums.end() ? Sums{} : found->second;
        Out(tierCount, s.tierCount);
        Out(tiersDone, s.tiersDone);
        Out(points, s.points);
        Out(achievementsDone, s.tiersDone);
        return achievementsDone;
    }
    uint32_t GetSelectedAchievement() const override { return selectedAchievement; }
    uint32_t GetSelectedCategory() const override { return selectedCategory; }
    const Content::IAchievementRotationSet* GetDailyRotationSet() const override { return &daily; }
    const Content::IAchievementRotationSet* GetMonthlyRotationSet() const override { return &monthly; }
    const char16_t* GetSearchText() const override { return searchText.c_str(); }
    bool GetDoneCount(const Content::IAchievementDef*, uint32_t*) const override { return false; }
    bool IsDailyCategory(uint32_t categoryId) const override { return categoryId == ACH_TEST_DAILY; }
    bool IsMonthlyCategory(uint32_t categoryId) const override { return categoryId == ACH_TEST_MONTHLY; }
    void RemoveDone(const Content::IAchievementDef*) override {}
    void ClearDone() override {}
    // The first category that lists it, as the player's manager.
    void SetSelectedAchievement(uint32_t achievementId) override {
        if (achievementId == selectedAchievement)
            return;
        const uint32_t oldAchievement = selectedAchievement, oldCategory = selectedCategory;
        // Both fields change before anyone is told, so a listener that asks the manager in either
        // call sees the new pair. The category call is made even when the category stays the same,
        // as from ThreeTiers to TwelveTiers, both in 3.
        selectedAchievement = achievementId;
        // An achievement that no category lists gives 0, as DailyGather does, which is only in the
        // daily rotation set.
        selectedCategory = CategoryListing(achievementId);
        Tell([&](CharClient::IAchievementMgrNotify* n) {
            n->OnSelectedCategoryChanged(selectedCategory, oldCategory);
        });
        Tell([&](CharClient::IAchievementMgrNotify* n) {
            n->OnSelectedAchievementChanged(achievementId, oldAchievement);
        });
    }
    void SetSelectedCategory(uint32_t categoryId) override {
        // Counted before the early return, so repeated requests for the current category count
        // too, as do those from SetSearchText.
        ++categoryRequests;
        // The search category goes through even when it is the current one, since a new text can
        // change the results while the id stays the same.
        if (categoryId == selectedCategory && categoryId != CharClient::ACHIEVEMENT_CATEGORY_SEARCH)
            return;
        const uint32_t oldAchievement = selectedAchievement, oldCategory = selectedCategory;
        // Here the achievement is cleared and told while selectedCategory still holds the old id,
        // unlike in SetSelectedAchievement. The first call is made even when no achievement was
        // selected.
        selectedAchievement = 0;
        Tell([&](CharClient::IAchievementMgrNotify* n) { n->OnSelectedAchievementChanged(0, oldAchievement); });
        selectedCategory = categoryId;
        Tell([&](CharClient::IAchievementMgrNotify* n) { n->OnSelectedCategoryChanged(categoryId, oldCategory); });
    }
    void SetSearchText(const char16_t* text) override {
        // Stored first, so that listeners told of the category already read the new text. text
        // must not be null, as the string is copied from it.
        searchText = text;
        SetSelectedCategory(CharClient::ACHIEVEMENT_CATEGORY_SEARCH);
    }
    // A listener added twice is kept once; addedTwice tells.
    void AddNotify(CharClient::IAchievementMgrNotify* notify) override {
        if (std::find(listeners.begin(), listeners.end(), notify) != listeners.end())
            addedTwice = true;
        else
            listeners.push_back(notify);
    }
    void RemoveNotify(CharClient::IAchievementMgrNotify* notify) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }

    // An achievement's progress changed, as the server's messages tell it.
    void Changed(uint32_t achievementId) {
        // Only tells; the test updates progress beforehand if listeners are to read new values
        // back.
        Tell([&](CharClient::IAchievementMgrNotify* n) { n->OnAchievementDone(achievementId); });
    }
    void SetPoints(uint32_t total) {
        totalPoints = total;
        Tell([&](CharClient::IAchievementMgrNotify* n) { n->OnPointsChanged(total, 0, 0); });
    }

    std::map<uint32_t, Progress> progress;
    std::map<uint32_t, Sums> sums;
    CAchTestRotationSet daily, monthly;
    std::vector<CharClient::IAchievementMgrNotify*> listeners;
    std::u16string searchText;
    uint32_t selectedCategory = 0;
    uint32_t selectedAchievement = 0;
    uint32_t totalPoints = 0;
    unsigned categoryRequests = 0;
    bool addedTwice = false;

private:
    template <class T, class V>
    static void Out(T* out, V value) {
        if (out)
            *out = T(value);
    }
    static uint32_t CategoryListing(uint32_t achievementId) {
        // Categories are taken in the order the content context hands them out, and the first
        // match ends the search. Only the lists in the content count: Titled gives category 7,
        // though the monthly rotation set holds it too.
        uint32_t cursor = 0;
        while (const Content::IContentDef* def = CnContextGet()->GetNext(ACH_CONTENT_TYPE_CATEGORY, &cursor)) {
            const auto* category = static_cast<const Content::IAchievementCategoryDef*>(def);
            for (uint32_t i = 0; i < category->GetAchievementCount(); ++i)
                if (category->GetAchievement(i) && category->GetAchievement(i)->GetDataId() == achievementId)
                    return category->GetDataId();
        }
        return 0;
    }
    // Every listener, on a copy: they may leave while they are told.
    template <class F>
    void Tell(F call) {
        // Adding or removing a listener from inside a call would invalidate iterators over the
        // live vector. One added during the round waits for the next.
        const std::vector<CharClient::IAchievementMgrNotify*> copy = listeners;
        // Each is looked up again in the live list, so a listener that an earlier one removed, and
        // perhaps destroyed, is not called.
        for (CharClient::IAchievementMgrNotify* notify : copy)
            if (std::find(listeners.begin(), listeners.end(), notify) != listeners.end())
                call(notify);
    }
};

}  // namespace AchTest
