/*
 * Checks how stored ground-cover definitions become layers, models and pages in memory. A test
 * fills a ZnTestDefinition, the fixture's writer turns it into a stored record, LoadDefinition
 * reads that, and Find looks the result up by token. A definition that was refused shows as the
 * default one, since the lookup answers unknown tokens with it. Skipped layers and pages are
 * recognised by the exact text of their Error lines. The two translation tests call their
 * functions directly and need no fixture.
 */
#include "Engine/Map/Zones/ZnZoneDefinition.h"

#include "Core/Basics/Str.h"
#include "Engine/Map/Zones/ZnPage.h"
#include "Engine/Map/Zones/ZnTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using MapZone::ZoneDefaultDefinition;
using MapZone::ZoneDefinition;

// The model manager's side: its own copy of each name, counted.
class CZnDefTestNames final : public MapZone::IZnModelNames {
public:
    // The key is the name's text, so equal names get the same pointer. Nodes of a std::map never
    // move, so a returned pointer stays good while later names are added, for as long as this
    // object lives.
    const char16_t* InternModelFile(const char16_t* file) override {
        auto [it, added] = m_names.try_emplace(file, 0);
        ++it->second;
        return it->first.c_str();
    }
    std::map<std::u16string, int> m_names;
};

// Members are destroyed in reverse order, so m_definitions, declared last, goes before the writer
// and the file table it was loaded with.
class ZnDefinitionTest : public testing::Test {
protected:
    // With no name manager, model names go through the map's file-name table. The body runs after
    // all members are built, so m_files already exists when Init asks for names.
    ZnDefinitionTest() { m_definitions.Init(nullptr, nullptr); }

    bool Load(const ZnTestDefinition& definition, MapZone::IZnModelNames* names = nullptr) {
        return m_definitions.LoadDefinition(m_writer.WriteDefinition(definition), names);
    }
    // The dereference holds for unknown tokens too, because the lookup falls back to the default
    // definition. Tests therefore compare addresses with m_definitions to learn whether a load
    // left anything behind.
    const ZoneDefinition& Find(uint32_t token) { return *m_definitions.FindDefinition(token); }

    CZnTestFileTable m_files;
    CZnTestWriter m_writer;
    ZoneDefaultDefinition m_definitions;
};

ZnTestLayer ZnDefTestLayer(std::vector<float> probabilities) {
    ZnTestLayer layer;
    // A new test layer already holds one model, whose probability would otherwise count towards
    // the sum under test.
    layer.models.clear();
    for (float probability : probabilities) {
        ZnTestModel model;
        model.probability = probability;
        layer.models.push_back(model);
    }
    return layer;
}

TEST_F(ZnDefinitionTest, DefaultDefinitionAnswersUnknownTokens) {
    const ZoneDefinition& fallback = Find(0);
    EXPECT_EQ(&fallback, &m_definitions);
    EXPECT_EQ(&Find(12345), &m_definitions);
    ASSERT_EQ(fallback.layers.Count(), MapZone::MAX_LAYERS_PER_ZONE);
    for (const MapZone::ZoneLayer* layer : fallback.layers) {
        ASSERT_EQ(layer->models.Count(), MapZone::MAX_MODELS_PER_LAYER);
        // Eight times 0.125 is exact in binary floating point, so the sum can be compared without
        // a tolerance.
        EXPECT_EQ(layer->probabilitySum, 1.0f);
        EXPECT_EQ(layer->kind, MapZone::ZONE_LAYER_KIND_2);
        EXPECT_EQ(layer->layerFlags, 0x8Fu);
        for (const MapZone::ZoneLayerModel& model : layer->models) {
            EXPECT_EQ(std::u16string(model.file), u"Temp/GenericModel.cvmdl2");
            EXPECT_EQ(model.probability, 0.125f);
            EXPECT_EQ(model.flags, 0u);
        }
    }
}

TEST_F(ZnDefinitionTest, ModelProbabilitiesLimitTheLayer) {
    struct {
        std::vector<float> probabilities;
        bool loads;
    } const cases[] = {
        {{0.5f, 0.3f, 0.25f}, false},   // 1.05
        {{0.5f, 0.3f, 0.2005f}, true},  // 1.0005
        {{1.0f}, true},
        {{0.75f, 0.2f, 0.1f}, false},
    };
    uint32_t token = 10;
    for (const auto& test : cases) {
        ZnTestDefinition definition;
        definition.token = ++token;
        // The first layer is sound, so a refusal shows that one bad layer discards the whole
        // definition.
        definition.layers = {ZnTestLayer{}, ZnDefTestLayer(test.probabilities)};
        EXPECT_EQ(Load(definition), test.loads) << token;
        EXPECT_EQ(&Find(token) != &m_definitions, test.loads) << token;
    }
    // The last case, token 14, was refused, yet maxToken is 14: refused definitions count as well.
    EXPECT_EQ(m_definitions.maxToken, token);
}

TEST_F(ZnDefinitionTest, LayerRecordIsCopied) {
    ZnTestDefinition definition;
    ZnTestLayer& layer = definition.layers[0];
    layer.type = 2;
    layer.tiling = 3;
    layer.scaleRange[1] = 2.5f;
    layer.rotRange[2][1] = 180.0f;
    layer.layerFlags = 0x3FF;
    layer.material = u"Materials/Grass.cvmat";
    // Stored bits move on loading: 0x8 becomes 0x10 and 0x20000 becomes 0x20, so the loaded flags
    // are 0x30.
    layer.models[0].flags = 0x8 | 0x20000;  // tilt, always positive
    layer.models[0].zOffsets[0] = 10;
    layer.subModel = ZnTestModel{u"Plants/Flower.cvmdl2", 0.25f, 0x8, {}, {0, 255}};
    CZnDefTestNames names;
    ASSERT_TRUE(Load(definition, &names));
    const MapZone::ZoneLayer& loaded = *Find(definition.token).layers[0];
    EXPECT_EQ(loaded.kind, MapZone::ZONE_LAYER_KIND_1);
    EXPECT_EQ(loaded.tiling, 3);
    EXPECT_EQ(loaded.scaleRange[1], 2.5f);
    EXPECT_EQ(loaded.rotRange[2][1], 180.0f);
    EXPECT_EQ(loaded.layerFlags, 0x3FFu);
    // Pointers are compared, and the path is spelled in lower case here: both spellings must lead
    // to the same shared entry.
    EXPECT_EQ(loaded.material, MapFileTableResolve(u"materials/grass.cvmat"));
    ASSERT_EQ(loaded.models.Count(), 1u);
    EXPECT_EQ(loaded.models[0].flags, 0x10u | 0x20u);
    EXPECT_EQ(loaded.models[0].zOffsets[0], 10);
    // The layer must hold the manager's own pointer, not merely an equal text.
    EXPECT_EQ(loaded.models[0].file, names.m_names.find(u"Plants/Grass.cvmdl2")->first.c_str());
    // The sub-model keeps its stored flags and the default height offsets.
    EXPECT_EQ(std::u16string(loaded.subModel.file), u"Plants/Flower.cvmdl2");
    EXPECT_EQ(loaded.subModel.flags, 0x8u);
    EXPECT_EQ(loaded.subModel.probability, 0.25f);
    EXPECT_EQ(loaded.subModel.zOffsets[0], 128);
    EXPECT_EQ(loaded.subModel.zOffsets[1], 128);
}

// Tiling matters for type 0 alone: with tiling 0 it gives kind 2, otherwise kind 0. Types 1 and 2
// keep their kinds even with tiling 0.
TEST(ZnDefinition, LayerKindTranslation) {
    struct {
        uint8_t type, tiling;
        uint32_t kind;
    } const cases[] = {{0, 0, 2}, {0, 1, 0}, {0, 4, 0}, {1, 0, 0}, {2, 0, 1}, {3, 2, 2}};
    for (const auto& test : cases)
        EXPECT_EQ(MapZone::ZnLayerKindFromPack(test.type, test.tiling), test.kind) << int(test.type) << int(test.tiling);
}

TEST(ZnDefinition, ModelFlagTranslation) {
    const uint32_t pairs[][2] = {
        {0x1, 0x1},         {0x2, 0x2},         {0x4, 0x8},         {0x8, 0x10},      {0x10, 0x40},
        {0x20, 0x80},       {0x80, 0x400},      {0x100, 0x800},     {0x200, 0x100},   {0x400, 0x2000},
        {0x800, 0x4000},    {0x1000, 0x8000},   {0x2000, 0x10000},  {0x10000, 0x80000}, {0x20000, 0x20},
        {0x40000, 0x1000},  {0x80000, 0x20000}, {0x100000, 0x40000}, {0x200000, 0x4}, {0x400000, 0x200},
        {0x40, 0},          {0x4000, 0},        {0x800000, 0},
    };
    // After the single bits, all of them are translated at once. This fails if one flag hides
    // another, or if a dropped bit such as 0x40 disturbs its neighbours.
    uint32_t all = 0;
    uint32_t expected = 0;
    for (const auto& pair : pairs) {
        EXPECT_EQ(MapZone::ZnModelFlagsFromPack(pair[0]), pair[1]) << std::hex << pair[0];
        all |= pair[0];
        expected |= pair[1];
    }
    EXPECT_EQ(MapZone::ZnModelFlagsFromPack(all), expected);
}

TEST_F(ZnDefinitionTest, UnusableLayersAreLeftWithoutModels) {
    struct {
        const char* name;
        void (*change)(ZnTestLayer*);
        const char16_t* line;
    } const cases[] = {
        {"layer flags past bit 9", [](ZnTestLayer* l) { l->layerFlags = 0x400; },
         u"Zones: definition 2 layer 1 skipped: layer flags past bit 9."},
        {"tiling 5", [](ZnTestLayer* l) { l->tiling = 5; }, u"Zones: definition 2 layer 1 skipped: tiling above 4."},
        {"model without a file", [](ZnTestLayer* l) { l->models[0].file.clear(); },
         u"Zones: definition 2 layer 1 skipped: a model without a file."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case loads token 2 again, hence the new Init before it.
        m_definitions.Init(nullptr, nullptr);
        ZnTestDefinition definition;
        definition.layers = {ZnTestLayer{}, ZnTestLayer{}, ZnTestLayer{}};
        // Only the middle layer is spoiled. It must stay in place as an empty layer, so that the
        // third keeps index 2 and both neighbours keep their models.
        test.change(&definition.layers[1]);
        CLogCatcher log;
        ASSERT_TRUE(Load(definition));
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{test.line});
        const ZoneDefinition& loaded = Find(2);
        ASSERT_EQ(loaded.layers.Count(), 3u);
        EXPECT_EQ(loaded.layers[0]->models.Count(), 1u);
        EXPECT_EQ(loaded.layers[1]->models.Count(), 0u);
        EXPECT_EQ(loaded.layers[2]->models.Count(), 1u);
    }
}

TEST_F(ZnDefinitionTest, LayersPastFifteenAreSkipped) {
    ZnTestDefinition definition;
    definition.layers.assign(17, ZnTestLayer{});
    CLogCatcher log;
    // Too many layers do not refuse the definition: it loads with the first 15.
    ASSERT_TRUE(Load(definition));
    EXPECT_EQ(Find(2).layers.Count(), 15u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Zones: definition 2 has 17 layers; those past 15 are skipped."));
}

TEST_F(ZnDefinitionTest, PagesByChunk) {
    ZnTestDefinition definition;
    definition.pageTable = true;
    ZnTestPage page;
    page.chunkX = -3;
    page.chunkY = 5;
    page.seed = 9;
    // Codes are row-major, so 1023 = 31 * 32 + 31 is the last cell of the 32 x 32 page; finding it
    // later shows that the page was copied to its end.
    page.codes[1023] = 0x11;
    ZnTestPage shortPage;
    shortPage.chunkX = 1;
    shortPage.codes.resize(1000);
    // Copied once the page is complete, so the twin names the same chunk (-3, 5) and must be
    // reported as a second page.
    ZnTestPage twin = page;
    definition.pages = {page, shortPage, twin};
    CLogCatcher log;
    ASSERT_TRUE(Load(definition));
    const MapZone::ZonePageSet* set = Find(2).pageSet;
    ASSERT_TRUE(set);
    EXPECT_EQ(set->token, 2u);
    const MapZone::ZonePage* found = MapZone::FindPage(set, -3, 5);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->seed, 9);
    EXPECT_EQ(found->token, 2u);
    ASSERT_EQ(found->codes.Count(), 1024u);
    EXPECT_EQ(found->codes[1023], 0x11);
    // The coordinates swapped must miss, which catches a key that mixes up x and y.
    EXPECT_FALSE(MapZone::FindPage(set, 5, -3));
    EXPECT_FALSE(MapZone::FindPage(set, 1, 0));
    EXPECT_FALSE(MapZone::FindPage(nullptr, -3, 5));
    // The lines come in the order of the stored pages: the short page stands second, the twin
    // third.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"Zones: definition 2 page (1, 0) skipped: fewer than 1024 cell codes.",
                                           u"Zones: definition 2 page (-3, 5) skipped: a second page."}));
}

}  // namespace
