/*
 * Keeps the player's favourite dyes as a row of preference values, newest first, and tells
 * listeners about changes. No list is held in memory: each operation reads the preferences anew
 * into a DyeFavoriteIds, and a change shifts that copy and writes it back. Ids that no longer name
 * a colour are filtered out on the way, so the methods work on a list without gaps. The dye
 * manager is asked only whether a dye is unlocked.
 */
#include "Game/Ui/Services/Dye/DyeFavorites.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/Dye/DyeInt.h"
#include "Game/Ui/Services/Dye/DyeManager.h"

namespace {

// The colour a stored id names, or null.
const Content::IColorDef* DyeFavoriteColor(int32_t id) {
    Content::IContext* content = CnContextGet();
    // The sign is tested before the cast, since a negative stored value would otherwise become a
    // huge id.
    return id > 0 && content ? content->GetColor(uint32_t(id)) : nullptr;
}

// The stored ids, newest first, as the preferences hold them.
struct DyeFavoriteIds {
    // 0 marks an empty place, and the first one ends the list.
    int32_t ids[Ui::DYE_FAVORITES_MAX];

    static DyeFavoriteIds Read() {
        DyeFavoriteIds list{};
        for (uint32_t place = 0; place < Ui::DYE_FAVORITES_MAX; ++place)
            list.ids[place] = PrefGetValue(Ui::DYE_FAVORITES_FIRST_PREF + place);
        return list;
    }
    // The ids up to the first empty place that name a colour, in order;
    // a change of the list (dropping) drops the others with a Debug line.
    static DyeFavoriteIds ReadKnown(bool dropping) {
        const DyeFavoriteIds stored = Read();
        DyeFavoriteIds known{};
        uint32_t count = 0;
        // Known ids close up to the front: if 8 names no colour, stored 5, 8, 7, 0 becomes 5, 7,
        // 0, 0.
        for (int32_t id : stored.ids) {
            if (!id)
                break;
            if (DyeFavoriteColor(id))
                known.ids[count++] = id;
            else if (dropping)
                LogMsg(LOG_SEVERITY_DEBUG, "Dyes: favourite colour %d names no colour and is dropped.", id);
        }
        return known;
    }
    void Write() const {
        for (uint32_t place = 0; place < Ui::DYE_FAVORITES_MAX; ++place) {
            // Only places whose value differs are set, so an unchanged list sets no preference.
            if (PrefGetValue(Ui::DYE_FAVORITES_FIRST_PREF + place) != ids[place])
                PrefSetValue(Ui::DYE_FAVORITES_FIRST_PREF + place, ids[place]);
        }
    }
};

}  // namespace

namespace Ui::Dye {

CFavorites::CFavorites(IDyeManager& manager) : m_manager(manager), m_notifyList(MEM_ARENA_DEFAULT) {}

void CFavorites::AddFavorite(const Content::IColorDef* color) {
    if (!color || !m_manager.IsDyeUnlocked(color))
        return;
    DyeFavoriteIds list = DyeFavoriteIds::ReadKnown(true);
    // The list has no gaps, so the last place is filled only when the list is full; its colour is
    // the one the shift below pushes out.
    const Content::IColorDef* oldest = DyeFavoriteColor(list.ids[DYE_FAVORITES_MAX - 1]);
    if (oldest)
        m_notifyList.ForEach([&](IDyeFavoritesNotify* notify) { notify->OnFavoriteRemoved(oldest); });
    // Runs from the end so that each id is copied before it is overwritten: A, B, C becomes A, A,
    // B, and the new id then takes the front.
    for (uint32_t place = DYE_FAVORITES_MAX - 1; place > 0; --place)
        list.ids[place] = list.ids[place - 1];
    list.ids[0] = int32_t(color->GetDataId());
    list.Write();
    m_notifyList.ForEach([&](IDyeFavoritesNotify* notify) { notify->OnFavoriteAdded(color); });
}

void CFavorites::RemoveFavorite(const Content::IColorDef* color) {
    if (!color)
        return;
    DyeFavoriteIds list = DyeFavoriteIds::ReadKnown(true);
    uint32_t place = 0;
    while (place < DYE_FAVORITES_MAX && list.ids[place] != int32_t(color->GetDataId()))
        ++place;
    // Not listed: nothing is written and no listener is called.
    if (place == DYE_FAVORITES_MAX)
        return;
    for (; place + 1 < DYE_FAVORITES_MAX; ++place)
        list.ids[place] = list.ids[place + 1];
    // After the shift the last id would stand twice in a full list, so its place is emptied.
    list.ids[DYE_FAVORITES_MAX - 1] = 0;
    list.Write();
    m_notifyList.ForEach([&](IDyeFavoritesNotify* notify) { notify->OnFavoriteRemoved(color); });
}

// Answers whether the colour is a favourite after the call when the dye is unlocked; a null or
// locked colour changes nothing and gives false.
bool CFavorites::ToggleFavorite(const Content::IColorDef* color) {
    if (!color || !m_manager.IsDyeUnlocked(color))
        return false;
    if (IsFavorite(color)) {
        RemoveFavorite(color);
        return false;
    }
    AddFavorite(color);
    return true;
}

uint32_t CFavorites::GetFavoriteDyes(const Content::IColorDef** out, uint32_t max) const {
    if (!out)
        return 0;
    const DyeFavoriteIds list = DyeFavoriteIds::ReadKnown(true);
    uint32_t count = 0;
    // ReadKnown kept only ids that name a colour, so the entries handed out are not null. Places
    // of out past the count stay untouched.
    for (uint32_t place = 0; place < DYE_FAVORITES_MAX && list.ids[place] && count < max; ++place)
        out[count++] = DyeFavoriteColor(list.ids[place]);
    return count;
}

bool CFavorites::IsFavorite(const Content::IColorDef* color) const {
    const Content::IColorDef* favorites[DYE_FAVORITES_MAX];
    const uint32_t count = GetFavoriteDyes(favorites, DYE_FAVORITES_MAX);
    for (uint32_t index = 0; index < count; ++index) {
        if (color && favorites[index] == color)
            return true;
    }
    return false;
}

bool CFavorites::IsEmpty() const {
    const Content::IColorDef* first = nullptr;
    // One entry is enough to decide; a list holding only unknown ids counts as empty.
    return GetFavoriteDyes(&first, 1) == 0;
}

void CFavorites::AddNotify(IDyeFavoritesNotify* listener) {
    m_notifyList.AddUnique(listener);
}

void CFavorites::RemoveNotify(IDyeFavoritesNotify* listener) {
    m_notifyList.RemoveTag(listener);
}

void CFavorites::Shutdown() {
    // Listeners are told while they are still listed, so this must come before the list is
    // dropped. The stored favourites are not touched.
    m_notifyList.ForEach([](IDyeFavoritesNotify* notify) { notify->OnFavoritesShutdown(); });
    DyeDropListeners(m_notifyList);
}

}  // namespace Ui::Dye
