#pragma once
// The item widgets' tests: a world of content the test names, loaded into
// the thread's content, with a controlled player (id 9) whose character
// has an inventory and core stats (level 20), and items of the item
// context made from the content's definitions; and the frame fixture of
// the game's dialogs (sounds written down) over such a world.

#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"

#include <cstdint>
#include <utility>

inline constexpr uint32_t ITEM_WIDGETS_TEST_PLAYER = 9;
inline constexpr uint32_t ITEM_WIDGETS_TEST_LEVEL = 20;

class CItemWidgetsTestWorld {
public:
    static constexpr uint32_t AGENT = 31;

    // The item definitions of the Kx2.Common document, and the character.
    void Load(const char* content) {
        ContentPackSource source = ContentTestSource();
        ContentTestSetDocument(&source, u"Kx2.Common", content);
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        m_inventory = &ChCliTest::ChCliTestAdoptInventory(m_character);
        if (CharClient::CCoreStats* coreStats = m_character->CreateCoreStats())
            coreStats->SetLevel(ITEM_WIDGETS_TEST_LEVEL);
        ASSERT_TRUE(m_character->Finalize());
        ASSERT_TRUE(m_player.SetControlledCharacter(AGENT));
    }
    // Once the frames are gone.
    void Release() {
        if (!m_character)
            return;
        m_player.ForgetCharacter(m_character);
        CharClientContext()->SetControlledPlayer(nullptr);
        CharClientContext()->RemoveCharacter(std::exchange(m_character, nullptr));
    }
    // A new item of the definition in the item context; its id (1, 2, ...).
    uint32_t MakeItem(uint32_t defId) {
        const uint32_t id = ++m_lastItemId;
        ItemClient::CItem* item = ItCliContextGet()->CreateItem(id, defId);
        EXPECT_NE(item, nullptr);
        if (item)
            item->CreateGeneric({id, defId, 0});
        return id;
    }
    static ItemClient::CItem* Item(uint32_t id) { return ItCliContextGet()->GetItem(id); }
    CharClient::CInventory* Inventory() const { return m_inventory; }

private:
    CContentTestPacks m_packs;
    ChCliTest::CChCliTestAgent m_agent{AGENT, CharClient::CHAR_KIND_MONSTER};
    CharClient::CPlayer m_player{ITEM_WIDGETS_TEST_PLAYER, u"Alda", CharClient::PlayerGuid{}.bytes};
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CInventory* m_inventory = nullptr;
    uint32_t m_lastItemId = 0;
};

class CItemWidgetsTestBase : public CCtlDialogTestBase {
protected:
    virtual const char* TestContent() const = 0;

    void SetUp() override {
        CCtlDialogTestBase::SetUp();
        m_world.Load(TestContent());
        m_inventory = m_world.Inventory();
    }
    // The frames go before the character.
    void TearDown() override {
        FrameDestroyChildren(m_parent);
        m_world.Release();
        CCtlDialogTestBase::TearDown();
    }
    uint32_t MakeItem(uint32_t defId) { return m_world.MakeItem(defId); }
    static ItemClient::CItem* Item(uint32_t id) { return CItemWidgetsTestWorld::Item(id); }

    CContentTestThreadContext m_thread;
    CItemWidgetsTestWorld m_world;
    CharClient::CInventory* m_inventory = nullptr;
};
