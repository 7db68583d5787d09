// Map, world and environment definitions: documents read through the
// schema's own specs, the computed accessors and their defaults, the load
// check of continent rectangles, and the content services' map answers over
// real packs.

#include "Game/Content/Content.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Content/ContentParserFixture.h"

#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

using namespace Content;
using namespace ContentFixture;

namespace {

// Every definition parsed by these tests gets this namespace as the front part of its full name.
const char16_t* const s_mapTestNs = u"Kx2.World.Test";

// Definitions refer to one another by short name, and some references point forward: Harbour's
// marker Flag is defined further down. Harbour fills most of its fields, while Plain gives only
// its name, id and type, so that the defaults can be read from it.
const char* const s_worldDocument =
    "<WorldDef Name=\"Mainland\" DataId=\"1\"><TextName Id=\"11\"/></WorldDef>"
    "<ContinentDef Name=\"Lowlands\" DataId=\"2\" World=\"Mainland\"><TextName Id=\"12\"/></ContinentDef>"
    "<RegionDef Name=\"Shore\" DataId=\"3\" Continent=\"Lowlands\"><TextName Id=\"13\"/></RegionDef>"
    "<MapDef Name=\"Harbour\" DataId=\"15\" Type=\"Public\" Namespace=\"Kx2.World.Old\""
    " UNamespace=\"Kx2.World.Mainland.Lowlands.Map15\" Region=\"Shore\" PvpGameType=\"Conquest\""
    " Flags=\"Dungeon,TrackProgress\" LevelRange=\"1,15\" FileClient=\"1\" FileServer=\"2\""
    " TimeOfDayOverride=\"6:30:15\" WorldMapFloorDefault=\"2\">"
    "<WorldMapFloorGroup><I>1</I><I>4</I></WorldMapFloorGroup>"
    "<Pvp FileInfoImage=\"3\"><InfoInstruction><TextInstruction Id=\"21\"/></InfoInstruction>"
    "<InfoInstruction><TextInstruction Id=\"22\"/></InfoInstruction>"
    "<UiConquestConfig><CapPointMarkerList><CapPointMarker Marker=\"Flag\"/></CapPointMarkerList>"
    "</UiConquestConfig></Pvp></MapDef>"
    "<MapDef Name=\"Plain\" DataId=\"16\" Type=\"Instance\"/>"
    "<SectorDef Name=\"Docks\" DataId=\"4\" Flags=\"Cold\" Level=\"7\" Map=\"Harbour\"/>"
    "<PointOfInterestDef Name=\"Shrine\" DataId=\"5\" Type=\"ResurrectionShrine\" Floor=\"1\" Map=\"Harbour\"/>"
    "<MarkerDef Name=\"Flag\" FileBang=\"3\" Flags=\"FixedSize,HideArea\"/>"
    "<InstanceEntryDef Name=\"Door\" DataId=\"6\" BindType=\"Gadget\" Type=\"Quest\" Instance=\"Plain\""
    " Map=\"Harbour\" Flags=\"Hidden\"/>";

// The pool of one document of s_mapTestNs, the world document and more,
// read under the schema's specs.
std::unique_ptr<CPool> MapTestParse(const std::string& more = "") {
    // File attributes in the document are indexes into this list: FileClient="1" means
    // maps/a.cvmap2 and FileInfoImage="3" means ui/bang.png. Moving an entry changes what the
    // tests expect.
    CDocuments documents;
    documents.fileRefs = {u"", u"maps/a.cvmap2", u"maps/a.svmap2", u"ui/bang.png"};
    // The extra text joins the same document, so its elements can name the definitions of the
    // world document.
    documents.Add(s_mapTestNs, FixtureDoc("Kx2.World.Test", s_worldDocument + more));
    ContentParseInput input = documents.Input();
    // With both specs null the parse uses the schema's own, which is what these tests are about.
    input.specs = nullptr;
    input.conditionSpec = nullptr;
    // The parse hands over a raw pointer; the caller owns the pool, and every definition pointer
    // taken from it ends with it.
    return std::unique_ptr<CPool>(ContentParseRun(input));
}

// Builds the full name, so "Harbour" is looked up as "Kx2.World.Test.Harbour". The cast is not
// checked at run time: the interface named by the caller must be the one that belongs to the type
// number.
template <class I>
const I* MapTestFind(const CPool& pool, uint32_t type, const std::u16string& shortName) {
    return static_cast<const I*>(FixtureFind<IContentDef>(pool, type, (std::u16string(s_mapTestNs) + u"." + shortName).c_str()));
}

std::u16string MapTestText(CStrPtr text) {
    return FixtureWide(text.m_str);
}

TEST(ContentMaps, MapsReadTheirWorldContinentAndRegion) {
    const std::unique_ptr<CPool> pool = MapTestParse();
    const auto* map = MapTestFind<IMapDef>(*pool, 20, u"Harbour");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetDataId(), 15u);
    EXPECT_EQ(map->GetMapType(), uint32_t(MAP_TYPE_PUBLIC));
    // The token Conquest reads as 5; a map that gives no game type reads as 12, as the defaults
    // test shows.
    EXPECT_EQ(map->GetPvpGameType(), 5u);
    // The two listed tokens are combined into one mask of two bits.
    EXPECT_EQ(map->GetFlags(), 0x101u);
    // The range "1,15" fills the pair in order, so index 1 is the upper level.
    EXPECT_EQ(map->GetLevelRange().v[1], 15);
    EXPECT_EQ(MapTestText(map->GetFileClient()), u"maps/a.cvmap2");
    EXPECT_EQ(MapTestText(map->GetFileServer()), u"maps/a.svmap2");
    EXPECT_EQ(map->GetTimeOfDayOverride().hour, 6);
    // The text "6:30:15" is split into hour, minute and second.
    EXPECT_EQ(map->GetTimeOfDayOverride().second, 15);
    EXPECT_EQ(map->GetWorldMapFloorDefault(), 2);
    // The map's own list of 1 and 4 replaces the default floors instead of being added to them.
    ASSERT_EQ(map->GetWorldMapFloorGroupCount(), 2u);
    EXPECT_EQ(map->GetWorldMapFloorGroup()[1], 4);
    EXPECT_EQ(MapTestText(map->GetMapNamespace()), u"Kx2.World.Old");
    // Both attributes are set and differ, so this shows that UNamespace wins, while the line above
    // shows that Namespace can still be read as written.
    EXPECT_EQ(MapTestText(map->GetContentNamespace()), u"Kx2.World.Mainland.Lowlands.Map15");
    // The definition's own namespace stays the document's.
    EXPECT_EQ(MapTestText(map->GetNamespace()), s_mapTestNs);

    // Region, continent and world are followed as pointers from one definition to the next. Each
    // step is asserted first because the next one goes through it.
    const IRegionDef* region = map->GetRegion();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetTextName(), 13u);
    ASSERT_NE(region->GetContinent(), nullptr);
    EXPECT_EQ(region->GetContinent()->GetDataId(), 2u);
    ASSERT_NE(region->GetContinent()->GetWorld(), nullptr);
    // 11 is the text id of Mainland, so the chain ended at the right world and not merely at some
    // world.
    EXPECT_EQ(region->GetContinent()->GetWorld()->GetTextName(), 11u);

    const IMapPvp* pvp = map->GetPvp();
    ASSERT_NE(pvp, nullptr);
    EXPECT_EQ(MapTestText(pvp->GetFileInfoImage()), u"ui/bang.png");
    // Repeated elements make a list in document order: index 1 is the second instruction, with
    // text 22.
    ASSERT_EQ(pvp->GetInfoInstructionCount(), 2u);
    EXPECT_EQ(pvp->GetInfoInstruction(1)->GetTextInstruction(), 22u);
    const IMapPvpUiConquestConfig* conquest = pvp->GetUiConquestConfig();
    ASSERT_NE(conquest, nullptr);
    ASSERT_EQ(conquest->GetCapPointMarkerListCount(), 1u);
    // The marker lists are nested, so the first index picks a list and the second a marker in it.
    const IMapPvpUiConquestCapPointMarker* marker = conquest->GetCapPointMarkerList(0)->GetCapPointMarker(0);
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(marker->GetMarker(), nullptr);
    // The marker's definition stands after the map in the document, so this also covers a
    // reference resolved forwards.
    EXPECT_EQ(MapTestText(marker->GetMarker()->GetFileBang()), u"ui/bang.png");
    // FixedSize and HideArea together give 3, the two lowest bits.
    EXPECT_EQ(marker->GetMarker()->GetFlags(), 3u);
    // The element names no team, and an absent reference reads as null.
    EXPECT_EQ(marker->GetTeam(), nullptr);

    const auto* sector = MapTestFind<ISectorDef>(*pool, 29, u"Docks");
    ASSERT_NE(sector, nullptr);
    EXPECT_EQ(sector->GetFlags(), 1u);
    EXPECT_EQ(sector->GetLevel(), 7);
    // Compares addresses: the sector must point at the very definition found by name, not at an
    // equal one.
    EXPECT_EQ(sector->GetMap(), map);
    const auto* poi = MapTestFind<IPointOfInterestDef>(*pool, 25, u"Shrine");
    ASSERT_NE(poi, nullptr);
    EXPECT_EQ(poi->GetType(), uint32_t(POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE));
    EXPECT_EQ(poi->GetDataId(), 5u);
    EXPECT_EQ(poi->GetMap(), map);
    const auto* entry = MapTestFind<IInstanceEntryDef>(*pool, 15, u"Door");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetBindType(), 1u);
    EXPECT_EQ(entry->GetType(), 3u);
    EXPECT_EQ(entry->GetMap(), map);
    // The entry holds two map references, Map to Harbour and Instance to Plain, so a mix-up of the
    // two fields would show.
    EXPECT_EQ(entry->GetInstance(), MapTestFind<IMapDef>(*pool, 20, u"Plain"));
}

// The test above compares a parsed type with the constant by name, which would still pass if the
// numbers moved. This pins the numbers themselves at compile time.
static_assert(POINT_OF_INTEREST_TYPE_LANDMARK == 0 && POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE == 1 &&
              POINT_OF_INTEREST_TYPES == 2);

TEST(ContentMaps, AbsentFieldsTakeTheirDefaults) {
    // The elements are present but nearly bare. The accessors below therefore reach real objects
    // and read the defaults of fields nobody wrote.
    const std::unique_ptr<CPool> pool = MapTestParse(
        "<MapLayoutDef Name=\"Layout\"><Continent><Floor><Region><Map><Sector Name=\"Docks\"/>"
        "<InteriorColor/></Map></Region></Floor></Continent></MapLayoutDef>"
        "<MapDetailsDef Name=\"Details\"><Wvw/></MapDetailsDef>"
        "<AudioDef Name=\"Sea\" Type=\"AudioOverride\"><AudioOverride AudioOverrideMode=\"Replace\"/>"
        "<Location Type=\"Point\"/></AudioDef>");
    const auto* plain = MapTestFind<IMapDef>(*pool, 20, u"Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetPvpGameType(), 12u);
    EXPECT_EQ(plain->GetWorldMapFloorDefault(), 1);
    // Plain lists no floors, so the count and the array must both switch to the default list 0, 1,
    // 2. If only one did, a caller would read past an array or miss floors.
    EXPECT_EQ(plain->GetWorldMapFloorGroupCount(), 3u);
    EXPECT_EQ(plain->GetWorldMapFloorGroup()[0], 0);
    EXPECT_EQ(plain->GetPvp(), nullptr);
    EXPECT_EQ(plain->GetRegion(), nullptr);
    // Neither namespace is set. The accessor then falls back on Namespace, which is itself null,
    // so callers must expect a null text.
    EXPECT_EQ(plain->GetContentNamespace().m_str, nullptr);
    // The marker Flag comes from the world document, where no display range is written.
    EXPECT_EQ(MapTestFind<IMarkerDef>(*pool, 88, u"Flag")->GetBangDisplayRange(), 2000.0f);

    const auto* layout = MapTestFind<IMapLayoutDef>(*pool, 21, u"Layout");
    ASSERT_NE(layout, nullptr);
    // These layout elements have no names, so they are reached by index from the parent, one level
    // at a time.
    ASSERT_EQ(layout->GetContinentCount(), 1u);
    const IMapLayoutContinentFloor* floor = layout->GetContinent(0)->GetFloor(0);
    ASSERT_NE(floor, nullptr);
    // The defaults differ by level: 20 for the floor's region and sector scales and the region's
    // continent scale, 4 for the map and 1.4 for the sector. Checking each one catches a default
    // put on the wrong field.
    EXPECT_EQ(floor->GetScaleRegion(), 20.0f);
    EXPECT_EQ(floor->GetScaleSector(), 20.0f);
    const IMapLayoutRegion* region = floor->GetRegion(0);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetScaleContinent(), 20.0f);
    const IMapLayoutMap* map = region->GetMap(0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetScaleMap(), 4.0f);
    EXPECT_EQ(map->GetSector(0)->GetScaleContinent(), 1.4f);
    // A list with no elements in the document has a count of 0.
    EXPECT_EQ(map->GetSector(0)->GetVerticesCount(), 0u);
    EXPECT_EQ(map->GetInteriorColor(0)->GetRatio(), 2.0f);

    const auto* details = MapTestFind<IMapDetailsDef>(*pool, 86, u"Details");
    ASSERT_NE(details, nullptr);
    ASSERT_NE(details->GetWvw(), nullptr);
    // The default multiplier is 1, so a details entry that says nothing leaves amounts as they
    // are.
    EXPECT_EQ(details->GetWvw()->GetEventGoldMultiplier(), 1.0f);

    const auto* audio = MapTestFind<IAudioDef>(*pool, 50, u"Sea");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->GetUnderwater(), 0u);
    // The definition is of type AudioOverride, so the accessor for the other variant gives null.
    EXPECT_EQ(audio->GetAudioSource(), nullptr);
    ASSERT_NE(audio->GetAudioOverride(), nullptr);
    EXPECT_EQ(audio->GetAudioOverride()->GetFadeBand(), 100.0f);
    // The token Replace reads as 1; the fade band above it was not written and takes its default.
    EXPECT_EQ(audio->GetAudioOverride()->GetAudioOverrideMode(), 1u);
    EXPECT_NE(audio->GetLocation(), nullptr);  // written inline
}

// Each variant accessor answers for its own type only.
TEST(ContentMaps, VariantsAnswerOnlyForTheirType) {
    // Two points of interest and two instance entries, one of each variant, so every accessor is
    // tried on its own type and on the other one.
    const std::unique_ptr<CPool> pool = MapTestParse(
        "<MapDetailsDef Name=\"Details\">"
        "<PointOfInterest Type=\"Landmark\" Name=\"Shrine\"><Landmark><Location Type=\"Point\"/></Landmark></PointOfInterest>"
        "<PointOfInterest Type=\"ResurrectionShrine\" Name=\"Shrine\"><ResurrectionShrine><Gadget/></ResurrectionShrine></PointOfInterest>"
        "<InstanceEntry Name=\"Door\" BindType=\"Creature\"><Creature><Spawn><Location Type=\"Point\"/></Spawn></Creature></InstanceEntry>"
        "<InstanceEntry Name=\"Door\" BindType=\"Gadget\"><Gadget><Gadget/></Gadget></InstanceEntry>"
        "</MapDetailsDef>");
    const auto* details = MapTestFind<IMapDetailsDef>(*pool, 86, u"Details");
    ASSERT_NE(details, nullptr);
    ASSERT_EQ(details->GetPointOfInterestCount(), 2u);
    // Index order is document order: the landmark was written first.
    const IMapDetailsPointOfInterest* landmark = details->GetPointOfInterest(0);
    const IMapDetailsPointOfInterest* shrine = details->GetPointOfInterest(1);
    EXPECT_NE(landmark->GetMapDetailsPointOfInterestLandmark(), nullptr);
    EXPECT_EQ(landmark->GetMapDetailsPointOfInterestResurrectionShrine(), nullptr);
    EXPECT_EQ(shrine->GetMapDetailsPointOfInterestLandmark(), nullptr);
    EXPECT_NE(shrine->GetMapDetailsPointOfInterestResurrectionShrine(), nullptr);
    // Both entries carry the name Shrine, which is resolved to the definition in the world
    // document whatever the entry's own type is.
    EXPECT_EQ(shrine->GetName(), MapTestFind<IPointOfInterestDef>(*pool, 25, u"Shrine"));

    ASSERT_EQ(details->GetInstanceEntryCount(), 2u);
    const IMapDetailsInstanceEntry* creature = details->GetInstanceEntry(0);
    const IMapDetailsInstanceEntry* gadget = details->GetInstanceEntry(1);
    // Asserted, not just expected, because the text check below goes through this pointer.
    ASSERT_NE(creature->GetMapDetailsInstanceEntryCreature(), nullptr);
    EXPECT_EQ(creature->GetMapDetailsInstanceEntryGadget(), nullptr);
    EXPECT_EQ(MapTestText(creature->GetMapDetailsInstanceEntryCreature()->GetCreature()), u"");
    EXPECT_EQ(gadget->GetMapDetailsInstanceEntryCreature(), nullptr);
    EXPECT_NE(gadget->GetMapDetailsInstanceEntryGadget(), nullptr);
}

// Maps, regions and worlds list their reward entries as element pointers
// and a count; a definition without entries has none.
TEST(ContentMaps, MapsRegionsAndWorldsListTheirRewardEntries) {
    // Each entry's numbers are tied together: the upper level is ten times the lower, and the
    // reward count equals the lower. With "3,30" and 3 an entry read from the wrong place shows at
    // once.
    const std::unique_ptr<CPool> pool = MapTestParse(
        "<RewardTableDef Name=\"Chest\"/><RewardTableDef Name=\"Bonus\"/>"
        "<WorldDef Name=\"Isles\" DataId=\"7\">"
        "<RewardBase Name=\"Chest\" LevelRange=\"1,10\" RewardCount=\"1\" Probability=\"0.5\"/>"
        "<RewardStacking Name=\"Bonus\" LevelRange=\"2,20\" RewardCount=\"2\" Probability=\"0.25\"/>"
        "<RewardStacking Name=\"Chest\" LevelRange=\"3,30\" RewardCount=\"3\" Probability=\"1\"/></WorldDef>"
        "<RegionDef Name=\"Cove\" DataId=\"8\">"
        "<RewardBase Name=\"Bonus\" LevelRange=\"4,40\" RewardCount=\"4\" Probability=\"0.75\"/></RegionDef>"
        "<MapDef Name=\"Reef\" DataId=\"17\" Type=\"Public\">"
        "<RewardStacking Name=\"Bonus\" LevelRange=\"5,50\" RewardCount=\"5\" Probability=\"0.125\"/>"
        "</MapDef>");
    const auto* world = MapTestFind<IWorldDef>(*pool, 38, u"Isles");
    const auto* region = MapTestFind<IRegionDef>(*pool, 28, u"Cove");
    const auto* map = MapTestFind<IMapDef>(*pool, 20, u"Reef");
    const auto* plain = MapTestFind<IMapDef>(*pool, 20, u"Plain");
    const auto* chest = MapTestFind<IContentDef>(*pool, 99, u"Chest");
    const auto* bonus = MapTestFind<IContentDef>(*pool, 99, u"Bonus");
    // Stops here if any lookup failed, since all six pointers are used without further checks.
    ASSERT_TRUE(world && region && map && plain && chest && bonus);

    // An array of element pointers with its count, so that base and stacking lists of worlds,
    // regions and maps can go through one loop.
    struct Entries {
        const void* const* data;
        uint32_t count;
    };
    // The upper level is different in each row, so it also serves as the label in failure
    // messages.
    const struct {
        Entries entries;
        uint32_t at;
        const IContentDef* table;
        int32_t levelMax, rewardCount;
        float probability;
    } cases[] = {
        {{world->GetRewardBaseArray(), world->GetRewardBaseCount()}, 0, chest, 10, 1, 0.5f},
        {{world->GetRewardStackingArray(), world->GetRewardStackingCount()}, 0, bonus, 20, 2, 0.25f},
        {{world->GetRewardStackingArray(), world->GetRewardStackingCount()}, 1, chest, 30, 3, 1.0f},
        {{region->GetRewardBaseArray(), region->GetRewardBaseCount()}, 0, bonus, 40, 4, 0.75f},
        {{map->GetRewardStackingArray(), map->GetRewardStackingCount()}, 0, bonus, 50, 5, 0.125f},
    };
    for (const auto& c : cases) {
        // The index is checked against the count before the array is read.
        ASSERT_LT(c.at, c.entries.count) << c.levelMax;
        // The array is untyped here, so the cast relies on base and stacking entries both being
        // CRewardEntry.
        const auto* entry = static_cast<const CRewardEntry*>(c.entries.data[c.at]);
        EXPECT_EQ(entry->GetName(), c.table) << c.levelMax;
        // The lower level is derived from the upper one: 30 / 10 gives 3.
        EXPECT_EQ(entry->GetLevelRange().v[0], c.levelMax / 10) << c.levelMax;
        EXPECT_EQ(entry->GetLevelRange().v[1], c.levelMax);
        EXPECT_EQ(entry->GetRewardCount(), c.rewardCount);
        EXPECT_FLOAT_EQ(entry->GetProbability(), c.probability);
    }
    const uint32_t counts[] = {world->GetRewardBaseCount(),   world->GetRewardStackingCount(),
                               region->GetRewardBaseCount(),  region->GetRewardStackingCount(),
                               map->GetRewardBaseCount(),     map->GetRewardStackingCount(),
                               plain->GetRewardBaseCount(),   plain->GetRewardStackingCount()};
    // Pairs of base and stacking counts: the world has 1 and 2, the region 1 and 0, Reef 0 and 1,
    // and Plain none at all.
    const uint32_t expected[] = {1, 2, 1, 0, 0, 1, 0, 0};
    for (uint32_t at = 0; at < std::size(counts); ++at)
        EXPECT_EQ(counts[at], expected[at]) << at;
}

// The map details' scripts, by index, with their parameters.
TEST(ContentMaps, MapDetailsListTheirScripts) {
    // Three cases in one document: a script with a parameter, one without, and map details with no
    // script.
    const std::unique_ptr<CPool> pool = MapTestParse(
        "<ScriptDef Name=\"Tide\" Type=\"Map\"/><ScriptDef Name=\"Bells\" Type=\"Map\"/>"
        "<MapDetailsDef Name=\"Details\"><MapScript Name=\"Tide\">"
        "<Param Key=\"Height\" Type=\"Integer\" Value=\"4\"/></MapScript>"
        "<MapScript Name=\"Bells\"/></MapDetailsDef>"
        "<MapDetailsDef Name=\"Quiet\"/>");
    const auto* details = MapTestFind<IMapDetailsDef>(*pool, 86, u"Details");
    const auto* quiet = MapTestFind<IMapDetailsDef>(*pool, 86, u"Quiet");
    ASSERT_TRUE(details && quiet);
    ASSERT_EQ(details->GetMapScriptCount(), 2u);
    const IScript* tide = details->GetMapScript(0);
    ASSERT_NE(tide, nullptr);
    // The script's name is a reference, so it must be the address of the Tide definition itself.
    EXPECT_EQ(tide->GetName(), MapTestFind<IContentDef>(*pool, 101, u"Tide"));
    ASSERT_EQ(tide->GetParamCount(), 1u);
    // The value is written as the text "4" and read as a number because the parameter's type is
    // Integer.
    EXPECT_EQ(tide->GetParam(0)->GetInteger(), 4);
    ASSERT_NE(details->GetMapScript(1), nullptr);
    EXPECT_EQ(details->GetMapScript(1)->GetName(), MapTestFind<IContentDef>(*pool, 101, u"Bells"));
    // Bells follows Tide in the document, so a count of 0 also shows that Tide's parameter was not
    // carried over.
    EXPECT_EQ(details->GetMapScript(1)->GetParamCount(), 0u);
    EXPECT_EQ(quiet->GetMapScriptCount(), 0u);
}

TEST(ContentMaps, TheContentNamespaceIsUNamespaceWhenSet) {
    // Empty and null UNamespace must behave alike: both fall back on Namespace. The last row shows
    // that UNamespace is enough by itself.
    const struct {
        const char16_t* nameSpace;
        const char16_t* uNamespace;
        const char16_t* expected;
    } cases[] = {
        {u"Kx2.World.A", u"Kx2.World.B", u"Kx2.World.B"},
        {u"Kx2.World.A", u"", u"Kx2.World.A"},
        {u"Kx2.World.A", nullptr, u"Kx2.World.A"},
        {nullptr, u"Kx2.World.B", u"Kx2.World.B"},
    };
    for (const auto& c : cases) {
        // The definition is filled by hand instead of parsed, so that a null and an empty text can
        // be given separately.
        CMapDef map{};
        map.m_Namespace = CStrPtr::Make(c.nameSpace);
        map.m_UNamespace = CStrPtr::Make(c.uNamespace);
        EXPECT_EQ(MapTestText(map.GetContentNamespace()), c.expected);
        // Compares pointers, not characters: the accessor must return Namespace untouched,
        // whichever text the content namespace chose.
        EXPECT_EQ(map.GetMapNamespace().m_str, c.nameSpace);
    }
}

TEST(ContentMaps, RegionRectanglesAddTheSizeToTheCorner) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // The first row gives 10 + 100 = 110 and 20 + 50 = 70. The second has a negative corner, -30 +
    // 10 = -20, and a size of 0 that leaves top and bottom equal.
    const struct {
        ContentInt2 corner, dims;
        ContentInt4 rect;
    } cases[] = {
        {{{10, 20}}, {{100, 50}}, {{10, 20, 110, 70}}},
        {{{-30, 0}}, {{10, 0}}, {{-30, 0, -20, 0}}},
        // Sums past the 32-bit range stop at its ends.
        {{{kMax - 5, kMin + 5}}, {{100, -100}}, {{kMax - 5, kMin + 5, kMax, kMin}}},
    };
    for (const auto& c : cases) {
        CMapLayoutRegion region{};
        region.m_CoordCorner = c.corner;
        region.m_DimsRegion = c.dims;
        const ContentInt4 rect = region.GetRegionRect();
        for (unsigned i = 0; i < 4; ++i)
            EXPECT_EQ(rect.v[i], c.rect.v[i]) << c.corner.v[0] << " " << i;
    }
}

TEST(ContentMaps, ContinentRectanglesReadAsNonNegativeIntegers) {
    const float kNan = std::nanf("");
    // The first row shows fractions cut off, 12.75 to 12. The second shows that negative values
    // become 0 without touching their neighbours. The third has NaN, a value far above the 64-bit
    // range and one far below 0.
    const struct {
        ContentFloat4 value;
        int64_t expected[4];
    } cases[] = {
        {{{0.0f, 12.75f, 4096.0f, 1e6f}}, {0, 12, 4096, 1000000}},
        {{{-1.0f, 5.0f, -0.5f, 7.0f}}, {0, 5, 0, 7}},
        {{{kNan, 1e30f, -1e30f, 3.0f}}, {0, std::numeric_limits<int64_t>::max(), 0, 3}},
    };
    for (const auto& c : cases) {
        CMapLayoutMap map{};
        map.m_ContinentRectColor = c.value;
        // The pointer leads to an array shared by all maps on this thread, so it is read before
        // the next row asks again.
        const int64_t* rect = map.GetContinentRectColor();
        for (unsigned i = 0; i < 4; ++i)
            EXPECT_EQ(rect[i], c.expected[i]) << i;
    }
    // One array, overwritten by the next call.
    CMapLayoutMap first{}, second{};
    first.m_ContinentRectColor = {{1, 2, 3, 4}};
    second.m_ContinentRectColor = {{5, 6, 7, 8}};
    const int64_t* a = first.GetContinentRectColor();
    const int64_t* b = second.GetContinentRectColor();
    // Both calls run on one thread and so return the same address; the first pointer now shows 5,
    // the second map's value, in place of 1.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a[0], 5);
}

// A negative continent rectangle in the content is reported once, at load,
// and reads as 0.
TEST(ContentMaps, ANegativeContinentRectangleIsReportedOnceAtLoad) {
    // Must exist before the parse, because the error is written while the content loads.
    CLogCatcher log;
    // The first map starts at 0,0, which is valid and must not be reported. The second has two
    // negative values, -8 and -1, and must still give a single line.
    const std::unique_ptr<CPool> pool = MapTestParse(
        "<MapLayoutDef Name=\"Layout\"><Continent><Floor Floor=\"2\"><Region>"
        "<Map ContinentRectColor=\"0,0,100,100\"/>"
        "<Map ContinentRectColor=\"-8,0,100,-1\" MapRect=\"1,2,3,4\"/>"
        "</Region></Floor></Continent></MapLayoutDef>");
    const std::vector<std::u16string> expected = {
        u"Content: Map layout 'Kx2.World.Test.Layout' floor 2: continent rectangle below 0 reads as 0"};
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), expected);
    const auto* layout = MapTestFind<IMapLayoutDef>(*pool, 21, u"Layout");
    ASSERT_NE(layout, nullptr);
    // Index 1 is the second map, the one with the negative values.
    const IMapLayoutMap* map = layout->GetContinent(0)->GetFloor(0)->GetRegion(0)->GetMap(1);
    ASSERT_NE(map, nullptr);
    const int64_t* rect = map->GetContinentRectColor();
    EXPECT_EQ(rect[0], 0);
    // Only the negative parts turn into 0; the 100 between them is kept.
    EXPECT_EQ(rect[2], 100);
    EXPECT_EQ(rect[3], 0);
    // MapRect is a separate field and is not affected by the faults of the continent rectangle.
    EXPECT_EQ(map->GetMapRect()->v[3], 4.0f);
    map->GetContinentRectColor();
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);  // reading reports nothing more
}

// ---------------------------------------------------------------------------
// The content services over packs.

class ContentMapServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ContentPackSource source = ContentTestSource();
        // Four maps for four outcomes: Map15 loads by Namespace, Map16 by UNamespace although its
        // Namespace names Map15, Nowhere names no namespace, and Gone names one that the manifest
        // lacks.
        ContentTestSetDocument(&source, u"Kx2.Common",
                               "<MapDef Name=\"Map15\" DataId=\"15\" Type=\"CompetitivePvp\""
                               " Namespace=\"Kx2.World.Mainland.Lowlands.Map15\"/>"
                               "<MapDef Name=\"Map16\" DataId=\"16\" Type=\"Instance\""
                               " Namespace=\"Kx2.World.Mainland.Lowlands.Map15\" UNamespace=\"Kx2.World.Mainland.Map16\"/>"
                               "<MapDef Name=\"Nowhere\" DataId=\"17\" Type=\"Public\"/>"
                               "<MapDef Name=\"Gone\" DataId=\"18\" Type=\"Public\" Namespace=\"Kx2.World.Gone\"/>");
        // Written before each test body, so the first LoadContent of a test already finds these
        // definitions.
        m_packs.Write(source);
    }

    // Members are built in the order written, so the thread context and the packs exist before the
    // services are fetched. They are destroyed in reverse order.
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    IServices* m_services = ContentServicesGet();
};

TEST_F(ContentMapServicesTest, MapsWithADefinitionLoadItsNamespace) {
    // Before the common content no map has a definition.
    EXPECT_FALSE(m_services->HasMapDef(15));
    // Refused although the packs are already on disk: the load needs the map's definition, and
    // that comes with the common content.
    EXPECT_FALSE(m_services->LoadMapContent(15));
    ASSERT_TRUE(m_services->LoadContent(nullptr, 0));

    // Map 15 lists its ancestors from the World down, itself and its two children. Map 16 hangs
    // directly below Mainland and has no children, so Lowlands is absent and the list ends with
    // the map.
    const struct {
        uint32_t mapId;
        bool hasDef;
        bool loads;
        std::vector<std::u16string> mapPool;  // after the load
    } cases[] = {
        {15, true, true,
         {u"Kx2.World", u"Kx2.World.Mainland", u"Kx2.World.Mainland.Lowlands",
 u"Kx2.World.Mainland.Lowlands.Map15", u"Kx2.World.Mainland.Lowlands.Map15.North",
          u"Kx2.World.Mainland.Lowlands.Map15.South"}},
        {16, true, true, {u"Kx2.World", u"Kx2.World.Mainland", u"Kx2.World.Mainland.Map16"}},
        // A namespace the manifest lacks loads an empty map pool.
        {18, true, true, {}},
    };
    // The rows run on one set of services, so each load must replace the map pool of the one
    // before. Map 18 proves it: its list is empty although map 16 filled the pool just before.
    for (const auto& c : cases) {
        EXPECT_EQ(m_services->HasMapDef(c.mapId), c.hasDef) << c.mapId;
        EXPECT_EQ(m_services->LoadMapContent(c.mapId), c.loads) << c.mapId;
        // The pool is fetched again after every load instead of being kept from the last one.
        EXPECT_EQ(ContentTestNamespaces(CnContextGet()->GetMapPool()), c.mapPool) << c.mapId;
    }
}

TEST_F(ContentMapServicesTest, MapsWithoutADefinitionOrNamespaceLoadNothing) {
    ASSERT_TRUE(m_services->LoadContent(nullptr, 0));
    // Gives the context a map pool first, so that the refused loads below have something they
    // could wrongly replace.
    ASSERT_TRUE(m_services->LoadMapContent(15));
    const CPool* loaded = CnContextGet()->GetMapPool();

    // Map 900 has a type in the map metadata but no definition.
    EXPECT_EQ(m_services->MapGetType(900), 5u);
    // The type 5 comes from the metadata table, which is separate from the definitions, so knowing
    // a type does not mean that the map can be loaded.
    EXPECT_FALSE(m_services->HasMapDef(900));
    EXPECT_FALSE(m_services->LoadMapContent(900));
    // Map 17 does have a definition; its load fails one step later, for want of a namespace, and
    // unlike a missing definition that is logged.
    EXPECT_TRUE(m_services->HasMapDef(17));
    // Started only now, so the list checked below covers the load of map 17 and nothing earlier.
    CLogCatcher log;
    EXPECT_FALSE(m_services->LoadMapContent(17));
    const std::vector<std::u16string> expected = {u"Content: Map definition 'Kx2.Common.Nowhere' names no namespace"};
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), expected);
    // Neither touched the map pool of the last load.
    EXPECT_EQ(CnContextGet()->GetMapPool(), loaded);
}

}  // namespace
