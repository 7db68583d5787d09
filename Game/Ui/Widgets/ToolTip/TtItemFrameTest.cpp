// The item tool tip: the value of a stack, 8 times as high with the style
// and 64 bits wide; the equipped header by hand; the remaining time counts
// down and stops at the expired text; hidden details keep icon, name,
// value and binding rule; a level restriction keeps the comparison, the
// others switch it off; the upgrade row of an empty slot; item events
// rebuild; registration of one kind keeps the other; and without a
// controlled character the tool tip is empty and of size zero.

#include "Game/Ui/Widgets/ToolTip/TtItemTestUtil.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Char/ConstChar.h"
#include "Game/Const/ConstTime.h"
#include "Game/Item/ConstItem.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Item/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Game/Ui/Widgets/ToolTip/TtItemCharacter.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace TtItemFrameTests {

using namespace Ui::ToolTip;
using namespace TtItemTest;

void TtItemTestOtherProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}

class TtItemFrameTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        m_savedProcs = ItemToolTipGetProcs();
        m_world.emplace();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            FrameDestroyChildren(m_parent);
            m_world.reset();
            ItemToolTipRegisterProcs(m_savedProcs);
        }
        CCtlSkinTestBase::TearDown();
    }
    // The tool tip of the record at (100, 100), laid out at its natural size.
    uint32_t Open(const ItemToolTipData& data, uint32_t style = 0) {
        const uint32_t frame = FrameCreate(m_parent, style, m_nextCode++, ItemToolTipFrameProc,
                                           const_cast<ItemToolTipData*>(&data));
        const Vec2 size = frame ? FrameGetNativeSize(frame) : Vec2{};
        if (frame)
            FrameSetPosAndSize(frame, {100, 100}, {std::max(size.x, 1.0f), std::max(size.y, 1.0f)});
        Advance();
        return frame;
    }
    uint32_t OpenDef(const Content::IItemDef* def, uint32_t count = 1, uint32_t flags = 0, uint32_t style = 0) {
        ItemToolTipData data;
        ItemToolTipDataInit(&data, def, nullptr, flags);
        data.count = count;
        return Open(data, style);
    }
    uint32_t OpenItem(ItemClient::IItem* item, uint32_t flags = 0, const Content::IItemDef* compare = nullptr) {
        ItemToolTipData data;
        ItemToolTipDataInitItem(&data, item, flags, compare);
        return Open(data);
    }
    // The codes of the tool tip's children.
    static std::set<uint32_t> Children(uint32_t toolTip) {
        std::set<uint32_t> codes;
        if (const CFrame* frame = FrameIdGet(toolTip)) {
            for (const CFrame* child : frame->children)
                codes.insert(child->childCode);
        }
        return codes;
    }
    static std::u16string Coded(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }
    static std::u16string CodedId(uint32_t textId) { return textId ? Coded(TextGetCoded(textId)) : std::u16string(); }
    // The dynamic lines' coded texts, in order.
    static std::vector<std::u16string> Lines(uint32_t toolTip) {
        std::vector<std::u16string> lines;
        for (uint32_t i = 0; i < TtItemTestObject(toolTip)->GetLineCount(); ++i)
            lines.push_back(TtItemTestCoded(toolTip, ITEM_TOOL_TIP_CHILD_LINES + i));
        return lines;
    }

    CTtItemTestDefs m_defs;
    std::optional<CTtItemTestWorld> m_world;
    ItemToolTipProcs m_savedProcs;
    uint32_t m_nextCode = 1;
};

}  // namespace TtItemFrameTests

using namespace TtItemFrameTests;

// A definition's stack shows value x count, x 8 with the style; a no-sell
// definition shows no meter. The sum is 64 bits wide and the meter shows
// what it can of it.
TEST_F(TtItemFrameTest, TheValueIsTheStacksAndEightTimesAsHighWithTheStyle) {
    struct Case {
        int32_t value;
        uint32_t defFlags;
        uint32_t count;
        uint32_t style;
        uint64_t sum;
    };
    const Case cases[] = {
        {25, 0, 1, 0, 25},
        {25, 0, 7, 0, 175},
        {25, 0, 7, ITEM_TOOL_TIP_STYLE_VALUE_X8, 1400},
        {25, ConstItem::ITEM_FLAG_NO_SELL, 7, ITEM_TOOL_TIP_STYLE_VALUE_X8, 0},
        {0, 0, 250, ITEM_TOOL_TIP_STYLE_VALUE_X8, 0},
        {2000000000, 0, 250, ITEM_TOOL_TIP_STYLE_VALUE_X8, 4000000000000ull},
    };
    for (const Case& c : cases) {
        m_defs.ore.m_Value = c.value;
        m_defs.ore.m_Flags = c.defFlags;
        EXPECT_EQ(ItemToolTipValue(&m_defs.ore, c.count, c.style != 0), c.sum) << c.value << " x " << c.count;
        const uint32_t toolTip = OpenDef(&m_defs.ore, c.count, 0, c.style);
        const uint32_t meter = FrameGetChild(toolTip, ITEM_TOOL_TIP_CHILD_VALUE);
        ASSERT_EQ(meter != 0, c.sum != 0) << c.value << " x " << c.count;
        if (meter) {
            // The meter shows the gold of the sum, at most the 32-bit maximum's.
            const MoneyMeterCoins coins = MoneyMeterSplit(MoneyClampAmount(c.sum), MONEY_METER_STYLE_FIT);
            EXPECT_EQ(TtItemTestCoded(meter, MoneyMeterNumberChild(MONEY_METER_COIN_GOLD)),
                      Coded(TextFormat(MONEY_METER_TEXT_NUMBER, TEXT_PARAM_NUMERIC1,
                                       coins.value[MONEY_METER_COIN_GOLD], TEXT_PARAM_END)))
                << c.sum;
        }
        FrameDestroy(toolTip);
    }
}

// An equipped weapon's header names the hand of its slot with the
// character's name; another slot, or another item type, has the plain
// header.
TEST_F(TtItemFrameTest, TheEquippedHeaderNamesTheHandOfTheSlot) {
    struct Case {
        const Content::CItemDef* def;
        uint32_t slot;
        uint32_t handText;  // 0: the plain header
    };
    const Case cases[] = {
        {&m_defs.sword, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY, ITEM_TOOL_TIP_TEXT_MAIN_HAND},
        {&m_defs.sword, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_SECONDARY, ITEM_TOOL_TIP_TEXT_OFF_HAND},
        {&m_defs.sword, CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_B_PRIMARY, ITEM_TOOL_TIP_TEXT_MAIN_HAND},
        {&m_defs.sword, CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_A_SECONDARY, ITEM_TOOL_TIP_TEXT_OFF_HAND},
        {&m_defs.sword, CHAR_EQUIP_SLOT_WEAPON_AQUATIC_A, 0},
        {&m_defs.coat, CHAR_EQUIP_SLOT_ARMOR_CHEST, 0},
    };
    for (const Case& c : cases) {
        CTtItemTestItem* item = m_world->Make(c.def);
        ASSERT_TRUE(m_world->m_inventory->EquipItem(item, c.slot)) << c.slot;
        const uint32_t toolTip = OpenItem(item, ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED);
        const std::u16string expected =
            c.handText ? Coded(TextFormat(ITEM_TOOL_TIP_TEXT_EQUIPPED_HAND, TEXT_PARAM_SEGMENT1,
                                          TextFormat(ITEM_TOOL_TIP_TEXT_RAW, TEXT_PARAM_LITERAL1, u"Alda", 0),
                                          TEXT_PARAM_SEGMENT1 + 1, TextGetCoded(c.handText), 0))
                       : Coded(TextGetCoded(ITEM_TOOL_TIP_TEXT_EQUIPPED));
        EXPECT_EQ(TtItemTestCoded(toolTip, ITEM_TOOL_TIP_CHILD_HEADER), expected) << c.slot;
        EXPECT_EQ(TtItemTestTextColor(toolTip, ITEM_TOOL_TIP_CHILD_HEADER), ITEM_TOOL_TIP_HEADER_COLOR);
        float height = -1;
        FrameSendMsg(toolTip, ITEM_TOOL_TIP_MSG_HEADER_HEIGHT, nullptr, &height);
        EXPECT_GT(height, 0);
        FrameDestroy(toolTip);
        ASSERT_TRUE(m_world->m_inventory->UnequipItem(item));
    }
    // Without the flag there is no header, and its height is 0.
    const uint32_t plain = OpenItem(m_world->Make(&m_defs.sword));
    EXPECT_EQ(FrameGetChild(plain, ITEM_TOOL_TIP_CHILD_HEADER), 0u);
    float height = -1;
    FrameSendMsg(plain, ITEM_TOOL_TIP_MSG_HEADER_HEIGHT, nullptr, &height);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(ItemToolTipHandOfSlot(CHAR_EQUIP_SLOT_ARMOR_CHEST), ITEM_TOOL_TIP_HAND_NONE);
}

// A timed item counts down once per frame, shows the expired text in red
// at 0 seconds and then stops advancing; a definition shows its whole
// duration rounded to seconds.
TEST_F(TtItemFrameTest, ATimedItemCountsDownToExpiredAndStops) {
    m_defs.rental.m_RentableTime = {90000, 0};
    CTtItemTestItem* item = m_world->Make(&m_defs.potion);
    item->m_remainingMs = 2999;
    const uint32_t toolTip = OpenItem(item);
    auto timeLeft = [](uint32_t seconds) {
        return Coded(TextFormat(ITEM_TOOL_TIP_TEXT_TIME_LEFT, TEXT_PARAM_SEGMENT1, ConstTimeFormatClock(seconds), 0));
    };
    EXPECT_EQ(TtItemTestCoded(toolTip, ITEM_TOOL_TIP_CHILD_TIME_LEFT), timeLeft(2));
    EXPECT_EQ(TtItemTestTextColor(toolTip, ITEM_TOOL_TIP_CHILD_TIME_LEFT), 0u);
    item->m_remainingMs = 1500;
    Advance();
    EXPECT_EQ(TtItemTestCoded(toolTip, ITEM_TOOL_TIP_CHILD_TIME_LEFT), timeLeft(1));
    item->m_remainingMs = 999;
    Advance();
    EXPECT_EQ(TtItemTestCoded(toolTip, ITEM_TOOL_TIP_CHILD_TIME_LEFT), Coded(TextGetCoded(ITEM_TOOL_TIP_TEXT_EXPIRED)));
    EXPECT_EQ(TtItemTestTextColor(toolTip, ITEM_TOOL_TIP_CHILD_TIME_LEFT), ITEM_TOOL_TIP_WARNING_COLOR);
    // No longer advancing: a later time is not read.
    item->m_remainingMs = 60000;
    Advance();
    EXPECT_EQ(TtItemTestCoded(toolTip, ITEM_TOOL_TIP_CHILD_TIME_LEFT), Coded(TextGetCoded(ITEM_TOOL_TIP_TEXT_EXPIRED)));

    const uint32_t offer = OpenDef(&m_defs.potion);
    EXPECT_EQ(TtItemTestCoded(offer, ITEM_TOOL_TIP_CHILD_TIME_LEFT), timeLeft(90));
    const uint32_t plain = OpenDef(&m_defs.ore);
    EXPECT_EQ(FrameGetChild(plain, ITEM_TOOL_TIP_CHILD_TIME_LEFT), 0u);

    struct Rounding {
        uint64_t durationMs;
        uint32_t seconds;
    };
    for (const Rounding& r : {Rounding{0, 0}, Rounding{499, 0}, Rounding{500, 1}, Rounding{1499, 1},
                              Rounding{1500, 2}, Rounding{uint64_t(1) << 50, UINT32_MAX}})
        EXPECT_EQ(ItemToolTipDefSeconds(r.durationMs), r.seconds) << r.durationMs;
    EXPECT_EQ(ItemToolTipItemSecondsLeft(1999), 1u);
}

// Hidden details (by flag, or for a minipet) keep the name, the value and
// the binding rule; the bound line, the time and the body lines go.
TEST_F(TtItemFrameTest, HiddenDetailsKeepNameValueAndBindingRule) {
    m_defs.sword.m_Rentable = &m_defs.rental;
    m_defs.rental.m_RentableTime = {60000, 0};
    struct Case {
        const Content::CItemDef* def;
        uint32_t flags;
        bool hidden;
    };
    const Case cases[] = {
        {&m_defs.sword, 0, false},
        {&m_defs.sword, ITEM_TOOL_TIP_FLAG_HIDE_DETAILS, true},
        {&m_defs.minipet, 0, true},
    };
    for (const Case& c : cases) {
        CTtItemTestItem* item = m_world->Make(c.def);
        item->m_remainingMs = 30000;
        item->SetFlags({item->GetId(), uint8_t(ItemClient::ITEM_FLAG_BOUND)});
        const uint32_t toolTip = OpenItem(item, c.flags);
        const std::set<uint32_t> kept = {ITEM_TOOL_TIP_CHILD_VALUE, ITEM_TOOL_TIP_CHILD_NAME,
                                         ITEM_TOOL_TIP_CHILD_BIND_RULE};
        const std::set<uint32_t> children = Children(toolTip);
        if (c.hidden) {
            EXPECT_EQ(children, kept) << c.def->m_DataId;
            EXPECT_EQ(TtItemTestObject(toolTip)->GetLineCount(), 0u);
        } else {
            for (const uint32_t code : {ITEM_TOOL_TIP_CHILD_BOUND, ITEM_TOOL_TIP_CHILD_TIME_LEFT})
                EXPECT_TRUE(children.count(code)) << code;
            EXPECT_GT(TtItemTestObject(toolTip)->GetLineCount(), 2u);
        }
        EXPECT_EQ(TtItemTestCoded(toolTip, ITEM_TOOL_TIP_CHILD_BIND_RULE),
                  Coded(TextGetCoded(ITEM_TOOL_TIP_TEXT_ACCOUNT_BOUND)));
        EXPECT_GT(FrameGetNativeSize(toolTip).y, 0);
        FrameDestroy(toolTip);
    }
}

// The bound line and the binding rule follow the item's binding.
TEST_F(TtItemFrameTest, TheBindingLinesFollowTheItem) {
    struct Case {
        uint8_t itemFlags;
        uint32_t bindRule;  // 0: none
        uint32_t bound;     // 0: none
        uint32_t color;
    };
    const Case cases[] = {
        {0, ITEM_TOOL_TIP_TEXT_BIND_ON_EQUIP, 0, 0},
        {ItemClient::ITEM_FLAG_NOT_TRADABLE, ITEM_TOOL_TIP_TEXT_SOULBOUND, 0, 0},
        {ItemClient::ITEM_FLAG_BOUND, ITEM_TOOL_TIP_TEXT_ACCOUNT_BOUND, ITEM_TOOL_TIP_TEXT_BOUND,
         ITEM_TOOL_TIP_BOUND_COLOR},
        {ItemClient::ITEM_FLAG_BOUND | ItemClient::ITEM_FLAG_BIND_OWNER, ITEM_TOOL_TIP_TEXT_SOULBOUND,
         ITEM_TOOL_TIP_TEXT_BOUND_OWNER, ITEM_TOOL_TIP_WARNING_COLOR},
    };
    for (const Case& c : cases) {
        CTtItemTestItem* item = m_world->Make(&m_defs.coat);
        item->SetFlags({item->GetId(), c.itemFlags});
        const uint32_t toolTip = OpenItem(item);
        EXPECT_EQ(TtItemTestCoded(toolTip, ITEM_TOOL_TIP_CHILD_BIND_RULE), CodedId(c.bindRule))
            << int(c.itemFlags);
        EXPECT_EQ(TtItemTestCoded(toolTip, ITEM_TOOL_TIP_CHILD_BOUND), CodedId(c.bound))
            << int(c.itemFlags);
        EXPECT_EQ(TtItemTestTextColor(toolTip, ITEM_TOOL_TIP_CHILD_BOUND), c.color);
        FrameDestroy(toolTip);
    }
    // A definition on offer has no binding; a tradable ore none either.
    EXPECT_EQ(FrameGetChild(OpenDef(&m_defs.ore), ITEM_TOOL_TIP_CHILD_BIND_RULE), 0u);
}

// The comparison colours stay for a level restriction alone and go for a
// profession restriction; without a compare list there is no comparison.
TEST_F(TtItemFrameTest, OnlyALevelRestrictionKeepsTheComparison) {
    Content::CItemDef equipped = m_defs.sword;
    equipped.m_Rarity = Content::ITEM_RARITY_BASIC;
    struct Case {
        uint32_t characterLevel;
        uint32_t restrictionFlags;
        bool withCompare;
        bool compared;
    };
    const uint32_t warriorOnly = 0x4000;
    const Case cases[] = {
        {TT_ITEM_TEST_LEVEL, 0, true, true},
        {1, 0, true, true},
        {TT_ITEM_TEST_LEVEL, warriorOnly, true, false},
        {TT_ITEM_TEST_LEVEL, 0, false, false},
    };
    m_world->m_coreStats->SetProfession(CHAR_PROFESSION_RANGER);
    for (const Case& c : cases) {
        m_world->m_coreStats->SetLevel(c.characterLevel);
        m_defs.sword.m_RestrictionFlags = c.restrictionFlags;
        CTtItemTestItem* item = m_world->Make(&m_defs.sword);
        const uint32_t toolTip = OpenItem(item, 0, c.withCompare ? &equipped : nullptr);
        IsTextStrengthOptions strength;
        strength.level = c.characterLevel;
        if (c.compared) {
            const ItemStrength range = ItemDefGetWeaponStrength(&equipped, c.characterLevel, false);
            strength.compareFlag = true;
            strength.compareMin = range.min;
            strength.compareMax = range.max;
        }
        ASSERT_GT(TtItemTestObject(toolTip)->GetLineCount(), 0u);
        EXPECT_EQ(Lines(toolTip)[0], Coded(IsTextEncodeWeaponStrength(nullptr, &m_defs.sword, strength)))
            << c.characterLevel << " " << c.restrictionFlags;
        FrameDestroy(toolTip);
    }
}

// Armour, a trinket, a back item and a weapon without an upgrade show an
// empty upgrade row after a spacer; armour that takes no upgrade and a
// plain item do not.
TEST_F(TtItemFrameTest, EquipmentWithoutAnUpgradeShowsAnEmptyRow) {
    struct Case {
        const Content::CItemDef* def;
        uint32_t defFlags;
        bool row;
    };
    const Case cases[] = {
        {&m_defs.coat, 0, true},
        {&m_defs.trinket, 0, true},
        {&m_defs.back, 0, true},
        {&m_defs.sword, 0, true},
        {&m_defs.coat, ConstItem::ITEM_FLAG_NOT_UPGRADEABLE, false},
        {&m_defs.potion, 0, false},
    };
    for (const Case& c : cases) {
        Content::CItemDef def = *c.def;
        def.m_Flags = c.defFlags;
        const uint32_t toolTip = OpenDef(&def);
        CItemToolTipFrame* object = TtItemTestObject(toolTip);
        uint32_t rows = 0;
        for (uint32_t i = 0; i < object->GetLineCount(); ++i) {
            const uint32_t line = FrameGetChild(toolTip, ITEM_TOOL_TIP_CHILD_LINES + i);
            const CFrame* frame = FrameIdGet(line);
            if (frame && frame->classes[0].proc == ItemUpgradeRowFrameProc) {
                ++rows;
                ASSERT_GT(i, 0u);
                EXPECT_EQ(TtItemTestCoded(toolTip, ITEM_TOOL_TIP_CHILD_LINES + i - 1),
                          Coded(TextGetCoded(ITEM_TOOL_TIP_TEXT_SPACER)));
                EXPECT_EQ(TtItemTestCoded(line, 1), Coded(TextGetCoded(ITEM_TOOL_TIP_TEXT_EMPTY_UPGRADE)));
            }
        }
        EXPECT_EQ(rows, c.row ? 1u : 0u) << c.def->m_DataId << " " << c.defFlags;
        FrameDestroy(toolTip);
    }
}

// A change of the item rebuilds the lines (a bound line appears); the
// item's end leaves the content as it was.
TEST_F(TtItemFrameTest, ItemEventsRebuildAndTheItemsEndKeepsTheContent) {
    CTtItemTestItem* item = m_world->Make(&m_defs.coat);
    const uint32_t toolTip = OpenItem(item);
    const uint32_t lines = TtItemTestObject(toolTip)->GetLineCount();
    EXPECT_EQ(FrameGetChild(toolTip, ITEM_TOOL_TIP_CHILD_BOUND), 0u);
    // Bound to its owner: the item's state changes.
    item->SetFlags({item->GetId(), uint8_t(ItemClient::ITEM_FLAG_BOUND | ItemClient::ITEM_FLAG_BIND_OWNER)});
    EXPECT_EQ(TtItemTestCoded(toolTip, ITEM_TOOL_TIP_CHILD_BOUND), CodedId(ITEM_TOOL_TIP_TEXT_BOUND_OWNER));
    EXPECT_EQ(TtItemTestObject(toolTip)->GetLineCount(), lines);
    auto gone = std::make_unique<CTtItemTestItem>(99, &m_defs.trinket);
    const uint32_t other = OpenItem(gone.get());
    const std::set<uint32_t> before = Children(other);
    ASSERT_EQ(TtItemTestObject(other)->GetItem(), gone.get());
    gone.reset();
    EXPECT_EQ(TtItemTestObject(other)->GetItem(), nullptr);
    EXPECT_EQ(Children(other), before);
}

// Without a controlled character the tool tip builds nothing: no child,
// size zero, an Error line and no assertion; laying it out and painting
// it are harmless.
TEST_F(TtItemFrameTest, WithoutAControlledCharacterTheToolTipIsEmpty) {
    CTtItemTestItem* item = m_world->Make(&m_defs.sword);
    const uint32_t shown = OpenItem(item);
    EXPECT_GT(FrameGetNativeSize(shown).x, 0);
    EXPECT_GT(FrameGetNativeSize(shown).y, 0);
    FrameDestroy(shown);

    CharClientContext()->SetControlledPlayer(nullptr);
    CharClientContext()->SetControlledCharacter(nullptr);
    CAssertCatcher asserts;
    CLogCatcher log;
    const uint32_t empty = OpenItem(item, ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED);
    ASSERT_NE(empty, 0u);
    EXPECT_TRUE(Children(empty).empty());
    EXPECT_EQ(FrameGetNativeSize(empty).x, 0);
    EXPECT_EQ(FrameGetNativeSize(empty).y, 0);
    FrameSetPosAndSize(empty, {100, 100}, {200, 100});
    Advance();
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_EQ(TtItemTestObject(empty)->GetItem(), nullptr) << "not subscribed";
}

// Each kind's registration keeps the other kind's procedure; the item
// tool tip opens through the entry in a tool-tip dialog.
TEST_F(TtItemFrameTest, RegisteringOneKindKeepsTheOther) {
    ItemToolTipRegisterProcs({ItemToolTipFrameProc, nullptr});
    ItemToolTipRegisterComparisonProc(TtItemTestOtherProc);
    EXPECT_EQ(ItemToolTipGetProcs().item, ItemToolTipFrameProc);
    EXPECT_EQ(ItemToolTipGetProcs().comparison, TtItemTestOtherProc);
    ItemToolTipRegisterItemProc(nullptr);
    EXPECT_EQ(ItemToolTipGetProcs().comparison, TtItemTestOtherProc);
    ItemToolTipData data;
    ItemToolTipDataInit(&data, &m_defs.ore, nullptr, 0);
    EXPECT_EQ(ItemToolTipOpen(m_parent, 50, data, false), 0u);
    ItemToolTipRegisterItemProc(ItemToolTipFrameProc);
    const uint32_t dialog = ItemToolTipOpen(m_parent, 50, data, false);
    ASSERT_NE(dialog, 0u);
    uint32_t content = 0;
    FrameSendMsg(CtlDialogGetPage(dialog), CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &content);
    ASSERT_NE(content, 0u);
    EXPECT_NE(FrameGetChild(content, ITEM_TOOL_TIP_CHILD_NAME), 0u);
}

// An upgrade with a bonus list: its own tool tip lists the bonuses,
// inactive while nothing equipped carries them; a weapon that comes with
// it shows the upgrade in its name, its row with the count "0/2" and the
// same bonuses.
TEST_F(TtItemFrameTest, AnUpgradesBonusesShowWithTheirState) {
    Content::CItemCrestTier tiers[2] = {};
    tiers[0].m_TextToolTip = 30001;
    tiers[1].m_TextToolTip = 30002;
    const void* tierList[2] = {&tiers[0], &tiers[1]};
    Content::CItemCrestDef crest{};
    crest.m_Tier.m_data = tierList;
    crest.m_Tier.m_count = 2;
    Content::CItemUpgradeComponent componentRecord{};
    componentRecord.m_Crest.m_ptr = &crest;
    Content::CItemDef rune{};
    CTtItemTestDefs::Variant(&rune, Content::ITEM_TYPE_UPGRADE_COMPONENT, &componentRecord, 40);
    rune.m_TextName = 30000;
    std::vector<std::u16string> bonuses;
    for (const Content::CItemCrestTier& tier : tiers)
        bonuses.push_back(Coded(TextFormat(
            ITEM_TOOL_TIP_TEXT_SET_BONUS, TEXT_PARAM_SEGMENT1,
            TextFormat(ITEM_TOOL_TIP_TEXT_COLORED, TEXT_PARAM_LITERAL1, IsTextEncodeStateColor(false),
                       TEXT_PARAM_SEGMENT1 + 1, TextGetCoded(tier.m_TextToolTip), 0),
            0)));

    const std::vector<std::u16string> own = Lines(OpenDef(&rune));
    ASSERT_GE(own.size(), 3u);
    EXPECT_EQ(own[0], CodedId(ITEM_TOOL_TIP_TEXT_SPACER));
    EXPECT_EQ(std::vector<std::u16string>(own.begin() + 1, own.begin() + 3), bonuses);

    m_defs.swordRecord.m_UpgradeSuffix.m_ptr = &rune;
    const uint32_t sword = OpenDef(&m_defs.sword);
    IsTextNameOptions name;
    name.prefixDef = &rune;
    EXPECT_EQ(TtItemTestCoded(sword, ITEM_TOOL_TIP_CHILD_NAME),
              Coded(IsTextEncodeItemNameFull(&m_defs.sword, nullptr, name)));
    const std::vector<std::u16string> lines = Lines(sword);
    uint32_t row = 0;
    while (row < lines.size() && FrameIdGet(FrameGetChild(sword, ITEM_TOOL_TIP_CHILD_LINES + row))->classes[0].proc !=
                                     ItemUpgradeRowFrameProc)
        ++row;
    ASSERT_LT(row + 2, lines.size()) << "no upgrade row";
    const uint32_t rowFrame = FrameGetChild(sword, ITEM_TOOL_TIP_CHILD_LINES + row);
    const std::u16string counted = TtItemTestCoded(rowFrame, 1);
    EXPECT_EQ(counted, Coded(ItemUpgradeRowText(&rune)));
    EXPECT_NE(counted.find(u"0/2"), std::u16string::npos);
    EXPECT_EQ(std::vector<std::u16string>(lines.begin() + row + 1, lines.begin() + row + 3), bonuses);
}
