// The item texts over item documents read through the content schema:
// names with colours and stack counts, type lines and kinds, defence,
// attribute, strength and range colouring, requirement and restriction
// lines, the bodies' order, and every content value past its table.

#include "Game/Ui/Services/Item/IsTextEncode.h"

#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Content;
using namespace ContentFixture;

namespace {

// Narrows by converting each char16_t to char, so only ASCII text survives. That is enough for the
// short item names it prints in failure messages. The pointer must not be null, because the length
// is taken from it first.
std::string IsTextTestNarrow(const char16_t* text) {
    return std::string(text, text + std::char_traits<char16_t>::length(text));
}

// Each item leaves out something that a case depends on. Band and Helm have no TextName, Cup has
// no typed record inside it, and Shirt is armour without a Defense. Only Bread (10) and Helm (20)
// carry a RestrictionLevel. Changing an attribute here changes the expected strings of several
// tests.
const char* const s_isTextItems =
    "<ItemUpgradeDef Name=\"Might\"><AttributeUpgrade Attribute=\"Power\" Multiplier=\"2\"/></ItemUpgradeDef>"
    "<ItemDef Name=\"Coat\" DataId=\"1\" Type=\"Armor\" Rarity=\"Rare\">"
    "<TextName Id=\"5001\"/><TextDescription Id=\"6001\"/><Armor Type=\"Coat\" WeightClass=\"Light\" Defense=\"30\"/></ItemDef>"
    "<ItemDef Name=\"Shirt\" DataId=\"2\" Type=\"Armor\" Rarity=\"Basic\"><TextName Id=\"5002\"/>"
    "<Armor Type=\"Boots\" WeightClass=\"Clothing\"/></ItemDef>"
    "<ItemDef Name=\"Blade\" DataId=\"3\" Type=\"Weapon\" Rarity=\"Basic\"><TextName Id=\"5003\"/>"
    "<Weapon Type=\"Sword\" DamageType=\"Fire\" Power=\"10,20\"/></ItemDef>"
    "<ItemDef Name=\"Great\" DataId=\"4\" Type=\"Weapon\" Rarity=\"Basic\"><TextName Id=\"5004\"/>"
    "<Weapon Type=\"Greatsword\" DamageType=\"Physical\" Power=\"30,50\"/></ItemDef>"
    "<ItemDef Name=\"Bread\" DataId=\"5\" Type=\"Consumable\" Rarity=\"Basic\""
    " RestrictionLevel=\"10\"><TextDescription Id=\"6005\"/><Consumable Type=\"Food\"/></ItemDef>"
    "<ItemDef Name=\"Band\" DataId=\"6\" Type=\"Trinket\" Rarity=\"Basic\"><Trinket Type=\"Ring\"/></ItemDef>"
    "<ItemDef Name=\"Cup\" DataId=\"7\" Type=\"Trophy\" Rarity=\"Junk\"><TextName Id=\"5007\"/></ItemDef>"
    "<ItemDef Name=\"Rune\" DataId=\"8\" Type=\"UpgradeComponent\" Rarity=\"Basic\"><TextName Id=\"5008\"/>"
    "<UpgradeComponent Upgrade=\"Might\"/></ItemDef>"
    "<ItemDef Name=\"Helm\" DataId=\"9\" Type=\"Armor\" Rarity=\"Basic\" RestrictionLevel=\"20\">"
    "<TextDescription Id=\"6009\"/><Armor Type=\"Helm\" WeightClass=\"Heavy\" Defense=\"40\"/></ItemDef>";

// The character the texts are built for.
struct CIsTextTestCharacter final : IIsTextCharacter {
    // The defaults describe a character that meets both RestrictionLevels in the documents, 10 and
    // 20, and is refused nothing. A test overwrites the fields that matter to it.
    uint32_t level = 80;
    uint32_t profession = CHAR_PROFESSION_WARRIOR;
    uint32_t restrictions = 0;
    uint32_t disciplines = 0;

    uint32_t GetLevel() const override { return level; }
    uint32_t GetProfession() const override { return profession; }
    // The item is ignored and the level is not consulted, so level and restriction bits are
    // independent. A case about a character below the level has to set both.
    uint32_t GetEquipRestrictions(const IItemDef*) const override { return restrictions; }
    uint32_t GetDisciplineMask() const override { return disciplines; }
    uint32_t GetDisciplineLevel(uint32_t) const override { return 0; }
};

// Public, so that the cases' edits reach the items.
class IsTextEncodeTest : public CTestPropContext {
public:
    void SetUp() override {
        CTestPropContext::SetUp();
        // The content is parsed anew for each test, so edits made by one test cannot reach
        // another.
        Load();
    }

    // The items as the documents have them.
    void Load() {
        // Also called in the middle of a test to undo edits. Assigning m_pool destroys the
        // previous pool, so a pointer obtained from Item before a reload must not be used after
        // it.
        CDocuments documents;
        documents.Add(u"Test.Items", FixtureDoc("Test.Items", s_isTextItems));
        // Installed before the parse so that schema errors are caught. Comparing the texts with an
        // empty list, not just their count, prints the offending messages when the check fails.
        CLogCatcher log;
        m_pool = FixtureParseSchema(documents);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
    }

    // Looks a definition up by its short name and drops the const so that tests can edit it in
    // place. A missing name records a failure but does not stop the test, and null is returned.
    // The downcast is unchecked, so the type number passed to FindTyped has to be the one for
    // CItemDef.
    CItemDef* Item(const char16_t* shortName) const {
        const IContentDef* def = m_pool->FindTyped(16, CStrPtr::Make(u"Test.Items"), CStrPtr::Make(shortName));
        EXPECT_TRUE(def) << IsTextTestNarrow(shortName);
        return const_cast<CItemDef*>(static_cast<const CItemDef*>(def));
    }
    template <class Record>
    static Record* Edit(const void* record) {
        // Nothing checks the cast: the caller must name the record type the item really holds,
        // such as CItemArmor for Coat or CItemWeapon for Blade. The edit lands in the pool and
        // lasts until the next Load.
        return const_cast<Record*>(static_cast<const Record*>(record));
    }

    // Owns the definitions that Item hands out.
    std::unique_ptr<CPool> m_pool;
    // Fresh for each test, but changes made inside a loop carry over to the next case of that
    // loop.
    CIsTextTestCharacter m_character;
};

// The rendered form is the text's number followed by its arguments, with + between joined pieces.
// An argument starting with l is a literal, s a nested text in brackets and n a number. Literals
// and nested texts share one numbering while numbers have their own, as in
// 48954(l1='#FFE51F',n1=2,s2=[5001]).
std::string IsTextTestRender(const char16_t* text) {
    return ErrorTestRender(text);
}

// The expected text with NAME as the attribute's name.
std::string IsTextTestNamed(std::string expected, uint32_t attribute) {
    // Only the first NAME is replaced, and a text without one comes back unchanged, so callers can
    // pass every expected string through here. Looking the name up keeps the attribute's text
    // number out of the tables.
    const size_t at = expected.find("NAME");
    if (at != std::string::npos)
        expected.replace(at, 4, IsTextTestRender(CharAttributeGetName(attribute)));
    return expected;
}

}  // namespace

// The colour follows from rarity and colour set: the Rare Coat is #FFE51F in set 0 and #DDD27F in
// set 1. The count picks the text, 49467 for a single item and 48954 with the number for two or
// more. Band has no TextName and still gets a name, text 179817. A prefix item wraps its own name
// in 46217 and is joined after the main name.
TEST_F(IsTextEncodeTest, NamesCarryTheRarityColourAndAStackCountOfTwoOrMore) {
    const struct {
        const char16_t* item;
        uint32_t count;
        const char16_t* overrideLiteral;
        const char16_t* prefix;
        uint32_t colorSet;
        std::string expected;
    } cases[] = {
        {u"Coat", 1, nullptr, nullptr, 0, "49467(l1='#FFE51F',s2=[5001])"},
        {u"Coat", 2, nullptr, nullptr, 0, "48954(l1='#FFE51F',n1=2,s2=[5001])"},
        {u"Coat", 250, nullptr, nullptr, 1, "48954(l1='#DDD27F',n1=250,s2=[5001])"},
        // A count below 1 shows as a single item.
        {u"Coat", 0, nullptr, nullptr, 0, "49467(l1='#FFE51F',s2=[5001])"},
        {u"Band", 1, nullptr, nullptr, 0, "49467(l1='#FFFFFF',s2=[179817])"},
        // An outside literal stays a literal: its markup is never read.
        {u"Coat", 1, u"<c=#00FF00>Mine", nullptr, 0, "49467(l1='#FFE51F',s2=[49787(l1='<c=#00FF00>Mine')])"},
        {u"Coat", 3, nullptr, u"Rune", 0, "48954(l1='#FFE51F',n1=3,s2=[5001+46217(s1=[5008])])"},
    };
    for (const auto& c : cases) {
        IsTextNameOptions options;
        options.count = c.count;
        options.overrideLiteral = c.overrideLiteral;
        // Item records a failure for a name it cannot find, so it is called only when the case has
        // a prefix.
        options.prefixDef = c.prefix ? Item(c.prefix) : nullptr;
        options.colorSet = c.colorSet;
        // Every case must pass without an assert, including the count of 0, which is accepted as
        // input and not treated as misuse.
        CAssertCatcher asserts;
        EXPECT_EQ(IsTextTestRender(IsTextEncodeItemNameFull(Item(c.item), nullptr, options)), c.expected)
            << IsTextTestNarrow(c.item) << " " << c.count;
        EXPECT_EQ(asserts.Count(), 0u) << c.count;
    }
    // With a second item the name comes from that item, 5002 instead of 5001. The colour is then
    // neither the Coat's #FFE51F nor the #FFFFFF of a Basic item.
    EXPECT_EQ(IsTextTestRender(IsTextEncodeItemName(Item(u"Coat"), Item(u"Shirt"), 1)),
              "49467(l1='#A02EF7',s2=[5002])");
    // The alternative name uses the same colour that colour set 1 gave the Coat above.
    EXPECT_EQ(IsTextTestRender(IsTextEncodeItemNameAlt(Item(u"Coat"), nullptr, 0)),
              "49467(l1='#DDD27F',s2=[5001])");
}

// An instance has to give the same texts as its definition. The tooltip is therefore compared with
// the one built directly from the Coat, so this test need not change when the layout of a tooltip
// does.
TEST_F(IsTextEncodeTest, ItemInstancesUseTheirDefinition) {
    ItemClient::CItem item(7);
    item.SetDef(Item(u"Coat"));
    EXPECT_EQ(IsTextTestRender(IsTextEncodeItemInstanceName(&item, 1, false)), "49467(l1='#DDD27F',s2=[5001])");
    EXPECT_EQ(IsTextTestRender(IsTextEncodeItemInstanceTooltip(&item, nullptr, m_character, false, nullptr, nullptr)),
              IsTextTestRender(IsTextEncodeItemTooltip(Item(u"Coat"), nullptr, nullptr, m_character, false, nullptr,
                                                       nullptr)));
    // From here on the input is bad: first no instance, then an instance without a definition.
    // Both give the empty text 49789, and the final check fixes the number and order of the
    // asserts raised over both calls.
    CAssertCatcher asserts;
    EXPECT_EQ(IsTextTestRender(IsTextEncodeItemInstanceName(nullptr, 0, false)), "49789");
    item.SetDef(nullptr);
    EXPECT_EQ(IsTextTestRender(IsTextEncodeItemInstanceTooltip(&item, nullptr, m_character, false, nullptr, nullptr)),
              "49789");
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"item != NULL", "m_itemDef", "itemDef != NULL"}));
}

// A line starts from the empty text 49789 and puts 49801 between its parts. For the Coat these are
// rarity 48590, weight 49358 and kind 47993. The unusable flag wraps the finished line in 47297
// and leaves its parts alone.
TEST_F(IsTextEncodeTest, TypeLinesNameTheRarityWeightAndKind) {
    const struct {
        const char16_t* item;
        bool unusable;
        std::string expected;
    } cases[] = {
        {u"Coat", false, "49789+48590+49801+49358+49801+47993"},
        {u"Coat", true, "47297(s1=[49789+48590+49801+49358+49801+47993])"},
        // A basic item has no rarity line; clothing no weight line and its
        // own slot names.
        {u"Shirt", false, "49789+46889"},
        // A weapon the warrior holds in either hand, and a two-handed one.
        {u"Blade", false, "49789+47013+49801+47523(s1=[48264])"},
        {u"Great", false, "49789+48910+49801+47523(s1=[46302])"},
        {u"Band", false, "49789+47229"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsTextTestRender(IsTextEncodeTypeLine(Item(c.item), nullptr, c.unusable, m_character)), c.expected)
            << IsTextTestNarrow(c.item);
    // A second item changes only the rarity part, 48590 to 48072. Weight and kind remain those of
    // the Coat.
    EXPECT_EQ(IsTextTestRender(IsTextEncodeTypeLine(Item(u"Coat"), Item(u"Shirt"), false, m_character)),
              "49789+48072+49801+49358+49801+47993");
    // Cup has no typed record, yet its kind still resolves to a text of its own.
    EXPECT_EQ(IsTextTestRender(IsTextEncodeItemKind(Item(u"Cup"))), "183178");
    EXPECT_EQ(IsTextTestRender(IsTextEncodeItemKind(Item(u"Bread"))), "190475");
}

// Each edit puts one field beyond its name table. Only the part that depends on the field may
// vanish, so a Coat with a bad rarity keeps 49358 and 47993, and a Blade with a bad damage type
// keeps its range of 10 to 20. Where the bad value is the whole text, 49789 is left.
TEST_F(IsTextEncodeTest, ContentValuesPastTheirTablesGiveTheEmptyTextAndOneErrorLine) {
    using Mutate = std::function<void(IsTextEncodeTest&)>;
    using Build = std::function<const char16_t*(IsTextEncodeTest&)>;
    // The builders take the fixture and look the item up when they run, because the loop reloads
    // the pool before each case and an earlier pointer would dangle.
    const Build typeLine = [](IsTextEncodeTest& t) {
        return IsTextEncodeTypeLine(t.Item(u"Coat"), nullptr, false, t.m_character);
    };
    const Build kind = [](IsTextEncodeTest& t) { return IsTextEncodeItemKind(t.Item(u"Coat")); };
    const struct {
        const char* what;
        Mutate edit;
        Build build;
        std::string expected;
    } cases[] = {
        {"rarity", [](IsTextEncodeTest& t) { t.Item(u"Coat")->m_Rarity = ITEM_RARITIES; }, typeLine,
         "49789+49358+49801+47993"},
        {"weight class", [](IsTextEncodeTest& t) { Edit<CItemArmor>(t.Item(u"Coat")->m_Variant)->m_WeightClass = 4; },
         typeLine, "49789+48590+49801+47993"},
        {"armor slot", [](IsTextEncodeTest& t) { Edit<CItemArmor>(t.Item(u"Coat")->m_Variant)->m_Type = 8; }, kind,
         "49789"},
        {"consumable kind",
         [](IsTextEncodeTest& t) { Edit<CItemConsumable>(t.Item(u"Bread")->m_Variant)->m_Type = 8; },
         [](IsTextEncodeTest& t) { return IsTextEncodeItemKind(t.Item(u"Bread")); }, "49789"},
        {"trinket kind", [](IsTextEncodeTest& t) { Edit<CItemTrinket>(t.Item(u"Band")->m_Variant)->m_Type = 3; },
         [](IsTextEncodeTest& t) { return IsTextEncodeItemKind(t.Item(u"Band")); }, "49789"},
        {"weapon type", [](IsTextEncodeTest& t) { Edit<CItemWeapon>(t.Item(u"Blade")->m_Variant)->m_Type = 24; },
         [](IsTextEncodeTest& t) { return IsTextEncodeItemKind(t.Item(u"Blade")); }, "49789"},
        {"damage type",
         [](IsTextEncodeTest& t) { Edit<CItemWeapon>(t.Item(u"Blade")->m_Variant)->m_DamageType = 8; },
         [](IsTextEncodeTest& t) { return IsTextEncodeWeaponStrength(nullptr, t.Item(u"Blade"), {}); },
         "48694(n1=10,n2=20)"},
        {"race", [](IsTextEncodeTest&) {}, [](IsTextEncodeTest&) { return IsTextEncodeRaceName(5); }, "49789"},
    };
    for (const auto& c : cases) {
        // Reloading first removes the previous case's edit, so only one value is bad at a time. It
        // also comes before the log catcher below, which therefore counts nothing but the lines
        // written while the text is built.
        Load();
        c.edit(*this);
        CLogCatcher log;
        EXPECT_EQ(IsTextTestRender(c.build(*this)), c.expected) << c.what;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u) << c.what;
    }
    // Professions without a bit give 0 and one error line each, hence two lines for the two calls.
    // They are reported through the log and must not assert.
    CLogCatcher log;
    CAssertCatcher asserts;
    EXPECT_EQ(IsTextEncodeProfessionBit(CHAR_PROFESSION_MONSTER), 0u);
    EXPECT_EQ(IsTextEncodeProfessionBit(CHAR_PROFESSION_NONE), 0u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(IsTextEncodeTest, ProfessionBitsFollowTheRestrictionWord) {
    // Indexed by the profession's number. The eight nonzero values are bits 7 to 14, each used
    // once but not in profession order, so the bit cannot be worked out by shifting with the
    // number. Entry 3, for example, is 128 and entry 6 is 256.
    const uint32_t bits[] = {0, 512, 16384, 128, 4096, 8192, 256, 1024, 2048};
    for (uint32_t profession = CHAR_PROFESSION_VIZUDOVO; profession <= CHAR_PROFESSION_NECROMANCER; ++profession)
        EXPECT_EQ(IsTextEncodeProfessionBit(profession), bits[profession]) << profession;
}

// Equal values use the plain text 48137. When just one side is zero the text is 47853, red for a
// stat that is lost (0 against 9) and green for one gained (9 against 0). When both are nonzero
// and differ it is 47205, green for the higher value and red for the lower. Attribute 5 shows its
// value with a percent sign.
TEST_F(IsTextEncodeTest, StatsAreColouredAgainstTheComparedValue) {
    const struct {
        uint32_t attribute;
        uint32_t value;
        bool compare;
        uint32_t compareValue;
        std::string expected;
    } cases[] = {
        {1, 12, false, 0, "48137(s1=[NAME],l2='12')"},
        {5, 7, false, 0, "48137(s1=[NAME],l2='7%')"},
        {1, 12, true, 12, "48137(s1=[NAME],l2='12')"},
        {1, 0, true, 9, "47853(l1='#FF0000',s2=[NAME],l3='0')"},
        {1, 9, true, 0, "47853(l1='#00FF00',s2=[NAME],l3='9')"},
        {1, 15, true, 9, "47205(l1='#00FF00',s2=[NAME],l3='15')"},
        {1, 5, true, 9, "47205(l1='#FF0000',s2=[NAME],l3='5')"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsTextTestRender(IsTextEncodeStat(c.attribute, c.value, c.compare, c.compareValue)),
                  IsTextTestNamed(c.expected, c.attribute))
            << c.value << " " << c.compareValue;
    }
    // A zero stat is valid only when it is compared with a nonzero one. Here a compare value of 9
    // is passed but the comparison is off, so the assert must fire. The returned text is not
    // checked.
    CAssertCatcher asserts;
    IsTextEncodeStat(1, 0, false, 9);
    EXPECT_TRUE(asserts.Saw("statValue != 0 || (compareToStatValue != 0 && performStatComparison)"));
}

// Ranges are judged by their middles. For 10 to 20 the middle is 15, which equals that of 14 to 16
// and stays plain, beats the 7 of 5 to 9 and turns green, and loses to the 35 of 30 to 40 and
// turns red.
TEST_F(IsTextEncodeTest, RangesAndDefenceAreColouredByTheComparison) {
    const struct {
        int32_t min, max, compareMin, compareMax;
        std::string expected;
    } ranges[] = {
        {10, 20, 10, 20, "48694(n1=10,n2=20)"},
        // Same middle, other ends: plain.
        {10, 20, 14, 16, "48694(n1=10,n2=20)"},
        {10, 20, 5, 9, "47935(l1='#00FF00',n1=10,n2=20)"},
        {10, 20, 30, 40, "47935(l1='#FF0000',n1=10,n2=20)"},
        // Middles in 64 bits: no wrap near the top of the range.
        {INT32_MAX, INT32_MAX, INT32_MAX - 2, INT32_MAX - 2, "47935(l1='#00FF00',n1=2147483647,n2=2147483647)"},
    };
    for (const auto& r : ranges)
        EXPECT_EQ(IsTextTestRender(IsTextEncodeRange(r.min, r.max, 0, r.compareMin, r.compareMax)), r.expected);
    // The comparison is on but uses the Blade's own 10 to 20, so the range stays plain. What
    // follows it is the damage type: the Fire Blade gets one, the Physical Great below does not.
    IsTextStrengthOptions same;
    same.compareFlag = true;
    same.compareMin = 10;
    same.compareMax = 20;
    EXPECT_EQ(IsTextTestRender(IsTextEncodeWeaponStrength(nullptr, Item(u"Blade"), same)),
              "48694(n1=10,n2=20)+49785+46454(s1=[49321])");
    EXPECT_EQ(IsTextTestRender(IsTextEncodeWeaponStrength(nullptr, Item(u"Great"), {})), "48694(n1=30,n2=50)");

    // Defence is 30 on the Coat and 40 on the Helm, so the same pair is red one way and green the
    // other, and an item compared with itself is plain. Band is not armour and gives the empty
    // text.
    EXPECT_EQ(IsTextTestRender(IsTextEncodeDefense(Item(u"Coat"), 80, false, nullptr)), "48539(n1=30)");
    EXPECT_EQ(IsTextTestRender(IsTextEncodeDefense(Item(u"Coat"), 80, true, Item(u"Helm"))),
              "46811(l1='#FF0000',n1=30)");
    EXPECT_EQ(IsTextTestRender(IsTextEncodeDefense(Item(u"Helm"), 80, true, Item(u"Coat"))),
              "46811(l1='#00FF00',n1=40)");
    EXPECT_EQ(IsTextTestRender(IsTextEncodeDefense(Item(u"Helm"), 80, true, Item(u"Helm"))), "48539(n1=40)");
    EXPECT_EQ(IsTextTestRender(IsTextEncodeDefense(Item(u"Band"), 80, false, nullptr)), "49789");
}

TEST_F(IsTextEncodeTest, RestrictionListsNameTheirProfessionsAndRaces) {
    // The names are looked up so that the expected strings hold only the list's own structure.
    const std::string engineer = IsTextTestRender(CharProfessionGetName(CHAR_PROFESSION_ENGINEER));
    const std::string virozuzorida = IsTextTestRender(CharProfessionGetName(CHAR_PROFESSION_VIROZUZORIDA));
    // Gives 128 | 256. In a list the first name is wrapped, here in 49478, and later ones follow
    // bare after a literal comma. A list the character does not satisfy is enclosed in red colour
    // markup.
    const uint32_t professions = IsTextEncodeProfessionBit(3) | IsTextEncodeProfessionBit(6);
    EXPECT_EQ(IsTextTestRender(IsTextEncodeProfessionList(professions, false)),
              "49787(l1='<c=#FF0000>')+49789+49478(s1=[" + engineer + "])+49787(l1=', ')+" + virozuzorida +
                  "+49787(l1='</c>')");
    EXPECT_EQ(IsTextTestRender(IsTextEncodeProfessionList(professions, true)),
              "49789+49478(s1=[" + engineer + "])+49787(l1=', ')+" + virozuzorida);
    // 0x7F sets only bits below the lowest profession bit, 128, so no profession is named.
    EXPECT_EQ(IsTextTestRender(IsTextEncodeProfessionList(0x7F, false)), "49789");

    // Races use bits 2 to 6 of the same word. 0x0C holds two of them, 4 and 8, and gives a list
    // inside 49808, while a single race stands alone. 0x83 is made of bits 0, 1 and 7, none of
    // which is a race, so the result is empty.
    const struct {
        uint32_t word;
        bool allowed;
        std::string expected;
    } races[] = {
        {0x10, true, "46895(s1=[47238])"},
        {0x0C, true, "49789+49808(s1=[46895(s1=[48155])+49787(l1=', ')+46614])"},
        {0x40, false, "49787(l1='<c=#FF0000>')+46895(s1=[47812])+49787(l1='</c>')"},
        {0x83, true, "49789"},
    };
    for (const auto& r : races)
        EXPECT_EQ(IsTextTestRender(IsTextEncodeRaceList(r.word, r.allowed)), r.expected) << r.word;
}

// The level turns red only when it is the sole obstacle. As soon as another restriction bit is set
// it goes back to plain, and the other obstacle gets its own line after 49801.
TEST_F(IsTextEncodeTest, RequirementsShowTheLevelPlainOrRedAndTheBlockingLines) {
    const struct {
        uint32_t level;
        uint32_t restrictions;
        uint32_t word;
        std::string expected;
    } cases[] = {
        {80, 0, 0, "48398(n1=20)"},
        // Below the level and otherwise equippable: red.
        {10, CHAR_ITEM_RESTRICT_LEVEL, 0, "48292(l1='#FF0000',n1=20)"},
        // Too heavy besides: the level plain and the weight line.
        {10, CHAR_ITEM_RESTRICT_LEVEL | CHAR_ITEM_RESTRICT_ARMOR_WEIGHT, 0, "48398(n1=20)+49801+46517"},
        {80, CHAR_ITEM_RESTRICT_RACE, 0x20, "48398(n1=20)+49801+49787(l1='<c=#FF0000>')+46895(s1=[47538])+"
                                            "49787(l1='</c>')"},
    };
    for (const auto& c : cases) {
        m_character.level = c.level;
        m_character.restrictions = c.restrictions;
        // Written in every pass, zero included, because the pool is not reloaded here and the word
        // of an earlier case would otherwise remain on the Helm.
        Item(u"Helm")->m_RestrictionFlags = c.word;
        EXPECT_EQ(IsTextTestRender(IsTextEncodeRequirements(Item(u"Helm"), m_character)), c.expected)
            << c.level << " " << c.restrictions;
    }
}

// The red line names the weapon, the hand and the level needed: a warrior at level 0 is told 1,
// and at level 1 the line is gone. A profession that cannot use the weapon gets 46854, which
// mentions no level, even at 80. The Blade's own name also varies by profession, 48264 for the
// warrior and 47793 in the other cases.
TEST_F(IsTextEncodeTest, WeaponProficiencyNamesTheHandsNotYetUsable) {
    const struct {
        const char16_t* item;
        uint32_t profession;
        uint32_t level;
        std::string expected;
    } cases[] = {
        // A two-handed weapon the character may not yet use: one red line.
        {u"Great", CHAR_PROFESSION_WARRIOR, 0, "49789+46496(s1=[46302],s2=[48910],l3='#FF0000',n1=1)"},
        {u"Great", CHAR_PROFESSION_WARRIOR, 1, "49789"},
        {u"Great", CHAR_PROFESSION_ENGINEER, 80, "46854"},
        // Both hands from the same level.
        {u"Blade", CHAR_PROFESSION_WARRIOR, 0, "49789+46496(s1=[48264],s2=[47013],l3='#FF0000',n1=1)"},
        {u"Blade", CHAR_PROFESSION_VIZUDOVO, 1, "49789"},
        {u"Blade", CHAR_PROFESSION_VIZUDOVO, 0, "49789+46496(s1=[47793],s2=[47013],l3='#FF0000',n1=1)"},
        {u"Coat", CHAR_PROFESSION_WARRIOR, 0, "49789"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsTextTestRender(IsTextEncodeWeaponProficiency(Item(c.item), c.profession, c.level)), c.expected)
            << IsTextTestNarrow(c.item) << " " << c.profession << " " << c.level;
        // The yes-or-no answer has to agree with the text: the requirement is met exactly when
        // there is nothing to show. The Coat, not being a weapon, counts as met.
        EXPECT_EQ(IsTextEncodeMeetsProficiency(Item(c.item), c.profession, c.level), c.expected == "49789")
            << IsTextTestNarrow(c.item);
    }
}

TEST_F(IsTextEncodeTest, BodiesJoinTheirPiecesInTheirOrder) {
    // Level 5 is below both Bread's 10 and Helm's 20, so their level lines are red. The
    // restriction bit applies to every item in the table, yet the Blade shows no level line
    // because it has no RestrictionLevel.
    m_character.level = 5;
    m_character.restrictions = CHAR_ITEM_RESTRICT_LEVEL;
    // The place of the description depends on the kind of item: it closes the Helm's body but
    // opens Bread's. For Bread an override literal takes the place of 6005 and the rest is
    // unchanged. Cup and Rune have nothing to show and give the empty text.
    const struct {
        const char16_t* item;
        const char16_t* upgrade;
        const char16_t* overrideLiteral;
        std::string expected;
    } cases[] = {
        // Armour: type line, defence, the tail with the description right
        // after the requirements.
        {u"Helm", nullptr, nullptr,
         "49789+46929+49801+48916+49801+48539(n1=40)+49789+49801+49801+48292(l1='#FF0000',n1=20)+6009"},
        {u"Blade", u"Rune", nullptr, "49789+47013+49801+47523(s1=[48264])+48694(n1=10,n2=20)+49785+46454(s1=[49321])"
                                     "+49801+48137(s1=[NAME],l2='18')"},
        {u"Bread", nullptr, nullptr, "6005+49801+49801+190475+49801+48292(l1='#FF0000',n1=10)"},
        {u"Bread", nullptr, u"[x]", "49787(l1='[x]')+49801+49801+190475+49801+48292(l1='#FF0000',n1=10)"},
        {u"Cup", nullptr, nullptr, "49789"},
        {u"Rune", nullptr, nullptr, "49789"},
    };
    for (const auto& c : cases) {
        // Only the Blade's text contains NAME, for the stat that its upgrade adds; the others pass
        // through unchanged.
        const std::string expected = IsTextTestNamed(c.expected, 1);
        const IItemDef* upgrade = c.upgrade ? Item(c.upgrade) : nullptr;
        EXPECT_EQ(IsTextTestRender(IsTextEncodeItemTooltip(Item(c.item), nullptr, upgrade, m_character, false, nullptr,
                                                           c.overrideLiteral)),
                  expected)
            << IsTextTestNarrow(c.item);
    }
}

TEST_F(IsTextEncodeTest, CraftingMaterialsAreNoneUntilRecipesAreKnown) {
    // All eight low discipline bits are set, so the empty result cannot be put down to a character
    // without disciplines.
    m_character.disciplines = 0xFF;
    EXPECT_EQ(IsTextTestRender(IsTextEncodeCraftingMaterials(Item(u"Coat"), &m_character, true)), "49789");
    // A missing character also gives the empty text, but raises an assert as well.
    CAssertCatcher asserts;
    EXPECT_EQ(IsTextTestRender(IsTextEncodeCraftingMaterials(Item(u"Coat"), nullptr, true)), "49789");
    EXPECT_TRUE(asserts.Saw("character"));
}

TEST_F(IsTextEncodeTest, ColoursAreTheActiveAndInactiveLiterals) {
    // Wrapped in a string so that characters are compared; two bare pointers would be compared by
    // address.
    EXPECT_EQ(std::u16string(IsTextEncodeActiveColor()), u"#4F9DFE");
    EXPECT_EQ(std::u16string(IsTextEncodeStateColor(true)), u"#4F9DFE");
    EXPECT_EQ(std::u16string(IsTextEncodeStateColor(false)), u"#A9A9A9");
}
