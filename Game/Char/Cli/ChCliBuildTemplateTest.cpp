// Build template bytes: the layout of a small profession's template, the
// reader's stops where the bytes end, and the values that do not fit; the
// equip requests of its weapons.

#include "Game/Char/Cli/ChCliBuildTemplate.h"

#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliMsgInventory.h"
#include "Game/Char/Cli/ChCliOrderTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Game/Item/ConstItem.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <utility>
#include <variant>
#include <vector>

namespace {

using namespace CharClient;

// A profession of two trait lines: 20 points (two major slots) and 0.
BuildTemplate BuildTemplateTestFixture() {
    BuildTemplate buildTemplate{};
    buildTemplate.profession = 2;
    // The first id has four different bytes, so a wrong byte order would show; the zeros check
    // that an empty skill still takes its four bytes.
    const uint32_t skills[] = {0x01020304, 0, 7, 0, 0x100};
    std::copy(std::begin(skills), std::end(skills), buildTemplate.skillIds);
    const uint32_t weapons[] = {5, BUILD_TEMPLATE_NO_WEAPON, 9, BUILD_TEMPLATE_NO_WEAPON};
    std::copy(std::begin(weapons), std::end(weapons), buildTemplate.weaponTypes);
    buildTemplate.lineCount = 2;
    // 20 points give two major slots, so the third id is not written and stays 0 to match what a
    // read gives back.
    buildTemplate.lines[0] = {20, {0x11, 0x2233, 0}};
    buildTemplate.lines[1] = {0, {0, 0, 0}};
    return buildTemplate;
}

const std::vector<uint8_t> s_buildTemplateTestBytes = {
    2,                                                  // profession
    4, 3, 2, 1, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0,  // five skills
    5, 23, 9, 23,                                       // weapons
    20, 0x11, 0, 0, 0, 0x33, 0x22, 0, 0,                // line 0: points, two traits
    0,                                                  // line 1: no points, no traits
};

// Copies the result into a std::vector, which gtest can compare and print; the writer's answer
// comes back through *written so that a test can check both.
std::vector<uint8_t> BuildTemplateTestWrite(const BuildTemplate& buildTemplate, bool* written) {
    TFArray<uint8_t> bytes;
    *written = ChCliBuildTemplateWrite(buildTemplate, &bytes);
    return std::vector<uint8_t>(bytes.Ptr(), bytes.Ptr() + bytes.Count());
}

TEST(ChCliBuildTemplateTest, TheWriterLaysOutProfessionSkillsWeaponsAndLines) {
    bool written = false;
    EXPECT_EQ(BuildTemplateTestWrite(BuildTemplateTestFixture(), &written), s_buildTemplateTestBytes);
    EXPECT_TRUE(written);
}

TEST(ChCliBuildTemplateTest, TheReaderGivesBackTheWrittenTemplate) {
    BuildTemplate read{};
    // The line count of 2 has to be passed in, because the bytes do not store how many lines
    // follow.
    const BuildTemplateFields fields = ChCliBuildTemplateRead(
        s_buildTemplateTestBytes.data(), uint32_t(s_buildTemplateTestBytes.size()), 2, &read);
    EXPECT_TRUE(fields.profession);
    EXPECT_EQ(fields.skillCount, 5u);
    EXPECT_EQ(fields.weaponCount, 4u);
    EXPECT_EQ(fields.lineCount, 2u);
    EXPECT_EQ(fields.majorCounts[0], 2u);
    EXPECT_EQ(fields.majorCounts[1], 0u);
    bool written = false;
    // Writing the read template again compares all its written values at once, including the
    // lineCount that the reader filled in.
    EXPECT_EQ(BuildTemplateTestWrite(read, &written), s_buildTemplateTestBytes);
}

// Each cut of the bytes ends the fields found at the first one it splits.
TEST(ChCliBuildTemplateTest, TheReaderStopsAtTheFirstFieldTheBytesDoNotHold) {
    const struct {
        uint32_t bytes;
        bool profession;
        uint32_t skills, weapons, lines, majors0;
    } cases[] = {
        {0, false, 0, 0, 0, 0},  {1, true, 0, 0, 0, 0},  {4, true, 0, 0, 0, 0},  {5, true, 1, 0, 0, 0},
        {20, true, 4, 0, 0, 0},  {21, true, 5, 0, 0, 0}, {23, true, 5, 2, 0, 0}, {25, true, 5, 4, 0, 0},
        {26, true, 5, 4, 1, 0},  {29, true, 5, 4, 1, 0}, {30, true, 5, 4, 1, 1}, {34, true, 5, 4, 1, 2},
        {35, true, 5, 4, 2, 2},
    };
    for (const auto& c : cases) {
        BuildTemplate read{};
        const BuildTemplateFields fields = ChCliBuildTemplateRead(s_buildTemplateTestBytes.data(), c.bytes, 2, &read);
        EXPECT_EQ(fields.profession, c.profession) << c.bytes;
        EXPECT_EQ(fields.skillCount, c.skills) << c.bytes;
        EXPECT_EQ(fields.weaponCount, c.weapons) << c.bytes;
        EXPECT_EQ(fields.lineCount, c.lines) << c.bytes;
        EXPECT_EQ(fields.majorCounts[0], c.majors0) << c.bytes;
    }
    BuildTemplate read{};
    // The size of 40 claims more than enough bytes, so only the null pointer can make the
    // profession missing.
    EXPECT_FALSE(ChCliBuildTemplateRead(nullptr, 40, 2, &read).profession);
}

// More major slots than the manager keeps: the extra ids are read over,
// so the next line still starts at its own byte.
TEST(ChCliBuildTemplateTest, ExtraTraitIdsAreReadOverAndDropped) {
    // Keeps the profession, skills and weapons, which end at offset 25, and replaces both trait
    // lines.
    std::vector<uint8_t> bytes(s_buildTemplateTestBytes.begin(), s_buildTemplateTestBytes.begin() + 25);
    bytes.push_back(50);  // five major slots
    for (uint8_t id = 1; id <= 5; ++id)
        bytes.insert(bytes.end(), {id, 0, 0, 0});
    // Lands at offset 46, after one byte of points and five ids of four bytes. A reader that
    // stopped consuming after the third id would take the 4 of the fourth id for these points.
    bytes.push_back(10);  // line 1: one slot
    bytes.insert(bytes.end(), {9, 0, 0, 0});
    BuildTemplate read{};
    const BuildTemplateFields fields = ChCliBuildTemplateRead(bytes.data(), uint32_t(bytes.size()), 2, &read);
    ASSERT_EQ(fields.lineCount, 2u);
    // Counts the ids kept, 3, not the five that the bytes held.
    EXPECT_EQ(fields.majorCounts[0], uint32_t(PLAYER_TRAIT_MAJOR_SLOTS));
    EXPECT_EQ(read.lines[0].traitIds[2], 3u);
    EXPECT_EQ(read.lines[1].points, 10u);
    EXPECT_EQ(read.lines[1].traitIds[0], 9u);
}

TEST(ChCliBuildTemplateTest, AValueThatDoesNotFitItsByteIsReportedAndNothingIsWritten) {
    // Each case changes one value of a valid template. 255 is the smallest value refused, 300
    // would be cut to 44 by a plain cast, and the last case has one line more than the array
    // holds.
    const struct {
        void (*spoil)(BuildTemplate*);
        const char16_t* report;
    } cases[] = {
        {[](BuildTemplate* t) { t->profession = 255; }, u"profession < MAX_BYTE"},
        {[](BuildTemplate* t) { t->weaponTypes[2] = 300; }, u"weaponType < MAX_BYTE"},
        {[](BuildTemplate* t) { t->lines[1].points = 255; }, u"spentPoints < MAX_BYTE"},
        {[](BuildTemplate* t) { t->lineCount = PLAYER_TRAIT_LINES + 1; }, u"trait lines"},
    };
    for (const auto& c : cases) {
        BuildTemplate buildTemplate = BuildTemplateTestFixture();
        c.spoil(&buildTemplate);
        CLogCatcher log;
        // Starts as true so that the false expected below can only come from the writer.
        bool written = true;
        EXPECT_TRUE(BuildTemplateTestWrite(buildTemplate, &written).empty()) << (&c - cases);
        EXPECT_FALSE(written);
        std::vector<std::u16string> reports;
        // Keeps only the template's own reports, so that other errors logged meanwhile do not
        // disturb the count.
        for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR)) {
            if (text.starts_with(u"Build template:"))
                reports.push_back(text);
        }
        // An ASSERT, since the next line indexes the first report. One report is expected because
        // the checks stop at the first misfit.
        ASSERT_EQ(reports.size(), 1u) << (&c - cases);
        EXPECT_NE(reports[0].find(c.report), std::u16string::npos) << (&c - cases);
    }
}

}  // namespace

namespace {

class CBuildTemplateTestItem final : public ItemClient::CItem {
public:
    CBuildTemplateTestItem(uint32_t id, const Content::IItemDef* def) : CItem(id) { SetDef(def); }
};

// Stands in as the receiver of inventory requests for as long as it lives, and records the equip
// requests in the order they come. Its destructor clears the registration, so that no pointer to a
// dead object stays behind for later tests.
class CBuildTemplateTestRequests final : public IInventoryRequests {
public:
    CBuildTemplateTestRequests() { ChCliInventorySetRequests(this); }
    ~CBuildTemplateTestRequests() { ChCliInventorySetRequests(nullptr); }
    bool SendInventoryRequest(const ChMsgInventoryRequest& request) override {
        const auto* equip = std::get_if<ChMsgSendInventoryItemValue>(&request);
        // Any other kind of request fails the test, but EXPECT does not stop the function, hence
        // the check before the pointer is used.
        EXPECT_NE(equip, nullptr);
        if (equip)
            equips.emplace_back(equip->a, equip->b);
        return true;
    }
    std::vector<std::pair<uint32_t, uint32_t>> equips;
};

}  // namespace

// Each competitive weapon slot of the template asks for every held weapon
// of its type that may go there: both swords for the first, the
// greatsword for the third; weapons of no such type and the worn ones stay.
TEST(ChCliBuildTemplateTest, TheTemplatesWeaponsAreRequestedForTheirSlots) {
    ChCliOrderTest::CChCliOrderTestCharacter owner(false);
    CInventory inventory(&owner.character);
    Content::CItemBag bagRecord{};
    bagRecord.m_Size = 20;
    Content::CItemDef bagDef{};
    bagDef.m_Type = Content::ITEM_TYPE_BAG;
    // The definitions point at records on this stack frame, so the records are declared first and
    // outlive them.
    bagDef.m_Variant = &bagRecord;
    Content::CItemWeapon swordRecord{}, greatswordRecord{};
    swordRecord.m_Type = Content::ITEM_WEAPON_TYPE_SWORD;
    greatswordRecord.m_Type = Content::ITEM_WEAPON_TYPE_GREATSWORD;
    Content::CItemDef sword{}, greatsword{}, trophy{};
    for (auto [def, record] : {std::pair{&sword, &swordRecord}, std::pair{&greatsword, &greatswordRecord}}) {
        def->m_Type = Content::ITEM_TYPE_WEAPON;
        def->m_Flags = ConstItem::ITEM_FLAG_PVP_ONLY;
        def->m_Variant = record;
    }
    trophy.m_Type = Content::ITEM_TYPE_TROPHY;
    CBuildTemplateTestItem bag(1, &bagDef), sword1(2, &sword), sword2(3, &sword), great(4, &greatsword),
        other(5, &trophy), worn(6, &sword);
    // The bag goes in before the items, as its slots are what they are placed in.
    ASSERT_TRUE(inventory.SetBag(0, &bag));
    ASSERT_TRUE(inventory.SetInventorySlotCount(inventory.GetInventorySlotCount()));
    uint32_t slot = 0;
    // Inventory order is sword 2, trophy 5, greatsword 4, sword 3. The second sword comes after
    // two items of other types, so a walk that ended at a mismatch or at the first match would
    // miss it.
    for (CBuildTemplateTestItem* item : {&sword1, &other, &great, &sword2})
        ASSERT_TRUE(inventory.AddInventoryItem(item, slot++, ConstItem::LOCATION_INVENTORY));
    ASSERT_TRUE(inventory.EquipItem(&worn, 53));
    BuildTemplate buildTemplate = BuildTemplateTestFixture();
    // 200 lies above BUILD_TEMPLATE_NO_WEAPON, so the fourth slot, 53, is skipped.
    const uint32_t weapons[] = {Content::ITEM_WEAPON_TYPE_SWORD, BUILD_TEMPLATE_NO_WEAPON,
                                Content::ITEM_WEAPON_TYPE_GREATSWORD, 200};
    std::copy(std::begin(weapons), std::end(weapons), buildTemplate.weaponTypes);
    CBuildTemplateTestRequests requests;
    EXPECT_EQ(ChCliBuildTemplateEquipWeapons(buildTemplate, &inventory), 3u);
    // Pairs of item id and equip slot, slot by slot and in inventory order within a slot: index 0
    // gives slot 50 and index 2 gives slot 52. Id 6, the worn sword, is absent.
    EXPECT_EQ(requests.equips, (std::vector<std::pair<uint32_t, uint32_t>>{{2, 50}, {3, 50}, {4, 52}}));
    // Locals are destroyed in reverse order, so the items go before the inventory. They are taken
    // out by hand first, or it would still hold pointers to them.
    for (CBuildTemplateTestItem* item : {&sword1, &other, &great, &sword2})
        ASSERT_TRUE(inventory.RemoveItem(item));
    ASSERT_TRUE(inventory.UnequipItem(&worn));
    ASSERT_TRUE(inventory.RemoveBag(&bag));
}
