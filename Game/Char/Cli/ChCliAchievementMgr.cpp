// The player's achievement manager.

#include "Game/Char/Cli/ChCliAchievementMgr.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Char/Cli/ChCliProgressMgr.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/ContentContext.h"

#include <algorithm>
#include <bit>

namespace CharClient {

namespace {

enum : uint32_t {
    ACHIEVEMENT_CONTENT_TYPE_CATEGORY = 1,
    ACHIEVEMENT_CONTENT_TYPE_ROTATION = 45,
    // The configuration entries of the two rotating categories and their sets.
    ACHIEVEMENT_CONFIG_DAILY_CATEGORY = 0,
    ACHIEVEMENT_CONFIG_MONTHLY_CATEGORY = 1,
    ACHIEVEMENT_CONFIG_DAILY_ROTATION = 2,
    ACHIEVEMENT_CONFIG_MONTHLY_ROTATION = 3,
    ACHIEVEMENT_DONE_GROW_SIZE = 32,
    // Only the account-wide lifetimes count towards achievements.
    ACHIEVEMENT_LIFETIME_MASK = (1u << PROGRESS_LIFETIME_ACCOUNT_DAILY) | (1u << PROGRESS_LIFETIME_ACCOUNT_MONTHLY) |
                                (1u << PROGRESS_LIFETIME_ACCOUNT_PERMANENT),
};

uint32_t AchievementNonNegative(int32_t value) {
    // Counts and points in the content are signed; a negative one counts as 0 instead of turning
    // into a huge unsigned number.
    return value > 0 ? uint32_t(value) : 0;
}

uint32_t AchievementSaturate(uint64_t value) {
    return value > UINT32_MAX ? UINT32_MAX : uint32_t(value);
}

// The data id of the category a configuration entry names; 0 when content
// lacks it (the configuration table logs the Error line).
uint32_t AchievementConfigCategoryId(uint32_t config) {
    const auto* category = static_cast<const Content::IAchievementCategoryDef*>(
        CfgTableGetTargetDef(config, ACHIEVEMENT_CONTENT_TYPE_CATEGORY));
    return category ? category->GetDataId() : 0;
}

const Content::IAchievementRotationSet* AchievementCurrentSet(uint32_t config) {
    const auto* rotation = static_cast<const Content::IAchievementRotationDef*>(
        CfgTableGetTargetDef(config, ACHIEVEMENT_CONTENT_TYPE_ROTATION));
    if (!rotation)
        return nullptr;
    // The month is taken from the clock on every call and nothing is kept, so the set changes by
    // itself when a new month begins.
    TimeDate date{};
    TimeFileTimeToDate(&date, TimeGetFileTime());
    return ChCliAchievementFindRotationSet(rotation, date.month);
}

// The first category in content order that lists the achievement; 0 for none.
uint32_t AchievementFindCategory(uint32_t achievementId) {
    const Content::CContext* content = CnContextGet();
    if (!content)
        return ACHIEVEMENT_CATEGORY_NONE;
    uint32_t cursor = 0;
    while (const Content::IContentDef* def = content->GetNext(ACHIEVEMENT_CONTENT_TYPE_CATEGORY, &cursor)) {
        const auto* category = static_cast<const Content::IAchievementCategoryDef*>(def);
        // A category without a data id is passed over, because returning its 0 would read as no
        // category found.
        if (!category->GetDataId())
            continue;
        for (uint32_t i = 0; i < category->GetAchievementCount(); ++i) {
            const Content::IAchievementDef* achievement = category->GetAchievement(i);
            if (achievement && achievement->GetDataId() == achievementId)
                return category->GetDataId();
        }
    }
    return ACHIEVEMENT_CATEGORY_NONE;
}

// The sums of GetCategoryProgress.
struct AchievementSums {
    uint32_t tierCount = 0;
    uint32_t tiersDone = 0;
    uint32_t points = 0;
    uint32_t achievementsDone = 0;
};

// Serves both categories and rotation sets, which offer the same two list methods. A null list
// gives sums of 0, so callers may pass on a lookup that found nothing.
template <class TList>
AchievementSums AchievementSumList(const IAchievementMgr& mgr, const TList* list) {
    AchievementSums sums;
    for (uint32_t i = 0; list && i < list->GetAchievementCount(); ++i) {
        const Content::IAchievementDef* achievement = list->GetAchievement(i);
        if (!achievement)
            continue;
        uint32_t tierCount = 0, tiersDone = 0, points = 0;
        bool done = false;
        mgr.GetAchievementProgress(achievement, &tierCount, &tiersDone, &points, &done, nullptr);
        sums.tierCount += tierCount;
        sums.tiersDone += tiersDone;
        // Added in 64 bits and limited at each step, so a very large total stays at UINT32_MAX
        // instead of wrapping to a small one.
        sums.points = AchievementSaturate(uint64_t(sums.points) + points);
        sums.achievementsDone += done ? 1 : 0;
    }
    return sums;
}

template <class T>
void AchievementStore(T* out, T value) {
    if (out)
        *out = value;
}

}  // namespace

CAchievementMgr::CAchievementMgr(IProgressMgr* progress) : m_progress(progress) {
    m_done.SetGrowSize(ACHIEVEMENT_DONE_GROW_SIZE);
}

CAchievementMgr::~CAchievementMgr() {
    // Listeners are expected to have left the list before the manager goes away; those still on it
    // are reported and then dropped.
    ASSERTMSG(m_notifyList.IsEmpty(), "!m_notifyList.Head().IsValid()");
    m_notifyList.Clear();
}

uint32_t CAchievementMgr::GetTotalPoints() const {
    return m_points[0] + m_points[1] + m_points[2];
}

uint32_t CAchievementMgr::ReadProgressValue(const Content::IAchievementDef* achievementDef) const {
    const Content::IProgressDef* progressDef = achievementDef->GetProgress();
    IProgress* progress = progressDef && m_progress ? m_progress->GetProgress(progressDef->GetDataId()) : nullptr;
    if (!progress)
        return 0;
    // The bits of GetLifetime are numbered by lifetime, so the index of a set bit is the argument
    // GetValue takes. If several account lifetimes are set, the lowest numbered one is read. An
    // empty mask has to leave first, since countr_zero would answer 32 for it.
    const uint32_t lifetimes = progressDef->GetLifetime() & ACHIEVEMENT_LIFETIME_MASK;
    if (!lifetimes)
        return 0;
    return progress->GetValue(uint32_t(std::countr_zero(lifetimes)));
}

uint32_t CAchievementMgr::ApplyRepeat(const Content::IAchievementDef* achievementDef, uint32_t points) const {
    const Content::IProgressDef* repeatDef = achievementDef->GetProgressRepeat();
    IProgress* repeat = repeatDef && m_progress ? m_progress->GetProgress(repeatDef->GetDataId()) : nullptr;
    // Without a repeat progress the points stand as they are. With one they are multiplied by its
    // permanent value: 10 points at a value of 3 give 30, and at a value of 0 give 0.
    if (!repeat)
        return points;
    return AchievementSaturate(uint64_t(points) * repeat->GetValue(PROGRESS_LIFETIME_PERMANENT));
}

void CAchievementMgr::GetAchievementProgress(const Content::IAchievementDef* achievementDef, uint32_t* tierCount,
                                             uint32_t* tiersDone, uint32_t* points, bool* isDone,
                                             uint32_t* value) const {
    ASSERTMSG(achievementDef, "achievementDef != NULL");
    const uint32_t tiers = achievementDef ? achievementDef->GetTierCount() : 0;
    const Content::IAchievementTier* last = tiers ? achievementDef->GetTier(tiers - 1) : nullptr;
    // The last tier's count limits the progress that is reported and compared. With tiers at 10,
    // 50 and 100, a value of 250 counts as 100, while a value of 60 reaches two tiers and earns
    // the points of both.
    const uint32_t cap = last ? AchievementNonNegative(last->GetCount()) : 0;
    const uint32_t progress = achievementDef ? std::min(ReadProgressValue(achievementDef), cap) : 0;
    uint32_t reached = 0;
    uint64_t yield = 0;
    for (uint32_t i = 0; i < tiers; ++i) {
        const Content::IAchievementTier* tier = achievementDef->GetTier(i);
        // Goes on to the next tier instead of stopping, so a missing tier or one out of ascending
        // order does not hide a reached tier after it.
        if (!tier || AchievementNonNegative(tier->GetCount()) > progress)
            continue;
        ++reached;
        yield += AchievementNonNegative(tier->GetPoints());
    }
    AchievementStore(tierCount, tiers);
    AchievementStore(tiersDone, reached);
    AchievementStore(points, achievementDef ? ApplyRepeat(achievementDef, AchievementSaturate(yield)) : 0);
    // Done comes from the records stored by SetDone, not from the tiers: an achievement can have
    // reached every tier here and still not be done, or the reverse.
    AchievementStore(isDone, achievementDef && FindDone(achievementDef) != nullptr);
    AchievementStore(value, progress);
}

uint32_t* CAchievementMgr::GetCategoryProgress(uint32_t categoryId, uint32_t* tierCount, uint32_t* tiersDone,
                                               uint32_t* points, uint32_t* achievementsDone) const {
    AchievementSums sums;
    // The rotating categories are tested first, because their achievements come from the current
    // rotation set and not from the category's own list. No category and the search category match
    // no branch and give sums of 0.
    if (IsDailyCategory(categoryId)) {
        sums = AchievementSumList(*this, GetDailyRotationSet());
    } else if (IsMonthlyCategory(categoryId)) {
        sums = AchievementSumList(*this, GetMonthlyRotationSet());
    } else if (categoryId != ACHIEVEMENT_CATEGORY_NONE && categoryId != ACHIEVEMENT_CATEGORY_SEARCH) {
        const Content::CContext* content = CnContextGet();
        const Content::IAchievementCategoryDef* category =
            content ? content->GetAchievementCategory(categoryId) : nullptr;
        // An id the content lacks is reported, and the null category then adds up to 0.
        ASSERTMSG(category, "achievementCategoryDef");
        sums = AchievementSumList(*this, category);
    }
    AchievementStore(tierCount, sums.tierCount);
    AchievementStore(tiersDone, sums.tiersDone);
    AchievementStore(points, sums.points);
    AchievementStore(achievementsDone, sums.achievementsDone);
    // Hands back the caller's own pointer, which is null when the caller passed null.
    return achievementsDone;
}

const Content::IAchievementRotationSet* CAchievementMgr::GetDailyRotationSet() const {
    return AchievementCurrentSet(ACHIEVEMENT_CONFIG_DAILY_ROTATION);
}

const Content::IAchievementRotationSet* CAchievementMgr::GetMonthlyRotationSet() const {
    return AchievementCurrentSet(ACHIEVEMENT_CONFIG_MONTHLY_ROTATION);
}

// Binary search that relies on m_done being sorted by id. It gives the index of the id or, if
// absent, the place to insert it: with ids 3, 7 and 9, a search for 7 gives 1, for 8 gives 2 and
// for 10 gives 3, the count. Callers must therefore check both the range and the id.
unsigned CAchievementMgr::DoneLowerBound(uint32_t achievementDataId) const {
    const DoneRecord* found = std::lower_bound(
        m_done.begin(), m_done.end(), achievementDataId,
        [](const DoneRecord& record, uint32_t id) { return record.achievementDataId < id; });
    return unsigned(found - m_done.begin());
}

const CAchievementMgr::DoneRecord* CAchievementMgr::FindDone(const Content::IAchievementDef* achievementDef) const {
    const uint32_t id = achievementDef->GetDataId();
    const unsigned index = DoneLowerBound(id);
    // Points into m_done, so the result holds only until a record is added or removed.
    return index < m_done.Count() && m_done[index].achievementDataId == id ? &m_done[index] : nullptr;
}

bool CAchievementMgr::GetDoneCount(const Content::IAchievementDef* achievementDef, uint32_t* count) const {
    ASSERTMSG(achievementDef, "achievementDef != NULL");
    const DoneRecord* record = achievementDef ? FindDone(achievementDef) : nullptr;
    // The record stores the count less one, so a stored 0 means done once and 255 means 256 times;
    // it is widened before the addition. Without a record, count is left as it was.
    if (record)
        AchievementStore(count, uint32_t(record->doneCountLess1) + 1);
    return record != nullptr;
}

// A category content lacks answers 0, which is no category.
bool CAchievementMgr::IsDailyCategory(uint32_t categoryId) const {
    return categoryId != ACHIEVEMENT_CATEGORY_NONE &&
           categoryId == AchievementConfigCategoryId(ACHIEVEMENT_CONFIG_DAILY_CATEGORY);
}

bool CAchievementMgr::IsMonthlyCategory(uint32_t categoryId) const {
    return categoryId != ACHIEVEMENT_CATEGORY_NONE &&
           categoryId == AchievementConfigCategoryId(ACHIEVEMENT_CONFIG_MONTHLY_CATEGORY);
}

void CAchievementMgr::RemoveDone(const Content::IAchievementDef* achievementDef) {
    ASSERTMSG(achievementDef, "achievementDef != NULL");
    if (!achievementDef)
        return;
    const uint32_t id = achievementDef->GetDataId();
    const unsigned index = DoneLowerBound(id);
    // Listeners are not told of a removal, nor of ClearDone; only SetDone broadcasts.
    if (index < m_done.Count() && m_done[index].achievementDataId == id)
        m_done.Delete(index);
}

void CAchievementMgr::ClearDone() {
    m_done.SetCount(0);
}

void CAchievementMgr::SetSelectedAchievement(uint32_t achievementId) {
    if (achievementId == m_selectedAchievement)
        return;
    const uint32_t oldAchievement = m_selectedAchievement;
    const uint32_t oldCategory = m_selectedCategory;
    // Choosing an achievement also moves the category to the first one that lists it. An id of 0,
    // or one that no category lists, leaves no category selected.
    const uint32_t newCategory = achievementId ? AchievementFindCategory(achievementId) : ACHIEVEMENT_CATEGORY_NONE;
    m_selectedAchievement = achievementId;
    m_selectedCategory = newCategory;
    // Both fields are stored before either broadcast, so a listener that reads the manager sees
    // the new pair. The category is announced even if it did not change.
    m_notifyList.Broadcast(&IAchievementMgrNotify::OnSelectedCategoryChanged, newCategory, oldCategory);
    m_notifyList.Broadcast(&IAchievementMgrNotify::OnSelectedAchievementChanged, achievementId, oldAchievement);
}

void CAchievementMgr::SetSelectedCategory(uint32_t categoryId) {
    // The search category is let through when already selected, because SetSearchText relies on
    // this call to announce a new text.
    if (categoryId == m_selectedCategory && categoryId != ACHIEVEMENT_CATEGORY_SEARCH)
        return;
    const uint32_t oldAchievement = m_selectedAchievement;
    m_selectedAchievement = ACHIEVEMENT_NONE;
    // Sent while m_selectedCategory still holds the old category, and also when no achievement was
    // selected before.
    m_notifyList.Broadcast(&IAchievementMgrNotify::OnSelectedAchievementChanged, uint32_t(ACHIEVEMENT_NONE),
                           oldAchievement);
    // Read only after the broadcast above, so it includes a change that a listener made during it.
    const uint32_t oldCategory = m_selectedCategory;
    m_selectedCategory = categoryId;
    m_notifyList.Broadcast(&IAchievementMgrNotify::OnSelectedCategoryChanged, categoryId, oldCategory);
}

void CAchievementMgr::SetSearchText(const char16_t* text) {
    // Stored before the category is selected, so listeners called from there already find the new
    // text.
    m_searchText = text ? text : u"";
    SetSelectedCategory(ACHIEVEMENT_CATEGORY_SEARCH);
}

bool CAchievementMgr::SetDone(uint32_t achievementDataId, uint8_t doneCountLess1) {
    const Content::CContext* content = CnContextGet();
    // An achievement the content does not have is refused before anything is stored or announced.
    if (!content || !content->GetAchievement(achievementDataId))
        return false;
    // Inserting at this index keeps the records sorted for the binary search, and replacing on a
    // match keeps one record for each id. Both cases are announced.
    const unsigned index = DoneLowerBound(achievementDataId);
    if (index < m_done.Count() && m_done[index].achievementDataId == achievementDataId)
        m_done[index].doneCountLess1 = doneCountLess1;
    else
        m_done.Insert(index, DoneRecord{achievementDataId, doneCountLess1});
    m_notifyList.Broadcast(&IAchievementMgrNotify::OnAchievementDone, achievementDataId);
    return true;
}

void CAchievementMgr::SetPoints(uint32_t a, uint32_t b, uint32_t c) {
    m_points[0] = a;
    m_points[1] = b;
    m_points[2] = c;
    m_notifyList.Broadcast(&IAchievementMgrNotify::OnPointsChanged, a, b, c);
}

void CAchievementMgr::RaiseAchievementEvent(uint32_t value) {
    // Passes the value straight to the listeners and stores nothing.
    m_notifyList.Broadcast(&IAchievementMgrNotify::OnAchievementEvent, value);
}

const Content::IAchievementRotationSet* ChCliAchievementFindRotationSet(
    const Content::IAchievementRotationDef* rotation, uint32_t month) {
    for (uint32_t i = 0; rotation && i < rotation->GetAchievementSetCount(); ++i) {
        const Content::IAchievementRotationSet* set = rotation->GetAchievementSet(i);
        // A set with month 0 fits every month, and the first fit wins. With sets for months 0 and
        // 5 in that order, month 5 gets the first; in the order 5 and 0 it gets its own, and other
        // months get the second.
        if (set && (set->GetMonth() == 0 || uint32_t(set->GetMonth()) == month))
            return set;
    }
    return nullptr;
}

}  // namespace CharClient
