#pragma once
// The loot window's tests: a loot context of the test's own that tells its
// listeners what the test says (a listener may leave while it is told), a
// lootable whose coins, entries and loot type the test sets and whose
// requests are written as lines ("take 5", "finish", "close"), and the
// frame fixture of the game's dialogs over loaded content (a sword and a
// key) with a controlled player (id 9) and the item context's items.

#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Loot/Cli/LootCliContext.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"

#include <algorithm>
#include <string>
#include <vector>

class CLootTestContext final : public LootClient::IContext {
public:
    CLootTestContext() { LootCliContextSet(this); }
    ~CLootTestContext() { LootCliContextSet(nullptr); }

    void AddNotify(LootClient::IContextNotify* notify) override {
        if (std::find(m_notify.begin(), m_notify.end(), notify) == m_notify.end())
            m_notify.push_back(notify);
    }
    void RemoveNotify(LootClient::IContextNotify* notify) override { std::erase(m_notify, notify); }

    // Tells every listener that is still listening when its turn comes.
    template <class F>
    void Tell(F event) {
        const std::vector<LootClient::IContextNotify*> listeners = m_notify;
        for (LootClient::IContextNotify* notify : listeners) {
            if (std::find(m_notify.begin(), m_notify.end(), notify) != m_notify.end())
                event(notify);
        }
    }
    size_t Listeners() const { return m_notify.size(); }

private:
    std::vector<LootClient::IContextNotify*> m_notify;
};

class CLootTestLootable final : public LootClient::ILootable {
public:
    uint32_t GetLootingValue() const override { return coins; }
    LootClient::LootItemEntry GetItem(uint32_t index) const override {
        return index < entries.size() ? entries[index] : LootClient::LootItemEntry{0, 0};
    }
    uint32_t GetItemCount() const override { return uint32_t(entries.size()); }
    uint32_t GetKind() const override { return kind; }
    uint32_t GetAgentId() const override { return 70; }
    uint32_t GetLootableId() const override { return 7; }
    uint32_t GetOwnerPlayerId() const override { return 0; }
    bool IsOwnedByOther() const override { return false; }
    bool WasOpened() const override { return true; }
    bool IsFinished() const override { return false; }
    bool IsLooting() const override { return true; }
    bool IsWaitingForContents() const override { return false; }
    bool HasLoot() const override { return true; }
    void Close() override { requests.push_back("close"); }
    void Open() override { requests.push_back("open"); }
    void Finish() override { requests.push_back("finish"); }
    void TakeItem(uint32_t itemId) override { requests.push_back("take " + std::to_string(itemId)); }
    void TakeAll() override { requests.push_back("take all"); }

    std::vector<std::string> Take() { return std::exchange(requests, {}); }

    uint32_t coins = 0;
    uint32_t kind = 0;
    std::vector<LootClient::LootItemEntry> entries;
    std::vector<std::string> requests;
};

// Item definitions 1 (a sword) and 2 (a key).
inline constexpr uint32_t LOOT_TEST_SWORD = 1;
inline constexpr uint32_t LOOT_TEST_KEY = 2;
inline constexpr uint32_t LOOT_TEST_PLAYER = 9;
inline constexpr uint32_t LOOT_TEST_OTHER = 12;

class CLootTestBase : public CCtlDialogTestBase {
protected:
    static constexpr uint32_t AGENT = 31;

    void SetUp() override {
        CCtlDialogTestBase::SetUp();
        ContentPackSource source = ContentTestSource();
        ContentTestSetDocument(&source, u"Kx2.Common",
                               "<ItemDef Name='Sword' DataId='1' Type='Weapon' Rarity='Basic'>"
                               "<Weapon Type='Sword' DamageType='Physical'/></ItemDef>"
                               "<ItemDef Name='Key' DataId='2' Type='Key' Rarity='Basic'/>");
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        ChCliTest::ChCliTestAdoptInventory(m_character);
        ASSERT_TRUE(m_character->Finalize());
        ASSERT_TRUE(m_player.SetControlledCharacter(AGENT));
    }
    void TearDown() override {
        FrameDestroyChildren(m_parent);
        if (m_character) {
            m_player.ForgetCharacter(m_character);
            CharClientContext()->SetControlledPlayer(nullptr);
            CharClientContext()->RemoveCharacter(m_character);
        }
        CCtlDialogTestBase::TearDown();
    }
    // Items 1, 2, ... of the definition, in the item context.
    uint32_t MakeItem(uint32_t defId) {
        const uint32_t id = ++m_lastItemId;
        ItemClient::CItem* item = ItCliContextGet()->CreateItem(id, defId);
        EXPECT_NE(item, nullptr);
        if (item)
            item->CreateGeneric({id, defId, 0});
        return id;
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CLootTestContext m_loot;
    ChCliTest::CChCliTestAgent m_agent{AGENT, CharClient::CHAR_KIND_MONSTER};
    CharClient::CPlayer m_player{LOOT_TEST_PLAYER, u"Alda", CharClient::PlayerGuid{}.bytes};
    CharClient::CCharacter* m_character = nullptr;
    uint32_t m_lastItemId = 0;
};
