#pragma once
// The objective model: one object per goal of a dynamic event or of a
// world-versus-world structure that the game server tracks for this client.
// The server creates, updates and removes objectives (ObCliMsg.h); the
// objective context (ObCliContext.h) owns them by unique id. Every value is
// the server's: an objective stores it, derives display values (fractions,
// time left, scaled targets) and tells its listeners. Listeners and the user
// interface see IObjective and the read-only kind interfaces; the context
// reaches a kind's setters through CObjective's mutable conversions.
// Client context thread only.
//
// Texts are coded texts of the text system, never plain words. A fixed name
// is an array of 8 units inside the object (at most 7 units and the
// terminator); an owned text is a copy the object owns, null when an
// optional text came empty.

#include "Core/Collections/TagList.h"

#include <cstdint>

namespace Content {
class IItemDef;
class ISpeciesDef;
class ITeamDef;
class IWvwObjectiveDef;
class IWvwObjectiveUpgradeLineDef;
}  // namespace Content

namespace ObjectiveClient {

// The content enumeration ObjectiveType numbers the kinds: its values are
// Content::OBJECTIVE_TYPE_* and its token table is the content schema's
// "ObjectiveType" (ContentTokenTableFind). LevelUp (15) and Manual (16)
// never make an objective on the client.
using ObjectiveType = uint32_t;

enum : uint32_t {
    // The units of a fixed name, its terminator included.
    OBJECTIVE_NAME_UNITS = 8,
};

class CObjective;
class CObjectiveBreakMorale;
class CObjectiveCaptureLocation;
class CObjectiveCollectItems;
class CObjectiveCounter;
class CObjectiveCountKillsEnemy;
class CObjectiveCull;
class CObjectiveDefendGadgets;
class CObjectiveEscort;
class CObjectiveEventStatus;
class CObjectiveInteractWithGadget;
class CObjectiveIntimidate;
class CObjectiveIntimidateScaled;
class CObjectiveRepairGadgets;
class CObjectiveTimer;
class CObjectiveTripwire;
class CObjectiveWvwHold;
class CObjectiveWvwOrbResetTimer;
class CObjectiveWvwUpgrade;

class IObjective;

// Listeners of one objective, called in the order they were added; a
// listener may remove itself or another during the call. Every operation
// has an empty default.
class IObjectiveNotify {
public:
    // The objective is being destroyed; the listener is unlinked right
    // after the call.
    virtual void OnObjectiveDestroyed(IObjective* objective) {}
    // SetState, also when the value did not change.
    virtual void OnObjectiveStateChanged(IObjective* objective, uint32_t state) {}
    // A kind's setter changed the objective, or a timer kind ran out.
    virtual void OnObjectiveUpdated(IObjective* objective) {}

protected:
    ~IObjectiveNotify() = default;
};

// The read-only interfaces of the eighteen kinds. GetFlagN answers bit N of
// the kind's flags as 0 or 1; text accessors answer the text or null; a
// fixed name accessor answers its 8-unit array; definition accessors answer
// the content definition or null.

class IObjectiveBreakMorale {
public:
    virtual const char16_t* GetText() const = 0;
    virtual const char16_t* GetSubText() const = 0;
    virtual uint32_t GetValue() const = 0;
    virtual uint32_t GetFlag0() const = 0;
    virtual uint32_t GetFlag1() const = 0;

protected:
    ~IObjectiveBreakMorale() = default;
};

class IObjectiveCaptureLocation {
public:
    // Teams A and B stay null until the first progress update.
    virtual const Content::ITeamDef* GetTeamB() const = 0;
    virtual const char16_t* GetText() const = 0;
    virtual const Content::ITeamDef* GetTeamA() const = 0;
    virtual float GetProgress() const = 0;
    virtual const Content::ITeamDef* GetTargetTeam() const = 0;
    virtual uint32_t GetFlag0() const = 0;
    virtual uint32_t GetFlag3() const = 0;
    virtual bool IsFlag1Clear() const = 0;
    virtual uint32_t GetFlag2() const = 0;

protected:
    ~IObjectiveCaptureLocation() = default;
};

class IObjectiveCollectItems {
public:
    virtual const char16_t* GetName() const = 0;
    virtual float GetFraction() const = 0;
    virtual const Content::IItemDef* GetItem() const = 0;
    virtual uint32_t GetValueA() const = 0;
    // Milliseconds of the millisecond clock until the end time; 0 once past.
    virtual uint32_t GetTimeLeft() const = 0;
    virtual const Content::ISpeciesDef* GetSpecies() const = 0;
    virtual uint32_t GetValueB() const = 0;

protected:
    ~IObjectiveCollectItems() = default;
};

class IObjectiveCountKillsEnemy {
public:
    virtual bool IsFlag3Clear() const = 0;
    virtual uint32_t GetFlag0() const = 0;
    virtual uint32_t GetFlag2() const = 0;
    virtual const char16_t* GetText() const = 0;
    virtual const char16_t* GetSubText() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual uint32_t GetAgentId() const = 0;
    // The tracked character's health fraction; the fallback fraction
    // without an agent or without that character.
    virtual float GetAgentHealthFraction() const = 0;
    virtual uint32_t GetValueB() const = 0;

protected:
    ~IObjectiveCountKillsEnemy() = default;
};

class IObjectiveCounter {
public:
    virtual uint32_t GetFlag0() const = 0;
    virtual uint32_t GetFlag1() const = 0;
    virtual uint32_t GetFlag4() const = 0;
    virtual uint32_t GetFlag2() const = 0;
    // Flag bit 3: the server sends a fraction instead of counts.
    virtual bool IsScaling() const = 0;
    virtual const char16_t* GetName() const = 0;
    virtual uint32_t GetCount() const = 0;
    virtual uint32_t GetValueB() const = 0;
    // The way from start to target as 0 .. 1 (flag bit 5 counts down).
    virtual float GetPercent() const = 0;
    virtual uint32_t GetTargetCount() const = 0;

protected:
    ~IObjectiveCounter() = default;
};

class IObjectiveCull {
public:
    virtual uint32_t GetDone() const = 0;
    virtual const char16_t* GetText() const = 0;
    virtual uint32_t GetTotal() const = 0;
    // done / total clamped to 0 .. 1.
    virtual float GetFraction() const = 0;
    virtual uint32_t GetFlag0() const = 0;
    virtual uint32_t GetFlag1() const = 0;

protected:
    ~IObjectiveCull() = default;
};

// Defend or destroy a placed or spawned gadget (types 6 to 9).
class IObjectiveDefendGadgets {
public:
    virtual const char16_t* GetName() const = 0;
    virtual const char16_t* GetSubName() const = 0;
    virtual uint32_t GetValueA() const = 0;
    virtual uint32_t GetValueB() const = 0;
    virtual uint32_t GetValueC() const = 0;
    virtual uint32_t GetGadgetId() const = 0;
    // The gadget's health meter as 0 .. 1; the fallback fraction without a
    // gadget.
    virtual float GetGadgetHealthFraction() const = 0;
    // Types 8 and 9.
    virtual bool IsDestroyType() const = 0;

protected:
    ~IObjectiveDefendGadgets() = default;
};

class IObjectiveEscort {
public:
    virtual uint32_t GetFlag0() const = 0;
    virtual const char16_t* GetText() const = 0;
    virtual const char16_t* GetSubText() const = 0;
    virtual uint32_t GetValue() const = 0;
    virtual uint32_t GetAgentId() const = 0;
    virtual float GetAgentHealthFraction() const = 0;
    // multiplier x per scale + base, the multiplier growing with the
    // owning event's scale (1 to 6).
    virtual uint32_t GetScaledTarget() const = 0;

protected:
    ~IObjectiveEscort() = default;
};

class IObjectiveEventStatus {
public:
    // Null when the name is empty.
    virtual const char16_t* GetName() const = 0;
    virtual uint32_t GetEntryCount() const = 0;
    virtual uint32_t GetCountInState2() const = 0;
    virtual uint32_t GetCountInState1() const = 0;
    // Entries sorted by event id; a bad index asserts and answers 0.
    virtual uint32_t GetEntryState(uint32_t index) const = 0;
    virtual uint32_t GetEntryEventId(uint32_t index) const = 0;
    virtual uint32_t GetFlag0() const = 0;
    virtual uint32_t GetFlag1() const = 0;

protected:
    ~IObjectiveEventStatus() = default;
};

class IObjectiveInteractWithGadget {
public:
    virtual uint32_t GetValueA() const = 0;
    virtual const char16_t* GetName() const = 0;
    virtual uint32_t GetValueB() const = 0;

protected:
    ~IObjectiveInteractWithGadget() = default;
};

class IObjectiveIntimidate {
public:
    virtual uint32_t GetFlag0() const = 0;
    virtual const char16_t* GetText() const = 0;
    virtual const char16_t* GetSubText() const = 0;
    virtual uint32_t GetValue() const = 0;
    virtual uint32_t GetAgentId() const = 0;
    virtual float GetAgentHealthFraction() const = 0;
    virtual uint32_t GetScaledTarget() const = 0;

protected:
    ~IObjectiveIntimidate() = default;
};

class IObjectiveIntimidateScaled {
public:
    virtual const char16_t* GetText() const = 0;
    virtual const char16_t* GetSubText() const = 0;
    virtual float GetFraction() const = 0;
    virtual uint32_t GetFlag0() const = 0;

protected:
    ~IObjectiveIntimidateScaled() = default;
};

// One gadget to repair; the text is never null.
struct ObjectiveRepairGadget {
    uint32_t gadgetId;
    const char16_t* text;
    float value;
};

class IObjectiveRepairGadgets {
public:
    // In arrival order (a removal moves the last into the gap); a bad index
    // asserts and answers an empty placeholder {0, u"", 0}.
    virtual const ObjectiveRepairGadget& GetRepairGadget(uint32_t index) const = 0;
    virtual uint32_t GetRepairGadgetCount() const = 0;
    virtual uint32_t GetFlag0() const = 0;

protected:
    ~IObjectiveRepairGadgets() = default;
};

class IObjectiveTimer {
public:
    virtual const char16_t* GetText() const = 0;
    // Agent milliseconds until the end; a paused timer keeps what it had
    // when it paused; 0 once past.
    virtual uint32_t GetTimeLeft() const = 0;
    virtual uint32_t GetValue() const = 0;
    virtual uint32_t GetFlag0() const = 0;

protected:
    ~IObjectiveTimer() = default;
};

class IObjectiveTripwire {
public:
    virtual const char16_t* GetName() const = 0;
    virtual const char16_t* GetSubName() const = 0;
    virtual uint32_t GetValue() const = 0;
    virtual uint32_t GetFlag0() const = 0;
    virtual uint32_t GetValueB() const = 0;

protected:
    ~IObjectiveTripwire() = default;
};

class IObjectiveWvwHold {
public:
    virtual uint32_t GetValueB() const = 0;
    virtual uint32_t GetValueA() const = 0;
    virtual const Content::IWvwObjectiveDef* GetWvwObjective() const = 0;

protected:
    ~IObjectiveWvwHold() = default;
};

class IObjectiveWvwOrbResetTimer {
public:
    virtual const char16_t* GetText() const = 0;
    virtual uint32_t GetValue() const = 0;

protected:
    ~IObjectiveWvwOrbResetTimer() = default;
};

class IObjectiveWvwUpgrade {
public:
    // Agent milliseconds until the upgrade's end; 0 once past or before
    // the first update.
    virtual uint32_t GetTimeLeft() const = 0;
    virtual uint32_t GetValueA() const = 0;
    virtual const Content::IWvwObjectiveDef* GetWvwObjective() const = 0;
    virtual uint32_t GetValueB() const = 0;
    virtual const Content::IWvwObjectiveUpgradeLineDef* GetUpgradeLine() const = 0;
    virtual uint32_t GetFlag0() const = 0;

protected:
    ~IObjectiveWvwUpgrade() = default;
};

// What every objective answers. Each conversion answers the kind's
// interface when the objective is of that kind, else null.
class IObjective {
public:
    virtual ObjectiveType GetType() const = 0;
    virtual uint32_t GetUniqueId() const = 0;
    // The state as the server last sent it; the client gives it no meaning.
    virtual uint32_t GetState() const = 0;
    // The kind's hook when the owning event resets it.
    virtual void Reset() = 0;
    // The owning event's participation scale (escort, intimidate); no
    // notification.
    virtual void SetScale(uint32_t scale) = 0;
    // A listener already listed asserts and is not listed again; removing
    // one not listed asserts.
    virtual void AddNotify(IObjectiveNotify* notify) = 0;
    virtual void RemoveNotify(IObjectiveNotify* notify) = 0;
    virtual const IObjectiveBreakMorale* AsBreakMorale() const = 0;
    virtual const IObjectiveCaptureLocation* AsCaptureLocation() const = 0;
    virtual const IObjectiveCounter* AsCounter() const = 0;
    virtual const IObjectiveCountKillsEnemy* AsCountKillsEnemy() const = 0;
    virtual const IObjectiveCollectItems* AsCollectItems() const = 0;
    virtual const IObjectiveCull* AsCull() const = 0;
    virtual const IObjectiveDefendGadgets* AsDefendGadgets() const = 0;
    virtual const IObjectiveEscort* AsEscort() const = 0;
    virtual const IObjectiveEventStatus* AsEventStatus() const = 0;
    virtual const IObjectiveInteractWithGadget* AsInteractWithGadget() const = 0;
    virtual const IObjectiveIntimidate* AsIntimidate() const = 0;
    virtual const IObjectiveIntimidateScaled* AsIntimidateScaled() const = 0;
    virtual const IObjectiveRepairGadgets* AsRepairGadgets() const = 0;
    virtual const IObjectiveTimer* AsTimer() const = 0;
    virtual const IObjectiveTripwire* AsTripwire() const = 0;
    virtual const IObjectiveWvwHold* AsWvwHold() const = 0;
    virtual const IObjectiveWvwOrbResetTimer* AsWvwOrbResetTimer() const = 0;
    virtual const IObjectiveWvwUpgrade* AsWvwUpgrade() const = 0;
    virtual ~IObjective() = default;
};

// The base of every kind: state, listeners, unique id and scale. The
// objective context creates objectives and ends them with Destroy.
class CObjective : public IObjective {
public:
    explicit CObjective(uint32_t uniqueId);
    CObjective(const CObjective&) = delete;
    CObjective& operator=(const CObjective&) = delete;

    // Tells every listener OnObjectiveDestroyed, in list order, unlinking
    // each after its call, then deletes the objective (the whole object is
    // still there during the calls).
    void Destroy();

    uint32_t GetUniqueId() const override { return m_uniqueId; }
    uint32_t GetState() const override { return m_state; }
    void Reset() override {}
    void SetScale(uint32_t scale) override { m_scale = scale; }
    void AddNotify(IObjectiveNotify* notify) override;
    void RemoveNotify(IObjectiveNotify* notify) override;
    const IObjectiveBreakMorale* AsBreakMorale() const override { return nullptr; }
    const IObjectiveCaptureLocation* AsCaptureLocation() const override { return nullptr; }
    const IObjectiveCounter* AsCounter() const override { return nullptr; }
    const IObjectiveCountKillsEnemy* AsCountKillsEnemy() const override { return nullptr; }
    const IObjectiveCollectItems* AsCollectItems() const override { return nullptr; }
    const IObjectiveCull* AsCull() const override { return nullptr; }
    const IObjectiveDefendGadgets* AsDefendGadgets() const override { return nullptr; }
    const IObjectiveEscort* AsEscort() const override { return nullptr; }
    const IObjectiveEventStatus* AsEventStatus() const override { return nullptr; }
    const IObjectiveInteractWithGadget* AsInteractWithGadget() const override { return nullptr; }
    const IObjectiveIntimidate* AsIntimidate() const override { return nullptr; }
    const IObjectiveIntimidateScaled* AsIntimidateScaled() const override { return nullptr; }
    const IObjectiveRepairGadgets* AsRepairGadgets() const override { return nullptr; }
    const IObjectiveTimer* AsTimer() const override { return nullptr; }
    const IObjectiveTripwire* AsTripwire() const override { return nullptr; }
    const IObjectiveWvwHold* AsWvwHold() const override { return nullptr; }
    const IObjectiveWvwOrbResetTimer* AsWvwOrbResetTimer() const override { return nullptr; }
    const IObjectiveWvwUpgrade* AsWvwUpgrade() const override { return nullptr; }

    // Stores the state and tells every listener, also when it is unchanged.
    void SetState(uint32_t state);

    // The mutable conversions through which the context reaches a kind's
    // setters.
    virtual CObjectiveBreakMorale* AsBreakMorale() { return nullptr; }
    virtual CObjectiveCaptureLocation* AsCaptureLocation() { return nullptr; }
    virtual CObjectiveCollectItems* AsCollectItems() { return nullptr; }
    virtual CObjectiveCounter* AsCounter() { return nullptr; }
    virtual CObjectiveCountKillsEnemy* AsCountKillsEnemy() { return nullptr; }
    virtual CObjectiveCull* AsCull() { return nullptr; }
    virtual CObjectiveDefendGadgets* AsDefendGadgets() { return nullptr; }
    virtual CObjectiveEscort* AsEscort() { return nullptr; }
    virtual CObjectiveEventStatus* AsEventStatus() { return nullptr; }
    virtual CObjectiveInteractWithGadget* AsInteractWithGadget() { return nullptr; }
    virtual CObjectiveIntimidate* AsIntimidate() { return nullptr; }
    virtual CObjectiveIntimidateScaled* AsIntimidateScaled() { return nullptr; }
    virtual CObjectiveRepairGadgets* AsRepairGadgets() { return nullptr; }
    virtual CObjectiveTimer* AsTimer() { return nullptr; }
    virtual CObjectiveTripwire* AsTripwire() { return nullptr; }
    virtual CObjectiveWvwHold* AsWvwHold() { return nullptr; }
    virtual CObjectiveWvwOrbResetTimer* AsWvwOrbResetTimer() { return nullptr; }
    virtual CObjectiveWvwUpgrade* AsWvwUpgrade() { return nullptr; }

protected:
    // Through Destroy; listeners still linked are unlinked untold.
    ~CObjective() override;

    uint32_t GetScale() const { return m_scale; }
    // Ends every notifying setter.
    void NotifyUpdated();

private:
    // Its falling due notifies like a setter.
    friend class CObjectiveAgentTimer;

    uint32_t m_state = 0;
    TTagList<IObjectiveNotify> m_notifyList;
    uint32_t m_uniqueId;
    uint32_t m_scale = 1;
};

}  // namespace ObjectiveClient
