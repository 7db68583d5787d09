/*
 * Answers questions about the player's skills by joining three sources: the tables the server's
 * reports fill, content definitions found through the content context, and the world interface for
 * progress bits and sending. Reports such as UnlockSkill or LockSkill change the tables first and
 * notify listeners afterwards, so a listener that asks back sees the new state. Requests run the
 * other way: PurchaseSkill and SetSkillbarSlotSkill check and send, but leave the tables alone
 * until a report arrives. The constructor builds the challenge tables once, and the later
 * challenge queries read from them. CSkillMgrSkillbarLink is one such listener, turning locks and
 * unlocks into a refresh of its skill bar.
 */
#include "Game/Char/Cli/ChCliSkillMgr.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliMsgSend.h"
#include "Game/Char/Cli/ChCliOrderMgr.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentTypes.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Mission/MsCli.h"

namespace CharClient {

namespace {

// These type numbers choose what a content lookup returns, and the results are static_cast to the
// matching interface without a check. A number and its cast must therefore change together.
constexpr uint32_t SKILL_CONTENT_TYPE_PROGRESS = 26;
constexpr uint32_t SKILL_CONTENT_TYPE_PALETTE = 31;
constexpr uint32_t SKILL_CONTENT_TYPE_RACE = 97;
constexpr uint32_t SKILL_ITEM_TYPE_GATHERING = 6;
constexpr const char16_t* SKILL_POINT_PROGRESS_NAME = u"Kx2.Common.Progress.Progress Skill Points";

// The weapon slots, then the gathering tools, in the order they are asked.
constexpr uint32_t s_skillWeaponSlots[] = {CHAR_EQUIP_SLOT_WEAPON_BUNDLE, CHAR_EQUIP_SLOT_WEAPON_TOY};
// Counts on the three gathering slots having consecutive numbers, starting at the foraging slot.
constexpr uint32_t s_skillGatherSlots[] = {CHAR_EQUIP_SLOT_GATHER_FORAGING, CHAR_EQUIP_SLOT_GATHER_FORAGING + 1,
                                           CHAR_EQUIP_SLOT_GATHER_FORAGING + 2};

// Makes the key for m_challengeBitsByName. The table's writer and its reader both go through here,
// so "Kx2.Common" and "kx2.common" meet at the same entry. Null gives the empty string.
std::u16string SkillFoldName(const char16_t* name) {
    std::u16string folded = name ? name : u"";
    for (char16_t& c : folded) {
        // Only A to Z are folded, independent of any locale; other characters, accented capitals
        // included, stay as they are and must match exactly.
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    }
    return folded;
}

// Asserts and also returns the result, so callers can still leave early when execution continues
// past a failed assert.
bool SkillCheckDef(const Content::ISkillDef* skillDef) {
    ASSERTMSG(skillDef, "skillDef");
    return skillDef != nullptr;
}

// Steps through the palettes that refer to the skill. The caller starts the cursor at 0 and passes
// the same one back for the next palette; null ends the walk, also when there is no content
// context.
const Content::ISkillPaletteDef* SkillNextReferringPalette(const Content::ISkillDef* skillDef, uint32_t* cursor) {
    const Content::CContext* content = CnContextGet();
    return content ? static_cast<const Content::ISkillPaletteDef*>(
                         content->GetNextRefSource(SKILL_CONTENT_TYPE_PALETTE, skillDef, cursor))
                   : nullptr;
}

// A null group lists nothing. Despite its name, GetName on an entry yields the skill definition,
// so this compares definition pointers and not text.
bool SkillGroupListsSkill(const Content::ISkillPaletteSkillGroup* group, const Content::ISkillDef* skillDef) {
    for (uint32_t i = 0; group && i < group->GetSkillCount(); ++i) {
        const Content::ISkillPaletteSkill* entry = group->GetSkill(i);
        if (entry && entry->GetName() == skillDef)
            return true;
    }
    return false;
}

// The first palette referring to the skill with a group of the slot type
// and the profession that lists it.
const Content::ISkillPaletteDef* SkillFindSlotPalette(const Content::ISkillDef* skillDef, uint32_t slotType,
                                                      uint32_t profession) {
    // The reference walk only narrows the candidates. A palette may refer to the skill from a
    // group of another slot type or profession, so slot type, profession and listing must all hold
    // for the same group.
    uint32_t cursor = 0;
    while (const Content::ISkillPaletteDef* palette = SkillNextReferringPalette(skillDef, &cursor)) {
        for (uint32_t i = 0; i < palette->GetSkillGroupCount(); ++i) {
            const Content::ISkillPaletteSkillGroup* group = palette->GetSkillGroup(i);
            if (group && group->GetSlotType() == slotType && group->GetProfession() == profession &&
                SkillGroupListsSkill(group, skillDef))
                return palette;
        }
    }
    return nullptr;
}

// The character's own bar allows no flagged palette.
bool SkillPalettePassesFlagRule(const Content::ISkillPaletteDef* palette) {
    return (palette->GetFlags() & SKILL_PALETTE_FLAG_CHEAT) == 0;
}

// The caller says which kind of record to expect, because the slot decides it: weapon slots read
// the weapon record, gathering slots the gathering record. A mismatch asserts and gives null,
// which CharSkillPaletteContainsSkill treats as a palette without skills.
const Content::ISkillPaletteDef* SkillItemPalette(const Content::IItemDef* itemDef, bool weapon) {
    if (weapon) {
        const Content::IItemWeapon* record = itemDef->GetItemWeapon();
        ASSERTMSG(record, "weapon");
        return record ? record->GetSkillPalette() : nullptr;
    }
    const bool gathering = itemDef->GetItemType() == SKILL_ITEM_TYPE_GATHERING;
    ASSERTMSG(gathering, "item->GetDef()->GetItemType() == Content::ITEM_TYPE_GATHERING");
    // The gathering record is asked for only after the item type matched, so an item of another
    // type never reaches GetItemGathering.
    const Content::IItemGathering* record = gathering ? itemDef->GetItemGathering() : nullptr;
    return record ? record->GetSkillPalette() : nullptr;
}

// Looks at the skills that equipped items lend the character. These need no unlock, which is why
// CanUseSkill asks here before it looks at the unlocked bits.
bool SkillEquipmentOffersSkill(const CCharacter* character, const Content::ISkillDef* skillDef) {
    const CInventory* inventory = character->GetInventory();
    if (!inventory)
        return false;
    // An empty slot has no item definition and offers nothing; the test also keeps
    // SkillItemPalette from dereferencing null.
    const auto offers = [&](uint32_t slot, bool weapon) {
        const Content::IItemDef* itemDef = inventory->GetEquippedItemDef(slot);
        return itemDef && CharSkillPaletteContainsSkill(SkillItemPalette(itemDef, weapon), skillDef);
    };
    for (uint32_t slot : s_skillWeaponSlots) {
        if (offers(slot, true))
            return true;
    }
    for (uint32_t slot : s_skillGatherSlots) {
        if (offers(slot, false))
            return true;
    }
    return false;
}

// Holds no state of its own, so one instance can serve any number of managers.
class CChCliSkillMgrWorldClient final : public ISkillMgrWorld {
public:
    void GetContinentMaps(std::vector<SkillChallengeMap>* out) override { out->clear(); }
    bool IsProgressBitSet(const Content::IProgressDef*, uint32_t, uint32_t) override { return false; }
    void ChatShowErrorText(uint32_t) override {}
    void SendPurchaseSkill(uint32_t skillId) override { ChCliMsgSend(ChMsgSendPurchaseSkill{{skillId}}); }
    void SendSkillbarSlotSkill(uint32_t skillId, uint8_t skillbarSlot) override {
        ChCliMsgSend(ChMsgSendSkillbarSlotSkill{{skillId, skillbarSlot}});
    }
};

// Has static lifetime. Managers keep a plain pointer to it in m_world and do not delete it.
CChCliSkillMgrWorldClient s_chCliSkillMgrWorldClient;

}  // namespace

// Looks the definition up by type and name on each call; nothing is cached. Callers must still
// handle null, since the assert does not replace the return.
const Content::IProgressDef* CharGetSkillPointProgressDef() {
    const Content::CContext* content = CnContextGet();
    const Content::IContentDef* def =
        content ? content->FindTyped(SKILL_CONTENT_TYPE_PROGRESS, CStrPtr::Make(SKILL_POINT_PROGRESS_NAME)) : nullptr;
    ASSERTMSG(def, "progressDef");
    return static_cast<const Content::IProgressDef*>(def);
}

// Walks the race definitions until one matches. The context is tested inside the loop condition,
// so without content the loop ends at once and the answer is null.
const Content::IRaceDef* CharGetRaceDef(uint32_t race) {
    const Content::CContext* content = CnContextGet();
    uint32_t cursor = 0;
    while (const Content::IContentDef* def = content ? content->GetNext(SKILL_CONTENT_TYPE_RACE, &cursor) : nullptr) {
        const auto* raceDef = static_cast<const Content::IRaceDef*>(def);
        if (raceDef->GetRace() == race)
            return raceDef;
    }
    return nullptr;
}

// Gives the number that GetSkillUnlockProgress divides by, so 0 means there is no count to measure
// against.
uint32_t CharSkillbarSlotUnlockCount(uint32_t skillbarSlot) {
    if (skillbarSlot == CHAR_SKILLBAR_SLOT_MAIN_1)
        return 0;
    if (skillbarSlot < CHAR_SKILLBAR_SLOT_MAIN_2 || skillbarSlot > CHAR_SKILLBAR_SLOT_OFF_2) {
        ASSERT_SWITCH_DEFAULT(slot);
        return 0;
    }
    // The configuration entries run parallel to the slots: slot 7 is one past
    // CHAR_SKILLBAR_SLOT_MAIN_2 (6), so it reads entry 172 + 1 = 173. Slot numbers and entry
    // numbers must keep the same order.
    const Content::ContentValue* value = CfgTableGetValue(
        SKILL_CONFIG_UNLOCK_SLOT_MAIN_2 + (skillbarSlot - CHAR_SKILLBAR_SLOT_MAIN_2), Content::CONTENT_TYPE_INTEGER);
    // A missing entry counts as 0. A negative one asserts and is then turned into 0 below, as the
    // cast to unsigned would otherwise make it a huge count.
    const int32_t valueInt = value ? value->m_value.i32 : 0;
    ASSERTMSG(valueInt >= 0, "valueInt >= 0");
    return valueInt > 0 ? uint32_t(valueInt) : 0;
}

// Unlike SkillFindSlotPalette, this ignores slot type and profession. A null palette contains
// nothing, so callers may pass a lookup result straight in.
bool CharSkillPaletteContainsSkill(const Content::ISkillPaletteDef* palette, const Content::ISkillDef* skillDef) {
    for (uint32_t i = 0; palette && i < palette->GetSkillGroupCount(); ++i) {
        if (SkillGroupListsSkill(palette->GetSkillGroup(i), skillDef))
            return true;
    }
    return false;
}

// m_world must be set before the body runs, because BuildChallengeTables asks it for the
// continent's maps.
CSkillMgr::CSkillMgr(CPlayer* player, ISkillMgrWorld* world)
    : m_player(player), m_world(world ? world : ChCliSkillMgrWorldClient()) {
    BuildChallengeTables();
}

CSkillMgr::~CSkillMgr() {
    // Runs while the members are still alive, since listeners call RemoveNotify from inside this
    // notification, as CSkillMgrSkillbarLink does through Unlink. One that stays registered trips
    // the assert below.
    m_notifyList.NotifyAll(&ISkillMgrNotify::OnSkillMgrDestroyed, static_cast<ISkillMgr*>(this));
    ASSERTMSG(m_notifyList.IsEmpty(), "!m_notifyList.Head().IsValid()");
}

// Fills the name table first and the map table second; the order matters because the second step
// resolves the maps' challenge names through the first. The maps are fetched only here, so later
// counts use the list as it was at construction.
void CSkillMgr::BuildChallengeTables() {
    const Content::CContext* content = CnContextGet();
    // The same lookup as in CharGetSkillPointProgressDef but without its assert: a manager built
    // without this content simply gets an empty name table.
    const Content::IContentDef* def =
        content ? content->FindTyped(SKILL_CONTENT_TYPE_PROGRESS, CStrPtr::Make(SKILL_POINT_PROGRESS_NAME)) : nullptr;
    const auto* progressDef = static_cast<const Content::IProgressDef*>(def);
    const Content::IProgressBitMask* mask = progressDef ? progressDef->GetProgressBitMask() : nullptr;
    for (uint32_t bit = 0; mask && bit < mask->GetBitCount(); ++bit) {
        if (const Content::IProgressBitMaskBit* maskBit = mask->GetBit(bit))
            m_challengeBitsByName[SkillFoldName(maskBit->GetName().m_str)] = bit;
    }
    m_world->GetContinentMaps(&m_continentMaps);
    for (const SkillChallengeMap& map : m_continentMaps) {
        if (!map.mapDef)
            continue;
        for (const std::u16string& name : map.challengeBits) {
            // Names the mask does not know are skipped, so SKILL_CHALLENGE_BIT_NONE never becomes
            // a key of m_challengeMaps.
            const uint32_t bit = GetSkillChallengeBit(name.c_str());
            if (bit != SKILL_CHALLENGE_BIT_NONE)
                m_challengeMaps.Set(bit, map.mapDef);
        }
    }
}

// Treats the profession's list and the race's list as one run of indices, with *iterator as the
// position. Call it with the same iterator until it returns false; the outs are then null.
bool CSkillMgr::GetNextUnlockableSkill(uint32_t slotType, const Content::IUnlockableSkill** outUnlockableSkill,
                                       const Content::ISkillPaletteDef** outPalette, uint32_t* iterator) {
    const auto store = [&](const Content::IUnlockableSkill* entry, const Content::ISkillPaletteDef* palette) {
        if (outUnlockableSkill)
            *outUnlockableSkill = entry;
        if (outPalette)
            *outPalette = palette;
    };
    CCharacter* character = m_player->GetOwnedCharacter();
    const CCoreStats* coreStats = character ? character->GetCoreStats() : nullptr;
    if (!iterator || !coreStats) {
        store(nullptr, nullptr);
        return false;
    }
    const uint32_t profession = coreStats->GetProfession();
    const Content::IProfessionDef* professionDef = ConstCharProfessionGetDef(profession);
    const Content::IRaceDef* raceDef = CharGetRaceDef(coreStats->GetRace());
    const uint32_t professionCount = professionDef ? professionDef->GetSkillCount() : 0;
    // With 30 profession skills and 5 race skills count is 35, and index 32 is race skill 2. A
    // missing definition adds 0, so the choice below never reaches into a null one.
    const uint32_t count = professionCount + (raceDef ? raceDef->GetSkillCount() : 0);
    while (*iterator < count) {
        // Advances before the entry is tested, so a rejected entry is not met again and the next
        // call resumes behind the one returned.
        const uint32_t index = (*iterator)++;
        const Content::IUnlockableSkill* entry =
            index < professionCount ? professionDef->GetSkill(index) : raceDef->GetSkill(index - professionCount);
        const Content::ISkillPaletteDef* palette =
            entry && entry->GetName() ? SkillFindSlotPalette(entry->GetName(), slotType, profession) : nullptr;
        // Also stores entries that are then rejected; a later match or the final null store
        // overwrites them, so only the values present at return count.
        store(entry, palette);
        if (palette && SkillPalettePassesFlagRule(palette))
            return true;
    }
    store(nullptr, nullptr);
    return false;
}

// A skill no palette refers to has type SKILL_PALETTE_TYPE_NONE and so passes the equipment test.
bool CSkillMgr::CanPurchaseSkill(const Content::ISkillDef* skillDef) {
    return IsSkillLocked(skillDef) && GetSkillPaletteType(skillDef) != SKILL_PALETTE_TYPE_EQUIPMENT;
}

// Reads only the stored bit, without the PvP rule of IsSkillUnlocked. On a PvP map a skill can
// therefore be locked here and unlocked there. Null is neither.
bool CSkillMgr::IsSkillLocked(const Content::ISkillDef* skillDef) {
    return SkillCheckDef(skillDef) && !m_unlockedSkills.Test(skillDef->GetDataId());
}

// Only the first referring palette counts, even when several refer to the skill. Null is accepted
// without an assert and gives the NONE values.
uint32_t CSkillMgr::GetSkillPaletteType(const Content::ISkillDef* skillDef, uint32_t* outWeaponType) {
    uint32_t cursor = 0;
    const Content::ISkillPaletteDef* palette = skillDef ? SkillNextReferringPalette(skillDef, &cursor) : nullptr;
    if (outWeaponType)
        *outWeaponType = palette ? palette->GetWeaponType() : SKILL_PALETTE_WEAPON_TYPE_NONE;
    return palette ? palette->GetType() : SKILL_PALETTE_TYPE_NONE;
}

uint32_t CSkillMgr::GetSkillPaletteType(const Content::ISkillDef* skillDef) {
    return GetSkillPaletteType(skillDef, nullptr);
}

// Rebuilds the total from what is left plus what was spent: 4 unspent points and unlocked
// profession skills costing 1 and 3 give 8. Race skills are not added, and without an owned
// character only the unspent points remain.
uint32_t CSkillMgr::GetTotalSkillPoints() {
    uint32_t total = m_skillPoints;
    CCharacter* character = m_player->GetOwnedCharacter();
    const CCoreStats* coreStats = character ? character->GetCoreStats() : nullptr;
    const Content::IProfessionDef* professionDef =
        coreStats ? ConstCharProfessionGetDef(coreStats->GetProfession()) : nullptr;
    for (uint32_t i = 0; professionDef && i < professionDef->GetSkillCount(); ++i) {
        const Content::IUnlockableSkill* entry = professionDef->GetSkill(i);
        // The cost is signed; testing for above 0 keeps a negative one from wrapping to a huge
        // number in the cast.
        if (entry && entry->GetName() && IsSkillUnlocked(entry->GetName()) && entry->GetPointCost() > 0)
            total += uint32_t(entry->GetPointCost());
    }
    return total;
}

uint32_t CSkillMgr::GetSkillChallengeBit(const char16_t* name) {
    const auto found = m_challengeBitsByName.find(SkillFoldName(name));
    return found == m_challengeBitsByName.end() ? SKILL_CHALLENGE_BIT_NONE : found->second;
}

float CSkillMgr::GetSkillUnlockProgress(const Content::ISkillDef* skillDef, uint32_t skillbarSlot) {
    if (!SkillCheckDef(skillDef))
        return 0.0f;
    // Covers skills lent by equipment or the profession as well as unlocked ones, so a usable
    // skill is full whatever progress is stored.
    if (CanUseSkill(skillDef))
        return 1.0f;
    const uint32_t* stored = m_skillProgress.Find(skillDef->GetDataId());
    const uint32_t count = stored ? *stored : 0;
    const uint32_t required = CharSkillbarSlotUnlockCount(skillbarSlot);
    // Guards the division below. Slot CHAR_SKILLBAR_SLOT_MAIN_1 comes here too, since its count is
    // 0.
    if (required == 0)
        return 0.0f;
    const float fraction = float(count) / float(required);
    // A stored count of 3 against 12 required gives 0.25; 15 against 12 is capped at 1.
    return fraction < 1.0f ? fraction : 1.0f;
}

bool CSkillMgr::IsStandardSlot(uint32_t slot) const {
    // The slot is unsigned, so the upper bound alone is enough. m_standardPalettes has exactly one
    // element more than this last index, and both of its accessors check here first.
    const bool standard = slot <= CHAR_SKILLBAR_SLOT_STANDARD_LAST;
    ASSERTMSG(standard,
              "MathInRangeFirstLast(slot, CHAR_SKILLBAR_SLOT_STANDARD_FIRST, CHAR_SKILLBAR_SLOT_STANDARD_LAST)");
    return standard;
}

const Content::ISkillPaletteDef* CSkillMgr::GetStandardSlotPalette(uint32_t slot) {
    return IsStandardSlot(slot) ? m_standardPalettes[slot] : nullptr;
}

// The bit comes from the mask's own names, so it needs no range check, unlike the index a caller
// hands to IsSkillChallengeComplete.
bool CSkillMgr::IsSkillChallengeCompleteByName(const char16_t* name) {
    const uint32_t bit = GetSkillChallengeBit(name);
    return bit != SKILL_CHALLENGE_BIT_NONE &&
           m_world->IsProgressBitSet(CharGetSkillPointProgressDef(), bit, SKILL_CHALLENGE_LIFETIME);
}

bool CSkillMgr::IsSkillChallengeComplete(uint32_t bitIndex) {
    const Content::IProgressDef* progressDef = CharGetSkillPointProgressDef();
    const Content::IProgressBitMask* mask = progressDef ? progressDef->GetProgressBitMask() : nullptr;
    return mask && bitIndex < mask->GetBitCount() &&
           m_world->IsProgressBitSet(progressDef, bitIndex, SKILL_CHALLENGE_LIFETIME);
}

// Adds to the caller's counters instead of resetting them, so several maps can be summed. Maps
// without the tracking flag add nothing.
void CSkillMgr::CountMapChallenges(const SkillChallengeMap& map, std::vector<bool>* checkedBits, uint32_t* completed,
                                   uint32_t* total) {
    if (!map.mapDef || !(map.mapDef->GetFlags() & SKILL_MAP_FLAG_TRACK_PROGRESS))
        return;
    for (const std::u16string& name : map.challengeBits) {
        const uint32_t bit = GetSkillChallengeBit(name.c_str());
        if (bit == SKILL_CHALLENGE_BIT_NONE)
            continue;
        // Grows the list on demand: bit 40 makes it 41 long, with the new places false. The
        // unknown bit must be filtered out before this, or the resize would ask for over four
        // billion places.
        if (bit >= checkedBits->size())
            checkedBits->resize(size_t(bit) + 1);
        // A challenge listed by several maps, or twice by one, counts once per
        // CountSkillChallenges call, because the call shares one list among its maps.
        if ((*checkedBits)[bit])
            continue;
        (*checkedBits)[bit] = true;
        ++*total;
        if (IsSkillChallengeComplete(bit))
            ++*completed;
    }
}

bool CSkillMgr::CountSkillChallenges(const Content::IMapDef* mapDef, uint32_t* outCompleted, uint32_t* outTotal) {
    uint32_t completed = 0;
    uint32_t total = 0;
    std::vector<bool> checkedBits;
    for (const SkillChallengeMap& map : m_continentMaps) {
        // Maps are matched by data id, not by pointer. With a map given, only the first match is
        // counted and the loop then stops.
        if (mapDef && (!map.mapDef || map.mapDef->GetDataId() != mapDef->GetDataId()))
            continue;
        CountMapChallenges(map, &checkedBits, &completed, &total);
        if (mapDef)
            break;
    }
    if (outCompleted)
        *outCompleted = completed;
    if (outTotal)
        *outTotal = total;
    // Also true when nothing was counted, as 0 equals 0; a caller that needs to tell this apart
    // has to look at the total.
    return completed == total;
}

bool CSkillMgr::IsSkillUnlocked(const Content::ISkillDef* skillDef) {
    if (!SkillCheckDef(skillDef))
        return false;
    return MsnIsPvpMap() || m_unlockedSkills.Test(skillDef->GetDataId());
}

// Tries equipped items, then the profession's palettes, then the unlocked skills. Without an owned
// character only the last applies.
bool CSkillMgr::CanUseSkill(const Content::ISkillDef* skillDef) {
    if (!SkillCheckDef(skillDef))
        return false;
    if (CCharacter* character = m_player->GetOwnedCharacter()) {
        if (SkillEquipmentOffersSkill(character, skillDef))
            return true;
        if (character->GetProfession() && character->GetProfession()->IsPaletteSkill(skillDef))
            return true;
    }
    return IsSkillUnlocked(skillDef);
}

void CSkillMgr::PurchaseSkill(const Content::ISkillDef* skillDef) {
    if (!SkillCheckDef(skillDef))
        return;
    const bool purchasable = CanPurchaseSkill(skillDef);
    ASSERTMSG(purchasable, "CanPurchaseSkill(skillDef)");
    if (purchasable)
        m_world->SendPurchaseSkill(skillDef->GetDataId());
}

void CSkillMgr::SetSkillbarSlotSkill(const Content::ISkillDef* skillDef, uint32_t skillbarSlot) {
    const bool inBar = skillbarSlot < CHAR_SKILLBAR_SLOTS;
    ASSERTMSG(inBar, "skillbarSlot < arrsize(m_slotSkillDefs)");
    if (!SkillCheckDef(skillDef) || !inBar)
        return;
    // Both refusals concern the controlled character's present bar. With no such character they
    // are skipped and the request is sent.
    if (CCharacter* character = m_player->GetControlledCharacter()) {
        const CSkillbar* skillbar = character->GetSkillbar();
        // The slot must hold a skill before its recharge counts, so an empty slot is not refused
        // on that ground.
        if (skillbar && skillbar->GetSlotSkill(skillbarSlot) && skillbar->IsSlotRecharging(skillbarSlot)) {
            m_world->ChatShowErrorText(SKILL_TEXT_SLOT_RECHARGING);
            return;
        }
        // The active order is using this slot, so its skill may not be swapped out now.
        if (character->GetOrderMgr()->GetActiveSkillbarSlot() == skillbarSlot) {
            m_world->ChatShowErrorText(SKILL_TEXT_SLOT_IN_USE);
            return;
        }
    }
    m_world->SendSkillbarSlotSkill(skillDef->GetDataId(), uint8_t(skillbarSlot));
}

void CSkillMgr::AddNotify(ISkillMgrNotify* notify) {
    // Registering the same listener twice asserts; Link avoids this by returning early for an
    // unchanged manager.
    const bool added = m_notifyList.AddUnique(notify);
    ASSERTMSG(added, "!iter.IsValid()");
}

void CSkillMgr::RemoveNotify(ISkillMgrNotify* notify) {
    const bool removed = m_notifyList.RemoveTag(notify);
    ASSERTMSG(removed, "iter.IsValid()");
}

const Content::ISkillDef* CSkillMgr::GetSlotSkill(uint32_t slot) const {
    return slot < PLAYER_BUILD_SKILL_SLOTS ? m_buildSlots[slot] : nullptr;
}

// A null skill clears the slot. This only stores: no request is sent and no listener hears of it.
bool CSkillMgr::SetSlotSkill(uint32_t slot, const Content::ISkillDef* skillDef) {
    if (slot >= PLAYER_BUILD_SKILL_SLOTS)
        return false;
    m_buildSlots[slot] = skillDef;
    return true;
}

void CSkillMgr::UpdateControlledSkillbar() {
    CCharacter* character = m_player->GetControlledCharacter();
    if (CSkillbar* skillbar = character ? character->GetSkillbar() : nullptr)
        skillbar->RefreshSlots();
}

// Sets the bit silently, without notifying listeners or touching stored progress; UnlockSkill does
// both.
void CSkillMgr::AddUnlockedSkill(const Content::ISkillDef* skillDef) {
    if (SkillCheckDef(skillDef))
        m_unlockedSkills.Set(skillDef->GetDataId());
}

void CSkillMgr::UnlockSkill(const Content::ISkillDef* skillDef, uint8_t value) {
    if (!SkillCheckDef(skillDef))
        return;
    // Removal reports whether an entry existed, and listeners get that as hadProgress. Progress
    // belongs to locked skills, so it goes as the skill is unlocked.
    const bool hadProgress = m_skillProgress.Remove(skillDef->GetDataId());
    m_unlockedSkills.Set(skillDef->GetDataId());
    m_notifyList.NotifyAll(&ISkillMgrNotify::OnSkillUnlocked, static_cast<ISkillMgr*>(this), skillDef, hadProgress,
                           value);
}

void CSkillMgr::LockSkill(const Content::ISkillDef* skillDef) {
    if (!SkillCheckDef(skillDef))
        return;
    // Stored progress goes too, so a skill locked again starts from 0.
    m_skillProgress.Remove(skillDef->GetDataId());
    m_unlockedSkills.Clear(skillDef->GetDataId());
    m_notifyList.NotifyAll(&ISkillMgrNotify::OnSkillLocked, static_cast<ISkillMgr*>(this), skillDef);
}

void CSkillMgr::SetSkillProgress(const Content::ISkillDef* skillDef, uint32_t progress) {
    if (!SkillCheckDef(skillDef) || IsSkillUnlocked(skillDef))
        return;
    const uint32_t* stored = m_skillProgress.Find(skillDef->GetDataId());
    // Copied before Set, because stored points into the dictionary and may no longer show the old
    // value afterwards.
    const uint32_t previous = stored ? *stored : 0;
    m_skillProgress.Set(skillDef->GetDataId(), progress);
    m_notifyList.NotifyAll(&ISkillMgrNotify::OnSkillProgressChanged, static_cast<ISkillMgr*>(this), skillDef,
                           previous);
}

void CSkillMgr::SetSkillPoints(uint32_t skillPoints) {
    m_skillPoints = skillPoints;
    m_notifyList.NotifyAll(&ISkillMgrNotify::OnSkillPointsChanged, static_cast<ISkillMgr*>(this), skillPoints);
}

// Stores nothing: whether a challenge is done is read from the progress bits. A bit that no known
// map lists is dropped without a notification.
void CSkillMgr::CompleteSkillChallenge(uint32_t bitIndex) {
    const Content::IMapDef* const* mapDef = m_challengeMaps.Find(bitIndex);
    if (mapDef && *mapDef)
        m_notifyList.NotifyAll(&ISkillMgrNotify::OnSkillChallengeCompleted, bitIndex, *mapDef);
}

void CSkillMgr::SetStandardSlotPalette(const Content::ISkillPaletteDef* palette, uint32_t slot) {
    if (!IsStandardSlot(slot))
        return;
    // Must be stored before the refresh, so that a bar asking GetSlotPalette while it refreshes
    // gets the new palette.
    m_standardPalettes[slot] = palette;
    UpdateControlledSkillbar();
}

void CSkillMgrSkillbarLink::Link(CSkillMgr* skillMgr) {
    // Linking the same manager again does nothing, which also makes Unlink harmless when there is
    // no link.
    if (skillMgr == m_skillMgr)
        return;
    // Leaves the old manager before joining the new one, so the link is registered with at most
    // one. When called from OnSkillMgrDestroyed, this takes the link off the dying manager's list
    // and m_skillMgr becomes null, so the link's own destructor will not touch the manager later.
    if (m_skillMgr)
        m_skillMgr->RemoveNotify(this);
    m_skillMgr = skillMgr;
    if (m_skillMgr)
        m_skillMgr->AddNotify(this);
}

void CSkillMgrSkillbarLink::OnSkillLocked(ISkillMgr*, const Content::ISkillDef*) {
    m_skillbar->RefreshSlots();
}

void CSkillMgrSkillbarLink::OnSkillUnlocked(ISkillMgr*, const Content::ISkillDef*, bool, uint8_t) {
    m_skillbar->RefreshSlots();
}

}  // namespace CharClient

CharClient::ISkillMgrWorld* ChCliSkillMgrWorldClient() {
    return &CharClient::s_chCliSkillMgrWorldClient;
}
