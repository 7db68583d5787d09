// The demonstration set's tutorial hints and the art and texts of the hint
// tray, the reward panels, the prompts, the banners, the quick-launch tray
// and the new-item announcer (docs/demo-hints.md): every hint kind finds
// its definition by its content name, with its index, journal category,
// title, text and picture; the texts the widgets name by id are in the
// client's strings (their pictures' sizes are ContentDemoArtTest's).

#include "Apps/ArtPack/ArtPack.h"
#include "Apps/AssetContent/ContentDemo.h"
#include "Apps/AssetContent/ContentDemoTestUtil.h"
#include "Apps/ToolFiles.h"
#include "Game/Content/Content.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Content/ContentValue.h"
#include "Services/File3/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

namespace {

enum : uint32_t {
    CONTENT_DEMO_HINTS_TYPE_HINT = 14,
    CONTENT_DEMO_HINTS_TYPE_CONFIGURATION = 59,
    CONTENT_DEMO_HINTS_VALUE_INTEGER = 120,
    // The hint indices the account can mark done.
    CONTENT_DEMO_HINTS_INDEX_LAST = 255,
    CONTENT_DEMO_HINTS_PICTURE_SIDE = 128,
    // HintDef defaults: no key, no anchor, any profession.
    CONTENT_DEMO_HINTS_NO_HOTKEY = 58,
    CONTENT_DEMO_HINTS_NO_ANCHOR = 37,
    CONTENT_DEMO_HINTS_ANY_PROFESSION = 10,
};

// The journal's categories (the HintDef.Category tokens).
enum : uint32_t {
    CONTENT_DEMO_HINT_CAT_EVENTS,
    CONTENT_DEMO_HINT_CAT_MAP,
    CONTENT_DEMO_HINT_CAT_MOVEMENT,
    CONTENT_DEMO_HINT_CAT_PVP,
    CONTENT_DEMO_HINT_CAT_SKILLS,
    CONTENT_DEMO_HINT_CAT_SOCIAL,
    CONTENT_DEMO_HINT_CAT_STORY,
    CONTENT_DEMO_HINT_CAT_WVW,
    CONTENT_DEMO_HINT_CAT_OTHER,
};

// The short names the hint kinds look their definitions up by
// ("Kx2.Common.Hint." and the name), with the index and category the
// set gives each.
const struct ContentDemoHint {
    const char16_t* name;
    uint32_t index;
    uint32_t category;
} kContentDemoHints[] = {
    {u"Movement", 1, CONTENT_DEMO_HINT_CAT_MOVEMENT},
    {u"Jumping", 2, CONTENT_DEMO_HINT_CAT_MOVEMENT},
    {u"Underwater", 3, CONTENT_DEMO_HINT_CAT_MOVEMENT},
    {u"Map Travel", 4, CONTENT_DEMO_HINT_CAT_MAP},
    {u"Healing", 5, CONTENT_DEMO_HINT_CAT_SKILLS},
    {u"Skills", 6, CONTENT_DEMO_HINT_CAT_SKILLS},
    {u"Switching Skills", 7, CONTENT_DEMO_HINT_CAT_SKILLS},
    {u"Skill Unlocking", 8, CONTENT_DEMO_HINT_CAT_SKILLS},
    {u"Hold Skills", 9, CONTENT_DEMO_HINT_CAT_SKILLS},
    {u"Weapon Slot", 10, CONTENT_DEMO_HINT_CAT_SKILLS},
    {u"Weapon Swap", 11, CONTENT_DEMO_HINT_CAT_SKILLS},
    {u"Weapon Skills", 12, CONTENT_DEMO_HINT_CAT_SKILLS},
    {u"Bundles", 13, CONTENT_DEMO_HINT_CAT_SKILLS},
    {u"Warrior Adrenaline", 14, CONTENT_DEMO_HINT_CAT_SKILLS},
    {u"Necromancer Life Force", 15, CONTENT_DEMO_HINT_CAT_SKILLS},
    {u"Virozuzorida Attunement", 16, CONTENT_DEMO_HINT_CAT_SKILLS},
    {u"Downed", 17, CONTENT_DEMO_HINT_CAT_OTHER},
    {u"Death", 18, CONTENT_DEMO_HINT_CAT_OTHER},
    {u"Leveling Up", 19, CONTENT_DEMO_HINT_CAT_OTHER},
    {u"Trait Points", 20, CONTENT_DEMO_HINT_CAT_SKILLS},
    {u"Mail", 21, CONTENT_DEMO_HINT_CAT_SOCIAL},
    {u"Looting", 22, CONTENT_DEMO_HINT_CAT_OTHER},
    {u"Story", 23, CONTENT_DEMO_HINT_CAT_STORY},
    {u"Personal Story", 24, CONTENT_DEMO_HINT_CAT_STORY},
    {u"Exiting Story Maps", 25, CONTENT_DEMO_HINT_CAT_STORY},
    {u"Events", 26, CONTENT_DEMO_HINT_CAT_EVENTS},
    {u"Event Objectives", 27, CONTENT_DEMO_HINT_CAT_EVENTS},
    {u"Pvp Catapult", 28, CONTENT_DEMO_HINT_CAT_PVP},
    {u"Pvp Finisher", 29, CONTENT_DEMO_HINT_CAT_PVP},
    {u"WvW Score", 30, CONTENT_DEMO_HINT_CAT_WVW},
    {u"WvW Supply", 31, CONTENT_DEMO_HINT_CAT_WVW},
};

const SArtPackImage* ContentDemoHintsImage(const SArtPackDesc& art, uint32_t fileId) {
    const auto image =
        std::find_if(art.images.begin(), art.images.end(), [&](const SArtPackImage& a) { return a.fileId == fileId; });
    return image == art.images.end() ? nullptr : &*image;
}

const Content::IHintDef* ContentDemoHintsFind(const char16_t* name) {
    const std::u16string full = std::u16string(u"Kx2.Common.Hint.") + name;
    return static_cast<const Content::IHintDef*>(
        CnContextGet()->FindTyped(CONTENT_DEMO_HINTS_TYPE_HINT, CStrPtr::Make(full.c_str())));
}

// The set's packs loaded in a content context, its art and the client's
// strings.
class ContentDemoHintsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_packs.Loaded());
        std::string error;
        ASSERT_TRUE(ArtPackParse(ContentDemoTestRead(ContentDemoSources().art), &m_art, &error)) << error;
        m_strings = "\n" + ContentDemoTestRead("Apps/TextPack/Tables/Client.txt");
    }

    CContentTestThreadContext m_thread;
    const CContentTestBuiltPacks m_packs{KX_CONTENT_PACK_DEMO_DIR,
                                         std::string(ContentDemoSourceDir()) + "/Apps/ContentPack/Demo/ContentKey.txt"};
    SArtPackDesc m_art;
    std::string m_strings;
};

}  // namespace

// Every hint kind's definition: found by its name and by its index (one
// the account can mark done, no index twice), in its journal category,
// with a title and a text in the client's strings and a picture of the
// hint image's artwork size in the set's art.
TEST_F(ContentDemoHintsTest, EveryHintKindFindsItsDefinitionWithTitleTextAndPicture) {
    std::set<uint32_t> indices;
    for (const ContentDemoHint& c : kContentDemoHints) {
        SCOPED_TRACE(::testing::PrintToString(std::u16string(c.name)));
        const Content::IHintDef* hint = ContentDemoHintsFind(c.name);
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->GetDataId(), c.index);
        EXPECT_EQ(CnContextGet()->FindByDataId(CONTENT_DEMO_HINTS_TYPE_HINT, c.index), hint);
        EXPECT_LE(c.index, uint32_t(CONTENT_DEMO_HINTS_INDEX_LAST));
        EXPECT_TRUE(indices.insert(c.index).second) << "an index of its own";
        EXPECT_EQ(hint->GetCategory(), c.category);
        EXPECT_FALSE(ContentDemoTestString(m_strings, hint->GetTextSubject()).empty()) << hint->GetTextSubject();
        EXPECT_FALSE(ContentDemoTestString(m_strings, hint->GetTextBody()).empty()) << hint->GetTextBody();
        const SArtPackImage* picture =
            ContentDemoHintsImage(m_art, ExtractArchiveFileId(hint->GetFileImage().GetStr(), nullptr));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width, uint32_t(CONTENT_DEMO_HINTS_PICTURE_SIDE));
        EXPECT_EQ(picture->height, uint32_t(CONTENT_DEMO_HINTS_PICTURE_SIDE));
        EXPECT_FALSE(picture->shapes.empty());
    }
    EXPECT_EQ(CnContextGet()->GetCount(CONTENT_DEMO_HINTS_TYPE_HINT), std::size(kContentDemoHints))
        << "no definition that no kind looks up";
}

// The hints whose texts name keys, point at anchors, ask for a profession
// or follow another lesson; every other one has none of these.
TEST_F(ContentDemoHintsTest, KeysAnchorsProfessionsAndPrerequisitesAreWhereTheHintsNeedThem) {
    const struct {
        const char16_t* name;
        const char* placeholders;  // the key names the text fills in
        uint32_t hotkey, flags, anchor, profession;
        const char16_t* prerequisite;
    } cases[] = {
        {u"Movement", "%str1% %str2% %str3% %str4%", CONTENT_DEMO_HINTS_NO_HOTKEY, 0, CONTENT_DEMO_HINTS_NO_ANCHOR,
         CONTENT_DEMO_HINTS_ANY_PROFESSION, nullptr},
        {u"Weapon Swap", "%str1%", 5, 1, CONTENT_DEMO_HINTS_NO_ANCHOR, CONTENT_DEMO_HINTS_ANY_PROFESSION, nullptr},
        {u"Map Travel", "", CONTENT_DEMO_HINTS_NO_HOTKEY, 0, 1, CONTENT_DEMO_HINTS_ANY_PROFESSION, nullptr},
        {u"Downed", "", CONTENT_DEMO_HINTS_NO_HOTKEY, 2, 3, CONTENT_DEMO_HINTS_ANY_PROFESSION, nullptr},
        {u"Warrior Adrenaline", "", CONTENT_DEMO_HINTS_NO_HOTKEY, 0, CONTENT_DEMO_HINTS_NO_ANCHOR, 2, nullptr},
        {u"Virozuzorida Attunement", "", CONTENT_DEMO_HINTS_NO_HOTKEY, 0, CONTENT_DEMO_HINTS_NO_ANCHOR, 6, nullptr},
        {u"Necromancer Life Force", "", CONTENT_DEMO_HINTS_NO_HOTKEY, 0, CONTENT_DEMO_HINTS_NO_ANCHOR, 8, nullptr},
        // The quick-launch buttons' anchor kinds: hero 18, inventory 19,
        // mail 20.
        {u"Trait Points", "", CONTENT_DEMO_HINTS_NO_HOTKEY, 0, 18, CONTENT_DEMO_HINTS_ANY_PROFESSION, u"Leveling Up"},
        {u"Leveling Up", "", CONTENT_DEMO_HINTS_NO_HOTKEY, 0, 18, CONTENT_DEMO_HINTS_ANY_PROFESSION, nullptr},
        {u"Weapon Skills", "", CONTENT_DEMO_HINTS_NO_HOTKEY, 0, 19, CONTENT_DEMO_HINTS_ANY_PROFESSION, nullptr},
        {u"Mail", "", CONTENT_DEMO_HINTS_NO_HOTKEY, 0, 20, CONTENT_DEMO_HINTS_ANY_PROFESSION, nullptr},
        {u"Event Objectives", "", CONTENT_DEMO_HINTS_NO_HOTKEY, 0, CONTENT_DEMO_HINTS_NO_ANCHOR,
         CONTENT_DEMO_HINTS_ANY_PROFESSION, u"Events"},
        {u"Healing", "", CONTENT_DEMO_HINTS_NO_HOTKEY, 0, CONTENT_DEMO_HINTS_NO_ANCHOR,
         CONTENT_DEMO_HINTS_ANY_PROFESSION, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::u16string(c.name)));
        const Content::IHintDef* hint = ContentDemoHintsFind(c.name);
        ASSERT_NE(hint, nullptr);
        const std::string text = ContentDemoTestString(m_strings, hint->GetTextBody());
        std::istringstream placeholders(c.placeholders);
        for (std::string placeholder; placeholders >> placeholder;)
            EXPECT_NE(text.find(placeholder), std::string::npos) << placeholder << " in " << text;
        if (!*c.placeholders) {
            EXPECT_EQ(text.find('%'), std::string::npos) << text;
        }
        EXPECT_EQ(hint->GetHotkey(), c.hotkey);
        EXPECT_EQ(hint->GetFlags(), c.flags);
        EXPECT_EQ(hint->GetUiAnchorPoint(), c.anchor);
        EXPECT_EQ(hint->GetPrereqProf(), c.profession);
        EXPECT_EQ(hint->GetPrereqLevel(), 0);
        ASSERT_EQ(hint->GetPrereqHintCount(), c.prerequisite ? 1u : 0u);
        if (c.prerequisite) {
            EXPECT_EQ(hint->GetPrereqHint(0), ContentDemoHintsFind(c.prerequisite));
        }
    }
}

// The texts the widgets name by id: the journal's, the reward panels', the
// prompts', the level banner's and the quick-launch buttons'.
TEST_F(ContentDemoHintsTest, TheWidgetsTextsAreInTheClientsStrings) {
    const struct {
        uint32_t id;
        const char* text;
    } cases[] = {
        // The journal: title, header, search prompt, the nine categories.
        {312220, "Hints"}, {167400, "Categories"}, {59788, "Search hints"}, {77903, "Events"}, {77803, "Map"},
        {26170, "Movement"}, {81341, "Player versus Player"}, {29963, "Skills"}, {30490, "Social"}, {77929, "Story"},
        {98795, "World versus World"}, {98796, "Other"}, {47388, "Unbound"},
        // The reward panels and their count line.
        {135674, "Victory Glory"}, {135673, "Match Glory"}, {135675, "Rank Glory"}, {135676, "Highest Kill Streak"},
        {319609, "Skill Challenge Complete"}, {255526, "Daily Achievement"}, {255527, "Monthly Achievement"},
        {46678, "%num1%/%num2%"},
        // The prompts and the level banner.
        {48861, "Party Invitation"}, {49480, "%str1% invites you to join a party."}, {49298, "Level Up!"},
        {47385, "Trait points to spend: %num1%"}, {46928, "Spend Points"},
        {46830, "You reached level %num1%. Open the hero window to spend your new points."},
        {49685, "You reached level %num1%."},
        // The quick-launch buttons.
        {47855, "Hero"}, {49244, "Character Inventory"}, {18135, "Contacts"}, {46582, "Mail"},
        {47883, "Trading Post"}, {49181, "Game Menu"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContentDemoTestString(m_strings, c.id), c.text) << c.id;
}

// The banner's wipe ramp: its red rises from its left edge to its right,
// so the band sweeps in from the left.
TEST_F(ContentDemoHintsTest, TheBannersBandSweepsInFromTheLeft) {
    const SArtPackImage* ramp = ContentDemoHintsImage(m_art, 156961);
    ASSERT_NE(ramp, nullptr);
    std::vector<uint32_t> pixels;
    ArtPackDraw(*ramp, &pixels);
    ASSERT_EQ(pixels.size(), size_t(1024 * 64));
    const auto red = [&](uint32_t x) { return pixels[32 * 1024 + x] >> 16 & 0xFF; };
    EXPECT_LT(red(8), red(512));
    EXPECT_LT(red(512), red(1016));
}

// The quick-launch mail button's limit of unread letters counted.
TEST_F(ContentDemoHintsTest, TheMailButtonsLimitIsInTheConfiguration) {
    const auto* def = static_cast<const Content::IConfigurationDef*>(CnContextGet()->FindTyped(
        CONTENT_DEMO_HINTS_TYPE_CONFIGURATION, CStrPtr::Make(u"Kx2.Common.Configuration.UI Mail Count High")));
    ASSERT_NE(def, nullptr);
    ASSERT_EQ(def->GetType(), uint32_t(CONTENT_DEMO_HINTS_VALUE_INTEGER));
    EXPECT_EQ(ContentValueGetInteger(*def->GetValue()), 20);
}
