// The warrior's skills of the demonstration set, against what the demo
// servers serve for them (Apps/DemoServers/DemoSkills.h): each skill's
// definition in the content packs with its data id, recharge, animation,
// icon and texts; the animation's sequence in the set's animation data,
// the icon in its art, the texts in the client's strings; and the palettes
// that hold them.

#include "Apps/AnimPack/AnimPack.h"
#include "Apps/ArtPack/ArtPack.h"
#include "Apps/AssetContent/ContentDemo.h"
#include "Apps/DemoServers/DemoSkills.h"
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

}  // namespace

TEST(ContentDemoSkillsTest, TheWarriorsSkillsAreInTheSetAsTheDemoServersServeThem) {
    CContentTestThreadContext thread;
    const CContentTestBuiltPacks packs(KX_CONTENT_PACK_DEMO_DIR,
                                       std::string(ContentDemoSourceDir()) + "/Apps/ContentPack/Demo/ContentKey.txt");
    ASSERT_TRUE(packs.Loaded());
    const Content::CContext* context = CnContextGet();
    SAnimPackDesc animation;
    SArtPackDesc art;
    std::string error;
    ASSERT_TRUE(AnimPackParse(ContentDemoSkillsRead(ContentDemoSources().animation), &animation, &error)) << error;
    ASSERT_TRUE(ArtPackParse(ContentDemoSkillsRead(ContentDemoSources().art), &art, &error)) << error;
    const std::string strings = ContentDemoSkillsRead("Apps/TextPack/Tables/Client.txt");
    unsigned count = 0;
    const DemoSkillDef* skills = DemoSkillsAll(&count);
    ASSERT_EQ(count, 10u) << "Alda's ten";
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

        // The animation the skill order plays: its wind-up lasts the order's
        // run to its result, with the activation inside it.
        const uint64_t token = ability->GetAnimation(false);
        const auto sequence = std::find_if(animation.sequences.begin(), animation.sequences.end(),
                                           [&](const SAnimPackSequence& s) { return s.token == token; });
        ASSERT_NE(sequence, animation.sequences.end()) << "the skill's animation is in the set";
        ASSERT_FALSE(sequence->data.empty());
        const SAnimPackSequenceData& data = sequence->data[0];
        ASSERT_GE(data.steps.size(), 2u);
        EXPECT_EQ(data.steps[0].actionDuration, served.activationMs);
        ASSERT_FALSE(data.triggers.empty());
        EXPECT_EQ(data.triggers[0].trigger, 0) << "the activation";
        EXPECT_LT(data.triggers[0].time, served.activationMs);

        // The icon: an art file of its own at the skill icon's size.
        const uint32_t icon = ExtractArchiveFileId(skill->GetFileIcon().GetStr(), nullptr);
        const auto image = std::find_if(art.images.begin(), art.images.end(),
                                        [&](const SArtPackImage& a) { return a.fileId == icon; });
        ASSERT_NE(image, art.images.end()) << icon;
        EXPECT_EQ(image->width, uint32_t(CONTENT_DEMO_SKILLS_ICON_SIDE));
        EXPECT_EQ(image->height, uint32_t(CONTENT_DEMO_SKILLS_ICON_SIDE));
        EXPECT_FALSE(image->shapes.empty());
        EXPECT_EQ(std::count(icons.begin(), icons.end(), icon), 0) << "an icon of its own";
        icons.push_back(icon);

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
