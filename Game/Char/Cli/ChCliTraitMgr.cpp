/*
 * Keeps a player's trait state on the client: the active and equipped trait lists, and per trait
 * line its points and major traits. Player choices go out through a replaceable request sink and
 * change nothing here; the lists and lines change when the server update methods run. Those
 * methods validate, store, then broadcast, so listeners that query the manager see the new state.
 * Unspent points are not stored but worked out from the owned character's level and the line
 * points, which is why the manager also listens to that character's core stats.
 */
#include "Game/Char/Cli/ChCliTraitMgr.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliMsgSend.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentContext.h"

#include <algorithm>

namespace CharClient {
namespace {

// The character protocol's trait requests.
class CTraitProtocolRequests final : public ITraitMgrRequests {
public:
    bool SendRefundTraits() override { return ChCliMsgSend(ChMsgSendTraitRefund{}); }
    bool SendSelectMajorTrait(uint32_t traitId, uint8_t majorTraitIndex) override {
        ChMsgSendTraitMajor msg;
        msg.traitId = traitId;
        msg.majorTraitIndex = majorTraitIndex;
        return ChCliMsgSend(msg);
    }
    bool SendSetLinePoints(uint8_t lineType, uint8_t points) override {
        ChMsgSendTraitLinePoints msg;
        msg.lineType = lineType;
        msg.points = points;
        return ChCliMsgSend(msg);
    }
};

CTraitProtocolRequests s_traitProtocolRequests;
// Shared by all trait managers, so replacing the sink redirects every manager's requests at once.
ITraitMgrRequests* s_traitRequests = &s_traitProtocolRequests;

// Server data the manager does not apply: one Error line.
void TraitReport(const char* check) {
    // Used for data that is rejected or skipped while the client carries on; caller mistakes use
    // ASSERTMSG instead. The argument names the check that failed.
    LogMsg(LOG_SEVERITY_ERROR, "Trait manager: %s", check);
}

// A request value that must fit its byte.
bool TraitFitsByte(uint32_t value, const char* check) {
    // The result repeats the asserted test so that callers drop the request even if execution
    // continues past the assert. 255 passes; 256 is refused, since the cast to uint8_t would turn
    // it into 0.
    ASSERTMSG(value <= 0xFF, check);
    return value <= 0xFF;
}

// The iterator is a plain index that the caller starts at 0. With two traits, calls return entry
// 0, then entry 1, then null with the iterator left at 2. It isn't tied to the list: removing an
// entry between calls can make the walk skip one.
const Content::ITraitDef* TraitNext(const TFArray<const Content::ITraitDef*>& traits, uint32_t* iterator) {
    ASSERTMSG(iterator, "index");
    if (!iterator || *iterator >= traits.Count())
        return nullptr;
    return traits[(*iterator)++];
}

// The first position of the trait, or -1.
int32_t TraitFind(const TFArray<const Content::ITraitDef*>& traits, const Content::ITraitDef* traitDef) {
    // Compares definition pointers, not ids, so both sides must come from the same loaded content.
    const auto* found = std::find(traits.begin(), traits.end(), traitDef);
    return found == traits.end() ? -1 : int32_t(found - traits.begin());
}

bool TraitListed(const TFArray<const Content::ITraitDef*>& traits, const Content::ITraitDef* traitDef) {
    ASSERTMSG(traitDef, "traitDef");
    return traitDef && TraitFind(traits, traitDef) >= 0;
}

// Null while the player owns no character or that character has no core stats yet; callers must
// handle both.
const ICoreStats* TraitOwnCoreStats(CPlayer* player) {
    const CCharacter* character = player->GetOwnedCharacter();
    return character ? character->GetCoreStats() : nullptr;
}

}  // namespace

CTraitMgr::CTraitMgr(CPlayer* player) : m_player(player) {}

// The order matters. Unregistering first leaves the core stats no pointer to a dying listener. The
// lines are deleted last, so a listener can still query the manager while handling
// OnTraitMgrDestroyed.
CTraitMgr::~CTraitMgr() {
    Unregister();
    Broadcast(&ITraitMgrNotify::OnTraitMgrDestroyed);
    ASSERTMSG(m_notifyList.IsEmpty(), "!m_notifyList.Head().IsValid()");
    // Listeners are expected to remove themselves during the broadcast; leftovers are unlinked
    // here after the assert.
    while (!m_notifyList.IsEmpty())
        m_notifyList.Remove(m_notifyList.Head());
    for (CTraitLine* line : m_lines)
        delete line;
}

//============================================================================
// Queries
//============================================================================

const Content::ITraitDef* CTraitMgr::GetNextActiveTrait(uint32_t* iterator) const {
    return TraitNext(m_activeTraits, iterator);
}

const Content::ITraitDef* CTraitMgr::GetNextEquippedTrait(uint32_t* iterator) const {
    return TraitNext(m_equippedTraits, iterator);
}

// Null means either that the slot does not exist or that it exists and is empty.
const Content::ITraitDef* CTraitMgr::GetMajorTrait(uint32_t lineType, uint32_t majorTraitIndex) const {
    const CTraitLine* line = FindLine(lineType);
    if (!line || majorTraitIndex >= line->majorTraits.Count())
        return nullptr;
    return line->majorTraits[majorTraitIndex];
}

// A line the server has not mentioned yet counts as having 0 points.
uint32_t CTraitMgr::GetLinePoints(uint32_t lineType) const {
    const CTraitLine* line = FindLine(lineType);
    return line ? line->points : 0;
}

uint32_t CTraitMgr::GetUnspentTraitPoints() const {
    const ICoreStats* coreStats = TraitOwnCoreStats(m_player);
    return coreStats ? UnspentPointsAtLevel(coreStats->GetLevel()) : 0;
}

bool CTraitMgr::IsTraitActive(const Content::ITraitDef* traitDef) const {
    return TraitListed(m_activeTraits, traitDef);
}

bool CTraitMgr::IsTraitEquipped(const Content::ITraitDef* traitDef) const {
    return TraitListed(m_equippedTraits, traitDef);
}

// A trait is usable when the level, profession, race and sex unlock it and the skill behind its
// buff is unlocked too. A missing buff or skill, or absent core stats, gives false.
bool CTraitMgr::CanUseTrait(const Content::ITraitDef* traitDef) const {
    ASSERTMSG(traitDef, "traitDef");
    const Content::ITraitBuff* traitBuff = traitDef ? traitDef->GetTraitBuff() : nullptr;
    ASSERTMSG(!traitDef || traitBuff, "traitBuff");
    const Content::ISkillDef* skillDef = traitBuff ? traitBuff->GetSkill() : nullptr;
    ASSERTMSG(!traitBuff || skillDef, "skillDef");
    const ICoreStats* coreStats = TraitOwnCoreStats(m_player);
    if (!skillDef || !coreStats)
        return false;
    return ConstCharTraitIsUnlockedAtLevel(coreStats->GetLevel(), coreStats->GetProfession(), coreStats->GetRace(),
                                           coreStats->GetSex(), traitDef) &&
           m_player->GetSkillMgr()->IsSkillUnlocked(skillDef);
}

//============================================================================
// Listeners and requests
//============================================================================

void CTraitMgr::AddNotify(ITraitMgrNotify* notify) {
    const bool added = m_notifyList.AddUnique(notify);
    ASSERTMSG(added, "!iter.IsValid()");
}

void CTraitMgr::RemoveNotify(ITraitMgrNotify* notify) {
    const bool removed = m_notifyList.RemoveTag(notify);
    ASSERTMSG(removed, "iter.IsValid()");
}

// The send result is ignored and the points stay as they are until a server update changes them.
void CTraitMgr::RefundTraits() {
    s_traitRequests->SendRefundTraits();
}

// The line type is unnamed because the request carries just the trait id and slot.
void CTraitMgr::SelectMajorTrait(uint32_t, uint32_t majorTraitIndex, const Content::ITraitDef* traitDef) {
    ASSERTMSG(traitDef, "traitDef");
    if (traitDef && TraitFitsByte(majorTraitIndex, "message.majorTraitIndex == majorTraitIndex"))
        s_traitRequests->SendSelectMajorTrait(traitDef->GetDataId(), uint8_t(majorTraitIndex));
}

void CTraitMgr::SetLinePoints(uint32_t lineType, uint32_t points) {
    if (TraitFitsByte(lineType, "message.lineType == lineType") && TraitFitsByte(points, "message.points == points"))
        s_traitRequests->SendSetLinePoints(uint8_t(lineType), uint8_t(points));
}

//============================================================================
// Server updates
//============================================================================

bool CTraitMgr::ActivateTrait(const Content::ITraitDef* traitDef) {
    if (!AddTrait(&m_activeTraits, traitDef, "!IsTraitActive(traitDef)"))
        return false;
    // Runs before the broadcast, so listeners find the skillbar slots already refreshed.
    RefreshSkillbar();
    Broadcast(&ITraitMgrNotify::OnTraitActivated, traitDef);
    return true;
}

bool CTraitMgr::DeactivateTrait(const Content::ITraitDef* traitDef) {
    // The order of active traits is not kept on removal, unlike that of equipped traits.
    if (!RemoveTrait(&m_activeTraits, traitDef, "Unable to find active trait", false))
        return false;
    Broadcast(&ITraitMgrNotify::OnTraitDeactivated, traitDef);
    return true;
}

bool CTraitMgr::EquipTrait(const Content::ITraitDef* traitDef) {
    if (!AddTrait(&m_equippedTraits, traitDef, "!IsTraitEquipped(traitDef)"))
        return false;
    // Set before the broadcast so that listeners already see the flag.
    if (IsDevAllGear(traitDef))
        m_flags |= TRAIT_MGR_FLAG_DEV_ALL_GEAR;
    Broadcast(&ITraitMgrNotify::OnTraitEquipped, traitDef);
    return true;
}

bool CTraitMgr::UnequipTrait(const Content::ITraitDef* traitDef) {
    if (!RemoveTrait(&m_equippedTraits, traitDef, "IsTraitEquipped(traitDef)", true))
        return false;
    Broadcast(&ITraitMgrNotify::OnTraitUnequipped, traitDef);
    return true;
}

// Makes the line's major slots match the given ids and broadcasts once per slot that changed. With
// slots A, B, C and the ids of A and 0, slot 2 is trimmed and announced, slot 0 is left alone, and
// slot 1 becomes null and is announced.
bool CTraitMgr::SetMajorTraits(uint32_t lineType, const uint32_t* traitIds, uint32_t count) {
    if (count > TRAIT_MGR_MAJOR_SLOTS_MAX || (count && !traitIds)) {
        TraitReport("majorTraitCount <= TRAIT_MGR_MAJOR_SLOTS_MAX");
        return false;
    }
    CTraitLine* line = FindOrAddLine(lineType);
    // This reference stays good across the broadcasts even if a listener causes another line to be
    // added: lines are separate heap objects, and m_lines holds pointers to them.
    TFArray<const Content::ITraitDef*>& majors = line->majorTraits;
    const uint32_t previousCount = majors.Count();
    if (count < previousCount) {
        majors.Trim(count);
        for (uint32_t index = count; index < previousCount; ++index)
            Broadcast(&ITraitMgrNotify::OnMajorTraitChanged, lineType, index);
    }
    const Content::CContext* content = CnContextGet();
    for (uint32_t index = 0; index < count; ++index) {
        // Slots grow one at a time and start as null, so a new slot that stays empty is not
        // announced.
        if (majors.Count() < index + 1) {
            majors.SetCount(index + 1);
            majors[index] = nullptr;
        }
        // Id 0 means an empty slot and is not looked up; an id without a definition also leaves
        // the slot null.
        const Content::ITraitDef* traitDef = content && traitIds[index] ? content->GetTrait(traitIds[index]) : nullptr;
        if (majors[index] != traitDef) {
            majors[index] = traitDef;
            Broadcast(&ITraitMgrNotify::OnMajorTraitChanged, lineType, index);
        }
    }
    return true;
}

// Replaces the whole state without the per-trait notifications; only line points are broadcast.
// The line count is checked before anything is changed. For a profession with 5 lines, 6 values
// are rejected outright, while 4 are reported and still applied to the first 4 lines.
bool CTraitMgr::SetTraitState(const uint32_t* activeIds, uint32_t activeCount, const uint32_t* equippedIds,
                              uint32_t equippedCount, const uint8_t* linePoints, uint32_t lineCount) {
    const CCharacter* character = m_player->GetOwnedCharacter();
    const ICoreStats* coreStats = character ? character->GetCoreStats() : nullptr;
    const Content::IProfessionDef* professionDef =
        coreStats ? ConstCharProfessionGetDef(coreStats->GetProfession()) : nullptr;
    const uint32_t professionLines = professionDef ? professionDef->GetTraitLineCount() : 0;
    if (coreStats && lineCount > professionLines) {
        // Points for lines the profession does not have: the state does not
        // fit the character at all.
        TraitReport("professionDef->GetTraitLineCount() == lineCount");
        return false;
    }
    if (coreStats && lineCount < professionLines)
        TraitReport("professionDef->GetTraitLineCount() == lineCount");
    FillTraits(&m_equippedTraits, equippedIds, equippedCount);
    for (const Content::ITraitDef* traitDef : m_equippedTraits) {
        if (IsDevAllGear(traitDef))
            m_flags |= TRAIT_MGR_FLAG_DEV_ALL_GEAR;
    }
    FillTraits(&m_activeTraits, activeIds, activeCount);
    RefreshSkillbar();
    // Without core stats the profession is unknown, so the points cannot be matched to lines; the
    // trait lists are kept and the call succeeds.
    return !coreStats || ApplyLinePoints(linePoints, lineCount);
}

// Needs an owned character with core stats, and a lineCount no larger than the profession's, both
// ensured by SetTraitState. Values are matched by the profession's line index, not by line type. A
// missing profession line stops the loop, but lines already handled keep their new points.
bool CTraitMgr::ApplyLinePoints(const uint8_t* linePoints, uint32_t lineCount) {
    const CCharacter* character = m_player->GetOwnedCharacter();
    const Content::IProfessionDef* professionDef =
        ConstCharProfessionGetDef(character->GetCoreStats()->GetProfession());
    for (uint32_t index = 0; index < lineCount; ++index) {
        const Content::IProfessionTraitLine* professionLine = professionDef->GetTraitLine(index);
        if (!professionLine) {
            TraitReport("profTraitLine");
            return false;
        }
        const uint32_t lineType = professionLine->GetLineType();
        CTraitLine* line = FindOrAddLine(lineType);
        if (line->points == linePoints[index])
            continue;
        // Must be read before the points change, because the notification carries the old unspent
        // total and listeners query the new one.
        const uint32_t previous = GetUnspentTraitPoints();
        line->points = linePoints[index];
        Broadcast(&ITraitMgrNotify::OnLinePointsChanged, lineType);
        Broadcast(&ITraitMgrNotify::OnUnspentPointsChanged, previous);
    }
    return true;
}

//============================================================================
// Core stats
//============================================================================

void CTraitMgr::RegisterCoreStats() {
    CCharacter* character = m_player->GetOwnedCharacter();
    CCoreStats* coreStats = character ? character->GetCoreStats() : nullptr;
    if (!coreStats)
        return;
    // One registration at a time: a second call is reported and the first one stays.
    if (m_registeredCoreStats) {
        TraitReport("!m_registeredCoreStats");
        return;
    }
    coreStats->AddNotify(this);
    m_registeredCoreStats = coreStats;
}

void CTraitMgr::OnLevelChanged(CCharacter* character, uint32_t previousLevel) {
    if (character != m_player->GetOwnedCharacter() || !character->GetCoreStats()) {
        TraitReport("character == CPlayer::FromTraitMgr(this).GetCharOwned()");
        return;
    }
    const uint32_t level = character->GetCoreStats()->GetLevel();
    // Levels that grant the same total leave the unspent points unchanged, so nothing is
    // broadcast.
    if (ConstCharTraitGetPointsForLevel(previousLevel) == ConstCharTraitGetPointsForLevel(level))
        return;
    // Line points don't depend on level, so the old unspent value can still be computed from the
    // current lines.
    Broadcast(&ITraitMgrNotify::OnUnspentPointsChanged, UnspentPointsAtLevel(previousLevel));
}

void CTraitMgr::OnCoreStatsDestroyed(CCharacter* character) {
    const CCharacter* owned = m_player->GetOwnedCharacter();
    ASSERTMSG(!owned || character == owned,
              "!CPlayer::FromTraitMgr(this).GetCharOwned() || (character == CPlayer::FromTraitMgr(this).GetCharOwned())");
    ASSERTMSG(m_registeredCoreStats, "m_registeredCoreStats");
    // Clears the pointer as well, so the destructor won't touch destroyed stats and
    // RegisterCoreStats can accept new ones.
    Unregister();
}

//============================================================================
// Helpers
//============================================================================

const CTraitMgr::CTraitLine* CTraitMgr::FindLine(uint32_t lineType) const {
    for (const CTraitLine* line : m_lines) {
        if (line->lineType == lineType)
            return line;
    }
    return nullptr;
}

CTraitMgr::CTraitLine* CTraitMgr::FindOrAddLine(uint32_t lineType) {
    // The cast only removes the const that FindLine adds; the lines themselves are created
    // non-const and owned by this manager.
    if (const CTraitLine* line = FindLine(lineType))
        return const_cast<CTraitLine*>(line);
    auto* line = new CTraitLine;
    line->lineType = lineType;
    m_lines.Add(line);
    return line;
}

uint32_t CTraitMgr::UnspentPointsAtLevel(uint32_t level) const {
    const uint32_t total = ConstCharTraitGetPointsForLevel(level);
    uint32_t spent = 0;
    for (const CTraitLine* line : m_lines)
        spent += line->points;
    // With 10 points granted and lines holding 4 and 3, this gives 3. If the lines hold 12, the
    // result is 0 instead of an unsigned wraparound.
    return spent >= total ? 0 : total - spent;
}

bool CTraitMgr::AddTrait(TFArray<const Content::ITraitDef*>* traits, const Content::ITraitDef* traitDef,
                         const char* listedCheck) {
    // Keeps the lists free of nulls and duplicates, which lets RemoveTrait delete just the first
    // match.
    if (!traitDef || TraitFind(*traits, traitDef) >= 0) {
        TraitReport(traitDef ? listedCheck : "traitDef");
        return false;
    }
    traits->Add(traitDef);
    return true;
}

bool CTraitMgr::RemoveTrait(TFArray<const Content::ITraitDef*>* traits, const Content::ITraitDef* traitDef,
                            const char* missingCheck, bool keepOrder) {
    const int32_t index = traitDef ? TraitFind(*traits, traitDef) : -1;
    if (index < 0) {
        TraitReport(traitDef ? missingCheck : "traitDef");
        return false;
    }
    if (keepOrder)
        traits->Delete(uint32_t(index));
    else
        traits->DeleteUnordered(uint32_t(index));
    return true;
}

// Rebuilds the list from scratch; a null id array leaves it empty. Unknown or repeated ids are
// reported and skipped, so ids 5, 5, 9 with both traits known give two entries.
void CTraitMgr::FillTraits(TFArray<const Content::ITraitDef*>* traits, const uint32_t* ids, uint32_t count) {
    traits->SetCount(0);
    const Content::CContext* content = CnContextGet();
    for (uint32_t index = 0; index < count && ids; ++index) {
        const Content::ITraitDef* traitDef = content ? content->GetTrait(ids[index]) : nullptr;
        if (!traitDef)
            TraitReport("traitDef");
        else if (TraitFind(*traits, traitDef) >= 0)
            TraitReport("the trait is listed twice");
        else
            traits->Add(traitDef);
    }
}

bool CTraitMgr::IsDevAllGear(const Content::ITraitDef* traitDef) const {
    // The null test keeps a null trait from matching should the lookup itself return null.
    return traitDef && traitDef == ConstCharGetDevAllGearTrait();
}

void CTraitMgr::RefreshSkillbar() const {
    const CCharacter* character = m_player->GetOwnedCharacter();
    if (CSkillbar* skillbar = character ? character->GetSkillbar() : nullptr)
        skillbar->RefreshSlots();
}

void CTraitMgr::Unregister() {
    // Makes repeated calls harmless, as when the core stats are destroyed before the manager.
    if (!m_registeredCoreStats)
        return;
    m_registeredCoreStats->RemoveNotify(this);
    m_registeredCoreStats = nullptr;
}

}  // namespace CharClient

// Null restores the protocol sender. The pointer is not owned, so a replacement must outlive its
// use or be reset first.
void ChCliTraitMgrSetRequests(CharClient::ITraitMgrRequests* requests) {
    CharClient::s_traitRequests = requests ? requests : &CharClient::s_traitProtocolRequests;
}
