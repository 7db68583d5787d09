#include "Engine/Map/MapBug.h"

#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapModuleRegistry.h"

#include <gtest/gtest.h>

namespace {

constexpr MapBugEntry MAP_BUG_TEST_ENTRY = {17, u"Floating rock"};

class CMapBugTestModule final : public IMapBugModule {
public:
    const MapBugEntry* FindBug(uint32_t key) const override { return key == 5 ? &MAP_BUG_TEST_ENTRY : nullptr; }
};

}  // namespace

// A note is found by its key in the map's bug module; a null map, a map
// without the module and an unknown key find none.
TEST(MapBugTest, NotesAreFoundByKeyInTheBugModule) {
    // No module of the registry: the map destroys none of its own.
    CMapModuleRegistry registry;
    EXPECT_EQ(MapBugFind(nullptr, 5), nullptr);
    NMap::CMap map(u"maps/test", MAP_TYPE_CLIENT, 0, &registry);
    EXPECT_EQ(MapBugFind(&map, 5), nullptr);
    CMapBugTestModule bugs;
    map.ReserveModules(MAP_MODULE_UNUSED_8);
    map.SetModule(MAP_MODULE_UNUSED_8, &bugs);
    const MapBugEntry* entry = MapBugFind(&map, 5);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->number, 17u);
    EXPECT_EQ(std::u16string(entry->title), u"Floating rock");
    EXPECT_EQ(MapBugFind(&map, 6), nullptr);
    map.SetModule(MAP_MODULE_UNUSED_8, nullptr);
}
