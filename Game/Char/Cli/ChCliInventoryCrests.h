#pragma once
// The crests carried by the upgrades of a character's equipped items: one
// entry per distinct crest with its count, kept sorted by the crest's full
// name. Entries whose count fell to 0 stay. Client context thread only.

#include "Core/Collections/Array.h"

#include <cstdint>
#include <string_view>

namespace Content {
class IItemCrestDef;
}

namespace ItemClient {
class CItem;
}

namespace CharClient {

class CInventoryCrests {
public:
    CInventoryCrests();
    CInventoryCrests(const CInventoryCrests&) = delete;
    CInventoryCrests& operator=(const CInventoryCrests&) = delete;

    // Null is ignored.
    void Add(const Content::IItemCrestDef* crest);
    // A crest without an entry, or one already at 0, is reported
    // ("crestSortKey") and the count stays.
    void Remove(const Content::IItemCrestDef* crest);
    uint32_t GetCount(const Content::IItemCrestDef* crest) const;
    uint32_t GetEntryCount() const { return m_entries.Count(); }

private:
    struct Entry {
        const Content::IItemCrestDef* crest;
        std::u16string_view key;
        uint32_t count;
    };
    // The position of the crest's key, or where it would go.
    uint32_t Search(std::u16string_view key, bool* found) const;

    TFArray<Entry> m_entries;
};

// The crest of the upgrade an item carries, or null. Until items keep
// their applied upgrade, this is the crest of an upgrade component's own
// definition.
const Content::IItemCrestDef* ChCliItemGetCrest(const ItemClient::CItem* item);

}  // namespace CharClient
