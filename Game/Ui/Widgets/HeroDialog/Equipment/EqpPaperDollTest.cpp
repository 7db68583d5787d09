// The paper doll's tables: every race's doll is 400 tall with its own
// width and camera, an unknown race from the server shows as a human
// (logged) instead of failing; held items link at the bone their kind and
// hand give, with the matching bone of their own model.

#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPaperDollInt.h"

#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Pins down the doll's two lookups from outside: race to width and camera, and held item plus slot
// to a pair of bones. The race tests compare exact values and the logged line for a race the table
// lacks. The token tests build item definitions by hand in a fixture that owns them, wrap each in
// an item, ask for the attach bone and pass that answer on to the hold lookup. Log and assert
// catchers are set up before the call they watch, so a reported fault is checked as a result too.
TEST(EqpPaperDollRaceTest, EachRaceHasItsWidthAndCamera) {
    const struct {
        uint32_t race;
        float width;
        // The eye's distance in front of the model. The stage's field of view is fixed, so a
        // larger lift draws the figure smaller: at 510 a point shows at about 0.71 of its size at
        // 360.
        float lift;
        // With 0.69 the stage's frustum runs from 1.38f below the eye's line to 0.62f above it, f
        // being half the picture's height at the near plane's scale.
        float share;
        // Not the doll's size on the page: the stage lowers the model by 0.85 of this, so a
        // human's 70 puts its origin 59.5 below the eye's line.
        float height;
    } cases[] = {
        {CHAR_RACE_TIBLET, 300, 310, 0.46f, 37}, {CHAR_RACE_KREVV, 400, 510, 0.51f, 73},
        {CHAR_RACE_HUMAN, 250, 360, 0.69f, 70},  {CHAR_RACE_JOTVAR, 320, 510, 0.67f, 96},
        {CHAR_RACE_FERNLING, 250, 360, 0.62f, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.race);
        const EqpPaperDollRace race = EqpPaperDollRaceOf(c.race);
        EXPECT_EQ(race.nativeWidth, c.width);
        EXPECT_EQ(race.camera.lift, c.lift);
        EXPECT_EQ(race.camera.verticalShare, c.share);
        EXPECT_EQ(race.camera.height, c.height);
    }
}

// The server's race is not trusted: one past the table is an Error line
// and the human's values, never a failed assertion.
TEST(EqpPaperDollRaceTest, AnUnknownRaceShowsAsAHumanWithAnErrorLine) {
    // The second race is the largest uint32_t. Its line must read 4294967295, which holds only if
    // the race is printed unsigned; printed signed it would be -1.
    const struct {
        uint32_t race;
        const char16_t* line;
    } cases[] = {
        {5, u"Paper doll: unknown race 5, shown as a human."},
        {0xFFFFFFFFu, u"Paper doll: unknown race 4294967295, shown as a human."},
    };
    for (const auto& c : cases) {
        CLogUnthrottled unthrottled;
        CLogCatcher log;
        const EqpPaperDollRace values = EqpPaperDollRaceOf(c.race);
        // These are the human row's width and lift from the table above, so a change there has to
        // be made here too.
        EXPECT_EQ(values.nativeWidth, 250);
        EXPECT_EQ(values.camera.lift, 360);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, c.line)) << c.race;
    }
}

namespace {

constexpr Token64 EqpDollTestToken(uint32_t high, uint32_t low) {
    // The cast comes before the shift because shifting a 32-bit value by 32 is undefined. Halves
    // 0x1 and 0x2 give 0x0000000100000002.
    return (Token64(high) << 32) | low;
}

// Held items of each kind the bone table tells apart.
struct EqpDollTestKinds {
    // The definitions point at records inside this same object, so a copy of it would still point
    // into the first one. Use it in place.
    EqpDollTestKinds() {
        Kind(&back, Content::ITEM_TYPE_BACK, &backRecord);
        // Index and tool type are the same number, so gathering[3] is the tool of type 3, the one
        // that goes by its hand.
        for (uint32_t type = 0; type < 4; ++type) {
            gatheringRecords[type].m_Type = type;
            Kind(&gathering[type], Content::ITEM_TYPE_GATHERING, &gatheringRecords[type]);
        }
    }
    // The record is passed without its type and is not owned here: type must name the record's
    // real kind, and the record must outlive the definition.
    static void Kind(Content::CItemDef* def, uint32_t type, const void* record) {
        def->m_Type = type;
        def->m_Variant = record;
    }
    // Each call adds a new weapon, even for a type asked for before. The caller gets a plain
    // pointer that stays good as long as this object lives.
    const Content::IItemDef* Weapon(uint32_t weaponType) {
        auto& record = weaponRecords.emplace_back(std::make_unique<Content::CItemWeapon>());
        record->m_Type = weaponType;
        auto& def = weapons.emplace_back(std::make_unique<Content::CItemDef>());
        Kind(def.get(), Content::ITEM_TYPE_WEAPON, record.get());
        return def.get();
    }

    Content::CItemBack backRecord{};
    Content::CItemGathering gatheringRecords[4]{};
    Content::CItemDef back{}, gathering[4]{};
    // Held through unique_ptr so that growing the vectors moves only the pointers; the addresses
    // already handed out stay valid.
    std::vector<std::unique_ptr<Content::CItemWeapon>> weaponRecords;
    std::vector<std::unique_ptr<Content::CItemDef>> weapons;
};

// Items live in a thread context of their own.
class EqpPaperDollTokenTest : public CTestPropContext {
protected:
    // GoogleTest makes a new fixture for each test, so weapons added by one test never reach
    // another, and they outlive the items made in the test's body.
    EqpDollTestKinds kinds;
};

}  // namespace

// The bone an item links to comes from its kind (back items, the three
// gathering tools, two-handed and ranged weapons, shields, toys) or else
// from its hand; each bone has its own model bone, and the back's none.
TEST_F(EqpPaperDollTokenTest, HeldItemsLinkAtTheBonesOfTheirKindAndHand) {
    // Some bones differ in one half only: twoHanded and mainHand share the low word 0x69363D0C,
    // ranged and offHand share 0x69363D12. Both halves have to be right.
    const Token64 back = EqpDollTestToken(0x058C2291, 0x69363D03);
    const Token64 twoHanded = EqpDollTestToken(0x058C2291, 0x69363D0C);
    const Token64 ranged = EqpDollTestToken(0x058C2291, 0x69363D12);
    const Token64 gathering = EqpDollTestToken(0x00000470, 0x51441D32);
    const Token64 mainHand = EqpDollTestToken(0x00412891, 0x69363D0C);
    const Token64 offHand = EqpDollTestToken(0x00412891, 0x69363D12);
    const uint32_t primary = CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY;
    const uint32_t secondary = CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_SECONDARY;
    // Kind is decided before hand: the shield sits in the secondary slot yet links at the back,
    // while the torch in that same slot links at the off hand.
    const struct {
        const char* what;
        const Content::IItemDef* def;
        uint32_t slot;
        Token64 attach;
        Token64 hold;
    } cases[] = {
        {"back", &kinds.back, CHAR_EQUIP_SLOT_ARMOR_BACK, back, 0},
        {"foraging tool", &kinds.gathering[0], CHAR_EQUIP_SLOT_GATHER_FORAGING, gathering,
         EqpDollTestToken(0x00000470, 0x5104C8F2)},
        {"mining tool", &kinds.gathering[2], CHAR_EQUIP_SLOT_GATHER_MINING, gathering,
         EqpDollTestToken(0x00000470, 0x5104C8F2)},
        {"another tool goes by its hand", &kinds.gathering[3], primary, mainHand,
         EqpDollTestToken(0x00000082, 0x5177D26C)},
        {"hammer", kinds.Weapon(Content::ITEM_WEAPON_TYPE_HAMMER), primary, twoHanded,
         EqpDollTestToken(0x00000B18, 0x4577D26C)},
        {"staff", kinds.Weapon(Content::ITEM_WEAPON_TYPE_STAFF), primary, twoHanded,
         EqpDollTestToken(0x00000B18, 0x4577D26C)},
        {"trident", kinds.Weapon(Content::ITEM_WEAPON_TYPE_TRIDENT), CHAR_EQUIP_SLOT_WEAPON_AQUATIC_A, twoHanded,
         EqpDollTestToken(0x00000B18, 0x4577D26C)},
        {"long bow", kinds.Weapon(Content::ITEM_WEAPON_TYPE_BOW_LONG), primary, ranged,
         EqpDollTestToken(0x00000B18, 0x4577D272)},
        {"greatsword", kinds.Weapon(Content::ITEM_WEAPON_TYPE_GREATSWORD), primary, ranged,
         EqpDollTestToken(0x00000B18, 0x4577D272)},
        {"shield in the off hand", kinds.Weapon(Content::ITEM_WEAPON_TYPE_SHIELD), secondary, back, 0},
        {"toy", kinds.Weapon(Content::ITEM_WEAPON_TYPE_TOY), CHAR_EQUIP_SLOT_WEAPON_TOY, mainHand,
         EqpDollTestToken(0x00000082, 0x5177D26C)},
        {"sword in the main hand", kinds.Weapon(Content::ITEM_WEAPON_TYPE_SWORD), primary, mainHand,
         EqpDollTestToken(0x00000082, 0x5177D26C)},
        {"sword in the bundle", kinds.Weapon(Content::ITEM_WEAPON_TYPE_SWORD), CHAR_EQUIP_SLOT_WEAPON_BUNDLE, mainHand,
         EqpDollTestToken(0x00000082, 0x5177D26C)},
        {"competitive dagger", kinds.Weapon(Content::ITEM_WEAPON_TYPE_DAGGER),
         CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_B_PRIMARY, mainHand, EqpDollTestToken(0x00000082, 0x5177D26C)},
        {"torch in the off hand", kinds.Weapon(Content::ITEM_WEAPON_TYPE_TORCH), secondary, offHand,
         EqpDollTestToken(0x00000082, 0x5177D272)},
        {"shapeshift off hand", kinds.Weapon(Content::ITEM_WEAPON_TYPE_FOCUS),
         CHAR_EQUIP_SLOT_WEAPON_SHAPESHIFT_SECONDARY, offHand, EqpDollTestToken(0x00000082, 0x5177D272)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChCliTest::CChCliTestItem item(1, c.def);
        // Made after the item and anew each round, so the count covers just the two lookups of
        // this case.
        CAssertCatcher asserts;
        const Token64 attach = EqpPaperDollAttachToken(item, c.slot);
        EXPECT_EQ(attach, c.attach);
        // Takes the token just returned, not the expected one, so the two lookups are tested as
        // the chain they form.
        EXPECT_EQ(EqpPaperDollHoldToken(attach), c.hold);
        EXPECT_EQ(asserts.Count(), 0u);
    }
}

// A one-handed weapon in an aquatic slot or out of the hands is a fault of
// the caller: reported, and it links at the main hand or the back.
TEST_F(EqpPaperDollTokenTest, AOneHandedWeaponOutOfTheHandsIsReported) {
    // An axe has no bone of its own kind, so the slot decides. The trident above also sits in an
    // aquatic slot but is settled by its type and reports nothing.
    const struct {
        uint32_t slot;
        const char* report;
        Token64 attach;
    } cases[] = {
        {CHAR_EQUIP_SLOT_WEAPON_AQUATIC_B, "Aquatic weapons should always be handled by weapon-type",
         EqpDollTestToken(0x00412891, 0x69363D0C)},
        {CHAR_EQUIP_SLOT_PVP_WEAPON_AQUATIC_A, "Aquatic weapons should always be handled by weapon-type",
         EqpDollTestToken(0x00412891, 0x69363D0C)},
        {CHAR_EQUIP_SLOT_ARMOR_HEAD, "No valid case for switch variable 'item->GetLocationEquipment().equipSlot'",
         EqpDollTestToken(0x058C2291, 0x69363D03)},
        {CHAR_EQUIP_SLOTS, "No valid case for switch variable 'item->GetLocationEquipment().equipSlot'",
         EqpDollTestToken(0x058C2291, 0x69363D03)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        ChCliTest::CChCliTestItem item(1, kinds.Weapon(Content::ITEM_WEAPON_TYPE_AXE));
        CAssertCatcher asserts;
        // The report does not end the lookup: it still has to return a usable bone, which is
        // compared before the report is looked for.
        EXPECT_EQ(EqpPaperDollAttachToken(item, c.slot), c.attach);
        EXPECT_TRUE(asserts.Saw(c.report));
    }
}

// Zero and the back's bone both answer 0, the item's own origin. The last token joins the hands'
// high word 0x00412891 to the back's low word 0x69363D03, so a lookup that matched on the high
// half alone would fail here.
TEST_F(EqpPaperDollTokenTest, AnyOtherBoneHasNoModelBone) {
    for (const Token64 bone : {Token64(0), EqpDollTestToken(0x058C2291, 0x69363D03), EqpDollTestToken(0x1, 0x2),
                               EqpDollTestToken(0x00412891, 0x69363D03)})
        EXPECT_EQ(EqpPaperDollHoldToken(bone), 0u) << bone;
}
