/*
 * Declares objective classes that each join a reading interface to the shared CObjective base. A
 * reader finds the concrete kind through GetType or the matching As method, then uses the const
 * getters; code that applies updates needs the concrete class, where the setters are declared.
 * Constructor arguments stay fixed for the life of the object, except the capture progress, which
 * SetProgress overwrites. Fields that only a setter fills start at zero or null.
 */
#pragma once
// The kinds of places and gadgets: capture a location, break morale,
// collect items, interact with a gadget, trip a wire, and defend or destroy
// a placed or spawned gadget.

#include "Game/Objective/Cli/ObCliObjectiveInt.h"

namespace ObjectiveClient {

// Teams A and B and the progress change together through SetProgress, while the target team, text
// and flags are settled at construction. Team definitions are held as plain pointers that this
// class never frees.
class CObjectiveCaptureLocation final : public IObjectiveCaptureLocation, public CObjective {
public:
    // The text is optional; the target team comes from its id.
    CObjectiveCaptureLocation(uint32_t uniqueId, uint32_t targetTeamId, uint32_t flags, float progress,
                              const char16_t* text);

    ObjectiveType GetType() const override { return Content::OBJECTIVE_TYPE_CAPTURE_LOCATION; }
    // The const overload hands out the reading interface; the other returns the concrete class and
    // with it access to SetProgress.
    const IObjectiveCaptureLocation* AsCaptureLocation() const override { return this; }
    CObjectiveCaptureLocation* AsCaptureLocation() override { return this; }

    const Content::ITeamDef* GetTeamB() const override { return m_teamB; }
    const char16_t* GetText() const override { return m_text.Get(); }
    const Content::ITeamDef* GetTeamA() const override { return m_teamA; }
    float GetProgress() const override { return m_progress; }
    const Content::ITeamDef* GetTargetTeam() const override { return m_targetTeam; }
    uint32_t GetFlag0() const override { return ObjectiveFlagBit(m_flags, 0); }
    uint32_t GetFlag3() const override { return ObjectiveFlagBit(m_flags, 3); }
    // Inverted, unlike the other flag getters: flags of 0 give true, and flags of 2, where bit 1
    // is set, give false.
    bool IsFlag1Clear() const override { return !ObjectiveFlagBit(m_flags, 1); }
    uint32_t GetFlag2() const override { return ObjectiveFlagBit(m_flags, 2); }

    // Team id 0 is no team.
    void SetProgress(uint32_t teamAId, uint32_t teamBId, float progress);

private:
    // Given by the constructor, so it is meaningful before the first SetProgress. Neither of them
    // checks its range.
    float m_progress;
    // Null until SetProgress names a team, and null again once it is passed 0, so readers must
    // allow for it. The same holds for m_teamA.
    const Content::ITeamDef* m_teamB = nullptr;
    CObjectiveText m_text;
    const Content::ITeamDef* m_teamA = nullptr;
    uint32_t m_flags;
    // Looked up once, in the constructor. SetProgress doesn't retry it, so a lookup that found
    // nothing stays that way.
    const Content::ITeamDef* m_targetTeam;
};

// Only m_value changes after construction; both texts and the flags stay as given.
class CObjectiveBreakMorale final : public IObjectiveBreakMorale, public CObjective {
public:
    // The text is required, the sub text optional.
    CObjectiveBreakMorale(uint32_t uniqueId, const char16_t* text, const char16_t* subText, uint32_t flags);

    ObjectiveType GetType() const override { return Content::OBJECTIVE_TYPE_BREAK_MORALE; }
    const IObjectiveBreakMorale* AsBreakMorale() const override { return this; }
    CObjectiveBreakMorale* AsBreakMorale() override { return this; }

    const char16_t* GetText() const override { return m_text.Get(); }
    const char16_t* GetSubText() const override { return m_subText.Get(); }
    uint32_t GetValue() const override { return m_value; }
    uint32_t GetFlag0() const override { return ObjectiveFlagBit(m_flags, 0); }
    uint32_t GetFlag1() const override { return ObjectiveFlagBit(m_flags, 1); }

    void SetValue(uint32_t value);

private:
    CObjectiveText m_text;
    CObjectiveText m_subText;
    uint32_t m_flags;
    // Reads 0 before the first SetValue, which a reader can't tell from a 0 that was set.
    uint32_t m_value = 0;
};

class CObjectiveCollectItems final : public IObjectiveCollectItems, public CObjective {
public:
    // Both ids are looked up whatever their value, 0 included, unlike the team ids in SetProgress
    // of the capture objective.
    CObjectiveCollectItems(uint32_t uniqueId, uint32_t itemId, uint32_t speciesId, const char16_t* name);

    ObjectiveType GetType() const override { return Content::OBJECTIVE_TYPE_COLLECT_ITEMS; }
    const IObjectiveCollectItems* AsCollectItems() const override { return this; }
    CObjectiveCollectItems* AsCollectItems() override { return this; }

    const char16_t* GetName() const override { return m_name.Get(); }
    // Stored as passed to SetCollectState, not calculated from values A and B, so the caller has
    // to keep the three consistent.
    float GetFraction() const override { return m_fraction; }
    const Content::IItemDef* GetItem() const override { return m_item; }
    uint32_t GetValueA() const override { return m_valueA; }
    // Passing time sends no notification, so a display of the countdown has to ask again by
    // itself.
    uint32_t GetTimeLeft() const override;
    const Content::ISpeciesDef* GetSpecies() const override { return m_species; }
    uint32_t GetValueB() const override { return m_valueB; }

    // The end time is the millisecond clock now plus msLeft.
    void SetCollectState(uint32_t valueA, uint32_t valueB, float fraction, uint32_t msLeft);

private:
    CObjectiveName m_name;
    float m_fraction = 0.0f;
    const Content::IItemDef* m_item;
    uint32_t m_valueA = 0;
    const Content::ISpeciesDef* m_species;
    uint32_t m_valueB = 0;
    // A point on the TimeGetMs clock, not a duration; it must go through GetTimeLeft to become
    // one. It is 0 until the first SetCollectState.
    uint32_t m_endTime = 0;
};

// The two values have different lifetimes: B arrives with the constructor and stays, A starts at 0
// and follows SetInteract.
class CObjectiveInteractWithGadget final : public IObjectiveInteractWithGadget, public CObjective {
public:
    CObjectiveInteractWithGadget(uint32_t uniqueId, uint32_t valueB, const char16_t* name);

    ObjectiveType GetType() const override { return Content::OBJECTIVE_TYPE_INTERACT_WITH_GADGET; }
    const IObjectiveInteractWithGadget* AsInteractWithGadget() const override { return this; }
    CObjectiveInteractWithGadget* AsInteractWithGadget() override { return this; }

    uint32_t GetValueA() const override { return m_valueA; }
    const char16_t* GetName() const override { return m_name.Get(); }
    uint32_t GetValueB() const override { return m_valueB; }

    void SetInteract(uint32_t valueA);

private:
    CObjectiveName m_name;
    uint32_t m_valueA = 0;
    // Has no initialiser because the constructor sets it; a further constructor would have to do
    // the same.
    uint32_t m_valueB;
};

class CObjectiveTripwire final : public IObjectiveTripwire, public CObjective {
public:
    CObjectiveTripwire(uint32_t uniqueId, const char16_t* name, const char16_t* subName, uint32_t flags,
                       uint32_t valueB);

    ObjectiveType GetType() const override { return Content::OBJECTIVE_TYPE_TRIPWIRE; }
    const IObjectiveTripwire* AsTripwire() const override { return this; }
    CObjectiveTripwire* AsTripwire() override { return this; }

    const char16_t* GetName() const override { return m_name.Get(); }
    const char16_t* GetSubName() const override { return m_subName.Get(); }
    uint32_t GetValue() const override { return m_value; }
    uint32_t GetFlag0() const override { return ObjectiveFlagBit(m_flags, 0); }
    uint32_t GetValueB() const override { return m_valueB; }

    // Changes what GetValue returns and notifies. GetValueB keeps returning the constructor's
    // number.
    void SetValue(uint32_t value);

private:
    CObjectiveName m_name;
    CObjectiveName m_subName;
    uint32_t m_value = 0;
    uint32_t m_flags;
    uint32_t m_valueB;
};

// One class serves four objective types, so the type is a stored field and IsDestroyType tells the
// two destroy types from the rest. Its changing state comes in two independent parts: values B and
// C through SetDefend, the gadget and its fallback through SetGadget.
class CObjectiveDefendGadgets final : public IObjectiveDefendGadgets, public CObjective {
public:
    // type: 6 to 9 (defend or destroy, placed or spawned), kept as sent.
    CObjectiveDefendGadgets(uint32_t uniqueId, uint32_t type, uint32_t valueA, const char16_t* name,
                            const char16_t* subName);

    // Returns the type given at construction, where the other classes here return a constant. Code
    // that switches on the type must handle all four before using AsDefendGadgets.
    ObjectiveType GetType() const override { return m_type; }
    const IObjectiveDefendGadgets* AsDefendGadgets() const override { return this; }
    CObjectiveDefendGadgets* AsDefendGadgets() override { return this; }

    const char16_t* GetName() const override { return m_name.Get(); }
    const char16_t* GetSubName() const override { return m_subName.Get(); }
    uint32_t GetValueA() const override { return m_valueA; }
    uint32_t GetValueB() const override { return m_valueB; }
    uint32_t GetValueC() const override { return m_valueC; }
    // 0 means that no gadget is set, which is also the state before the first SetGadget.
    uint32_t GetGadgetId() const override { return m_gadgetAgentId; }
    // The live health divided by its maximum when the gadget's health can be found, otherwise the
    // stored fallback.
    float GetGadgetHealthFraction() const override;
    bool IsDestroyType() const override;

    // Returns the stored number even while live health is available. It overrides nothing, so it
    // is reached through this class and not through the interface.
    float GetFallbackFraction() const { return m_fallback; }
    void SetDefend(uint32_t valueB, uint32_t valueC);
    // No notification.
    void SetGadget(uint32_t gadgetAgentId, float fallback);

private:
    CObjectiveName m_name;
    CObjectiveName m_subName;
    uint32_t m_valueA;
    uint32_t m_valueB = 0;
    uint32_t m_gadgetAgentId = 0;
    // Used only when no health object is found; a health whose maximum is 0 doesn't fall back to
    // it.
    float m_fallback = 0.0f;
    uint32_t m_valueC = 0;
    uint32_t m_type;
};

}  // namespace ObjectiveClient
