#pragma once
// The item tool tip's tests: a controlled player whose character has core
// stats (level 80) and an inventory, items the test owns whose timer the
// test sets, and the tool tip's frame, object and texts.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextInt.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"
#include "Game/Ui/Widgets/ToolTip/TtItemFrame.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TtItemTest {

inline constexpr uint32_t TT_ITEM_TEST_AGENT = 41;
inline constexpr uint32_t TT_ITEM_TEST_LEVEL = 80;

// An item whose remaining time the test sets.
class CTtItemTestItem final : public ItemClient::CItem {
public:
    CTtItemTestItem(uint32_t id, const Content::IItemDef* def) : CItem(id) { SetDef(def); }
    uint32_t GetTimerRemaining() const override { return m_remainingMs; }
    void Destroy() override {}

    uint32_t m_remainingMs = 0;
};

// The definitions the tests show: a sword, a coat, a trinket, a back item,
// a minipet, ore and a timed consumable.
struct CTtItemTestDefs {
    CTtItemTestDefs() {
        Variant(&sword, Content::ITEM_TYPE_WEAPON, &swordRecord, 1);
        Variant(&coat, Content::ITEM_TYPE_ARMOR, &coatRecord, 2);
        Variant(&trinket, Content::ITEM_TYPE_TRINKET, &trinketRecord, 3);
        Variant(&back, Content::ITEM_TYPE_BACK, &backRecord, 4);
        Variant(&minipet, Content::ITEM_TYPE_MINIPET, &minipetRecord, 5);
        Variant(&ore, Content::ITEM_TYPE_CRAFTING_MATERIAL, &oreRecord, 6);
        Variant(&potion, Content::ITEM_TYPE_CONSUMABLE, &potionRecord, 7);
        swordRecord.m_Type = Content::ITEM_WEAPON_TYPE_SWORD;
        for (Content::CItemDef* def : {&sword, &coat, &trinket, &back, &minipet, &ore, &potion}) {
            def->m_Rarity = Content::ITEM_RARITY_RARE;
            def->m_Level = 10;
            def->m_Value = 25;
            def->m_TextName = 20000 + def->m_DataId;
            def->m_TextDescription = 21000 + def->m_DataId;
        }
        potion.m_Rentable = &rental;
    }
    static void Variant(Content::CItemDef* def, uint32_t type, const void* record, uint32_t dataId) {
        def->m_Type = type;
        def->m_Variant = record;
        def->m_DataId = dataId;
    }

    Content::CItemWeapon swordRecord{};
    Content::CItemArmor coatRecord{};
    Content::CItemTrinket trinketRecord{};
    Content::CItemBack backRecord{};
    Content::CItemMinipet minipetRecord{};
    Content::CItemCraftingMaterial oreRecord{};
    Content::CItemConsumable potionRecord{};
    Content::CItemRentable rental{};
    Content::CItemDef sword{}, coat{}, trinket{}, back{}, minipet{}, ore{}, potion{};
};

// The controlled character with its core stats and inventory; the frames
// go before the character, the character before its items.
class CTtItemTestWorld {
public:
    CTtItemTestWorld() {
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        m_inventory = &ChCliTest::ChCliTestAdoptInventory(m_character);
        m_coreStats = m_character->CreateCoreStats();
        m_coreStats->SetLevel(TT_ITEM_TEST_LEVEL);
        m_character->Finalize();
        m_player.SetControlledCharacter(TT_ITEM_TEST_AGENT);
    }
    ~CTtItemTestWorld() {
        m_player.ForgetCharacter(m_character);
        CharClientContext()->SetControlledPlayer(nullptr);
        CharClientContext()->RemoveCharacter(m_character);
    }
    CTtItemTestWorld(const CTtItemTestWorld&) = delete;
    CTtItemTestWorld& operator=(const CTtItemTestWorld&) = delete;

    CTtItemTestItem* Make(const Content::IItemDef* def) {
        m_items.push_back(std::make_unique<CTtItemTestItem>(uint32_t(m_items.size() + 1), def));
        return m_items.back().get();
    }

    ChCliTest::CChCliTestAgent m_agent{TT_ITEM_TEST_AGENT, CharClient::CHAR_KIND_MONSTER};
    CharClient::CPlayer m_player{9, u"Alda", CharClient::PlayerGuid{}.bytes};
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CInventory* m_inventory = nullptr;
    CharClient::CCoreStats* m_coreStats = nullptr;
    // Released after the world's frames.
    std::vector<std::unique_ptr<CTtItemTestItem>> m_items;
};

inline Ui::ToolTip::CItemToolTipFrame* TtItemTestObject(uint32_t toolTip) {
    const CFrame* frame = FrameIdGet(toolTip);
    return frame ? static_cast<Ui::ToolTip::CItemToolTipFrame*>(frame->classes[0].instance) : nullptr;
}

// The coded words of a text child; empty without the child or when it is
// no text.
inline std::u16string TtItemTestCoded(uint32_t toolTip, uint32_t code) {
    const uint32_t text = FrameGetChild(toolTip, code);
    const CFrame* frame = text ? FrameIdGet(text) : nullptr;
    if (!frame || frame->classes[0].proc != CtlTextFrameProc)
        return {};
    TFArray<char16_t> words;
    CtlInstanceFromFrame<ICtlText>(text)->GetCodedText(&words);
    return words.Count() ? std::u16string(words.Ptr()) : std::u16string();
}

inline uint32_t TtItemTestTextColor(uint32_t toolTip, uint32_t code) {
    const uint32_t text = FrameGetChild(toolTip, code);
    return text ? static_cast<CtlText::CCtlText*>(CtlInstanceFromFrame<ICtlText>(text))->BaseState().textColor : 0;
}

}  // namespace TtItemTest
