// The inventory sort's planner over eight bags of 20 (160 addresses) of
// mixed items, some of them stacks, a quarter of the addresses empty,
// against std::stable_sort of the same keys (worth, rarity, address) read
// from the same inventory followed by the same placement into a move
// list. Before timing, the two move lists must be equal or the run fails.

#include "Bench/BenchRatioReporter.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Game/Item/ConstItem.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using ItemClient::CItem;

class CInvSortBenchItem final : public CItem {
public:
    CInvSortBenchItem(uint32_t id, const Content::IItemDef* def, uint32_t quantity) : CItem(id), m_quantity(quantity) {
        SetDef(def);
    }
    uint32_t GetQuantity() const override { return m_quantity; }

private:
    uint32_t m_quantity;
};

constexpr uint32_t INV_SORT_BENCH_DEFS = 24;

// Eight 20-position bags; every fourth address empty, the others holding
// one of 24 definitions (a third of them stackable) of varied worth and
// rarity.
class CInvSortBenchInventory {
public:
    CInvSortBenchInventory() {
        m_bagRecord.m_Size = CharClient::CHAR_INVENTORY_BAG_MAX_SIZE;
        m_bagDef.m_Type = Content::ITEM_TYPE_BAG;
        m_bagDef.m_Variant = &m_bagRecord;
        for (uint32_t i = 0; i < INV_SORT_BENCH_DEFS; ++i) {
            m_defs[i].m_Type = i % 3 == 0 ? Content::ITEM_TYPE_CRAFTING_MATERIAL : Content::ITEM_TYPE_BACK;
            m_defs[i].m_Value = int32_t((i * 37) % 11) * 10;
            m_defs[i].m_Rarity = (i * 7) % 5;
        }
        m_inventory.SetBagSlotCount(CharClient::CHAR_INVENTORY_BAGS_MAX);
        for (uint32_t bag = 0; bag < CharClient::CHAR_INVENTORY_BAGS_MAX; ++bag)
            m_inventory.SetBag(bag, Make(&m_bagDef, 1));
        m_inventory.SetInventorySlotCount(CharClient::CHAR_INVENTORY_SLOTS_MAX);
        for (uint32_t slot = 0; slot < CharClient::CHAR_INVENTORY_SLOTS_MAX; ++slot) {
            if (slot % 4 == 3)
                continue;
            const Content::CItemDef* def = &m_defs[(slot * 13) % INV_SORT_BENCH_DEFS];
            m_inventory.AddInventoryItem(Make(def, 1 + (slot * 29) % 250), slot, ConstItem::LOCATION_INVENTORY);
        }
    }
    ~CInvSortBenchInventory() {
        for (const auto& item : m_items) {
            if (item->GetLocationType() == ConstItem::LOCATION_INVENTORY)
                m_inventory.RemoveItem(item.get());
            else
                m_inventory.RemoveBag(item.get());
        }
    }
    const CharClient::CInventory& Get() const { return m_inventory; }

private:
    CItem* Make(const Content::IItemDef* def, uint32_t quantity) {
        m_items.push_back(std::make_unique<CInvSortBenchItem>(uint32_t(m_items.size() + 1), def, quantity));
        return m_items.back().get();
    }

    Content::CItemBag m_bagRecord{};
    Content::CItemDef m_bagDef{};
    Content::CItemDef m_defs[INV_SORT_BENCH_DEFS]{};
    std::vector<std::unique_ptr<CInvSortBenchItem>> m_items;
    CharClient::CInventory m_inventory{nullptr};
};

struct InvSortBenchKey {
    uint32_t worth;
    uint32_t rarity;
    uint32_t slot;
    CItem* item;
    uint32_t units;
};

// The peer: the keys of the occupied usable addresses, stably sorted by
// worth and rarity (the address order stays among equals), then placed on
// the usable addresses in turn.
void InvSortBenchPeer(const CharClient::IInventory& inventory, std::vector<InvSortBenchKey>* keys,
                      std::vector<CharClient::InventorySortMove>* moves) {
    keys->clear();
    moves->clear();
    uint32_t enumIndex = 0;
    while (CItem* item = inventory.EnumInventoryItems(&enumIndex)) {
        const uint32_t slot = enumIndex - 1;
        const Content::IItemDef* def = item->GetDef();
        keys->push_back({ItemDefGetSellValue(def), def->GetRarity(), slot, item,
                         ItemDefIsStackable(def) ? item->GetQuantity() : 1u});
    }
    std::stable_sort(keys->begin(), keys->end(), [](const InvSortBenchKey& a, const InvSortBenchKey& b) {
        return a.worth != b.worth ? a.worth > b.worth : a.rarity > b.rarity;
    });
    uint32_t target = 0;
    for (const InvSortBenchKey& key : *keys) {
        while (!inventory.IsInventorySlotUsable(target))
            ++target;
        moves->push_back({key.item, key.units, target++});
    }
}

void BM_ChCliInventorySort(benchmark::State& state) {
    CInvSortBenchInventory inventory;
    TFArray<CharClient::InventorySortMove> ours(MEM_ARENA_DEFAULT);
    ours.SetGrowSize(64);
    std::vector<InvSortBenchKey> keys;
    std::vector<CharClient::InventorySortMove> peer;
    keys.reserve(CharClient::CHAR_INVENTORY_SLOTS_MAX);
    peer.reserve(CharClient::CHAR_INVENTORY_SLOTS_MAX);
    CharClient::ChCliInventoryPlanSort(inventory.Get(), CharClient::CHAR_INVENTORY_SORT_BY_WORTH, &ours);
    InvSortBenchPeer(inventory.Get(), &keys, &peer);
    if (ours.Count() != peer.size() || !std::equal(peer.begin(), peer.end(), ours.begin())) {
        state.SkipWithError("the planner and the stable sort planned different moves");
        return;
    }
    BenchRatioLoop(
        state,
        [&] {
            CharClient::ChCliInventoryPlanSort(inventory.Get(), CharClient::CHAR_INVENTORY_SORT_BY_WORTH, &ours);
            benchmark::DoNotOptimize(ours.Count());
        },
        [&] {
            InvSortBenchPeer(inventory.Get(), &keys, &peer);
            benchmark::DoNotOptimize(peer.size());
        });
}

BENCHMARK(BM_ChCliInventorySort)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "the inventory sort's planner over 160 addresses of mixed items against "
                               "std::stable_sort of the same keys and the same placement (ChCliInventorySort):");
}
