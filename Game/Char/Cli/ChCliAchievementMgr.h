#pragma once
// The player's achievements: which achievements are done and how often,
// the three point totals the server keeps, and the achievement panel's
// selection and search text. Tier progress and point yields come from the
// player's progress counters; the daily and monthly categories list the
// rotation set of the current month. The server's achievement messages
// feed SetDone, SetPoints and RaiseAchievementEvent; the panels and the
// alert context listen. Client context thread only.
//
// A rotation or category that content lacks (configuration entries 0 to 3)
// leaves that rotation empty: the configuration table logs an Error line.

#include "Core/Collections/Array.h"
#include "Game/Char/Cli/ChCliNotifyList.h"

#include <cstdint>
#include <string>

namespace Content {
class IAchievementDef;
class IAchievementRotationDef;
class IAchievementRotationSet;
}  // namespace Content

namespace CharClient {

class IProgressMgr;

enum : uint32_t {
    ACHIEVEMENT_POINT_TOTALS = 3,
    // The selected category: none, or the search results.
    ACHIEVEMENT_CATEGORY_NONE = 0,
    ACHIEVEMENT_CATEGORY_SEARCH = 0xFFFFFFFFu,
    ACHIEVEMENT_NONE = 0,
};

// Listeners of the achievement manager; every operation has an empty default.
class IAchievementMgrNotify {
public:
    // The server's achievement event; nothing is stored.
    virtual void OnAchievementEvent(uint32_t value) {}
    // The achievement's done count was stored.
    virtual void OnAchievementDone(uint32_t achievementDataId) {}
    virtual void OnSelectedAchievementChanged(uint32_t newId, uint32_t oldId) {}
    virtual void OnSelectedCategoryChanged(uint32_t newId, uint32_t oldId) {}
    virtual void OnPointsChanged(uint32_t a, uint32_t b, uint32_t c) {}

protected:
    ~IAchievementMgrNotify() = default;
};

class IAchievementMgr {
public:
    // The sum of the three point totals.
    virtual uint32_t GetTotalPoints() const = 0;
    // The achievement's tiers, the tiers its progress value reached, the
    // points they yield (times the repeat counter where the achievement
    // repeats), whether the server counts it done, and the progress value
    // (capped at the last tier's count). Any out pointer may be null.
    virtual void GetAchievementProgress(const Content::IAchievementDef* achievementDef, uint32_t* tierCount,
                                        uint32_t* tiersDone, uint32_t* points, bool* isDone,
                                        uint32_t* value) const = 0;
    // The sums over the category's achievements (the rotation set's for the
    // daily and monthly categories); all 0 for ACHIEVEMENT_CATEGORY_NONE,
    // ACHIEVEMENT_CATEGORY_SEARCH and an unknown category. Answers
    // achievementsDone. Any out pointer may be null.
    virtual uint32_t* GetCategoryProgress(uint32_t categoryId, uint32_t* tierCount, uint32_t* tiersDone,
                                          uint32_t* points, uint32_t* achievementsDone) const = 0;
    virtual uint32_t GetSelectedAchievement() const = 0;
    virtual uint32_t GetSelectedCategory() const = 0;
    // The current month's set of the rotation, or null.
    virtual const Content::IAchievementRotationSet* GetDailyRotationSet() const = 0;
    virtual const Content::IAchievementRotationSet* GetMonthlyRotationSet() const = 0;
    // Never null.
    virtual const char16_t* GetSearchText() const = 0;
    // Whether the server counts the achievement done; *count (may be null)
    // receives how often.
    virtual bool GetDoneCount(const Content::IAchievementDef* achievementDef, uint32_t* count) const = 0;
    virtual bool IsDailyCategory(uint32_t categoryId) const = 0;
    virtual bool IsMonthlyCategory(uint32_t categoryId) const = 0;
    virtual void RemoveDone(const Content::IAchievementDef* achievementDef) = 0;
    virtual void ClearDone() = 0;
    // A new achievement selects the first category that lists it.
    virtual void SetSelectedAchievement(uint32_t achievementId) = 0;
    // Clears the achievement selection; ACHIEVEMENT_CATEGORY_SEARCH always
    // notifies, another category only when it changes.
    virtual void SetSelectedCategory(uint32_t categoryId) = 0;
    // Selects the search results.
    virtual void SetSearchText(const char16_t* text) = 0;
    // A listener is kept once ("!iterator.IsValid()" on a second add);
    // removing an absent one asserts "iterator.IsValid()".
    virtual void AddNotify(IAchievementMgrNotify* notify) = 0;
    virtual void RemoveNotify(IAchievementMgrNotify* notify) = 0;

protected:
    ~IAchievementMgr() = default;
};

class CAchievementMgr final : public IAchievementMgr {
public:
    // progress: the player's progress manager, read for tier progress.
    explicit CAchievementMgr(IProgressMgr* progress);
    // The listeners must be gone ("!m_notifyList.Head().IsValid()").
    ~CAchievementMgr();
    CAchievementMgr(const CAchievementMgr&) = delete;
    CAchievementMgr& operator=(const CAchievementMgr&) = delete;

    uint32_t GetTotalPoints() const override;
    void GetAchievementProgress(const Content::IAchievementDef* achievementDef, uint32_t* tierCount,
                                uint32_t* tiersDone, uint32_t* points, bool* isDone,
                                uint32_t* value) const override;
    uint32_t* GetCategoryProgress(uint32_t categoryId, uint32_t* tierCount, uint32_t* tiersDone, uint32_t* points,
                                  uint32_t* achievementsDone) const override;
    uint32_t GetSelectedAchievement() const override { return m_selectedAchievement; }
    uint32_t GetSelectedCategory() const override { return m_selectedCategory; }
    const Content::IAchievementRotationSet* GetDailyRotationSet() const override;
    const Content::IAchievementRotationSet* GetMonthlyRotationSet() const override;
    const char16_t* GetSearchText() const override { return m_searchText.c_str(); }
    bool GetDoneCount(const Content::IAchievementDef* achievementDef, uint32_t* count) const override;
    bool IsDailyCategory(uint32_t categoryId) const override;
    bool IsMonthlyCategory(uint32_t categoryId) const override;
    void RemoveDone(const Content::IAchievementDef* achievementDef) override;
    void ClearDone() override;
    void SetSelectedAchievement(uint32_t achievementId) override;
    void SetSelectedCategory(uint32_t categoryId) override;
    void SetSearchText(const char16_t* text) override;
    void AddNotify(IAchievementMgrNotify* notify) override { m_notifyList.Add(notify); }
    void RemoveNotify(IAchievementMgrNotify* notify) override { m_notifyList.Remove(notify); }

    // What the server's achievement messages feed. SetDone stores the done
    // count minus one of an achievement content knows (false, nothing
    // stored, for one it does not).
    bool SetDone(uint32_t achievementDataId, uint8_t doneCountLess1);
    void SetPoints(uint32_t a, uint32_t b, uint32_t c);
    void RaiseAchievementEvent(uint32_t value);

private:
    struct DoneRecord {
        uint32_t achievementDataId;  // the sort key
        uint8_t doneCountLess1;
    };

    // The index of the first record not below the id.
    unsigned DoneLowerBound(uint32_t achievementDataId) const;
    const DoneRecord* FindDone(const Content::IAchievementDef* achievementDef) const;
    // The progress value of the achievement before the cap.
    uint32_t ReadProgressValue(const Content::IAchievementDef* achievementDef) const;
    // The points times the repeat counter, where the achievement repeats.
    uint32_t ApplyRepeat(const Content::IAchievementDef* achievementDef, uint32_t points) const;

    uint32_t m_points[ACHIEVEMENT_POINT_TOTALS] = {};
    uint32_t m_selectedCategory = ACHIEVEMENT_CATEGORY_NONE;
    uint32_t m_selectedAchievement = ACHIEVEMENT_NONE;
    TManagerNotifyList<IAchievementMgrNotify> m_notifyList;
    TFArray<DoneRecord> m_done;
    std::u16string m_searchText;
    IProgressMgr* m_progress;
};

// The first set of the rotation whose month is month (1 to 12) or 0 (any
// month); null when none matches or rotation is null.
const Content::IAchievementRotationSet* ChCliAchievementFindRotationSet(
    const Content::IAchievementRotationDef* rotation, uint32_t month);

}  // namespace CharClient
