// The item records' accessors that do more than read a field: an armour
// piece's colour by channel and a weapon's bundle record.

#include "Core/Common/Assert.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"

#include <iterator>

namespace Content {

// A channel of 4 or more is a caller's fault: reported, and read as none.
const IColorDef* CItemArmor::GetColorChannel(uint32_t channel) const {
    const ContentRef* const channels[] = {&m_ColorChannel1, &m_ColorChannel2, &m_ColorChannel3, &m_ColorChannel4};
    ASSERTMSG(channel < std::size(channels), "channel < arrsize(m_defaultColors)");
    if (channel >= std::size(channels))
        return nullptr;
    return static_cast<const CColorDef*>(channels[channel]->m_ptr);
}

const IItemWeaponBundle* CItemWeapon::GetItemWeaponBundle() const {
    if (m_Type != ITEM_WEAPON_TYPE_BUNDLE_SMALL && m_Type != ITEM_WEAPON_TYPE_BUNDLE_LARGE)
        return nullptr;
    return static_cast<const CItemWeaponBundle*>(m_Variant);
}

}  // namespace Content
