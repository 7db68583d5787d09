#pragma once
// Alerts: short-lived notices of game events (a level reached, an error,
// an update, a voiced announcement ...) that the alert context files in
// its groups and the alert widgets show. Each alert has a type, the group
// its type belongs to and an id unique for the run; its kind view (the
// As... queries) gives the kind's own values, null for another kind.
// Client context thread only.

#include <cstdint>
#include <string>

namespace Content {
class IMapDef;
class IPointOfInterestDef;
class ITaskSubRegionCommonDef;
}

enum EAlertType : uint32_t {
    ALERT_TYPE_ACHIEVEMENT_GENERIC = 0,
    ALERT_TYPE_ERROR = 2,
    ALERT_TYPE_GENERIC_UPDATE = 4,
    ALERT_TYPE_LEVEL = 7,
    ALERT_TYPE_LEVEL_UP_UNLOCK = 8,
    ALERT_TYPE_PVP_GLORY_AWARD = 11,
    ALERT_TYPE_REVEAL_POI = 13,
    ALERT_TYPE_SKILL_CHALLENGE = 14,
    ALERT_TYPE_SKILL_UNLOCK = 15,
    ALERT_TYPE_TASK = 17,
    ALERT_TYPE_VOICED_BANNER = 18,
    ALERT_TYPES = 19,
};

enum EAlertGroup : uint32_t {
    ALERT_GROUP_REWARD = 0,
    ALERT_GROUP_BANNER = 1,
    ALERT_GROUP_FEEDBACK = 2,
    ALERT_GROUP_PROMPT = 3,
    ALERT_GROUP_4 = 4,
    ALERT_GROUP_UPDATE = 5,
    ALERT_GROUPS = 6,
};

// The group of a type; a type past the table asserts and answers
// ALERT_GROUPS.
uint32_t AlertTypeGroup(uint32_t type);

namespace Alert {

class IAlertAchievementGeneric;
class IAlertError;
class IAlertGenericUpdate;
class IAlertLevel;
class IAlertLevelUpUnlock;
class IAlertPvpGloryAward;
class IAlertRevealPoi;
class IAlertSkillChallenge;
class IAlertSkillUnlock;
class IAlertTask;
class IAlertVoicedBanner;

class IAlert {
public:
    virtual uint32_t GetType() const = 0;
    virtual uint32_t GetGroup() const = 0;
    virtual uint32_t GetId() const = 0;
    virtual const IAlertAchievementGeneric* AsAchievementGeneric() const { return nullptr; }
    virtual const IAlertError* AsError() const { return nullptr; }
    virtual const IAlertGenericUpdate* AsGenericUpdate() const { return nullptr; }
    virtual const IAlertLevel* AsLevel() const { return nullptr; }
    virtual const IAlertLevelUpUnlock* AsLevelUpUnlock() const { return nullptr; }
    virtual const IAlertPvpGloryAward* AsPvpGloryAward() const { return nullptr; }
    virtual const IAlertRevealPoi* AsRevealPoi() const { return nullptr; }
    virtual const IAlertSkillChallenge* AsSkillChallenge() const { return nullptr; }
    virtual const IAlertTask* AsTask() const { return nullptr; }
    virtual const IAlertSkillUnlock* AsSkillUnlock() const { return nullptr; }
    virtual const IAlertVoicedBanner* AsVoicedBanner() const { return nullptr; }
    virtual ~IAlert() = default;
    // A heap copy with the same id.
    virtual IAlert* Clone() const = 0;
    // By default: another alert of the same type.
    virtual bool IsSameAs(const IAlert& other) const = 0;
};

// An achievement the player completed: its data id.
class IAlertAchievementGeneric {
public:
    virtual uint32_t GetAchievementId() const = 0;

protected:
    ~IAlertAchievementGeneric() = default;
};

class IAlertError {
public:
    virtual const char16_t* GetText() const = 0;

protected:
    ~IAlertError() = default;
};

class IAlertGenericUpdate {
public:
    virtual const char16_t* GetText() const = 0;

protected:
    ~IAlertGenericUpdate() = default;
};

class IAlertLevel {
public:
    virtual uint32_t GetLevel() const = 0;

protected:
    ~IAlertLevel() = default;
};

// The key code of a level-up unlock that names no key.
inline constexpr uint32_t ALERT_KEY_NONE = 117;

class IAlertLevelUpUnlock {
public:
    virtual uint32_t GetTitleTextId() const = 0;
    virtual uint32_t GetBodyTextId() const = 0;
    // index 0 or 1; ALERT_KEY_NONE for none.
    virtual uint32_t GetKey(uint32_t index) const = 0;
    // The body with the names of the first keys the key map binds to the
    // two game keys (parameters 13 and 14); a game key without a bound key
    // gives no name, and without the first no key is named. A coded text
    // of the calling thread's pool.
    virtual const char16_t* GetBodyText() const = 0;

protected:
    ~IAlertLevelUpUnlock() = default;
};

// Glory that competitive play awarded: why (0 to 3), the stat it was
// awarded for (0 for none) and how much.
class IAlertPvpGloryAward {
public:
    virtual uint32_t GetReason() const = 0;
    virtual uint32_t GetStatId() const = 0;
    virtual uint32_t GetAmount() const = 0;

protected:
    ~IAlertPvpGloryAward() = default;
};

// A point of interest the player discovered: its definition and its name
// as a coded text naming the player.
class IAlertRevealPoi {
public:
    virtual const char16_t* GetText() const = 0;
    virtual const Content::IPointOfInterestDef* GetPointOfInterest() const = 0;

protected:
    ~IAlertRevealPoi() = default;
};

// A skill challenge the player completed: its bit and the map that lists
// it.
class IAlertSkillChallenge {
public:
    virtual uint32_t GetChallengeId() const = 0;
    virtual const Content::IMapDef* GetMap() const = 0;

protected:
    ~IAlertSkillChallenge() = default;
};

// A task (sub-region) the player completed.
class IAlertTask {
public:
    virtual const Content::ITaskSubRegionCommonDef* GetTask() const = 0;

protected:
    ~IAlertTask() = default;
};

class IAlertSkillUnlock {
public:
    // The unlocked skill's name.
    virtual const char16_t* GetText() const = 0;

protected:
    ~IAlertSkillUnlock() = default;
};

// A lower rank is the stronger banner.
class IAlertVoicedBanner {
public:
    virtual const char16_t* GetText() const = 0;
    virtual uint32_t GetCategory() const = 0;
    virtual uint32_t GetRank() const = 0;
    virtual uint32_t GetValue() const = 0;

protected:
    ~IAlertVoicedBanner() = default;
};

// The base: type, its group and the next id of the run (temporary alerts
// take one too).
class CAlert : public IAlert {
public:
    uint32_t GetType() const override { return m_type; }
    uint32_t GetGroup() const override { return m_group; }
    uint32_t GetId() const override { return m_id; }
    bool IsSameAs(const IAlert& other) const override { return other.GetType() == m_type; }

protected:
    explicit CAlert(uint32_t type);
    // An alert filed in another group than its type's.
    CAlert(uint32_t type, uint32_t group);
    CAlert(const CAlert&) = default;

private:
    uint32_t m_group;
    uint32_t m_type;
    uint32_t m_id;
};

class CAlertAchievementGeneric final : public CAlert, public IAlertAchievementGeneric {
public:
    explicit CAlertAchievementGeneric(uint32_t achievementId)
        : CAlert(ALERT_TYPE_ACHIEVEMENT_GENERIC), m_achievementId(achievementId) {}
    const IAlertAchievementGeneric* AsAchievementGeneric() const override { return this; }
    uint32_t GetAchievementId() const override { return m_achievementId; }
    IAlert* Clone() const override { return new CAlertAchievementGeneric(*this); }
    // Another completion of the same achievement.
    bool IsSameAs(const IAlert& other) const override;

private:
    uint32_t m_achievementId;
};

class CAlertError final : public CAlert, public IAlertError {
public:
    explicit CAlertError(const char16_t* text);
    const IAlertError* AsError() const override { return this; }
    const char16_t* GetText() const override { return m_text.c_str(); }
    IAlert* Clone() const override { return new CAlertError(*this); }
    // Another error of the same text.
    bool IsSameAs(const IAlert& other) const override;

private:
    std::u16string m_text;
};

class CAlertGenericUpdate final : public CAlert, public IAlertGenericUpdate {
public:
    explicit CAlertGenericUpdate(const char16_t* text);
    const IAlertGenericUpdate* AsGenericUpdate() const override { return this; }
    const char16_t* GetText() const override { return m_text.c_str(); }
    IAlert* Clone() const override { return new CAlertGenericUpdate(*this); }

private:
    std::u16string m_text;
};

// A level reached: the banner's in the banner group, the level prompt's in
// the prompt group.
class CAlertLevel final : public CAlert, public IAlertLevel {
public:
    explicit CAlertLevel(uint32_t level, uint32_t group = ALERT_GROUP_BANNER)
        : CAlert(ALERT_TYPE_LEVEL, group), m_level(level) {}
    const IAlertLevel* AsLevel() const override { return this; }
    uint32_t GetLevel() const override { return m_level; }
    IAlert* Clone() const override { return new CAlertLevel(*this); }

private:
    uint32_t m_level;
};

class CAlertLevelUpUnlock final : public CAlert, public IAlertLevelUpUnlock {
public:
    CAlertLevelUpUnlock(uint32_t titleTextId, uint32_t bodyTextId, uint32_t key0, uint32_t key1);
    const IAlertLevelUpUnlock* AsLevelUpUnlock() const override { return this; }
    uint32_t GetTitleTextId() const override { return m_titleTextId; }
    uint32_t GetBodyTextId() const override { return m_bodyTextId; }
    uint32_t GetKey(uint32_t index) const override;
    const char16_t* GetBodyText() const override;
    IAlert* Clone() const override { return new CAlertLevelUpUnlock(*this); }
    // Every unlock is shown.
    bool IsSameAs(const IAlert&) const override { return false; }

private:
    uint32_t m_titleTextId;
    uint32_t m_bodyTextId;
    uint32_t m_keys[2];
};

class CAlertPvpGloryAward final : public CAlert, public IAlertPvpGloryAward {
public:
    CAlertPvpGloryAward(uint32_t reason, uint32_t statId, uint32_t amount)
        : CAlert(ALERT_TYPE_PVP_GLORY_AWARD), m_reason(reason), m_statId(statId), m_amount(amount) {}
    const IAlertPvpGloryAward* AsPvpGloryAward() const override { return this; }
    uint32_t GetReason() const override { return m_reason; }
    uint32_t GetStatId() const override { return m_statId; }
    uint32_t GetAmount() const override { return m_amount; }
    IAlert* Clone() const override { return new CAlertPvpGloryAward(*this); }
    // Another award of the same three values.
    bool IsSameAs(const IAlert& other) const override;

private:
    uint32_t m_reason;
    uint32_t m_statId;
    uint32_t m_amount;
};

class CAlertRevealPoi final : public CAlert, public IAlertRevealPoi {
public:
    // The text: the point's name for the player of that name (null: the
    // word "Player").
    CAlertRevealPoi(const Content::IPointOfInterestDef* pointOfInterest, const char16_t* playerName);
    const IAlertRevealPoi* AsRevealPoi() const override { return this; }
    const char16_t* GetText() const override { return m_text.c_str(); }
    const Content::IPointOfInterestDef* GetPointOfInterest() const override { return m_pointOfInterest; }
    IAlert* Clone() const override { return new CAlertRevealPoi(*this); }
    // Another discovery of the same text.
    bool IsSameAs(const IAlert& other) const override;

private:
    std::u16string m_text;
    const Content::IPointOfInterestDef* m_pointOfInterest;
};

class CAlertSkillChallenge final : public CAlert, public IAlertSkillChallenge {
public:
    CAlertSkillChallenge(uint32_t challengeId, const Content::IMapDef* map)
        : CAlert(ALERT_TYPE_SKILL_CHALLENGE), m_challengeId(challengeId), m_map(map) {}
    const IAlertSkillChallenge* AsSkillChallenge() const override { return this; }
    uint32_t GetChallengeId() const override { return m_challengeId; }
    const Content::IMapDef* GetMap() const override { return m_map; }
    IAlert* Clone() const override { return new CAlertSkillChallenge(*this); }
    // Another completion of the same challenge.
    bool IsSameAs(const IAlert& other) const override;

private:
    uint32_t m_challengeId;
    const Content::IMapDef* m_map;
};

class CAlertTask final : public CAlert, public IAlertTask {
public:
    explicit CAlertTask(const Content::ITaskSubRegionCommonDef* task) : CAlert(ALERT_TYPE_TASK), m_task(task) {}
    const IAlertTask* AsTask() const override { return this; }
    const Content::ITaskSubRegionCommonDef* GetTask() const override { return m_task; }
    IAlert* Clone() const override { return new CAlertTask(*this); }
    // Another completion of the same task.
    bool IsSameAs(const IAlert& other) const override;

private:
    const Content::ITaskSubRegionCommonDef* m_task;
};

class CAlertSkillUnlock final : public CAlert, public IAlertSkillUnlock {
public:
    explicit CAlertSkillUnlock(const char16_t* skillName);
    const IAlertSkillUnlock* AsSkillUnlock() const override { return this; }
    const char16_t* GetText() const override { return m_text.c_str(); }
    IAlert* Clone() const override { return new CAlertSkillUnlock(*this); }

private:
    std::u16string m_text;
};

class CAlertVoicedBanner final : public CAlert, public IAlertVoicedBanner {
public:
    CAlertVoicedBanner(const char16_t* text, uint32_t category, uint32_t rank, uint32_t value);
    const IAlertVoicedBanner* AsVoicedBanner() const override { return this; }
    const char16_t* GetText() const override { return m_text.c_str(); }
    uint32_t GetCategory() const override { return m_category; }
    uint32_t GetRank() const override { return m_rank; }
    uint32_t GetValue() const override { return m_value; }
    IAlert* Clone() const override { return new CAlertVoicedBanner(*this); }

private:
    std::u16string m_text;
    uint32_t m_category;
    uint32_t m_rank;
    uint32_t m_value;
};

}  // namespace Alert
