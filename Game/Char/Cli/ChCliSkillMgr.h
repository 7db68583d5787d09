#pragma once
// The player's skill manager: the client's copy of what the game server
// decides about the player's skills. It keeps which skills are unlocked (a
// bit per skill data id), how far each locked skill has come towards its
// unlock, the unspent skill points, the palette of each standard skill-bar
// slot and the skills of the five build slots, and it knows the skill
// challenges of the world map. It answers the skill bar's and the hero
// panel's questions and sends the two skill requests (buy a skill, put a
// skill into a bar slot). Listeners hear every change. Client context
// thread only.

#include "Core/Collections/BitArray.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Collections/TagList.h"
#include "Game/Char/ConstChar.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Content {
class IMapDef;
class IProgressDef;
class IRaceDef;
class ISkillDef;
class ISkillPaletteDef;
class IUnlockableSkill;
}  // namespace Content

namespace CharClient {

class CPlayer;
class CSkillbar;
class CSkillMgr;
class ISkillMgr;

enum : uint32_t {
    // The skill palettes' types the manager names.
    SKILL_PALETTE_TYPE_EQUIPMENT = 2,
    // No palette refers to the skill.
    SKILL_PALETTE_TYPE_NONE = 11,
    SKILL_PALETTE_WEAPON_TYPE_NONE = 23,
    // A palette flagged so is only for bars that allow flagged palettes.
    SKILL_PALETTE_FLAG_CHEAT = 0x1,
    // A map whose skill challenges count towards the progress.
    SKILL_MAP_FLAG_TRACK_PROGRESS = 0x100,
    // The progress lifetime of a done skill challenge.
    SKILL_CHALLENGE_LIFETIME = 3,
    SKILL_CHALLENGE_BIT_NONE = 0xFFFFFFFF,
    // The skill manager's refusals of a bar slot, as text ids.
    SKILL_TEXT_SLOT_RECHARGING = 48175,
    SKILL_TEXT_SLOT_IN_USE = 301782,
    SKILL_TEXT_SLOT_TRANSFORMED = 301783,
    // The configuration entries of the unlock counts of slots 6 to 9.
    SKILL_CONFIG_UNLOCK_SLOT_MAIN_2 = 172,
    SKILL_CONFIG_UNLOCK_SLOT_OFF_2 = 175,
    // The build slots a build template holds.
    PLAYER_BUILD_SKILL_SLOTS = 5,
};

// Listeners of the skill manager; every event has an empty default.
class ISkillMgrNotify {
public:
    // mapDef: the map that lists the challenge; the manager is not passed.
    virtual void OnSkillChallengeCompleted(uint32_t bitIndex, const Content::IMapDef* mapDef) {}
    virtual void OnSkillProgressChanged(ISkillMgr* skillMgr, const Content::ISkillDef* skillDef,
                                        uint32_t previousProgress) {}
    virtual void OnSkillLocked(ISkillMgr* skillMgr, const Content::ISkillDef* skillDef) {}
    virtual void OnSkillPointsChanged(ISkillMgr* skillMgr, uint32_t skillPoints) {}
    // hadProgress: the skill's progress entry went; value: the server's byte.
    virtual void OnSkillUnlocked(ISkillMgr* skillMgr, const Content::ISkillDef* skillDef, bool hadProgress,
                                 uint8_t value) {}
    // Sent from the destructor; every listener leaves during the call.
    virtual void OnSkillMgrDestroyed(ISkillMgr* skillMgr) {}

protected:
    ~ISkillMgrNotify() = default;
};

// One map of the world-map layout's current continent with the skill
// challenges it lists (their progress bit names).
struct SkillChallengeMap {
    const Content::IMapDef* mapDef = nullptr;
    std::vector<std::u16string> challengeBits;
};

// What the manager needs of modules around it that the client does not all
// have yet: the map layout's current continent, the player's progress bits
// of the skill challenges, the chat's error lines and the requests.
class ISkillMgrWorld {
public:
    // The maps of the current continent, floors, regions and maps in order.
    virtual void GetContinentMaps(std::vector<SkillChallengeMap>* out) = 0;
    // Whether the player's progress of the definition has the bit set for
    // the lifetime; false without such progress.
    virtual bool IsProgressBitSet(const Content::IProgressDef* progressDef, uint32_t bitIndex,
                                  uint32_t lifetime) = 0;
    // A text of the game's text store as an error line in the chat.
    virtual void ChatShowErrorText(uint32_t textId) = 0;
    virtual void SendPurchaseSkill(uint32_t skillId) = 0;
    virtual void SendSkillbarSlotSkill(uint32_t skillId, uint8_t skillbarSlot) = 0;

protected:
    ~ISkillMgrWorld() = default;
};

class ISkillMgr {
public:
    // The next unlockable skill of the profession's, then the race's list
    // that fits a slot type; *iterator starts at 0. Null outs are allowed.
    virtual bool GetNextUnlockableSkill(uint32_t slotType, const Content::IUnlockableSkill** outUnlockableSkill,
                                        const Content::ISkillPaletteDef** outPalette, uint32_t* iterator) = 0;
    // Locked and not an equipment palette's skill; points are not checked.
    virtual bool CanPurchaseSkill(const Content::ISkillDef* skillDef) = 0;
    virtual bool IsSkillLocked(const Content::ISkillDef* skillDef) = 0;
    // The type and weapon type of the first palette that refers to the
    // skill; SKILL_PALETTE_TYPE_NONE and SKILL_PALETTE_WEAPON_TYPE_NONE
    // without one.
    virtual uint32_t GetSkillPaletteType(const Content::ISkillDef* skillDef, uint32_t* outWeaponType) = 0;
    virtual uint32_t GetSkillPaletteType(const Content::ISkillDef* skillDef) = 0;
    virtual uint32_t GetSkillPoints() = 0;
    // The unspent points and the costs of the profession's unlocked skills.
    virtual uint32_t GetTotalSkillPoints() = 0;
    // SKILL_CHALLENGE_BIT_NONE for an unknown name.
    virtual uint32_t GetSkillChallengeBit(const char16_t* name) = 0;
    // In [0, 1].
    virtual float GetSkillUnlockProgress(const Content::ISkillDef* skillDef, uint32_t skillbarSlot) = 0;
    // A slot past the standard slots asserts and answers null.
    virtual const Content::ISkillPaletteDef* GetStandardSlotPalette(uint32_t slot) = 0;
    virtual bool IsSkillChallengeCompleteByName(const char16_t* name) = 0;
    virtual bool IsSkillChallengeComplete(uint32_t bitIndex) = 0;
    // Of one map, or of every map of the continent with null; whether all
    // counted are done. Null outs are allowed.
    virtual bool CountSkillChallenges(const Content::IMapDef* mapDef, uint32_t* outCompleted,
                                      uint32_t* outTotal) = 0;
    // Every skill on a competitive map.
    virtual bool IsSkillUnlocked(const Content::ISkillDef* skillDef) = 0;
    // Sends the purchase only when CanPurchaseSkill holds.
    virtual void PurchaseSkill(const Content::ISkillDef* skillDef) = 0;
    // Refusals are chat error lines; otherwise the request goes out.
    virtual void SetSkillbarSlotSkill(const Content::ISkillDef* skillDef, uint32_t skillbarSlot) = 0;
    virtual void AddNotify(ISkillMgrNotify* notify) = 0;
    virtual void RemoveNotify(ISkillMgrNotify* notify) = 0;

protected:
    ~ISkillMgr() = default;
};

class CSkillMgr final : public ISkillMgr {
public:
    // The player owns the manager; the world answers for the modules around
    // it (null: the client's, ChCliSkillMgrWorldClient). The challenge
    // tables are built here.
    explicit CSkillMgr(CPlayer* player, ISkillMgrWorld* world = nullptr);
    ~CSkillMgr();
    CSkillMgr(const CSkillMgr&) = delete;
    CSkillMgr& operator=(const CSkillMgr&) = delete;

    // ISkillMgr
    bool GetNextUnlockableSkill(uint32_t slotType, const Content::IUnlockableSkill** outUnlockableSkill,
                                const Content::ISkillPaletteDef** outPalette, uint32_t* iterator) override;
    bool CanPurchaseSkill(const Content::ISkillDef* skillDef) override;
    bool IsSkillLocked(const Content::ISkillDef* skillDef) override;
    uint32_t GetSkillPaletteType(const Content::ISkillDef* skillDef, uint32_t* outWeaponType) override;
    uint32_t GetSkillPaletteType(const Content::ISkillDef* skillDef) override;
    uint32_t GetSkillPoints() override { return m_skillPoints; }
    uint32_t GetTotalSkillPoints() override;
    uint32_t GetSkillChallengeBit(const char16_t* name) override;
    float GetSkillUnlockProgress(const Content::ISkillDef* skillDef, uint32_t skillbarSlot) override;
    const Content::ISkillPaletteDef* GetStandardSlotPalette(uint32_t slot) override;
    bool IsSkillChallengeCompleteByName(const char16_t* name) override;
    bool IsSkillChallengeComplete(uint32_t bitIndex) override;
    bool CountSkillChallenges(const Content::IMapDef* mapDef, uint32_t* outCompleted, uint32_t* outTotal) override;
    bool IsSkillUnlocked(const Content::ISkillDef* skillDef) override;
    void PurchaseSkill(const Content::ISkillDef* skillDef) override;
    void SetSkillbarSlotSkill(const Content::ISkillDef* skillDef, uint32_t skillbarSlot) override;
    void AddNotify(ISkillMgrNotify* notify) override;
    void RemoveNotify(ISkillMgrNotify* notify) override;

    // The skill bar's questions: whether the owner may use the skill (its
    // IsSkillKnown), and the palette of a standard slot (its GetSlotPalette).
    bool CanUseSkill(const Content::ISkillDef* skillDef);
    const Content::ISkillPaletteDef* GetSlotPalette(uint32_t slot) { return GetStandardSlotPalette(slot); }

    // The build slots a build template writes and applies; a slot past them
    // answers null or is refused.
    const Content::ISkillDef* GetSlotSkill(uint32_t slot) const;
    bool SetSlotSkill(uint32_t slot, const Content::ISkillDef* skillDef);

    // What the server reports (its skill messages). A null skill asserts and
    // changes nothing; a slot past the standard slots is not stored.
    void AddUnlockedSkill(const Content::ISkillDef* skillDef);
    void UnlockSkill(const Content::ISkillDef* skillDef, uint8_t value);
    void LockSkill(const Content::ISkillDef* skillDef);
    void SetSkillProgress(const Content::ISkillDef* skillDef, uint32_t progress);
    void SetSkillPoints(uint32_t skillPoints);
    void CompleteSkillChallenge(uint32_t bitIndex);
    void SetStandardSlotPalette(const Content::ISkillPaletteDef* palette, uint32_t slot);

private:
    void BuildChallengeTables();
    // Counts one layout map's challenges not yet in checkedBits.
    void CountMapChallenges(const SkillChallengeMap& map, std::vector<bool>* checkedBits, uint32_t* completed,
                            uint32_t* total);
    // The controlled character's bar recomputes its skills.
    void UpdateControlledSkillbar();
    bool IsStandardSlot(uint32_t slot) const;

    CPlayer* m_player;
    ISkillMgrWorld* m_world;
    TBitArray<> m_unlockedSkills;
    // Keys folded to lower case: names compare without regard to case.
    std::map<std::u16string, uint32_t> m_challengeBitsByName;
    TDictionary<uint32_t, const Content::IMapDef*> m_challengeMaps;
    TDictionary<uint32_t, uint32_t> m_skillProgress;
    uint32_t m_skillPoints = 0;
    const Content::ISkillPaletteDef* m_standardPalettes[CHAR_SKILLBAR_SLOT_STANDARD_LAST + 1] = {};
    const Content::ISkillDef* m_buildSlots[PLAYER_BUILD_SKILL_SLOTS] = {};
    TTagList<ISkillMgrNotify> m_notifyList;
    // The continent's maps, kept for the challenge counts.
    std::vector<SkillChallengeMap> m_continentMaps;
};

// A skill bar's registration with its owner player's skill manager: the
// manager's unlocks and locks make the bar re-derive its slots. Either may
// go first.
class CSkillMgrSkillbarLink final : public ISkillMgrNotify {
public:
    explicit CSkillMgrSkillbarLink(CSkillbar* skillbar) : m_skillbar(skillbar) {}
    ~CSkillMgrSkillbarLink() { Unlink(); }
    CSkillMgrSkillbarLink(const CSkillMgrSkillbarLink&) = delete;
    CSkillMgrSkillbarLink& operator=(const CSkillMgrSkillbarLink&) = delete;

    // Listens to the manager (null: to none) instead of the one before.
    void Link(CSkillMgr* skillMgr);
    void Unlink() { Link(nullptr); }
    CSkillMgr* GetSkillMgr() const { return m_skillMgr; }

    void OnSkillLocked(ISkillMgr*, const Content::ISkillDef*) override;
    void OnSkillUnlocked(ISkillMgr*, const Content::ISkillDef*, bool, uint8_t) override;
    void OnSkillMgrDestroyed(ISkillMgr*) override { Unlink(); }

private:
    CSkillbar* m_skillbar;
    CSkillMgr* m_skillMgr = nullptr;
};

// The skill-point progress definition, asserting "progressDef" when the
// content has none.
const Content::IProgressDef* CharGetSkillPointProgressDef();
// The first RaceDef of the race, or null.
const Content::IRaceDef* CharGetRaceDef(uint32_t race);
// The unlock count of a skill-bar slot: 0 for slot 5, the configuration's
// counts for slots 6 to 9; another slot asserts and answers 0.
uint32_t CharSkillbarSlotUnlockCount(uint32_t skillbarSlot);
// Whether any skill entry of any group of the palette names the skill.
bool CharSkillPaletteContainsSkill(const Content::ISkillPaletteDef* palette, const Content::ISkillDef* skillDef);

}  // namespace CharClient

// The client's world of the skill managers: requests through the character
// protocol; no map layout, progress bits or chat yet.
CharClient::ISkillMgrWorld* ChCliSkillMgrWorldClient();
