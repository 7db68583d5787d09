// The collection item lookup.

#include "Game/Ui/Services/Collection/ClManager.h"

#include "Game/Content/ContentContext.h"
#include "Game/Item/Cli/ItCliItem.h"

namespace Ui {

namespace {

// The content type of the collection definitions.
constexpr uint32_t UI_CL_CONTENT_TYPE_COLLECTION = 3;

}  // namespace

// Each step passes null on: no item, an item without a definition and an unlisted definition all
// end in null. Find gives a pointer to the stored value, hence the second dereference.
const Content::ICollectionDef* CClManager::FindCollection(const ItemClient::IItem* item) const {
    const Content::IItemDef* itemDef = item ? item->GetDef() : nullptr;
    const Content::ICollectionDef* const* found = itemDef ? m_byItem.Find(itemDef->GetDataId()) : nullptr;
    return found ? *found : nullptr;
}

void CClManager::Build() {
    // Cleared before the content is asked for, so without a content context the lookup ends up
    // empty.
    m_byItem.Clear();
    const Content::CContext* content = CnContextGet();
    uint32_t cursor = 0;
    // The cursor carries the position from one call to the next; the cast below relies on asking
    // for collection definitions alone.
    while (const Content::IContentDef* def =
               content ? content->GetNext(UI_CL_CONTENT_TYPE_COLLECTION, &cursor) : nullptr)
        AddCollection(static_cast<const Content::ICollectionDef*>(def));
}

// An entry whose item content lacks is passed over.
void CClManager::AddCollection(const Content::ICollectionDef* collectionDef) {
    for (uint32_t index = 0; index < collectionDef->GetCollectibleCount(); ++index) {
        const Content::ICollectible* collectible = collectionDef->GetCollectible(index);
        const Content::IItemDef* itemDef = collectible ? collectible->GetItem() : nullptr;
        if (itemDef)
            m_byItem.Set(itemDef->GetDataId(), collectionDef);
    }
}

}  // namespace Ui

Ui::ICollectionManager* UiCollectionManager() {
    // Made at the first call and empty until Build runs.
    static Ui::CClManager s_manager;
    return &s_manager;
}
