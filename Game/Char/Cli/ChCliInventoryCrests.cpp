/*
 * Counts crests by name in one sorted array, so a single binary search serves adding, removing and
 * reading. Add and Remove find the place with Search and then change the count where it lies. An
 * entry left at 0 is found and raised again by a later Add of the same name.
 */
#include "Game/Char/Cli/ChCliInventoryCrests.h"

#include "Core/Common/Assert.h"
#include "Game/Item/Cli/ItCliItem.h"

#include "Game/Content/ContentInterfaces.h"

namespace CharClient {

namespace {

// The view copies no characters, and Add stores it in the entry, so the name's text must outlive
// the entry.
std::u16string_view ChCliCrestKey(const Content::IItemCrestDef* crest) {
    const char16_t* name = crest->GetFullName().GetStr();
    return name ? std::u16string_view(name) : std::u16string_view();
}

}  // namespace

CInventoryCrests::CInventoryCrests() : m_entries(MEM_ARENA_DEFAULT) {
    m_entries.SetGrowSize(21);
}

// Lower bound: with keys a, c, e, searching d ends at index 2, not found, which is where Insert
// keeps the order.
uint32_t CInventoryCrests::Search(std::u16string_view key, bool* found) const {
    uint32_t low = 0;
    uint32_t high = m_entries.Count();
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (m_entries[mid].key < key)
            low = mid + 1;
        else
            high = mid;
    }
    *found = low < m_entries.Count() && m_entries[low].key == key;
    return low;
}

void CInventoryCrests::Add(const Content::IItemCrestDef* crest) {
    if (!crest)
        return;
    const std::u16string_view key = ChCliCrestKey(crest);
    bool found = false;
    const uint32_t index = Search(key, &found);
    if (!found)
        m_entries.Insert(index, Entry{crest, key, 0});
    ++m_entries[index].count;
}

void CInventoryCrests::Remove(const Content::IItemCrestDef* crest) {
    if (!crest)
        return;
    bool found = false;
    const uint32_t index = Search(ChCliCrestKey(crest), &found);
    // The index can equal Count() when nothing was found, so found must be tested before the read.
    const bool counted = found && m_entries[index].count != 0;
    ASSERTMSG(counted, "crestSortKey");
    if (counted)
        --m_entries[index].count;
}

uint32_t CInventoryCrests::GetCount(const Content::IItemCrestDef* crest) const {
    if (!crest)
        return 0;
    bool found = false;
    const uint32_t index = Search(ChCliCrestKey(crest), &found);
    return found ? m_entries[index].count : 0;
}

const Content::IItemCrestDef* ChCliItemGetCrest(const ItemClient::CItem* item) {
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    const Content::IItemUpgradeComponent* upgrade = def ? def->GetItemUpgradeComponent() : nullptr;
    return upgrade ? upgrade->GetCrest() : nullptr;
}

}  // namespace CharClient
