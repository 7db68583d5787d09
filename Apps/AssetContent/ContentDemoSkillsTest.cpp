// The warrior's skills of the demonstration set, against what the demo
// servers serve for them (Apps/DemoServers/DemoSkills.h): each skill's
// definition in the content packs with its data id, recharge, animation,
// icon and texts; the animation's sequence in the set's animation data,
// the icon in its art, the texts in the client's strings; and the palettes
// that hold them. Then the professions' trait lines, the warrior's prices
// and the configuration of the trait rules (DemoTraits.h,
// DemoSkillsPurchase.h).

#include "Apps/AnimPack/AnimPack.h"
#include "Apps/ArtPack/ArtPack.h"
#include "Apps/AssetContent/ContentDemo.h"
#include "Apps/DemoServers/DemoSkills.h"
#include "Apps/DemoServers/DemoSkillsPurchase.h"
#include "Apps/DemoServers/DemoTraits.h"
#include "Apps/ToolFiles.h"
#include "Game/Content/Content.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Content/ContentValue.h"
#include "Services/File3/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

enum : uint32_t {
    CONTENT_DEMO_SKILLS_TYPE_SKILL = 30,
    CONTENT_DEMO_SKILLS_TYPE_PALETTE = 31,
    CONTENT_DEMO_SKILLS_TYPE_ITEM = 16,
    CONTENT_DEMO_SKILLS_WEAPON_GREATSWORD = 6,  // of the WeaponType tokens
    CONTENT_DEMO_SKILLS_ICON_SIDE = 64,
    CONTENT_DEMO_SKILLS_STEP_REPEAT = 0x30,  // a step both begins and ends the repeat
    CONTENT_DEMO_SKILLS_TYPE_PROGRESS = 26,
    CONTENT_DEMO_SKILLS_TYPE_CONFIGURATION = 59,
    CONTENT_DEMO_SKILLS_TYPE_PROFESSION = 90,
    CONTENT_DEMO_SKILLS_VALUE_INTEGER = 120,
    CONTENT_DEMO_SKILLS_VALUE_NUMBER = 123,
    CONTENT_DEMO_SKILLS_SLOT_MAJOR = 2,  // of the TraitDef.SlotType tokens
    CONTENT_DEMO_SKILLS_SLOT_MINOR = 3,
    CONTENT_DEMO_SKILLS_TRAIT_ICON_SIDE = 128,
};

std::string ContentDemoSkillsRead(const std::string& path) {
    std::string text, error;
    EXPECT_TRUE(ToolReadText((std::string(ContentDemoSourceDir()) + "/" + path).c_str(), &text, &error)) << error;
    return text;
}

// Whether the palette lists the skill in a group of the warrior's.
bool ContentDemoSkillsPaletteHolds(const Content::ISkillPaletteDef* palette, const Content::ISkillDef* skill) {
    for (uint32_t group = 0; palette && group < palette->GetSkillGroupCount(); ++group) {
        const Content::ISkillPaletteSkillGroup* skills = palette->GetSkillGroup(group);
        for (uint32_t entry = 0; entry < skills->GetSkillCount(); ++entry) {
            if (skills->GetSkill(entry)->GetName() == skill && skills->GetProfession() == CHAR_PROFESSION_WARRIOR)
                return true;
        }
    }
    return false;
}

// The profession's definition's full name.
std::u16string ContentDemoSkillsProfessionName(uint8_t profession) {
    static const char16_t* const names[] = {u"Vizudovo", u"Warrior",      u"Engineer", u"Ranger",
                                            u"Thief",    u"Virozuzorida", u"Vemmaro",  u"Necromancer"};
    return std::u16string(u"Kx2.Common.Profession.") + names[profession - CHAR_PROFESSION_VIZUDOVO];
}

// The steps' time before the last, a step flagged as a repeat counted
// repeats times.
uint32_t ContentDemoSkillsRunMs(const SAnimPackSequenceData& data, int32_t repeats) {
    uint32_t ms = 0;
    for (size_t step = 0; step + 1 < data.steps.size(); ++step) {
        const bool repeated = (data.steps[step].flags & CONTENT_DEMO_SKILLS_STEP_REPEAT) != 0;
        ms += data.steps[step].actionDuration * uint32_t(repeated ? std::max(repeats, 1) : 1);
    }
    return ms;
}

// The icon of a file reference: an art file at side x side, not one of
// those seen before (added to them).
void ContentDemoSkillsExpectIcon(const SArtPackDesc& art, CStrPtr fileIcon, uint32_t side, std::vector<uint32_t>* seen) {
    const uint32_t icon = ExtractArchiveFileId(fileIcon.GetStr(), nullptr);
    const auto image =
        std::find_if(art.images.begin(), art.images.end(), [&](const SArtPackImage& a) { return a.fileId == icon; });
    ASSERT_NE(image, art.images.end()) << icon;
    EXPECT_EQ(image->width, side);
    EXPECT_EQ(image->height, side);
    EXPECT_FALSE(image->shapes.empty());
    EXPECT_EQ(std::count(seen->begin(), seen->end(), icon), 0) << "an icon of its own";
    seen->push_back(icon);
}

// The set's packs loaded in a content context, its art and the client's
// strings.
class ContentDemoSkillsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_packs.Loaded());
        std::string error;
        ASSERT_TRUE(ArtPackParse(ContentDemoSkillsRead(ContentDemoSources().art), &m_art, &error)) << error;
        m_strings = ContentDemoSkillsRead("Apps/TextPack/Tables/Client.txt");
    }

    CContentTestThreadContext m_thread;
    const CContentTestBuiltPacks m_packs{KX_CONTENT_PACK_DEMO_DIR,
                                         std::string(ContentDemoSourceDir()) + "/Apps/ContentPack/Demo/ContentKey.txt"};
    SArtPackDesc m_art;
    std::string m_strings;
};

}  // namespace

TEST_F(ContentDemoSkillsTest, TheWarriorsSkillsAreInTheSetAsTheDemoServersServeThem) {
    const Content::CContext* context = CnContextGet();
    SAnimPackDesc animation;
    std::string error;
    ASSERT_TRUE(AnimPackParse(ContentDemoSkillsRead(ContentDemoSources().animation), &animation, &error)) << error;
    const std::string& strings = m_strings;
    unsigned count = 0;
    const DemoSkillDef* skills = DemoSkillsAll(&count);
    ASSERT_EQ(count, 13u) << "Alda's ten and the three she buys";
    std::vector<uint32_t> icons;
    for (unsigned i = 0; i < count; ++i) {
        const DemoSkillDef& served = skills[i];
        SCOPED_TRACE(served.name);
        const auto* skill = static_cast<const Content::ISkillDef*>(context->FindTyped(
            CONTENT_DEMO_SKILLS_TYPE_SKILL, CStrPtr::Make((u"Kx2.Common.Skill." + std::u16string(served.name, served.name + strlen(served.name))).c_str())));
        ASSERT_NE(skill, nullptr);
        EXPECT_EQ(skill->GetDataId(), served.dataId);
        EXPECT_EQ(context->FindByDataId(CONTENT_DEMO_SKILLS_TYPE_SKILL, served.dataId), skill);
        const Content::ISkillAbility* ability = skill->GetAbility();
        ASSERT_NE(ability, nullptr);
        EXPECT_EQ(Time64Get(ability->GetRechargeTime()), int64_t(served.rechargeMs));

        // The animation the skill order plays: its steps up to the last (the
        // recovery, the order's last stage), a repeated step as often as the
        // ability repeats it at most, last the order's run to its result,
        // with the activation inside it.
        const uint64_t token = ability->GetAnimation(false);
        const auto sequence = std::find_if(animation.sequences.begin(), animation.sequences.end(),
                                           [&](const SAnimPackSequence& s) { return s.token == token; });
        ASSERT_NE(sequence, animation.sequences.end()) << "the skill's animation is in the set";
        ASSERT_FALSE(sequence->data.empty());
        const SAnimPackSequenceData& data = sequence->data[0];
        ASSERT_EQ(data.steps.size(), served.lastStage + 1u);
        EXPECT_EQ(ContentDemoSkillsRunMs(data, ability->GetLoopStepCount(false).v[1]), served.activationMs);
        ASSERT_FALSE(data.triggers.empty());
        EXPECT_EQ(data.triggers[0].trigger, 0) << "the activation";
        EXPECT_LT(data.triggers[0].time, served.activationMs);

        // The icon: an art file of its own at the skill icon's size.
        ContentDemoSkillsExpectIcon(m_art, skill->GetFileIcon(), CONTENT_DEMO_SKILLS_ICON_SIDE, &icons);

        // The name and the description in the client's strings, the name as
        // the demo servers write it.
        const std::string name = "string\t" + std::to_string(skill->GetTextName()) + "\ten\tplain\t" + served.name + "\n";
        EXPECT_NE(strings.find(name), std::string::npos) << name;
        const Content::ISkillDescription* description = ability->GetDescription();
        ASSERT_NE(description, nullptr);
        EXPECT_NE(strings.find("string\t" + std::to_string(description->GetTextDescription()) + "\ten\tplain\t"),
                  std::string::npos);

        const auto* palette = static_cast<const Content::ISkillPaletteDef*>(
            context->FindByDataId(CONTENT_DEMO_SKILLS_TYPE_PALETTE, served.paletteId));
        EXPECT_TRUE(ContentDemoSkillsPaletteHolds(palette, skill)) << "palette " << served.paletteId;
    }
    // The weapon skills' palette is the greatblade's, which the client
    // reaches through the wielded weapon's record.
    const auto* greatblade = static_cast<const Content::IItemDef*>(
        context->FindTyped(CONTENT_DEMO_SKILLS_TYPE_ITEM, CStrPtr::Make(u"Kx2.Common.Item.Recruit Greatblade")));
    ASSERT_NE(greatblade, nullptr);
    ASSERT_NE(greatblade->GetItemWeapon(), nullptr);
    EXPECT_EQ(greatblade->GetItemWeapon()->GetSkillPalette(),
              context->FindByDataId(CONTENT_DEMO_SKILLS_TYPE_PALETTE, skills[0].paletteId));
    EXPECT_EQ(greatblade->GetItemWeapon()->GetType(), uint32_t(CONTENT_DEMO_SKILLS_WEAPON_GREATSWORD));
}

// Each profession's trait line in the set as the demo servers keep it
// (Apps/DemoServers/DemoTraits.h): its line type and buff, a buff skill
// with modifiers; its three minor and six major traits by data id, each a
// buff trait of that line with its own buff skill (200 plus its id), its
// level, its texts and a 128 x 128 icon of its own in the art. The
// warrior's unlockable skills carry the prices the servers sell them for
// (DemoSkillsPurchase.h), and the configuration holds the values the trait
// rules and the fact lines read.
TEST_F(ContentDemoSkillsTest, TheTraitLinesAndPricesAreInTheSetAsTheDemoServersServeThem) {
    const Content::CContext* context = CnContextGet();
    std::vector<uint32_t> icons;
    for (uint8_t profession = CHAR_PROFESSION_VIZUDOVO; profession <= CHAR_PROFESSION_NECROMANCER; ++profession) {
        SCOPED_TRACE(int(profession));
        const DemoTraitLineDef* served = DemoTraitsLine(profession);
        ASSERT_NE(served, nullptr);
        const auto* professionDef = static_cast<const Content::IProfessionDef*>(
            context->FindTyped(CONTENT_DEMO_SKILLS_TYPE_PROFESSION, CStrPtr::Make(ContentDemoSkillsProfessionName(profession).c_str())));
        ASSERT_NE(professionDef, nullptr);
        EXPECT_EQ(professionDef->GetType(), profession);
        ASSERT_EQ(professionDef->GetTraitLineCount(), 1u);
        const Content::IProfessionTraitLine* line = professionDef->GetTraitLine(0);
        EXPECT_EQ(line->GetLineType(), served->lineType);
        ASSERT_NE(line->GetBuffSkill(), nullptr);
        EXPECT_EQ(line->GetBuffSkill()->GetDataId(), served->buffSkillId);
        ASSERT_NE(line->GetBuffSkill()->GetBuff(), nullptr);
        EXPECT_GT(line->GetBuffSkill()->GetBuff()->GetModifierCount(), 0u);
        ASSERT_EQ(line->GetMinorTraitCount(), uint32_t(DEMO_TRAITS_MINORS));
        ASSERT_EQ(line->GetMajorTraitCount(), uint32_t(DEMO_TRAITS_MAJORS));
        for (uint32_t i = 0; i < DEMO_TRAITS_MINORS + DEMO_TRAITS_MAJORS; ++i) {
            const bool minor = i < DEMO_TRAITS_MINORS;
            const DemoTraitDef& trait = minor ? served->minors[i] : served->majors[i - DEMO_TRAITS_MINORS];
            SCOPED_TRACE(trait.name);
            const Content::ITraitDef* def =
                minor ? line->GetMinorTrait(i) : line->GetMajorTrait(i - DEMO_TRAITS_MINORS);
            ASSERT_NE(def, nullptr);
            EXPECT_EQ(def->GetDataId(), trait.dataId);
            EXPECT_EQ(def->GetName().GetStr(), std::u16string(trait.name, trait.name + strlen(trait.name)));
            EXPECT_EQ(uint32_t(def->GetLevel()), trait.level);
            EXPECT_EQ(def->GetLine(), served->lineType);
            EXPECT_EQ(def->GetSlotType(), minor ? CONTENT_DEMO_SKILLS_SLOT_MINOR : CONTENT_DEMO_SKILLS_SLOT_MAJOR);
            ASSERT_NE(def->GetTraitBuff(), nullptr);
            ASSERT_NE(def->GetTraitBuff()->GetSkill(), nullptr);
            EXPECT_EQ(def->GetTraitBuff()->GetSkill()->GetDataId(), DEMO_TRAITS_BUFF_SKILL_BASE + trait.dataId);
            for (const uint32_t text : {def->GetTextName(), def->GetTextDescription()})
                EXPECT_NE(m_strings.find("string\t" + std::to_string(text) + "\ten\tplain\t"), std::string::npos)
                    << text;
            ContentDemoSkillsExpectIcon(m_art, def->GetFileIcon(), CONTENT_DEMO_SKILLS_TRAIT_ICON_SIDE, &icons);
        }
    }
    // The warrior's prices.
    const auto* warrior = static_cast<const Content::IProfessionDef*>(context->FindTyped(
        CONTENT_DEMO_SKILLS_TYPE_PROFESSION, CStrPtr::Make(ContentDemoSkillsProfessionName(CHAR_PROFESSION_WARRIOR).c_str())));
    ASSERT_NE(warrior, nullptr);
    for (const DemoSkillOffer& offer : DemoSkillsOffers(CHAR_PROFESSION_WARRIOR)) {
        SCOPED_TRACE(offer.skillId);
        bool listed = false;
        for (uint32_t i = 0; i < warrior->GetSkillCount(); ++i) {
            const Content::IUnlockableSkill* skill = warrior->GetSkill(i);
            if (skill->GetName() && skill->GetName()->GetDataId() == offer.skillId) {
                listed = true;
                EXPECT_EQ(uint32_t(skill->GetPointCost()), offer.cost);
            }
        }
        EXPECT_TRUE(listed);
    }
    // The configuration the fact lines and the trait rules read.
    const struct {
        const char16_t* name;
        uint32_t type;
        int32_t integer;
    } configuration[] = {
        {u"Kx2.Common.Configuration.Trait.Tier 1 Character Level", CONTENT_DEMO_SKILLS_VALUE_INTEGER,
         int32_t(DEMO_TRAITS_TIER_LEVELS[0])},
        {u"Kx2.Common.Configuration.Trait.Tier 2 Character Level", CONTENT_DEMO_SKILLS_VALUE_INTEGER,
         int32_t(DEMO_TRAITS_TIER_LEVELS[1])},
        {u"Kx2.Common.Configuration.Trait.Tier 3 Character Level", CONTENT_DEMO_SKILLS_VALUE_INTEGER,
         int32_t(DEMO_TRAITS_TIER_LEVELS[2])},
        {u"Kx2.Common.Configuration.Trait.Tier 1 Max Points Per Line", CONTENT_DEMO_SKILLS_VALUE_INTEGER,
         int32_t(DEMO_TRAITS_TIER_POINTS[0])},
        {u"Kx2.Common.Configuration.Trait.Tier 2 Max Points Per Line", CONTENT_DEMO_SKILLS_VALUE_INTEGER,
         int32_t(DEMO_TRAITS_TIER_POINTS[1])},
        {u"Kx2.Common.Configuration.Trait.Tier 3 Max Points Per Line", CONTENT_DEMO_SKILLS_VALUE_INTEGER,
         int32_t(DEMO_TRAITS_TIER_POINTS[2])},
        {u"Kx2.Common.Configuration.Trait.Tier Unlock Progress", CONTENT_DEMO_SKILLS_TYPE_PROGRESS, 0},
        {u"Kx2.Common.Configuration.Base Damage Multiplier", CONTENT_DEMO_SKILLS_VALUE_NUMBER, 0},
    };
    for (const auto& c : configuration) {
        SCOPED_TRACE(::testing::PrintToString(std::u16string(c.name)));
        const auto* def = static_cast<const Content::IConfigurationDef*>(
            context->FindTyped(CONTENT_DEMO_SKILLS_TYPE_CONFIGURATION, CStrPtr::Make(c.name)));
        ASSERT_NE(def, nullptr);
        ASSERT_EQ(def->GetType(), c.type);
        if (c.type == CONTENT_DEMO_SKILLS_VALUE_INTEGER)
            EXPECT_EQ(ContentValueGetInteger(*def->GetValue()), c.integer);
        else if (c.type == CONTENT_DEMO_SKILLS_VALUE_NUMBER)
            EXPECT_EQ(ContentValueGetNumber(*def->GetValue()), 1.0f);
        else
            EXPECT_NE(ContentValueGetDef(*def->GetValue(), c.type), nullptr);
    }
}
