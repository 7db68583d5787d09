/*
 * Turns the damage log into rows and shows them, in one list or in three columns for the top
 * attackers. The log functions walk from the newest hit back, fold neighbouring hits into runs,
 * add up the runs by skill or attacker, then sort and cut the totals. CSkillList works out its
 * rows from the log at each Show call and replaces its items with them; CMultiSkillList makes
 * three such lists and asks each for the attacker of its own rank. No rows are kept after a fill,
 * so later hits appear only with the next one.
 */
#include "Game/Ui/Widgets/DeathBreakdown/DeathBreakdownMultiSkillList.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlSend.h"
#include "Game/Ui/Widgets/DeathBreakdown/DeathBreakdownSkillEntry.h"

#include <algorithm>

namespace {

using Ui::IDamageLog;
using Ui::IDamageLogEntry;
using Ui::DeathBreakdown::SkillRow;

constexpr uint32_t DEATH_BREAKDOWN_LIST_STYLE = 0x230;
constexpr uint32_t DEATH_BREAKDOWN_ROW_STYLE = 0x30;
constexpr uint32_t DEATH_BREAKDOWN_COLUMN_STYLE = 0x30;
constexpr float DEATH_BREAKDOWN_COLUMN_GAP = 5;

// Walks the log from the newest hit back in runs: a hit with a skill and
// the older hits right after it that match it (same skill, and the same
// attacker when byAttacker). Hits without a skill start no run.
template <class F>
void DeathBreakdownForEachRun(const IDamageLog& log, bool byAttacker, F take) {
    const IDamageLogEntry* entry = log.GetLastEntry();
    while (entry) {
        const Content::ISkillDef* skill = entry->GetCause();
        if (!skill) {
            entry = log.GetPrevEntry(entry);
            continue;
        }
        // The index is that of the newest hit. Without byAttacker a run can span several attackers
        // and the index names only one of them, so withAttacker is false and the index is not to
        // be shown.
        SkillRow run{skill, byAttacker, entry->GetAttackerIndex(), 0, 0};
        // The entry that started the run always matches, so each run moves the walk on by at least
        // one. Hits of one skill by attackers 1, 1 and 2 give runs of 2 and 1 hits by attacker,
        // but a single run of 3 otherwise. A hit without a skill also ends the run.
        while (entry && entry->GetCause() == skill &&
               (!byAttacker || entry->GetAttackerIndex() == run.attackerIndex)) {
            ++run.hits;
            run.damage += entry->GetAmount();
            entry = log.GetPrevEntry(entry);
        }
        take(run);
    }
}

// Adds the run to the total that matches it, or appends one.
template <class M>
void DeathBreakdownAddTo(std::vector<SkillRow>* totals, const SkillRow& run, M matches) {
    // New totals go to the end, so they stand in the order of their newest hits, on which the
    // stable sorts rely for ties.
    const auto found = std::find_if(totals->begin(), totals->end(), matches);
    if (found == totals->end()) {
        totals->push_back(run);
        return;
    }
    found->hits += run.hits;
    found->damage += run.damage;
}

void DeathBreakdownSortAndCut(std::vector<SkillRow>* totals) {
    // The sort comes before the cut, or a large total first met late in the walk would be lost.
    std::stable_sort(totals->begin(), totals->end(),
                     [](const SkillRow& a, const SkillRow& b) { return a.damage > b.damage; });
    if (totals->size() > DEATH_BREAKDOWN_TOP_ROWS)
        totals->resize(DEATH_BREAKDOWN_TOP_ROWS);
}

}  // namespace

namespace Ui::DeathBreakdown {

std::vector<SkillRow> DeathBreakdownRecentHits(const IDamageLog& log) {
    std::vector<SkillRow> rows;
    // Runs are not added up here, so a skill gets a second row when another hit came in between.
    DeathBreakdownForEachRun(log, true, [&rows](const SkillRow& run) { rows.push_back(run); });
    return rows;
}

std::vector<SkillRow> DeathBreakdownTopSkills(const IDamageLog& log) {
    std::vector<SkillRow> totals;
    // Attackers are ignored both in the runs and in the match, so a skill used by several of them
    // ends up in one total.
    DeathBreakdownForEachRun(log, false, [&totals](const SkillRow& run) {
        DeathBreakdownAddTo(&totals, run, [&run](const SkillRow& total) { return total.skill == run.skill; });
    });
    DeathBreakdownSortAndCut(&totals);
    return totals;
}

std::vector<SkillRow> DeathBreakdownTopAttackerSkills(const IDamageLog& log, uint32_t rank) {
    std::vector<SkillRow> skills;
    // Totals per attacker over all skills. Only the index and damage are used; the skill in such a
    // row is merely that of the attacker's newest run.
    std::vector<SkillRow> attackers;
    DeathBreakdownForEachRun(log, true, [&](const SkillRow& run) {
        DeathBreakdownAddTo(&skills, run, [&run](const SkillRow& total) {
            return total.skill == run.skill && total.attackerIndex == run.attackerIndex;
        });
        DeathBreakdownAddTo(&attackers, run,
                            [&run](const SkillRow& total) { return total.attackerIndex == run.attackerIndex; });
    });
    // With two attackers in the log, rank 2 answers no rows and the third column stays empty.
    if (rank >= attackers.size())
        return {};
    // Attackers rank by their whole damage, not by their best skill: one with skills of 60 and 50
    // comes before one with a single skill of 100.
    std::stable_sort(attackers.begin(), attackers.end(),
                     [](const SkillRow& a, const SkillRow& b) { return a.damage > b.damage; });
    const uint32_t attacker = attackers[rank].attackerIndex;
    // Other attackers' skills go before the cut, so the rows kept are the top ones of this
    // attacker and not his part of a common top list.
    std::erase_if(skills, [attacker](const SkillRow& total) { return total.attackerIndex != attacker; });
    DeathBreakdownSortAndCut(&skills);
    return skills;
}

// One list of rows in a UI frame list.
class CSkillList final : public TFrame<CSkillList, ISkillList> {
public:
    void OnCreate(const void*) {
        FrameCreate(ThisFrame(), DEATH_BREAKDOWN_LIST_STYLE, DEATH_BREAKDOWN_CHILD_LIST, CtlFrameListProc, nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {0, 0, sized->width, sized->height};
        if (const uint32_t list = List())
            FrameSetMargins(list, 0x30, &rect, nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        if (const uint32_t list = List()) {
            const Vec2 size = FrameGetNativeSizeFit(list, {msg->maxWidth, msg->maxHeight});
            msg->answer[0] = size.x;
            msg->answer[1] = size.y;
        }
    }
    // The rows are worked out in full before Show clears the list.
    void ShowRecentHits() override { Show(DeathBreakdownRecentHits(*UiDamageLog())); }
    void ShowTopSkills() override { Show(DeathBreakdownTopSkills(*UiDamageLog())); }
    void ShowTopAttackerSkills(uint32_t rank) override { Show(DeathBreakdownTopAttackerSkills(*UiDamageLog(), rank)); }

private:
    uint32_t List() const { return GetChildFrame(DEATH_BREAKDOWN_CHILD_LIST); }
    void Show(const std::vector<SkillRow>& rows) const {
        const uint32_t list = List();
        if (!list)
            return;
        // Clears the rows of an earlier fill; the codes of the new items start again from 0.
        CtlSendMsg72(list);
        const IDamageLog* log = UiDamageLog();
        for (uint32_t code = 0; code < rows.size(); ++code) {
            const SkillRow& row = rows[code];
            const uint32_t frame =
                CtlFrameListAddItem(list, DEATH_BREAKDOWN_ROW_STYLE, code, DeathBreakdownSkillEntryProc, nullptr);
            // The attacker's name is looked up only for rows that show one; null tells the entry
            // to have no attacker line.
            if (auto* entry = frame ? static_cast<ISkillEntry*>(FrameGetObject(frame)) : nullptr)
                entry->SetEntry(row.skill, row.withAttacker ? log->GetAttackerName(row.attackerIndex) : nullptr,
                                row.hits, row.damage);
        }
        // The number of rows has changed, so the size measured before no longer holds.
        FrameInvalidateNativeSize(ThisFrame());
    }
};

// Three lists side by side: the top skills of attackers 0, 1 and 2.
class CMultiSkillList final : public TFrame<CMultiSkillList, IMultiSkillList> {
public:
    void OnCreate(const void*) {
        // The code is both the child code and the attacker's rank, which puts the largest total in
        // the leftmost column. A column that fails to come up is reported and the others are still
        // filled.
        for (uint32_t code = 0; code < DEATH_BREAKDOWN_ATTACKER_COLUMNS; ++code) {
            const uint32_t column =
                FrameCreate(ThisFrame(), DEATH_BREAKDOWN_COLUMN_STYLE, code, DeathBreakdownSkillListProc, nullptr);
            auto* list = column ? static_cast<ISkillList*>(FrameGetObject(column)) : nullptr;
            ASSERTMSG(list, "skillListFrame != NULL");
            if (list)
                list->ShowTopAttackerSkills(code);
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {0, 0, sized->width, sized->height};
        for (uint32_t code = 0; code < DEATH_BREAKDOWN_ATTACKER_COLUMNS; ++code) {
            if (const uint32_t column = GetChildFrame(code))
                FrameSetMargins(column, 0xC4, &rect, nullptr);
            // Taken off between the columns on the rect they share, so the columns must be placed
            // from left to right.
            FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &rect, DEATH_BREAKDOWN_COLUMN_GAP);
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        float free = msg->maxWidth;
        float width = 0;
        float height = 0;
        for (uint32_t code = 0; code < DEATH_BREAKDOWN_ATTACKER_COLUMNS; ++code) {
            const uint32_t column = GetChildFrame(code);
            // Each column is offered the width the earlier ones left. With 600 to give and columns
            // of 150, the offers are 600, 445 and 290, and the width answered is 150 + 155 + 155 =
            // 460. The offer is held at 0 once the space is used up.
            const Vec2 size = column ? FrameGetNativeSizeFit(column, {std::max(free, 0.0f), msg->maxHeight})
                                     : Vec2{0, 0};
            width += size.x + (code ? DEATH_BREAKDOWN_COLUMN_GAP : 0);
            height = std::max(height, size.y);
            free -= size.x + DEATH_BREAKDOWN_COLUMN_GAP;
        }
        msg->answer[0] = width;
        msg->answer[1] = height;
    }
};

}  // namespace Ui::DeathBreakdown

// The dialog page compares against this procedure to know that the frame's object is an
// ISkillList, so it must stay bound to a class with that interface.
void DeathBreakdownSkillListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::DeathBreakdown::CSkillList::FrameProc(hdr, param, out);
}

void DeathBreakdownMultiSkillListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::DeathBreakdown::CMultiSkillList::FrameProc(hdr, param, out);
}
