// The dye manager of a player.

#include "Game/Char/Cli/ChCliDyeMgr.h"

#include "Core/Common/Assert.h"
#include "Game/Content/ContentContext.h"
#include "Game/Item/Cli/ItCliContext.h"

namespace CharClient {

namespace {

// The colour's position in the item context's colour list; false for a
// colour outside it.
bool DyeColorIndex(const Content::IColorDef* color, uint32_t* index) {
    ItemClient::IContext* items = ItCliContextGet();
    if (!color || !items)
        return false;
    *index = items->GetArmorColorIndex(color->GetDataId());
    // The lookup goes by data id, so the entry found is compared with color itself; on a mismatch
    // index has been written but means nothing.
    return items->GetArmorColorDef(*index) == color;
}

// Turns the bit set's "none found" and an absent item context into null.
const Content::IColorDef* DyeColorAt(uint32_t index) {
    ItemClient::IContext* items = ItCliContextGet();
    return index != TBitArray<>::NONE && items ? items->GetArmorColorDef(index) : nullptr;
}

}  // namespace

CDyeMgr::~CDyeMgr() {
    // Listeners are dropped without an event; their interface has none for destruction.
    m_notifyList.ForEach([this](IDyeMgrNotify* notify) { m_notifyList.RemoveTag(notify); });
}

const Content::IColorDef* CDyeMgr::GetNextUnlockedDye(const Content::IColorDef* color) const {
    uint32_t index = 0;
    return DyeColorIndex(color, &index) ? DyeColorAt(m_unlockedDyes.FindNextAfter(index)) : nullptr;
}

const Content::IColorDef* CDyeMgr::GetFirstUnlockedDye() const {
    return DyeColorAt(m_unlockedDyes.FindNext(0, ~0u));
}

bool CDyeMgr::IsDyeUnlocked(const Content::IColorDef* color) const {
    uint32_t index = 0;
    return DyeColorIndex(color, &index) && m_unlockedDyes.Test(index);
}

void CDyeMgr::SetUnlockedDyes(const uint32_t* words, uint32_t count, CCharacter* character) {
    // Null words with a nonzero count assert, then count as an empty list and clear the set.
    ASSERTMSG(words || !count, "words");
    m_unlockedDyes.Assign(words, words ? count : 0);
    // Sent after the new set is in place, so listeners can query it, and even when nothing
    // changed.
    m_notifyList.Notify1Value(&IDyeMgrNotify::OnDyesChanged, character);
}

}  // namespace CharClient
