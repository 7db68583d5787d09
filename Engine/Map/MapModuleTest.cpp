/*
 * Fills registries of its own, never the process-wide one, and checks the order, the refusals and
 * the teardown that follow from the module table. Lists are compared by module name, so a renamed,
 * moved or added table row shows up here. Tests that provoke an assert hold a CAssertCatcher while
 * they do so and then look for the message.
 */
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapTestModules.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> ModuleOrderNames(const CMapModuleRegistry& registry, uint32_t type) {
    unsigned count = 0;
    const MapModuleInfo* list = registry.List(type, &count);
    std::vector<std::string> names;
    for (unsigned i = 0; i < count; ++i) {
        std::string name;
        // Narrowing each unit to char keeps the name intact only while module names are plain
        // ASCII.
        for (const char16_t* c = list[i].name; *c; ++c)
            name += char(*c);
        names.push_back(name);
    }
    return names;
}

const std::vector<std::string> kClientCreationOrder = {
    "Params", "Block", "Terrain", "Surface", "AREA", "Mission", "Water", "Collide",
    "Zone", "ToolFs", "MorphRegion", "Occlusion", "Prop", "River", "Shadow", "CubeMap",
    "TerrainClient", "Environment", "Decal", "Shore", "Audio", "Light"};

TEST(MapModuleTest, ClientMapsCreateModulesInTheTableDependencyOrder) {
    CMapModuleRegistry registry;
    unsigned count = 0;
    const MapModuleInfo* extras = MapModulesStartupExtras(&count);
    MapModuleRegistryFill(&registry, count, extras);
    EXPECT_EQ(ModuleOrderNames(registry, MAP_TYPE_CLIENT), kClientCreationOrder);
    // Full and server maps keep registration order.
    const std::vector<std::string> server = {"Mission", "Params", "Block",  "Terrain",
                                             "Surface", "AREA",   "Collide"};
    EXPECT_EQ(ModuleOrderNames(registry, MAP_TYPE_SERVER), server);
    // 21 built-in records and two extras. The client list has 22, as Obstacle is for full maps
    // alone.
    EXPECT_EQ(ModuleOrderNames(registry, MAP_TYPE_FULL).size(), 23u);
    EXPECT_EQ(registry.MaxId(), 31u);
}

TEST(MapModuleTest, RegistrationEndsOnceComplete) {
    CMapModuleRegistry registry;
    MapModuleRegistryFill(&registry, 0, nullptr);
    // Type mask 7 would put this record in every list, so a seventh server entry would show that
    // it got in.
    const MapModuleInfo late = {3, u"Late", 7, {0, 0, 0}, nullptr, nullptr, nullptr};
    registry.Register(late);
    MapModuleRegistryFill(&registry, 1, &late);
    EXPECT_EQ(ModuleOrderNames(registry, MAP_TYPE_SERVER).size(), 6u);
}

TEST(MapModuleTest, AnIdOf32OrMoreIsRefused) {
    CMapModuleRegistry registry;
    CAssertCatcher asserts;
    registry.Register({32, u"Bad", 7, {0, 0, 0}, nullptr, nullptr, nullptr});
    EXPECT_TRUE(asserts.Saw("moduleInfo.id < MODULE_COUNT_MAX"));
    unsigned count = 0;
    registry.List(MAP_TYPE_CLIENT, &count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(registry.MaxId(), 31u);
}

TEST(MapModuleTest, AnImpossibleOrderAssertsAndEnds) {
    CMapModuleRegistry registry;
    // Type mask 2 means client maps. A waits for id 2 and B for id 1, so neither can come first.
    registry.Register({1, u"A", 2, {0, 1u << 2, 0}, nullptr, nullptr, nullptr});
    registry.Register({2, u"B", 2, {0, 1u << 1, 0}, nullptr, nullptr, nullptr});
    CAssertCatcher asserts;
    registry.Sort(MAP_TYPE_CLIENT);
    EXPECT_TRUE(asserts.Saw("Dependency-sorting failed."));
    registry.Sort(MAP_TYPES);
    EXPECT_TRUE(asserts.Saw("mapType < MAP_TYPES"));
}

TEST(MapModuleTest, DestroyingAMapDestroysModulesInReverseCreationOrder) {
    CMapModuleRegistry registry;
    MapTestFillRegistry(&registry);
    MapTestLog log;
    {
        // The inner scope ends the map before the log is compared; the log and the registry are
        // declared outside because the map's destructor still needs them.
        NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &registry);
        unsigned count = 0;
        const MapModuleInfo* list = registry.List(MAP_TYPE_CLIENT, &count);
        // Slots must exist before SetModule, which stores nothing for an id out of range.
        map.ReserveModules(registry.MaxId());
        for (unsigned i = 0; i < count; ++i) {
            std::string name;
            for (const char16_t* c = list[i].name; *c; ++c)
                name += char(*c);
            map.SetModule(list[i].id, new CMapTestAreas(&log, name.c_str()));
        }
    }
    std::vector<std::string> expected;
    // Reversed, the expected log starts with "Light.~" and ends with "Params.~".
    for (auto it = kClientCreationOrder.rbegin(); it != kClientCreationOrder.rend(); ++it)
        expected.push_back(*it + ".~");
    EXPECT_EQ(log, expected);
}

}  // namespace
