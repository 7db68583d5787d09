#pragma once
// The dye service's tests: a content set of the default colour (DataId 1),
// the identity dye and five dyes, the dye palette (Uid 1) with its sort
// keys, a helm and gloves, fresh preferences, an account's dye unlocks the
// test decides, and a character wearing pieces in front of a composite.

#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliDyeMgr.h"
#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Char/Cli/ChCliMsgInventory.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Char/CompositeDataTestUtil.h"
#include "Game/Char/CompositeInt.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Item/Cli/ItCliMsg.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Game/Net/GcConn.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/Dye/DyeManager.h"
#include "Tests/MsgTestDispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

enum : uint32_t {
    DYE_TEST_DEFAULT  = 1,
    DYE_TEST_RED      = 2,
    DYE_TEST_BLUE     = 3,
    DYE_TEST_GREEN    = 4,
    DYE_TEST_GOLD     = 5,
    DYE_TEST_BLACK    = 6,
    DYE_TEST_IDENTITY = 9,
};

// Red has a metal look of its own; the helm's own colour on channel 1 is
// Gold, the gloves have none.
inline ContentPackSource DyeTestContent() {
    const std::string colors =
        "<ColorDef Name='Default' DataId='1'><Material Type='Cloth' Brightness='128' Contrast='128' Hue='0'"
        " Saturation='128' Lightness='128'/></ColorDef>"
        "<ColorDef Name='Red' DataId='2'><Material Type='Cloth' Brightness='160' Contrast='128' Hue='0'"
        " Saturation='200' Lightness='128'/><Material Type='Metal' Brightness='64' Contrast='128' Hue='0'"
        " Saturation='200' Lightness='128'/></ColorDef>"
        "<ColorDef Name='Blue' DataId='3'/><ColorDef Name='Green' DataId='4'/>"
        "<ColorDef Name='Gold' DataId='5'/><ColorDef Name='Black' DataId='6'/>"
        "<ColorDef Name='Dye Identity' DataId='9'/>"
        "<ColorPaletteDef Name='Dyes' Uid='1' BaseRGB='128,128,128'>"
        "<Color Name='Red' SortHue='5' SortMaterial='2' SortSet='9'/>"
        "<Color Name='Blue' SortHue='1' SortMaterial='7' SortSet='3'/>"
        "</ColorPaletteDef>";
    const std::string items =
        "<ItemDef Name='Helm' DataId='1' Type='Armor' Rarity='Basic'><Armor Type='Helm' WeightClass='Heavy'"
        " CompositeToken='dyhelm' ColorChannel2='Kx2.Common.Color.Gold'/></ItemDef>"
        "<ItemDef Name='Gloves' DataId='2' Type='Armor' Rarity='Basic'><Armor Type='Gloves' WeightClass='Heavy'"
        " CompositeToken='dyglove'/></ItemDef>";
    const char16_t* const names[] = {u"Kx2.Common.Color", u"Kx2.Common.Item"};
    ContentPackSource source = ContentTestNamespacesSource(names);
    ContentTestSetDocument(&source, u"Kx2.Common.Color", colors);
    ContentTestSetDocument(&source, u"Kx2.Common.Item", items);
    return source;
}

// The account's unlocks, in the order given, and the one listener the
// manager registers.
class CDyeTestUnlocks final : public CharClient::IDyeMgr {
public:
    std::vector<const Content::IColorDef*> unlocked;
    CharClient::IDyeMgrNotify* listener = nullptr;

    const Content::IColorDef* GetNextUnlockedDye(const Content::IColorDef* color) const override {
        auto found = std::find(unlocked.begin(), unlocked.end(), color);
        return found == unlocked.end() || found + 1 == unlocked.end() ? nullptr : *(found + 1);
    }
    const Content::IColorDef* GetFirstUnlockedDye() const override {
        return unlocked.empty() ? nullptr : unlocked[0];
    }
    bool IsDyeUnlocked(const Content::IColorDef* color) const override {
        return std::find(unlocked.begin(), unlocked.end(), color) != unlocked.end();
    }
    void AddNotify(CharClient::IDyeMgrNotify* notify) override { listener = notify; }
    void RemoveNotify(CharClient::IDyeMgrNotify* notify) override {
        if (listener == notify)
            listener = nullptr;
    }
};

// The content loaded on the test's thread, fresh preferences, and the
// test's unlocks in place of the player's; over a plain test, or over the
// texture device a composite paints with (TDyeTestBase<CGrTextureDeviceTest>,
// skipped without a display).
template <class TBase = ::testing::Test>
class TDyeTestBase : public TBase {
protected:
    void SetUp() override {
        TBase::SetUp();
        if (this->IsSkipped())
            return;
        ASSERT_TRUE(m_content.Loaded());
        PrefInit();
        DyeManagerSetUnlocks(&m_unlocks);
    }
    void TearDown() override {
        DyeManagerSetUnlocks(nullptr);
        PrefReinit();
        GrTextureDiscardPendingOps();
        TBase::TearDown();
    }
    static const Content::IColorDef* Color(uint32_t dataId) { return CnContextGet()->GetColor(dataId); }
    void Unlock(std::initializer_list<uint32_t> ids) {
        m_unlocks.unlocked.clear();
        for (uint32_t id : ids)
            m_unlocks.unlocked.push_back(Color(id));
    }

    CContentTestThreadContext m_thread;
    CContentTestLoaded m_content{DyeTestContent()};
    CDyeTestUnlocks m_unlocks;
};
using CDyeTestBase = TDyeTestBase<>;
using CDyeTestDeviceBase = TDyeTestBase<CGrTextureDeviceTest>;

// A character wearing pieces made by the server's item messages, in its
// inventory, and the appearance composite of its race: the helm paints
// four channels (channel 1 as metal), the gloves the first two. The armour
// colour table is {Red, Blue}: dye 0 is Red, 1 Blue; a channel a part does
// not paint reads as the identity dye.
class CDyeTestWorld {
public:
    enum : uint32_t {
        AGENT = 40,
        HELM_DEF = 1,
        GLOVES_DEF = 2,
        HELM_SLOT = CHAR_EQUIP_SLOT_ARMOR_HEAD,
        GLOVES_SLOT = CHAR_EQUIP_SLOT_ARMOR_HANDS,
        CHEST_SLOT = CHAR_EQUIP_SLOT_ARMOR_CHEST,
    };

    CDyeTestWorld() {
        m_race = CharGetRaceSexToken(CHAR_RACE_HUMAN, 0);
        PackCompositeRaceDataV14* race = m_data.Races(1);
        race->nameToken = m_race;
        race->skeletonFile.Set(m_data.Text(u"Models/DyeTestSkeleton.modl"));
        m_data.Tokens(&race->faces, {"dyface"});
        m_data.Tokens(&race->hairStyles, {"dyhair"});
        PackCompositeFileDataV14* parts = m_data.Parts(race, 4);
        parts[0].name = Token64FromStr("dyhelm");
        parts[0].type = COMPOSITE_TYPE_HELM;
        parts[0].dyeFlags = 2u << 2;  // channel 1 metal
        CpsPackFile* helmMasks[] = {&parts[0].maskDye1, &parts[0].maskDye2, &parts[0].maskDye3, &parts[0].maskDye4};
        for (CpsPackFile* mask : helmMasks)
            mask->Set(m_data.Text(u"Textures/Dye.tex"));
        parts[1].name = Token64FromStr("dyglove");
        parts[1].type = COMPOSITE_TYPE_ARMOR_FIRST + 2;
        parts[1].maskDye1.Set(m_data.Text(u"Textures/Dye.tex"));
        parts[1].maskDye2.Set(m_data.Text(u"Textures/Dye.tex"));
        parts[2].name = Token64FromStr("dyface");
        parts[2].type = COMPOSITE_TYPE_FACE;
        parts[3].name = Token64FromStr("dyhair");
        parts[3].type = COMPOSITE_TYPE_HAIR;
        PackCompositeBlitRectSetV14* sets = m_data.BlitSets(1);
        sets->size[0] = sets->size[1] = 1024;
        m_data.Rects(sets, {0}, {{0, 0, 64, 64}});
        EXPECT_TRUE(m_data.Load());
        CharClient::ChCliMsgRegisterTables();
        ItemClient::ItCliMsgRegisterTables();
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        Receive(CDemoMsgWriter(CH_MSG_RECV_INVENTORY_CREATE).Varint(AGENT));
        CompositeAppearance appearance;
        appearance.m_raceSexToken = m_race;
        appearance.m_eyeColor = appearance.m_hairColor = appearance.m_hairColor2 = COMPOSITE_COLOR_NEUTRAL;
        appearance.m_skinColor = appearance.m_skinPatternColor = COMPOSITE_COLOR_NEUTRAL;
        m_composite = static_cast<Composite::CComposite*>(CompositeCreateFromAppearance(appearance, 0, nullptr, 0));
    }
    ~CDyeTestWorld() {
        DestroyInventory();
        CharClientContext()->RemoveCharacter(m_character);
        if (m_composite)
            m_composite->Release();
        CpsDataUnload();
    }
    CDyeTestWorld(const CDyeTestWorld&) = delete;
    CDyeTestWorld& operator=(const CDyeTestWorld&) = delete;

    static void Receive(const CDemoMsgWriter& message) {
        const std::vector<uint8_t>& wire = message.Bytes();
        EXPECT_TRUE(MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size()));
    }
    void DestroyInventory() {
        if (m_character->GetInventory())
            Receive(CDemoMsgWriter(CH_MSG_RECV_INVENTORY_DESTROY).Varint(AGENT));
    }
    // A piece the server creates with its four dyes, worn in the slot.
    ItemClient::CItem* Wear(uint32_t itemId, uint32_t defId, const uint16_t (&dyes)[4], uint32_t slot) {
        CDemoMsgWriter message(ITEM_MSG_RECV_CREATE_ARMOR);
        message.Varint(itemId).Varint(defId).Byte(0).Varint(0);
        for (uint16_t dye : dyes)
            message.Word(dye);
        Receive(message.Varint(0));
        ItemClient::CItem* item = ItCliContextGet()->GetItem(itemId);
        EXPECT_TRUE(item && Inventory()->EquipItem(item, slot)) << itemId;
        return item;
    }
    // The server's answer to a dye request: the piece's new dyes.
    static void AnswerDyes(uint32_t itemId, const uint16_t (&dyes)[4]) {
        CDemoMsgWriter message(ITEM_MSG_RECV_COLORS);
        message.Varint(itemId);
        for (uint16_t dye : dyes)
            message.Word(dye);
        Receive(message);
    }

    CharClient::CCharacter* Character() const { return m_character; }
    CharClient::CInventory* Inventory() const { return m_character->GetInventory(); }
    Composite::CComposite* GetComposite() const { return m_composite; }
    // The preview the composite holds for the channel of a part: null
    // when the channel shows the part's own colouring.
    std::optional<CompositeColor> Preview(const char* part, uint32_t channel) const {
        const uint64_t token = Token64FromStr(part);
        const unsigned type = CpsDataGetCompositeType(m_race, token);
        if (!(m_composite->m_components[type].m_overrideMask & (1u << channel)))
            return std::nullopt;
        CompositeColor color{};
        m_composite->GetOverrideColor(&color, token, channel);
        return color;
    }

private:
    CCpsTestData m_data;
    uint64_t m_race = 0;
    ChCliTest::CChCliTestAgent m_agent{AGENT, CharClient::CHAR_KIND_MONSTER};
    CharClient::CCharacter* m_character = nullptr;
    Composite::CComposite* m_composite = nullptr;
};

// The inventory's requests, kept instead of sent.
class CDyeTestRequests final : public CharClient::IInventoryRequests {
public:
    CDyeTestRequests() { CharClient::ChCliInventorySetRequests(this); }
    ~CDyeTestRequests() { CharClient::ChCliInventorySetRequests(nullptr); }
    bool SendInventoryRequest(const CharClient::ChMsgInventoryRequest& request) override {
        if (const auto* dye = std::get_if<CharClient::ChMsgSendInventoryDye>(&request)) {
            std::string text = "dye #" + std::to_string(dye->itemId);
            for (const auto& color : dye->colors)
                text += " " + std::to_string(color.value);
            sent.push_back(text);
        }
        return true;
    }
    std::vector<std::string> Take() { return std::exchange(sent, {}); }
    std::vector<std::string> sent;
};

// The world with a started dye manager previewing its character: the helm
// (item first) dyed Blue, Red, Blue, Red and the gloves (item first + 1)
// dyed Blue, Red, with the identity dye on the channels they do not paint.
class CDyeTestScene {
public:
    explicit CDyeTestScene(uint32_t first) : helmId(first), glovesId(first + 1) {
        helm = world.Wear(helmId, CDyeTestWorld::HELM_DEF, {1, 0, 1, 0}, CDyeTestWorld::HELM_SLOT);
        gloves = world.Wear(glovesId, CDyeTestWorld::GLOVES_DEF, {1, 0, 0, 0}, CDyeTestWorld::GLOVES_SLOT);
        manager.Initialize();
        manager.AttachCharacter(world.Character(), world.GetComposite());
    }
    ~CDyeTestScene() { manager.Shutdown(); }
    CDyeTestScene(const CDyeTestScene&) = delete;
    CDyeTestScene& operator=(const CDyeTestScene&) = delete;

    Ui::IDyeLayout& Layout() { return *manager.GetLayout(); }

    const uint32_t helmId;
    const uint32_t glovesId;
    CDyeTestWorld world;
    Ui::Dye::CManager manager;
    ItemClient::CItem* helm = nullptr;
    ItemClient::CItem* gloves = nullptr;
};
