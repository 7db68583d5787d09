/*
 * Stands in for a live objective in the row tests: a test picks a kind by number, fills the public
 * fields and hands the object to a row. The As functions compare that number and give out this
 * same object under the matching interface, whose getters then read the shared fields. One field
 * can serve several kinds under different getter names, so a test sets just what its kind reads.
 * Writing a field tells nobody; Update notifies the registered listeners, and the destructor sends
 * them the final notice.
 */
#pragma once
// The objective rows' tests: an objective of any kind whose values a test
// sets (each kind interface answers its fields), with its listeners, and
// the updates it sends them.

#include "Core/Common/Assert.h"
#include "Game/Objective/Cli/ObCliObjective.h"
#include "Tests/TestNotify.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Getters that several interfaces declare with the same signature, such as GetText or GetFlag0,
// are answered by one override here for all of them. That is why a single set of fields is enough,
// and why an interface that needs another field under a shared name needs a case on the type, as
// kind22TimeLeft has.
class COblTestObjective final : public ObjectiveClient::IObjective,
                                public ObjectiveClient::IObjectiveBreakMorale,
                                public ObjectiveClient::IObjectiveCountKillsEnemy,
                                public ObjectiveClient::IObjectiveCounter,
                                public ObjectiveClient::IObjectiveCull,
                                public ObjectiveClient::IObjectiveDefendGadgets,
                                public ObjectiveClient::IObjectiveEscort,
                                public ObjectiveClient::IObjectiveInteractWithGadget,
                                public ObjectiveClient::IObjectiveIntimidate,
                                public ObjectiveClient::IObjectiveIntimidateScaled,
                                public ObjectiveClient::IObjectiveRepairGadgets,
                                public ObjectiveClient::IObjectiveTimer,
                                public ObjectiveClient::IObjectiveTripwire,
                                public ObjectiveClient::IObjectiveWvwUpgrade,
                                public ObjectiveClient::IObjectiveWvwOrbResetTimer,
                                public ObjectiveClient::IObjectiveCaptureLocation,
                                public ObjectiveClient::IObjectiveCollectItems,
                                public ObjectiveClient::IObjectiveEventStatus {
public:
    explicit COblTestObjective(uint32_t type) : type(type) {}
    // The body runs before the members are destroyed, so a listener can still read the values from
    // the pointer it is given.
    ~COblTestObjective() override {
        // The rows still listening hear of the end.
        TestNotifyEach(listeners, [this](ObjectiveClient::IObjectiveNotify* notify) { notify->OnObjectiveDestroyed(this); });
    }

    // Tells the listeners of a change of the values.
    void Update() {
        TestNotifyEach(listeners, [this](ObjectiveClient::IObjectiveNotify* notify) { notify->OnObjectiveUpdated(this); });
    }

    // The values; each kind reads the ones its interface names.
    uint32_t type;
    const char16_t* text = nullptr;
    const char16_t* subText = nullptr;
    uint32_t flags = 0;  // bit n answers GetFlagN
    uint32_t value = 0;  // count, done, value
    // Read by GetValueA and, for types other than 2 and 22, by GetTimeLeft; the timer row divides
    // that by 1000 to get seconds.
    uint32_t valueA = 0;
    // Also the total, the scaled target and the target count. The upgrade row takes it as the
    // level, counted from 1, and the collection row as the number required, where 0 selects the
    // bar.
    uint32_t valueB = 0;  // target
    uint32_t valueC = 0;
    uint32_t agentId = 0;
    // One ratio behind GetProgress, GetFraction, GetPercent and both health getters. It is not
    // clamped, so a test can send values past 1.
    float fraction = 0;  // ratio, percent, health
    std::vector<ObjectiveClient::ObjectiveRepairGadget> gadgets;
    const Content::IWvwObjectiveUpgradeLineDef* line = nullptr;
    const Content::IItemDef* item = nullptr;
    std::vector<uint32_t> eventKeys;
    const Content::ITeamDef* teamA = nullptr;  // the capturers'
    const Content::ITeamDef* teamB = nullptr;  // the owners'
    const Content::ITeamDef* targetTeam = nullptr;  // the player's
    // Not owned, and kept in order of registration. Adding does not look for duplicates: a
    // listener added twice is stored twice, and one RemoveNotify takes away one of the two.
    std::vector<ObjectiveClient::IObjectiveNotify*> listeners;

    // Example: flags of 10 is binary 01010, so bits 1 and 3 answer 1 while bits 0, 2 and 4 answer
    // 0. The shift needs a bit below 32.
    uint32_t Flag(uint32_t bit) const { return (flags >> bit) & 1; }

    // ObjectiveClient::IObjective
    ObjectiveClient::ObjectiveType GetType() const override { return type; }
    // The same id for every instance, so two of these cannot be told apart by it.
    uint32_t GetUniqueId() const override { return 1; }
    uint32_t GetState() const override { return 0; }
    void Reset() override {}
    void SetScale(uint32_t) override {}
    void AddNotify(ObjectiveClient::IObjectiveNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(ObjectiveClient::IObjectiveNotify* notify) override {
        const auto found = std::find(listeners.begin(), listeners.end(), notify);
        // The assert reports a listener that was never added; the check after it keeps end() from
        // reaching erase, which does not accept it.
        ASSERT(found != listeners.end());
        if (found != listeners.end())
            listeners.erase(found);
    }
    // Gives out this object as K when the type equals first or, with a nonzero last, lies from
    // first to last. With (6, 9) the types 6, 7, 8 and 9 match; with (0) only type 0 does, as last
    // stays 0. The static_cast matters because each interface is a separate base with its own
    // place in the object.
    template <class K>
    const K* As(uint32_t first, uint32_t last = 0) const {
        return type == first || (last && type >= first && type <= last) ? static_cast<const K*>(this) : nullptr;
    }
    const IObjectiveBreakMorale* AsBreakMorale() const override { return As<IObjectiveBreakMorale>(0); }
    const IObjectiveCaptureLocation* AsCaptureLocation() const override { return As<IObjectiveCaptureLocation>(1); }
    const IObjectiveCounter* AsCounter() const override { return As<IObjectiveCounter>(4); }
    const IObjectiveCountKillsEnemy* AsCountKillsEnemy() const override { return As<IObjectiveCountKillsEnemy>(3); }
    const IObjectiveCollectItems* AsCollectItems() const override { return As<IObjectiveCollectItems>(2); }
    const IObjectiveCull* AsCull() const override { return As<IObjectiveCull>(5); }
    const IObjectiveDefendGadgets* AsDefendGadgets() const override { return As<IObjectiveDefendGadgets>(6, 9); }
    const IObjectiveEscort* AsEscort() const override { return As<IObjectiveEscort>(10); }
    const IObjectiveEventStatus* AsEventStatus() const override { return As<IObjectiveEventStatus>(11); }
    const IObjectiveInteractWithGadget* AsInteractWithGadget() const override {
        return As<IObjectiveInteractWithGadget>(12);
    }
    const IObjectiveIntimidate* AsIntimidate() const override { return As<IObjectiveIntimidate>(13); }
    const IObjectiveIntimidateScaled* AsIntimidateScaled() const override { return As<IObjectiveIntimidateScaled>(14); }
    const IObjectiveRepairGadgets* AsRepairGadgets() const override { return As<IObjectiveRepairGadgets>(17); }
    const IObjectiveTimer* AsTimer() const override { return As<IObjectiveTimer>(18); }
    const IObjectiveTripwire* AsTripwire() const override { return As<IObjectiveTripwire>(19); }
    // Null whatever the type: the class does not derive from this interface, so there is nothing
    // to cast to.
    const ObjectiveClient::IObjectiveWvwHold* AsWvwHold() const override { return nullptr; }
    const IObjectiveWvwOrbResetTimer* AsWvwOrbResetTimer() const override { return As<IObjectiveWvwOrbResetTimer>(21); }
    const IObjectiveWvwUpgrade* AsWvwUpgrade() const override { return As<IObjectiveWvwUpgrade>(22); }

    // The kinds' values.
    const char16_t* GetText() const override { return text; }
    const char16_t* GetSubText() const override { return subText; }
    const char16_t* GetName() const override { return text; }
    const char16_t* GetSubName() const override { return subText; }
    uint32_t GetValue() const override { return value; }
    uint32_t GetFlag0() const override { return Flag(0); }
    uint32_t GetFlag1() const override { return Flag(1); }
    uint32_t GetFlag2() const override { return Flag(2); }
    uint32_t GetFlag3() const override { return Flag(3); }
    uint32_t GetFlag4() const override { return Flag(4); }
    const Content::ITeamDef* GetTeamA() const override { return teamA; }
    const Content::ITeamDef* GetTeamB() const override { return teamB; }
    const Content::ITeamDef* GetTargetTeam() const override { return targetTeam; }
    float GetProgress() const override { return fraction; }
    const Content::IItemDef* GetItem() const override { return item; }
    const Content::ISpeciesDef* GetSpecies() const override { return nullptr; }
    uint32_t GetEntryCount() const override { return uint32_t(eventKeys.size()); }
    uint32_t GetCountInState2() const override { return 0; }
    uint32_t GetCountInState1() const override { return 0; }
    uint32_t GetEntryState(uint32_t) const override { return 0; }
    // at() throws for an index past the end instead of reading beyond the vector.
    uint32_t GetEntryEventId(uint32_t index) const override { return eventKeys.at(index); }
    // The two Clear getters are the inverse of their bits: with flags left at 0 both answer true.
    bool IsFlag3Clear() const override { return !Flag(3); }
    bool IsFlag1Clear() const override { return !Flag(1); }
    bool IsScaling() const override { return Flag(3); }
    uint32_t GetCount() const override { return value; }
    uint32_t GetDone() const override { return value; }
    uint32_t GetTotal() const override { return valueB; }
    uint32_t GetAgentId() const override { return agentId; }
    float GetAgentHealthFraction() const override { return fraction; }
    uint32_t GetValueA() const override { return valueA; }
    uint32_t GetValueB() const override { return valueB; }
    uint32_t GetValueC() const override { return valueC; }
    uint32_t GetGadgetId() const override { return agentId; }
    float GetGadgetHealthFraction() const override { return fraction; }
    bool IsDestroyType() const override { return type == 8 || type == 9; }
    uint32_t GetScaledTarget() const override { return valueB; }
    float GetPercent() const override { return fraction; }
    uint32_t GetTargetCount() const override { return valueB; }
    float GetFraction() const override { return fraction; }
    const ObjectiveClient::ObjectiveRepairGadget& GetRepairGadget(uint32_t index) const override {
        return gadgets.at(index);
    }
    uint32_t GetRepairGadgetCount() const override { return uint32_t(gadgets.size()); }
    // The field read depends on the type: with valueA 7 and valueC 30000, type 2 answers 30000
    // while type 18 answers 7.
    uint32_t GetTimeLeft() const override { return kind22TimeLeft(); }
    const Content::IWvwObjectiveDef* GetWvwObjective() const override { return nullptr; }
    const Content::IWvwObjectiveUpgradeLineDef* GetUpgradeLine() const override { return line; }
    // The upgrade's and the collection's time left is valueC (their valueA
    // is the supply needed, the items held).
    uint32_t kind22TimeLeft() const { return type == 22 || type == 2 ? valueC : valueA; }
};
