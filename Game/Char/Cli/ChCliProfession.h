#pragma once
// A character's profession, and the one every monster gets at its creation:
// the profession's state and mode, its resource meter (the necromancer's
// life force), and the resources of each profession as the widgets read
// them. The server messages that fill them come with the skills; until
// then the values are what the setters leave. Listeners hear of state
// changes, attunements that became available and the profession going
// away. Client context thread only.

#include "Core/Collections/NotifyList.h"

#include <cstdint>

namespace Content {
class ISkillDef;
}

namespace CharClient {

class CCharacter;
class CProfession;

// Profession states: the warrior's adrenaline stages and the
// virozuzorida's four attunements.
enum : uint32_t {
    CHAR_PROFESSION_STATE_NONE = 0,
    CHAR_PROFESSION_STATE_ATTUNEMENT_FIRST = 1,
    CHAR_PROFESSION_STATE_ATTUNEMENT_LAST = 4,
    CHAR_PROFESSION_STATE_ADRENALINE_1 = 6,
    CHAR_PROFESSION_STATE_ADRENALINE_2 = 7,
    CHAR_PROFESSION_STATE_ADRENALINE_3 = 8,
    CHAR_PROFESSION_ATTUNEMENTS = 4,
    CHAR_PROFESSION_ADRENALINE_STAGES = 3,
};

inline bool ConstCharProfessionStateIsAttunement(uint32_t state) {
    return state >= CHAR_PROFESSION_STATE_ATTUNEMENT_FIRST && state <= CHAR_PROFESSION_STATE_ATTUNEMENT_LAST;
}

// Every event has an empty default.
class IProfessionNotify {
public:
    virtual void OnProfessionStateChanged(CCharacter* character, uint32_t state) {}
    virtual void OnAttunementAvailable(CCharacter* character, uint32_t state) {}
    // Sent while the profession goes away; listeners leave during it.
    virtual void OnProfessionDestroyed(CCharacter* character) {}

protected:
    ~IProfessionNotify() = default;
};

// A resource of a current and a maximum value.
struct ProfessionResourceMeter {
    float current;
    float maximum;
};

class CProfession {
public:
    CProfession() = default;
    virtual ~CProfession();
    CProfession(const CProfession&) = delete;
    CProfession& operator=(const CProfession&) = delete;

    // The character that owns it (null until adopted).
    CCharacter* GetCharacter() const { return m_character; }
    void SetCharacter(CCharacter* character) { m_character = character; }

    uint32_t GetState() const { return m_state; }
    // Tells the listeners when the state changes.
    void SetState(uint32_t state);
    uint32_t GetMode() const { return m_mode; }
    void SetMode(uint32_t mode) { m_mode = mode; }
    // Null when the profession has no resource meter.
    const ProfessionResourceMeter* GetResourceMeter() const { return m_hasMeter ? &m_meter : nullptr; }
    void SetResourceMeter(float current, float maximum);
    // Whether the skill is one of the profession's palette skills.
    virtual bool IsPaletteSkill(const Content::ISkillDef*) const { return false; }

    void AddNotify(IProfessionNotify* notify) { m_notify.Add(notify); }
    void RemoveNotify(IProfessionNotify* notify) { m_notify.Remove(notify); }
    bool HasNotify(const IProfessionNotify* notify) const { return m_notify.Contains(notify); }

protected:
    template <class M, class... A>
    void Notify(M method, const A&... args) {
        m_notify.Walk([&](IProfessionNotify* notify) { (notify->*method)(m_character, args...); });
    }

private:
    CCharacter* m_character = nullptr;
    uint32_t m_state = CHAR_PROFESSION_STATE_NONE;
    uint32_t m_mode = 0;
    bool m_hasMeter = false;
    ProfessionResourceMeter m_meter = {};
    TNotifyList<IProfessionNotify> m_notify;
};

class CProfessionMonster final : public CProfession {};
// The professions the server creates, one message each.
class CProfessionEngineer final : public CProfession {};
class CProfessionVizudovo final : public CProfession {};
class CProfessionRanger final : public CProfession {};

// The virozuzorida: the current attunement is the profession state; each
// attunement becomes available once.
class CProfessionElemental final : public CProfession {
public:
    bool IsAttunementAvailable(uint32_t state) const;
    // Tells the listeners the first time; an attunement state outside 1..4
    // changes nothing.
    void SetAttunementAvailable(uint32_t state);

private:
    bool m_available[CHAR_PROFESSION_ATTUNEMENTS] = {};
};

// The vemmaro's count of pips against its maximum.
class CProfessionVemmaro final : public CProfession {
public:
    uint32_t GetCount() const { return m_count; }
    uint32_t GetCountMax() const { return m_countMax; }
    void SetCount(uint32_t count, uint32_t countMax) {
        m_count = count;
        m_countMax = countMax;
    }

private:
    uint32_t m_count = 0;
    uint32_t m_countMax = 0;
};

// The necromancer's life force is the resource meter.
class CProfessionNecro final : public CProfession {};

// The thief's initiative: a value that regenerates, read at a time.
class CProfessionThief final : public CProfession {
public:
    // The value at timeMs: the stored value plus the rate since it was
    // stored, never past the maximum.
    float GetInitiative(uint32_t timeMs) const;
    float GetInitiativeMax() const { return m_maximum; }
    // The value at timeMs and its regeneration per second.
    void SetInitiative(float value, float maximum, float perSecond, uint32_t timeMs);

private:
    float m_value = 0;
    float m_maximum = 0;
    float m_perSecond = 0;
    uint32_t m_timeMs = 0;
};

// The warrior's adrenaline rules: the amount each stage is full at (rising)
// and the effective levels that unlock the second and third stage. The
// configuration's values come with the skills; these stand until then.
struct WarriorAdrenalineRules {
    float stageThreshold[CHAR_PROFESSION_ADRENALINE_STAGES] = {100, 200, 300};
    uint32_t stage2RequiredLevel = 15;
    uint32_t stage3RequiredLevel = 35;
};

// The warrior's adrenaline: the amount against the three stage thresholds;
// the full stages come from the profession state.
class CProfessionWarrior final : public CProfession {
public:
    float GetAdrenaline() const { return m_adrenaline; }
    void SetAdrenaline(float amount) { m_adrenaline = amount; }
    const WarriorAdrenalineRules& GetRules() const { return m_rules; }
    void SetRules(const WarriorAdrenalineRules& rules) { m_rules = rules; }

private:
    float m_adrenaline = 0;
    WarriorAdrenalineRules m_rules;
};

}  // namespace CharClient
