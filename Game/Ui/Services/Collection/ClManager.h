#pragma once
// The collection item lookup: which account collection lists an item's
// definition, as the inventory's item slots ask it. Built from the
// content's collection definitions when the game is entered (the content
// is loaded by then) and emptied when it is left, so that no definition
// of a content set that went is kept. One object for the process
// (UiCollectionManager). Client context thread only.

#include "Core/Collections/Dictionary.h"

#include <cstdint>

namespace Content {
class ICollectionDef;
class IItemDef;
}  // namespace Content

namespace ItemClient {
class IItem;
}

namespace Ui {

class ICollectionManager {
public:
    // The collection that lists the item's definition; null when none does
    // (or for a null item).
    virtual const Content::ICollectionDef* FindCollection(const ItemClient::IItem* item) const = 0;
    // Maps every item definition that a collection lists to that
    // collection; of two that list the same item the later one in content
    // order wins. A second build starts afresh.
    virtual void Build() = 0;
    // Empties the lookup.
    virtual void Clear() = 0;

protected:
    ~ICollectionManager() = default;
};

class CClManager final : public ICollectionManager {
public:
    CClManager() = default;
    CClManager(const CClManager&) = delete;
    CClManager& operator=(const CClManager&) = delete;

    const Content::ICollectionDef* FindCollection(const ItemClient::IItem* item) const override;
    void Build() override;
    void Clear() override { m_byItem.Clear(); }

private:
    void AddCollection(const Content::ICollectionDef* collectionDef);

    // Item definition data id to the collection that lists it. The
    // dictionary's look-ups allocate its table at first use.
    mutable TDictionary<uint32_t, const Content::ICollectionDef*> m_byItem;
};

}  // namespace Ui

// The one lookup of the process.
Ui::ICollectionManager* UiCollectionManager();
