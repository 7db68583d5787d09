#pragma once
// The loot window's tests: a loot context of the test's own that tells its
// listeners what the test says (a listener may leave while it is told), a
// lootable whose coins, entries and loot type the test sets and whose
// requests are written as lines ("take 5", "finish", "close"), and the
// item widgets' fixture over a sword (definition 1) and a key (2).

#include "Game/Loot/Cli/LootCliContext.h"
#include "Game/Ui/Widgets/Common/ItemWidgetsTestUtil.h"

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

inline constexpr uint32_t LOOT_TEST_SWORD = 1;
inline constexpr uint32_t LOOT_TEST_KEY = 2;
inline constexpr uint32_t LOOT_TEST_PLAYER = ITEM_WIDGETS_TEST_PLAYER;
inline constexpr uint32_t LOOT_TEST_OTHER = 12;

class CLootTestBase : public CItemWidgetsTestBase {
protected:
    const char* TestContent() const override {
        return "<ItemDef Name='Sword' DataId='1' Type='Weapon' Rarity='Basic'>"
               "<Weapon Type='Sword' DamageType='Physical'/></ItemDef>"
               "<ItemDef Name='Key' DataId='2' Type='Key' Rarity='Basic'/>";
    }

    CLootTestContext m_loot;
};
