#pragma once
// A character's core stats: the client's copy of the basic numbers the game
// server reports for a player character or a monster (appearance, level and
// effective level, profession, experience, karma, three values per
// attribute, personality), and the values derived from them and the
// constant tables (body scale, attribute maximum, earned points above the
// level's base). Listeners hear each change with the value they last
// heard. Client context thread only.
//
// Server values past a table (an attribute index of 0 or 8 and above, a
// level past the level tables) and personality values that are not finite
// are reported with an error line and not applied; a level past the
// character's maximum, karma past its maximum and a scale byte past 15 are
// reported and stored. See docs/char-client-stats.md.

#include "Game/Char/CharAppearance.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliNotifyList.h"
#include "Game/Char/ConstChar.h"

#include <cstdint>

namespace CharClient {

class CCharacter;

enum : uint32_t {
    CHAR_ATTRIBUTE_NONE = 0,
    CHAR_ATTRIBUTE_POWER = 1,
    CHAR_ATTRIBUTE_PRECISION = 2,
    CHAR_ATTRIBUTE_TOUGHNESS = 3,
    CHAR_ATTRIBUTE_VITALITY = 4,
    CHAR_ATTRIBUTE_CRIT_DAMAGE = 5,
    CHAR_ATTRIBUTE_HEALING = 6,
    CHAR_ATTRIBUTE_CONDITION_DMG = 7,

    CHAR_MAX_LEVEL_MONSTER = 100,
    CHAR_KARMA_MAX = 1000000,
    CHAR_PERSONALITY_VALUES = 3,

    // The experience change the full record carries.
    CORE_STATS_RECORD_SOURCE = 0,
    CORE_STATS_RECORD_REASON = 14,
};

// The values the server's brief core-stats record brings, which the full
// record starts with.
struct CoreStatsBasics {
    uint8_t appearance[CHAR_APPEARANCES];
    uint32_t level;
    uint32_t effectiveLevel;
    uint32_t profession;
};

struct CoreStatsAttributeValues {
    uint32_t effective;
    uint32_t earned;
    uint32_t reported;
};

// The full core-stats record; attribute entry 0 is not used.
struct CoreStatsRecord {
    CoreStatsBasics basics;
    uint32_t experience;
    uint32_t karma;
    CoreStatsAttributeValues attributes[CHAR_ATTRIBUTES];
    float personality[CHAR_PERSONALITY_VALUES];
};

// Listeners of one character's core stats; every operation has an empty
// default. Each change event carries the value last announced.
class ICoreStatsNotify {
public:
    // previousAppearance: the CHAR_APPEARANCES bytes last announced.
    virtual void OnAppearanceChanged(CCharacter* character, const uint8_t* previousAppearance) {}
    virtual void OnReportedAttributeChanged(CCharacter* character, uint32_t attribute, uint32_t previousValue) {}
    virtual void OnAttributeMaxChanged(CCharacter* character, uint32_t attribute, uint32_t previousValue) {}
    virtual void OnEarnedAttributeChanged(CCharacter* character, uint32_t attribute, uint32_t previousValue) {}
    virtual void OnLevelChanged(CCharacter* character, uint32_t previousLevel) {}
    virtual void OnEffectiveAttributeChanged(CCharacter* character, uint32_t attribute, uint32_t previousValue) {}
    virtual void OnEffectiveLevelChanged(CCharacter* character, uint32_t previousEffectiveLevel) {}
    // source and reason come from the message that changed the experience.
    virtual void OnExperienceChanged(CCharacter* character, uint32_t previousExperience, uint32_t source,
                                     uint32_t reason) {}
    // Kept for listeners of other sources; the core stats never send it.
    virtual void OnAttributeValue(CCharacter* character, uint32_t attribute, uint32_t value) {}
    virtual void OnKarmaChanged(CCharacter* character, uint32_t previousKarma) {}
    virtual void OnPersonalityChanged(CCharacter* character, float previous0, float previous1, float previous2) {}
    virtual void OnProfessionChanged(CCharacter* character, uint32_t previousProfession) {}
    // Sent while the core stats go away; listeners unsubscribe during it.
    virtual void OnCoreStatsDestroyed(CCharacter* character) {}

protected:
    ~ICoreStatsNotify() = default;
};

class ICoreStats {
public:
    // CHAR_APPEARANCES bytes.
    virtual const uint8_t* GetAppearance() const = 0;
    virtual uint32_t GetRace() const = 0;
    // 0.9 at scale byte 0 to 1.1 at 15; 1.0 past 15.
    virtual float GetScale() const = 0;
    virtual uint32_t GetSex() const = 0;
    // Attributes 1..7; others are reported and answer 0.
    virtual uint32_t GetReportedAttribute(uint32_t attribute) const = 0;
    // The player table's maximum at the level; 0xFFFFFFFF for a monster.
    virtual uint32_t GetAttributeMax() const = 0;
    virtual uint32_t GetEarnedAttribute(uint32_t attribute) const = 0;
    virtual uint32_t GetLevel() const = 0;
    virtual uint32_t GetEffectiveAttribute(uint32_t attribute) const = 0;
    virtual uint32_t GetEffectiveLevel() const = 0;
    virtual uint32_t GetExperience() const = 0;
    // The earned value less the level's base (attributes 1..4; 0 for 5..7).
    virtual int32_t GetEarnedAttributeAboveBase(uint32_t attribute) const = 0;
    virtual uint32_t GetKarma() const = 0;
    virtual CCharacter* GetCharacter() const = 0;
    // index 0..2; others are reported and answer 0.
    virtual float GetPersonality(uint32_t index) const = 0;
    virtual uint32_t GetProfession() const = 0;
    // Stores the scale byte without an event.
    virtual void SetScale(uint32_t scale) = 0;
    virtual void AddNotify(ICoreStatsNotify* notify) = 0;
    virtual void RemoveNotify(ICoreStatsNotify* notify) = 0;

protected:
    ~ICoreStats() = default;
};

class CCoreStats final : public ICoreStats, public IInventoryNotify {
public:
    // Every value 0. A character whose creation is finalized already has
    // its inventory listened to at once.
    explicit CCoreStats(CCharacter* owner);
    ~CCoreStats();
    CCoreStats(const CCoreStats&) = delete;
    CCoreStats& operator=(const CCoreStats&) = delete;

    const uint8_t* GetAppearance() const override { return m_appearance; }
    uint32_t GetRace() const override { return m_appearance[CHAR_APPEARANCE_RACE]; }
    float GetScale() const override;
    uint32_t GetSex() const override { return m_appearance[CHAR_APPEARANCE_SEX]; }
    uint32_t GetReportedAttribute(uint32_t attribute) const override;
    uint32_t GetAttributeMax() const override;
    uint32_t GetEarnedAttribute(uint32_t attribute) const override;
    uint32_t GetLevel() const override { return m_level; }
    uint32_t GetEffectiveAttribute(uint32_t attribute) const override;
    uint32_t GetEffectiveLevel() const override { return m_effectiveLevel; }
    uint32_t GetExperience() const override { return m_experience; }
    int32_t GetEarnedAttributeAboveBase(uint32_t attribute) const override;
    uint32_t GetKarma() const override { return m_karma; }
    CCharacter* GetCharacter() const override { return m_ownerCharacter; }
    float GetPersonality(uint32_t index) const override;
    uint32_t GetProfession() const override { return m_profession; }
    void SetScale(uint32_t scale) override;
    void AddNotify(ICoreStatsNotify* notify) override { m_notifyList.Add(notify); }
    void RemoveNotify(ICoreStatsNotify* notify) override { m_notifyList.Remove(notify); }

    // What the core-stats messages call; each announces what changed.
    // The brief record: appearance, level, effective level, profession.
    void SetBasics(const CoreStatsBasics& basics);
    // The full record: the basics, then experience (with the record's
    // source and reason), karma and personality, then attributes 1..7 each
    // earned, reported, effective.
    void SetRecord(const CoreStatsRecord& record);
    // An attribute's effective value, then its reported value.
    void SetEffectiveAndReportedAttribute(uint32_t attribute, uint32_t effective, uint32_t reported);
    void SetAppearance(const uint8_t (&appearance)[CHAR_APPEARANCES]);
    void SetReportedAttribute(uint32_t attribute, uint32_t value);
    void SetEarnedAttribute(uint32_t attribute, uint32_t value);
    void SetEffectiveAttribute(uint32_t attribute, uint32_t value);
    void SetLevel(uint32_t level);
    void SetEffectiveLevel(uint32_t level);
    void SetProfession(uint32_t profession);
    void SetExperience(uint32_t experience, uint32_t source, uint32_t reason);
    void SetKarma(uint32_t karma);
    void SetPersonality(float value0, float value1, float value2);

    // The owner's creation was finalized: listens to its inventory and
    // announces the attribute values held back until now.
    void CreationFinalized();

    // The inventory's equipment and weapon-set changes re-check the
    // attributes; its destruction ends the listening.
    void OnItemEquipped(CCharacter* owner, uint32_t equipSlot) override;
    void OnItemUnequipped(CCharacter* owner, ItemClient::CItem* item, uint32_t equipSlot) override;
    void OnActiveWeaponSetChanged(CCharacter* owner, uint32_t oldMainSlot, uint32_t oldOffSlot) override;
    void OnInventoryDestroyed(CCharacter* owner) override;

private:
    // What listeners last heard.
    struct Announced {
        uint8_t appearance[CHAR_APPEARANCES];
        uint32_t reportedAttributes[CHAR_ATTRIBUTES];
        uint32_t attributeMax[CHAR_ATTRIBUTES];
        uint32_t earnedAttributes[CHAR_ATTRIBUTES];
        uint32_t level;
        uint32_t effectiveAttributes[CHAR_ATTRIBUTES];
        uint32_t effectiveLevel;
        uint32_t experience;
        uint32_t karma;
        float personality[CHAR_PERSONALITY_VALUES];
        uint32_t profession;
    };

    bool IsFinalized() const;
    void CheckOwner(const CCharacter* character) const;
    void RegisterInventory();
    void UnregisterInventory();
    bool StoreLevel(uint32_t level, uint32_t* stored);

    void CheckAppearance();
    void CheckReportedAttribute(uint32_t attribute);
    void CheckEarnedAttribute(uint32_t attribute);
    void CheckEffectiveAttribute(uint32_t attribute);
    void CheckAttributeMax(uint32_t attribute);
    void CheckLevel();
    void CheckEffectiveLevel();
    void CheckExperience(uint32_t source, uint32_t reason);
    void CheckKarma();
    void CheckPersonality();
    void CheckProfession();
    void CheckAttributes(void (CCoreStats::*check)(uint32_t));
    void CheckLevelDerived();

    uint8_t m_appearance[CHAR_APPEARANCES] = {};
    uint32_t m_reportedAttributes[CHAR_ATTRIBUTES] = {};
    uint32_t m_earnedAttributes[CHAR_ATTRIBUTES] = {};
    uint32_t m_level = 0;
    uint32_t m_effectiveAttributes[CHAR_ATTRIBUTES] = {};
    uint32_t m_effectiveLevel = 0;
    uint32_t m_experience = 0;
    uint32_t m_karma = 0;
    TManagerNotifyList<ICoreStatsNotify> m_notifyList;
    CCharacter* m_ownerCharacter;
    float m_personality[CHAR_PERSONALITY_VALUES] = {};
    uint32_t m_profession = 0;
    CInventory* m_registeredInventory = nullptr;
    Announced m_announced = {};
};

}  // namespace CharClient
