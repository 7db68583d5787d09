#pragma once
// An item as the item client keeps it, as far as the interface asks for it
// yet: its definition and its constant flag. Client context thread only.

#include "Core/Common/Assert.h"

namespace Content {
class IItemDef;
}

namespace ItemClient {

class CItem {
public:
    CItem(const Content::IItemDef* itemDef, bool constFlag)
        : m_itemDef(itemDef), m_constFlag(constFlag) {}
    CItem(const CItem&) = delete;
    CItem& operator=(const CItem&) = delete;

    // Every item has a definition.
    const Content::IItemDef* GetItemDef() const {
        ASSERTMSG(m_itemDef, "m_itemDef");
        return m_itemDef;
    }
    bool TestConstFlag() const { return m_constFlag; }

private:
    const Content::IItemDef* m_itemDef;
    bool m_constFlag;
};

}  // namespace ItemClient
