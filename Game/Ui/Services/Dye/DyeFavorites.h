#pragma once
// The favourite dyes: up to four colours the player marks on the dye page,
// kept per character in the numeric preferences 11 (newest) to 14 (oldest)
// as colour DataIds, 0 for an empty place. Nothing is cached: every query
// reads the preferences. The stored ids come from the preference file and
// are not trusted: an id that names no colour is never answered, and the
// next change of the list drops it (with a Debug line). Owned by the dye
// manager (IDyeManager::GetFavorites). Client context thread only.

#include "Core/Collections/TagList.h"
#include "Game/Pref/PrefKeys.h"

#include <cstdint>

namespace Content {
class IColorDef;
}

namespace Ui {

class IDyeManager;

enum : uint32_t {
    DYE_FAVORITES_MAX        = 4,
    DYE_FAVORITES_FIRST_PREF = PREF_VALUE_CHARACTER_11,
};

// Every operation has an empty default.
class IDyeFavoritesNotify {
public:
    virtual void OnFavoriteAdded(const Content::IColorDef* color) {}
    virtual void OnFavoriteRemoved(const Content::IColorDef* color) {}
    // Listeners remove themselves here.
    virtual void OnFavoritesShutdown() {}

protected:
    ~IDyeFavoritesNotify() = default;
};

class IDyeFavorites {
public:
    // Nothing unless the attached character has the colour unlocked; else
    // the colour becomes the newest favourite and the oldest of four
    // falls out (OnFavoriteRemoved first, then OnFavoriteAdded). A colour
    // already listed is listed twice.
    virtual void AddFavorite(const Content::IColorDef* color) = 0;
    // The colour's first place goes; the later ones move up.
    virtual void RemoveFavorite(const Content::IColorDef* color) = 0;
    // False (nothing changed) for a locked colour; otherwise removes a
    // favourite or adds another. True when it is a favourite afterwards.
    virtual bool ToggleFavorite(const Content::IColorDef* color) = 0;
    // Newest first, up to max, stopping at the first empty place; ids that
    // name no colour are skipped. Answers the count written.
    virtual uint32_t GetFavoriteDyes(const Content::IColorDef** out, uint32_t max) const = 0;
    virtual bool IsFavorite(const Content::IColorDef* color) const = 0;
    virtual bool IsEmpty() const = 0;
    // Appended unless listed; removed when listed.
    virtual void AddNotify(IDyeFavoritesNotify* listener) = 0;
    virtual void RemoveNotify(IDyeFavoritesNotify* listener) = 0;

protected:
    ~IDyeFavorites() = default;
};

namespace Dye {

class CFavorites final : public IDyeFavorites {
public:
    // manager: the owner, asked which colours are unlocked.
    explicit CFavorites(IDyeManager& manager);
    ~CFavorites() = default;
    CFavorites(const CFavorites&) = delete;
    CFavorites& operator=(const CFavorites&) = delete;

    void AddFavorite(const Content::IColorDef* color) override;
    void RemoveFavorite(const Content::IColorDef* color) override;
    bool ToggleFavorite(const Content::IColorDef* color) override;
    uint32_t GetFavoriteDyes(const Content::IColorDef** out, uint32_t max) const override;
    bool IsFavorite(const Content::IColorDef* color) const override;
    bool IsEmpty() const override;
    void AddNotify(IDyeFavoritesNotify* listener) override;
    void RemoveNotify(IDyeFavoritesNotify* listener) override;

    // By the dye manager at UI end: OnFavoritesShutdown; the listeners
    // must have gone then.
    void Shutdown();

private:
    IDyeManager& m_manager;
    TTagList<IDyeFavoritesNotify> m_notifyList;
};

}  // namespace Dye
}  // namespace Ui
