// A document's text into a pool of the content schema, once as the common
// pool and once, under another namespace, as a map pool over it (its
// references and composite names may reach the common pool): every
// definition of every type is found again by name and Uid, and the
// accessors written by hand read what the parse left, however bad (a bank
// bag's coin limit never above the signed 64-bit range).
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentCreature.h"
#include "Game/Content/ContentEvent.h"
#include "Game/Content/ContentFuzzUtil.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentQuest.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <numeric>
#include <vector>

using namespace Content;
using namespace ContentFixture;
using namespace ContentFuzz;

namespace {

// Every definition of the type as its interface.
template <class I, class F>
void ContentDefFuzzEach(const CPool& pool, uint32_t type, F visit) {
    // The slot is the cursor of the walk: it starts at 0, GetNext moves it on through its address,
    // and a null result ends the loop. The cast is unchecked, so the type number a caller passes
    // must belong to the interface it names as I.
    uint32_t slot = 0;
    while (const IContentDef* def = pool.GetNext(type, &slot))
        visit(static_cast<const I*>(def));
}

// As in most visitors here, the returned values are dropped; what counts is that each read
// survives whatever the parse left behind. Optional parts are tested for null before use.
void ContentDefFuzzEffect(const IEffectDef* effect) {
    if (const IEffectMaterial* material = effect->GetEffectMaterial())
        material->GetPriority();
    if (const IEffectFlux* flux = effect->GetEffectFlux()) {
        for (uint32_t bolt = 0; bolt < flux->GetBoltCount(); ++bolt) {
            const IEffectFluxBolt* record = flux->GetBolt(bolt);
            // One count bounds both reads, so a bolt must be able to give a destination and a
            // source for each index below it.
            for (uint32_t point = 0; point < record->GetActionPointCount(); ++point) {
                record->GetActionPointDest(point);
                record->GetActionPointSrc(point);
            }
        }
    }
}

void ContentDefFuzzCollection(const ICollectionDef* collection) {
    // These slots are not checked against the collection's size. The lookups must cope with a
    // negative index, with small ones that an empty collection lacks, and with the largest signed
    // 32-bit value.
    for (int32_t slot : {-1, 0, 1, 0x7FFFFFFF}) {
        collection->GetCollectibleBySlotIndex(slot);
        collection->GetItemBySlotIndex(slot);
    }
    // The lookup by item has to accept null, and below it gets whatever item each collectible
    // returns, without a test in between.
    collection->GetCollectibleByItem(nullptr);
    for (uint32_t index = 0; index < collection->GetCollectibleCount(); ++index)
        collection->GetCollectibleByItem(collection->GetCollectible(index)->GetItem());
}

void ContentDefFuzzVendor(const IVendorDef* vendor) {
    for (uint32_t service = 0; service < vendor->GetServiceCount(); ++service) {
        const IVendorService* record = vendor->GetService(service);
        for (uint32_t tab = 0; tab < record->GetTabCount(); ++tab) {
            const IVendorServiceTab* items = record->GetTab(tab);
            for (uint32_t item = 0; item < items->GetItemCount(); ++item) {
                // The record is dereferenced untested, so a tab must return one for every index
                // below its item count.
                items->GetItem(item)->GetQuantity();
                items->GetItem(item)->GetCost();
            }
        }
    }
}

void ContentDefFuzzGuildUpgrade(const IGuildUpgradeDef* upgrade) {
    if (const IGuildUpgradeBankBag* bag = upgrade->GetGuildUpgradeBankBag()) {
        // The comparison is unsigned: a limit of 2^63 - 1 passes and 2^63 aborts, which the fuzzer
        // reports as a crash.
        if (bag->GetMaxCoins() > uint64_t(INT64_MAX))
            abort();
    }
    // These are asked of every upgrade without looking at its kind first, so each getter has to
    // cope with an upgrade of another kind.
    upgrade->GetGuildUpgradeBoost();
    upgrade->GetGuildUpgradeConsumable();
    upgrade->GetGuildUpgradeQueue();
    upgrade->GetGuildUpgradeResearchLevel();
}

void ContentDefFuzzLocation(const ILocationDef* location) {
    location->GetCenter();
    if (const ILocationMultiPoint* multipoint = location->GetLocationMultiPoint()) {
        std::vector<ContentFloat4> points(multipoint->GetPointsCount() + 1);  // never a null array
        for (uint32_t index = 0; index < multipoint->GetPointsCount(); ++index)
            multipoint->GetPoint(index);
        // The count passed is that of the points, not of the vector: with 3 points the vector has
        // 4 elements and the last is spare; with none, the call gets a valid pointer and a count
        // of 0.
        multipoint->GetRelativePoints(points.data(), multipoint->GetPointsCount());
    }
    if (const ILocationPoly* poly = location->GetLocationPoly()) {
        std::vector<ContentFloat2> points(poly->GetPointsCount() + 1);
        float height = 0;
        poly->GetRelativePoints(points.data(), poly->GetPointsCount(), &height);
    }
    if (const ILocationCylinder* cylinder = location->GetLocationCylinder())
        cylinder->GetCenterRadius();
    if (const ILocationSphere* sphere = location->GetLocationSphere())
        sphere->GetCenterRadius();
    if (const ILocationPoint* point = location->GetLocationPoint())
        point->GetPointRadius();
}

void ContentDefFuzzProgress(const IProgressDef* progress) {
    progress->GetProgressBit();
    progress->GetProgressBitMask();
    progress->GetProgressCounter();
}

// Every objective of an event is found again by its composite name, in the
// pool that holds it or through a map pool over it.
void ContentDefFuzzEvent(const CPool& pool, const CPool* common, const IEventDef* event) {
    for (uint32_t index = 0; index < event->GetEventObjectiveCount(); ++index) {
        const IEventObjective* objective = event->GetEventObjective(index);
        objective->GetShortName();
        // Without a common pool, the pool at hand takes the common role and the map role stays
        // null. With one, the pool at hand is the map pool over it.
        const CPool* commonPool = common ? common : &pool;
        const CPool* mapPool = common ? &pool : nullptr;
        ContentEventObjectiveFind(commonPool, mapPool, objective->GetName());
    }
    // This fixed name is looked up once per event, even for an event with no objectives.
    ContentEventObjectiveFind(&pool, nullptr, CStrPtr::Make(u"Fuzz.A.None:None"));
}

void ContentDefFuzzQuest(const CPool& pool, const CPool* common, const IQuestDef* quest) {
    for (uint32_t goal = 0; goal < quest->GetGoalCount(); ++goal) {
        const IQuestGoal* record = quest->GetGoal(goal);
        for (uint32_t step = 0; step < record->GetStepCount(); ++step) {
            const IQuestStep* questStep = record->GetStep(step);
            questStep->GetShortName();
            // The pools take the same roles as in the event lookup.
            ContentQuestStepFind(common ? common : &pool, common ? &pool : nullptr, questStep->GetName());
        }
    }
}

void ContentDefFuzzTeam(const ITeamDef* team) {
    // The bound is a constant, not a count from the definition, so every colour is read even for a
    // team that sets none.
    for (uint32_t index = 0; index < TEAM_ARMOR_COLORS; ++index)
        team->GetArmorColor(index);
}

void ContentDefFuzzBehavior(const IBehaviorDef* behavior) {
    behavior->GetAoeAvoidancePercent();
    behavior->GetAoeAvoidBeforeSkillPercent();
}

void ContentDefFuzzSpawn(const ISpawnDef* spawn) {
    for (uint32_t type = 0; type < SPAWN_TYPES; ++type)
        spawn->GetSpawns(type);
}

void ContentDefFuzzCheck(const CPool& pool, const CPool* common) {
    uint32_t types[CONTENT_TYPES_BASIC];
    std::iota(std::begin(types), std::end(types), 0u);
    ContentFuzzCheckPool(pool, types);
    // Each number must match the interface beside it, since a wrong pair would still compile and
    // then call through the wrong type.
    ContentDefFuzzEach<IEffectDef>(pool, 65, ContentDefFuzzEffect);
    ContentDefFuzzEach<ICollectionDef>(pool, 3, ContentDefFuzzCollection);
    ContentDefFuzzEach<IVendorDef>(pool, 116, ContentDefFuzzVendor);
    ContentDefFuzzEach<IGuildUpgradeDef>(pool, 13, ContentDefFuzzGuildUpgrade);
    ContentDefFuzzEach<ITeamDef>(pool, 111, ContentDefFuzzTeam);
    ContentDefFuzzEach<IBehaviorDef>(pool, 51, ContentDefFuzzBehavior);
    ContentDefFuzzEach<ISpawnDef>(pool, 105, ContentDefFuzzSpawn);
    ContentDefFuzzEach<ILocationDef>(pool, 80, ContentDefFuzzLocation);
    ContentDefFuzzEach<IProgressDef>(pool, 26, ContentDefFuzzProgress);
    ContentDefFuzzEach<IEventDef>(pool, 70, [&](const IEventDef* event) { ContentDefFuzzEvent(pool, common, event); });
    ContentDefFuzzEach<IQuestDef>(pool, 27, [&](const IQuestDef* quest) { ContentDefFuzzQuest(pool, common, quest); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first call and kept for all later inputs in the process.
    static CContentFuzzSetup s_setup;
    if (size > (1u << 16))
        return 0;
    // The length is passed explicitly because the input has no terminator and may contain zero
    // bytes.
    const std::string text(reinterpret_cast<const char*>(data), size);
    CDocuments commonDocuments;
    commonDocuments.Add(u"Fuzz.A", text);
    std::unique_ptr<CPool> common = FixtureParseSchema(commonDocuments);
    ContentDefFuzzCheck(*common, nullptr);
    CDocuments mapDocuments;
    mapDocuments.Add(u"Fuzz.B", text);
    // The map pool is parsed over the common one, which is declared earlier and so destroyed
    // later.
    std::unique_ptr<CPool> map = FixtureParseSchema(mapDocuments, common.get(), common->UidCounters());
    ContentDefFuzzCheck(*map, common.get());
    return 0;
}
