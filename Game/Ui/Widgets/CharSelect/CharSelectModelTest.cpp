// The select-screen model: which summaries make one, the parts it is
// dressed in (worn armour, the default parts where nothing is worn), the
// colours of its channels and the effect models linked to it.

#include "Game/Ui/Widgets/CharSelect/CharSelectModel.h"

#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Engine/Model/AnimControl.h"
#include "Engine/Model/ModelInt.h"
#include "Game/Char/CompositeDataTestUtil.h"
#include "Game/Char/CompositeInt.h"
#include "Game/Char/ConstChar.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectListTestUtil.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectModelTestUtil.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectTestUtil.h"
#include "Services/JobManager/JobManager.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestJobManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Human composite data of both sexes: skin, face, hair, a coat, the
// default chest and legs.
class CharSelectModelTest : public CGrTextureDeviceTest {
protected:
    void SetUp() override {
        CGrTextureDeviceTest::SetUp();
        if (!m_device)
            return;
        TestJobManagerStart();
        m_content.emplace();
        ASSERT_TRUE(m_content->Loaded());
        ASSERT_TRUE(CharSelectTestLoadComposites(&m_data, u"Models/TestSkeleton.modl", u"Models/Part.modl",
                                                 {{"coat1", 9}, {"defaultchest", 9}, {"defaultlegs", 12}}));
    }
    void TearDown() override {
        if (m_device) {
            CompositeShutdown();
            GrTextureDiscardPendingOps();
            JmShutdown();
            m_content.reset();
        }
        CGrTextureDeviceTest::TearDown();
    }
    static Composite::CComposite* Make(const GcCharacter& record, bool fullSize = false) {
        return static_cast<Composite::CComposite*>(CharSelectCreateModel(nullptr, record, fullSize));
    }
    static std::vector<uint64_t> Armour(const Composite::CComposite* composite) {
        uint64_t tokens[COMPOSITE_TYPE_COUNT];
        composite->GetComponentTokens(tokens);
        return {tokens[CHAR_SELECT_DEFAULT_CHEST_SLOT], tokens[CHAR_SELECT_DEFAULT_LEGS_SLOT]};
    }

    CContentTestThreadContext m_thread;
    std::optional<CCharSelectListTestContent> m_content;
    CCpsTestData m_data;
};

CharSelectSummaryFields CharSelectModelFields(uint8_t sex, std::vector<uint32_t> items) {
    CharSelectSummaryFields fields = CharSelectTestFields();
    fields.m_sex = sex;
    for (size_t slot = 0; slot < items.size(); ++slot)
        fields.m_equipment[slot].m_itemId = items[slot];
    return fields;
}

}  // namespace

// Summaries that fail their checks make no model.
TEST_F(CharSelectModelTest, SummariesThatFailMakeNoModel) {
    if (!m_device)
        return;
    CharSelectSummaryFields level81 = CharSelectTestFields();
    level81.m_level = 81;
    CharSelectSummaryFields noMap = CharSelectTestFields();
    noMap.m_mapId = 17;
    GcCharacter shortRecord = CharSelectTestRecord(u"Ada", CharSelectTestFields());
    shortRecord.dataBytes = CHAR_SELECT_SUMMARY_BYTES - 1;
    GcCharacter longRecord = shortRecord;
    longRecord.dataBytes = CHAR_SELECT_SUMMARY_BYTES + 1;
    const struct {
        const char* name;
        GcCharacter record;
    } cases[] = {
        {"152 bytes", shortRecord},
        {"154 bytes", longRecord},
        {"level 81", CharSelectTestRecord(u"Ada", level81)},
        {"no map definition", CharSelectTestRecord(u"Ada", noMap)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharSelectCreateModel(nullptr, c.record, false), nullptr) << c.name;
    // Level 80 is the last one accepted.
    CharSelectSummaryFields level80 = CharSelectTestFields();
    level80.m_level = 80;
    IComposite* accepted = CharSelectCreateModel(nullptr, CharSelectTestRecord(u"Ada", level80), false);
    EXPECT_NE(accepted, nullptr);
    if (accepted)
        accepted->Release();
}

// The coat is worn where it is; the bare chest of a female character and
// the bare legs of any get the default parts; entries without an item, of
// an item the content lacks, or of armour without a part dress nothing.
TEST_F(CharSelectModelTest, WornArmourAndDefaultParts) {
    if (!m_device)
        return;
    const uint64_t coat = Token64FromStr("coat1");
    const uint64_t chest = CharSelectDefaultChestPart();
    const uint64_t legs = CharSelectDefaultLegsPart();
    const struct {
        const char* name;
        uint8_t sex;
        std::vector<uint32_t> items;
        std::vector<uint64_t> armour;
    } cases[] = {
        {"a female wearing nothing", 1, {}, {chest, legs}},
        {"a male wearing nothing", 0, {}, {0, legs}},
        {"a female in the coat", 1, {0, 7}, {coat, legs}},
        {"an unknown item and boots without a part", 1, {999, 8}, {chest, legs}},
    };
    for (const auto& c : cases) {
        Composite::CComposite* composite =
            Make(CharSelectTestRecord(u"Ada", CharSelectModelFields(c.sex, c.items)));
        ASSERT_NE(composite, nullptr) << c.name;
        EXPECT_EQ(Armour(composite), c.armour) << c.name;
        composite->Release();
    }
}

// Without composite data (missing or unreadable) a character makes no
// model, with one error line.
TEST_F(CharSelectModelTest, NoCompositeDataMakesNoModel) {
    if (!m_device)
        return;
    CompositeShutdown();
    CLogCatcher log;
    EXPECT_EQ(CharSelectCreateModel(nullptr, CharSelectTestRecord(u"Ada", CharSelectTestFields()), false), nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Composite: no composite data for race 'humanfemale'"});
}

// A channel's colour in the channel's material (cloth here): the dye's
// colour of the item context's armour colours, else the armour's own colour
// of that channel, else neutral.
TEST_F(CharSelectModelTest, ChannelColoursFromDyesAndTheArmour) {
    if (!m_device)
        return;
    const float pi = 3.14159265f;
    const struct {
        const char* name;
        uint16_t dye;
        float brightness;
        float hue;
    } cases[] = {
        {"a known dye", 2, -0.5f, pi},
        {"an unknown dye, the armour's colour", 4321, 0.5f, pi / 2},
        {"no dye, the armour's colour", 0, 0.5f, pi / 2},
    };
    for (const auto& c : cases) {
        CharSelectSummaryFields fields = CharSelectModelFields(1, {7});
        fields.m_equipment[0].m_dyes[0] = c.dye;
        Composite::CComposite* composite = Make(CharSelectTestRecord(u"Ada", fields));
        ASSERT_NE(composite, nullptr) << c.name;
        const CompositeColor* colors = composite->m_components[CHAR_SELECT_DEFAULT_CHEST_SLOT].m_colors;
        EXPECT_FLOAT_EQ(colors[0].m_brightness, c.brightness) << c.name;
        EXPECT_FLOAT_EQ(colors[0].m_hue, c.hue) << c.name;
        // The coat names no colour for its other channels.
        for (unsigned channel = 1; channel < CHAR_SELECT_DYE_CHANNELS; ++channel) {
            EXPECT_FLOAT_EQ(colors[channel].m_brightness, COMPOSITE_COLOR_NEUTRAL.m_brightness) << c.name;
            EXPECT_FLOAT_EQ(colors[channel].m_contrast, COMPOSITE_COLOR_NEUTRAL.m_contrast) << c.name;
        }
        composite->Release();
    }
}

// The coat's effect is a model: it stays alive linked to the character's
// model (the link holds it); the boots bring none.
TEST_F(CharSelectModelTest, ArmourEffectModelsAreLinked) {
    if (!m_device)
        return;
    const struct {
        uint32_t item;
        uint32_t models;  // the character's and its effects'
    } cases[] = {{7, 2}, {8, 1}};
    for (const auto& c : cases) {
        const uint32_t before = NModel::ModelGetCount();
        Composite::CComposite* composite = Make(CharSelectTestRecord(u"Ada", CharSelectModelFields(1, {c.item})));
        ASSERT_NE(composite, nullptr);
        EXPECT_EQ(NModel::ModelGetCount() - before, c.models) << c.item;
        composite->Release();
    }
}

// The model is asked for the idle the content names, both as a portrait
// and as the scene's doll.
TEST_F(CharSelectModelTest, TheModelPlaysTheIdle) {
    if (!m_device)
        return;
    for (const bool fullSize : {false, true}) {
        Composite::CComposite* composite = Make(CharSelectTestRecord(u"Ada", CharSelectTestFields()), fullSize);
        ASSERT_NE(composite, nullptr);
        IModel* model = composite->GetModel();
        ASSERT_NE(model, nullptr);
        TFArray<IAnimationControl*> controls;
        model->GetControls(&controls);
        ASSERT_EQ(controls.Count(), 1u) << fullSize;
        EXPECT_EQ(controls[0]->GetToken(), CharSelectIdleAnimation()) << fullSize;
        model->Release();
        composite->Release();
    }
}

// The scene's doll is the same model without a scene; the record the scene
// reads guilds from carries the guild id even when a later check fails.
TEST_F(CharSelectModelTest, TheScenesDollAndRecord) {
    if (!m_device)
        return;
    IComposite* doll = CharSelectMakeModel(CharSelectTestRecord(u"Ada", CharSelectTestFields()),
                                           CHAR_SELECT_MODEL_FULL_SIZE);
    ASSERT_NE(doll, nullptr);
    IModel* model = doll->GetModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(static_cast<NModel::CModel*>(model)->m_scene, nullptr);
    model->Release();
    doll->Release();

    CharSelectSummaryFields fields = CharSelectTestFields();
    fields.m_guildId[0] = 7;
    fields.m_mapId = 17;
    CharSelectSummary record = {};
    EXPECT_TRUE(CharSelectGetRecord(CharSelectTestRecord(u"Ada", fields), &record));
    EXPECT_EQ(CharSelectSummaryGuildId(record)[0], 7);
    GcCharacter shortRecord = CharSelectTestRecord(u"Ada", fields);
    shortRecord.dataBytes = 152;
    CharSelectSummary untouched = {};
    EXPECT_FALSE(CharSelectGetRecord(shortRecord, &untouched));
    EXPECT_EQ(CharSelectSummaryGuildId(untouched)[0], 0);
}

