#pragma once
// A character's profession: one object of nine kinds (the eight player
// professions and the monsters'), made by the server's profession messages
// (the monsters' at the character's creation) and owned by the character.
// It holds the profession state (an attunement, an adrenaline stage) and
// the profession's resource, answers whether a skill's resource cost can
// be paid, names the palette of the profession bar, tells which of the
// four profession slots (12..15) may be used, and tells its listeners when
// the state changes and when it goes away. Client context thread only.
//
// Every fill level divides by a maximum or a span that the server or the
// content gives; a maximum or span of 0, negative or not finite answers a
// fill of 0 instead.

#include "Core/Collections/TagList.h"
#include "Game/Char/Cli/ChCliSkillAnimData.h"

#include <cstdint>

namespace Content {
class ISkillDef;
class ISkillPaletteDef;
}  // namespace Content

namespace CharClient {

class CCharacter;

// Profession states: the virozuzorida's four attunements and the
// warrior's three adrenaline stages (CHAR_PROFESSION_STATE_FORM, 5, lies
// between them).
enum : uint32_t {
    CHAR_PROFESSION_STATE_NONE = 0,
    CHAR_PROFESSION_STATE_ATTUNEMENT_FIRST = 1,  // fire, then water, air, earth
    CHAR_PROFESSION_STATE_ATTUNEMENT_LAST = 4,
    CHAR_PROFESSION_STATE_ADRENALINE_1 = 6,
    CHAR_PROFESSION_STATE_ADRENALINE_2 = 7,
    CHAR_PROFESSION_STATE_ADRENALINE_3 = 8,
    CHAR_PROFESSION_STATES = 9,
    CHAR_PROFESSION_ATTUNEMENTS = 4,
    CHAR_PROFESSION_ADRENALINE_STAGES = 3,
    // The skill bar's profession slots.
    CHAR_PROFESSION_SLOT_FIRST = 12,
    CHAR_PROFESSION_SLOT_LAST = 15,
};

// The professions' configuration values, by their index in the table of
// configuration names (ChCliProfession.cpp); the client reads the
// warrior's.
enum : uint32_t {
    CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_0_DAMAGE = 22,
    CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_1 = 23,
    CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_1_DAMAGE = 24,
    CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_2 = 25,
    CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_2_DAMAGE = 26,
    CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_2_LEVEL = 27,
    CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_3 = 28,
    CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_3_DAMAGE = 29,
    CHAR_PROFESSION_CONFIG_WARRIOR_STAGE_3_LEVEL = 30,
    CHAR_PROFESSION_CONFIGS = 31,
};

// The integer or number of the configuration definition that entry
// profValue names. An entry past the table asserts; a definition the
// content lacks or of another type is reported (one Error line naming it)
// and answers 0.
int32_t CharProfessionConfigGetInteger(uint32_t profValue);
float CharProfessionConfigGetNumber(uint32_t profValue);

// Every event has an empty default.
class IProfessionNotify {
public:
    // The state changed; the profession holds the new one.
    virtual void OnProfessionStateChanged(CCharacter* character, uint32_t oldState) {}
    virtual void OnProfessionStateUpdate(CCharacter* character, uint32_t state) {}
    // Sent while the profession goes away; listeners leave during it.
    virtual void OnProfessionDestroyed(CCharacter* character) {}

protected:
    ~IProfessionNotify() = default;
};

class IProfessionElemental {
public:
    // An attunement is a state of 1..4; any other asserts.
    virtual void SetAttunement(uint32_t attunement) = 0;
    virtual uint32_t GetAttunement() const = 0;
    virtual float GetAttunementCooldown(uint32_t attunement) const = 0;
    virtual bool IsAttunementAvailable(uint32_t attunement) const = 0;
    virtual bool IsAttunementOnCooldown(uint32_t attunement) const = 0;

protected:
    ~IProfessionElemental() = default;
};

// The value of a regenerating bar now, and its maximum.
class IProfessionVizudovo {
public:
    virtual float GetValue() const = 0;
    virtual float GetMaximum() const = 0;

protected:
    ~IProfessionVizudovo() = default;
};

class IProfessionThief {
public:
    virtual float GetValue() const = 0;
    virtual float GetMaximum() const = 0;
    // A palette stolen from a foe replaces the thief's own bar; null
    // returns to it.
    virtual void SetStolenPalette(const Content::ISkillPaletteDef* palette) = 0;

protected:
    ~IProfessionThief() = default;
};

class IProfessionVemmaro {
public:
    virtual uint32_t GetInUse() const = 0;
    virtual uint32_t GetMaximum() const = 0;

protected:
    ~IProfessionVemmaro() = default;
};

class IProfessionNecro {
public:
    virtual float GetValue() const = 0;
    virtual float GetMaximum() const = 0;

protected:
    ~IProfessionNecro() = default;
};

class IProfessionWarrior {
public:
    // 1..3 in the adrenaline states 6..8, else 0.
    virtual uint32_t GetAdrenalineStage() const = 0;
    // The share of the stage being filled (0 at and past the third).
    virtual float GetStageFraction() const = 0;
    // 1, 2 or 3 by the owner's effective level.
    virtual uint32_t GetUnlockedStageCount() const = 0;
    virtual uint32_t GetStageDamagePercent() const = 0;

protected:
    ~IProfessionWarrior() = default;
};

class IProfessionMonster {
protected:
    ~IProfessionMonster() = default;
};

class IProfession {
public:
    // Whether the resource covers a skill's resource-meter cost.
    virtual bool CanPayCost(int32_t cost) const = 0;
    virtual CCharacter* GetOwnerCharacter() const = 0;
    // The kind's own face when the object is of that kind, else null.
    virtual IProfessionElemental* GetElemental() { return nullptr; }
    virtual IProfessionVizudovo* GetVizudovo() { return nullptr; }
    virtual IProfessionVemmaro* GetVemmaro() { return nullptr; }
    virtual IProfessionMonster* GetMonster() { return nullptr; }
    virtual IProfessionNecro* GetNecro() { return nullptr; }
    virtual IProfessionThief* GetThief() { return nullptr; }
    virtual IProfessionWarrior* GetWarrior() { return nullptr; }
    virtual uint32_t GetState() const = 0;
    // The bar's fill, 0..1.
    virtual float GetBarFraction() const = 0;
    // A listener already present is not added again; one absent is not
    // removed.
    virtual void AddNotify(IProfessionNotify* notify) = 0;
    virtual void RemoveNotify(IProfessionNotify* notify) = 0;
    virtual ~IProfession() = default;
    virtual bool IsPaletteSkill(const Content::ISkillDef* skillDef) const = 0;
    // The palette of the profession bar, looked up in the content on every
    // call; null for a profession without one or content that lacks it.
    virtual const Content::ISkillPaletteDef* GetProfessionPalette() const = 0;
};

// The state, the listeners and the owner every kind shares.
class CProfession : public IProfession, public CharCommon::IProfessionCommon {
public:
    // The owner must not be null (asserted).
    explicit CProfession(CCharacter* owner);
    ~CProfession() override;
    CProfession(const CProfession&) = delete;
    CProfession& operator=(const CProfession&) = delete;

    CCharacter* GetOwnerCharacter() const override { return m_ownerCharacter; }
    uint32_t GetState() const override { return m_state; }
    void AddNotify(IProfessionNotify* notify) override { m_notifyList.AddUnique(notify); }
    void RemoveNotify(IProfessionNotify* notify) override { m_notifyList.RemoveTag(notify); }
    bool HasNotify(const IProfessionNotify* notify) const { return m_notifyList.Contains(notify); }
    bool IsPaletteSkill(const Content::ISkillDef*) const override { return false; }
    const Content::ISkillPaletteDef* GetProfessionPalette() const override { return nullptr; }

    // Tells the owner's listeners and this profession's of the old state;
    // the controlled character's skill bar then refreshes its slots.
    void SetState(uint32_t newState);

private:
    TTagList<IProfessionNotify> m_notifyList;
    CCharacter* m_ownerCharacter;
    uint32_t m_state = CHAR_PROFESSION_STATE_NONE;
};

// A bar that changes at a rate from the moment it was set: the value at
// the stamp (a millisecond tick), clamped to 0..maximum when read.
struct ProfessionRegenBar {
    float m_value = 0.0f;
    float m_maximum = 0.0f;
    float m_rate = 0.0f;  // units per second
    uint32_t m_stamp = 0;

    // Tick 0 reads the stored value.
    float ValueAt(uint32_t now) const;
    float FractionAt(uint32_t now) const;
    // The value now becomes current (clamped), changing at the rate from
    // here.
    void Set(float maximum, float rate, float current);
};

// The fill of a counter of a maximum (0 for a maximum that cannot divide).
float CharProfessionFraction(float current, float maximum);

// A current value against a maximum, both signed.
struct ProfessionCounter {
    int32_t m_current = 0;
    int32_t m_maximum = 0;

    // A negative current stores 0, one past the maximum the maximum.
    void Set(int32_t maximum, int32_t current);
};

class CProfessionElemental final : public CProfession, public IProfessionElemental {
public:
    explicit CProfessionElemental(CCharacter* owner) : CProfession(owner) {}
    IProfessionElemental* GetElemental() override { return this; }
    bool CanPayCost(int32_t cost) const override { return m_energy.m_current >= cost; }
    float GetBarFraction() const override;
    bool IsProfessionSlotUsable(uint32_t slotIndex) const override;
    const Content::ISkillPaletteDef* GetProfessionPalette() const override;
    void SetAttunement(uint32_t attunement) override;
    uint32_t GetAttunement() const override { return GetState(); }
    float GetAttunementCooldown(uint32_t attunement) const override;
    bool IsAttunementAvailable(uint32_t attunement) const override;
    bool IsAttunementOnCooldown(uint32_t attunement) const override;
    void SetValues(int32_t maximum, int32_t current) { m_energy.Set(maximum, current); }
    int32_t GetCurrent() const { return m_energy.m_current; }
    int32_t GetMaximum() const { return m_energy.m_maximum; }

private:
    ProfessionCounter m_energy;
};

class CProfessionVizudovo final : public CProfession, public IProfessionVizudovo {
public:
    explicit CProfessionVizudovo(CCharacter* owner) : CProfession(owner) {}
    IProfessionVizudovo* GetVizudovo() override { return this; }
    bool CanPayCost(int32_t cost) const override;
    float GetBarFraction() const override;
    bool IsProfessionSlotUsable(uint32_t slotIndex) const override;
    const Content::ISkillPaletteDef* GetProfessionPalette() const override;
    float GetValue() const override;
    float GetMaximum() const override { return m_resolve.m_maximum; }
    void SetBar(float maximum, float rate, float current) { m_resolve.Set(maximum, rate, current); }
    const ProfessionRegenBar& GetBar() const { return m_resolve; }

private:
    ProfessionRegenBar m_resolve;
};

class CProfessionWarrior final : public CProfession, public IProfessionWarrior {
public:
    explicit CProfessionWarrior(CCharacter* owner) : CProfession(owner) {}
    IProfessionWarrior* GetWarrior() override { return this; }
    bool CanPayCost(int32_t cost) const override { return m_adrenaline.m_current >= cost; }
    float GetBarFraction() const override;
    bool IsProfessionSlotUsable(uint32_t slotIndex) const override;
    const Content::ISkillPaletteDef* GetProfessionPalette() const override;
    uint32_t GetAdrenalineStage() const override;
    float GetStageFraction() const override;
    uint32_t GetUnlockedStageCount() const override;
    uint32_t GetStageDamagePercent() const override;
    void SetValues(int32_t maximum, int32_t current) { m_adrenaline.Set(maximum, current); }
    int32_t GetCurrent() const { return m_adrenaline.m_current; }
    int32_t GetMaximum() const { return m_adrenaline.m_maximum; }

private:
    ProfessionCounter m_adrenaline;
};

class CProfessionEngineer final : public CProfession {
public:
    explicit CProfessionEngineer(CCharacter* owner) : CProfession(owner) {}
    bool CanPayCost(int32_t cost) const override { return m_supply.m_current >= cost; }
    float GetBarFraction() const override;
    bool IsProfessionSlotUsable(uint32_t slotIndex) const override;
    void SetValues(int32_t maximum, int32_t current) { m_supply.Set(maximum, current); }
    int32_t GetCurrent() const { return m_supply.m_current; }
    int32_t GetMaximum() const { return m_supply.m_maximum; }

private:
    ProfessionCounter m_supply;
};

class CProfessionRanger final : public CProfession {
public:
    explicit CProfessionRanger(CCharacter* owner) : CProfession(owner) {}
    bool CanPayCost(int32_t cost) const override;
    float GetBarFraction() const override;
    bool IsProfessionSlotUsable(uint32_t) const override { return false; }
    void SetBar(float maximum, float rate, float current) { m_concentration.Set(maximum, rate, current); }
    const ProfessionRegenBar& GetBar() const { return m_concentration; }

private:
    ProfessionRegenBar m_concentration;
};

class CProfessionThief final : public CProfession, public IProfessionThief {
public:
    explicit CProfessionThief(CCharacter* owner) : CProfession(owner) {}
    IProfessionThief* GetThief() override { return this; }
    bool CanPayCost(int32_t cost) const override;
    float GetBarFraction() const override;
    bool IsProfessionSlotUsable(uint32_t slotIndex) const override;
    bool IsPaletteSkill(const Content::ISkillDef* skillDef) const override;
    const Content::ISkillPaletteDef* GetProfessionPalette() const override;
    float GetValue() const override;
    float GetMaximum() const override { return m_initiative.m_maximum; }
    void SetStolenPalette(const Content::ISkillPaletteDef* palette) override;
    void SetBar(float maximum, float rate, float current) { m_initiative.Set(maximum, rate, current); }
    const ProfessionRegenBar& GetBar() const { return m_initiative; }

private:
    ProfessionRegenBar m_initiative;
    const Content::ISkillPaletteDef* m_stolenPalette = nullptr;
};

class CProfessionVemmaro final : public CProfession, public IProfessionVemmaro {
public:
    explicit CProfessionVemmaro(CCharacter* owner) : CProfession(owner) {}
    IProfessionVemmaro* GetVemmaro() override { return this; }
    bool CanPayCost(int32_t cost) const override;
    float GetBarFraction() const override;
    bool IsProfessionSlotUsable(uint32_t slotIndex) const override;
    const Content::ISkillPaletteDef* GetProfessionPalette() const override;
    uint32_t GetInUse() const override { return m_inUse; }
    uint32_t GetMaximum() const override { return m_maximum; }
    // Both stored as they come.
    void SetCounts(uint8_t maximum, uint8_t inUse) {
        m_maximum = maximum;
        m_inUse = inUse;
    }

private:
    uint32_t m_inUse = 0;
    uint32_t m_maximum = 1;
};

class CProfessionNecro final : public CProfession, public IProfessionNecro {
public:
    explicit CProfessionNecro(CCharacter* owner) : CProfession(owner) {}
    IProfessionNecro* GetNecro() override { return this; }
    // The cost is a percentage of the maximum.
    bool CanPayCost(int32_t cost) const override;
    float GetBarFraction() const override { return CharProfessionFraction(m_current, m_maximum); }
    bool IsProfessionSlotUsable(uint32_t slotIndex) const override;
    const Content::ISkillPaletteDef* GetProfessionPalette() const override;
    float GetValue() const override { return m_current; }
    float GetMaximum() const override { return m_maximum; }
    // The current value clamped to 0..maximum.
    void SetValues(float current, float maximum);

private:
    float m_current = 0.0f;
    float m_maximum = 0.0f;
};

class CProfessionMonster final : public CProfession, public IProfessionMonster {
public:
    explicit CProfessionMonster(CCharacter* owner) : CProfession(owner) {}
    IProfessionMonster* GetMonster() override { return this; }
    // A monster pays no resource: asking asserts and answers false.
    bool CanPayCost(int32_t cost) const override;
    float GetBarFraction() const override { return 0.0f; }
    bool IsProfessionSlotUsable(uint32_t) const override { return false; }
};

}  // namespace CharClient
