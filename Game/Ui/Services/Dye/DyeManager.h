#pragma once
// The dye manager: the UI service behind dyeing armour. It holds the dye
// the player picked, the character and appearance composite being
// previewed, the palette's sort mode and the removal mode (painting puts a
// piece's own colour back), and owns the dye layout (which colour on which
// channel, with preview and commit) and the favourite dyes. The hero
// window's pages drive it and listen to it; the UI context initialises it
// at UI start and shuts it down at UI end.
//
// One object for the process (UiDyeManager). Client context thread only.

#include "Core/Collections/TagList.h"
#include "Game/Char/Cli/ChCliDyeMgr.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Ui/Services/Dye/Dye.h"
#include "Game/Ui/Services/Dye/DyeFavorites.h"
#include "Game/Ui/Services/Dye/DyeLayout.h"

#include <cstdint>

class IComposite;

namespace CharClient {
class CCharacter;
}

namespace Content {
class IColorDef;
}

namespace Ui {

// Listeners are told in list order; one may remove itself while told.
// Every operation has an empty default.
class IDyeManagerNotify {
public:
    virtual void OnCharacterAttached() {}
    virtual void OnCharacterDetached() {}
    virtual void OnRemoveModeBegin() {}
    virtual void OnRemoveModeEnd() {}
    virtual void OnSelectedDyeChanged(const Content::IColorDef* newColor, const Content::IColorDef* oldColor) {}
    virtual void OnSortModeChanged(uint32_t mode) {}
    // Listeners remove themselves here.
    virtual void OnDyeManagerShutdown() {}

protected:
    ~IDyeManagerNotify() = default;
};

class IDyeManager {
public:
    virtual IDyeFavorites* GetFavorites() = 0;
    virtual const IDyeFavorites* GetFavorites() const = 0;
    virtual IDyeLayout* GetLayout() = 0;
    virtual const IDyeLayout* GetLayout() const = 0;
    // Up to max colours the account has unlocked, in their stored order,
    // without the default colour; answers the count written.
    virtual uint32_t GetUnlockedDyes(const Content::IColorDef** out, uint32_t max) const = 0;
    virtual const Content::IColorDef* GetSelectedDye() const = 0;
    virtual CharClient::CCharacter* GetCharacter() const = 0;
    virtual IComposite* GetComposite() const = 0;
    // DYE_SORT_...; 2 (by set) at start.
    virtual uint32_t GetSortMode() const = 0;
    virtual bool IsRemoveMode() const = 0;
    virtual bool IsCharacterAttached() const = 0;
    // The attached character's account has the colour (false, with an
    // assertion, without a character).
    virtual bool IsDyeUnlocked(const Content::IColorDef* color) const = 0;
    // Both must be given; nothing while a character is attached. The
    // composite is held with a reference while attached. The dyes are
    // known by then: the default dye selected gives way to the first
    // unlocked one, as it does whenever the account's dyes change while
    // attached.
    virtual void AttachCharacter(CharClient::CCharacter* character, IComposite* composite) = 0;
    // Ends removal mode and commits the layout's changes first.
    virtual void DetachCharacter() = 0;
    virtual void BeginRemoveMode() = 0;
    virtual void EndRemoveMode() = 0;
    // Ends removal mode, then OnSelectedDyeChanged (also when unchanged).
    virtual void SetSelectedDye(const Content::IColorDef* color) = 0;
    // OnSortModeChanged only when it changes.
    virtual void SetSortMode(uint32_t mode) = 0;
    // UI start: the first unlocked dye (else the default one) selected.
    virtual void Initialize() = 0;
    // UI end: the favourites and the layout, then the listeners, are told;
    // every listener must have gone then.
    virtual void Shutdown() = 0;
    virtual void AddNotify(IDyeManagerNotify* listener) = 0;
    virtual void RemoveNotify(IDyeManagerNotify* listener) = 0;

protected:
    ~IDyeManager() = default;
};

namespace Dye {

enum : uint32_t {
    DYE_MANAGER_FLAG_INITIALIZED = 1u << 0,
    DYE_MANAGER_FLAG_ATTACHED    = 1u << 1,
    DYE_MANAGER_FLAG_REMOVE_MODE = 1u << 2,
};

class CManager final : public IDyeManager, public CharClient::IInventoryNotify, public CharClient::IDyeMgrNotify {
public:
    CManager();
    ~CManager();
    CManager(const CManager&) = delete;
    CManager& operator=(const CManager&) = delete;

    IDyeFavorites* GetFavorites() override { return &m_favorites; }
    const IDyeFavorites* GetFavorites() const override { return &m_favorites; }
    IDyeLayout* GetLayout() override { return &m_layout; }
    const IDyeLayout* GetLayout() const override { return &m_layout; }
    uint32_t GetUnlockedDyes(const Content::IColorDef** out, uint32_t max) const override;
    const Content::IColorDef* GetSelectedDye() const override { return m_selectedDye; }
    CharClient::CCharacter* GetCharacter() const override { return m_character; }
    IComposite* GetComposite() const override { return m_composite; }
    uint32_t GetSortMode() const override { return m_sortMode; }
    bool IsRemoveMode() const override { return (m_flags & DYE_MANAGER_FLAG_REMOVE_MODE) != 0; }
    bool IsCharacterAttached() const override { return (m_flags & DYE_MANAGER_FLAG_ATTACHED) != 0; }
    bool IsDyeUnlocked(const Content::IColorDef* color) const override;
    void AttachCharacter(CharClient::CCharacter* character, IComposite* composite) override;
    void DetachCharacter() override;
    void BeginRemoveMode() override;
    void EndRemoveMode() override;
    void SetSelectedDye(const Content::IColorDef* color) override;
    void SetSortMode(uint32_t mode) override;
    void Initialize() override;
    void Shutdown() override;
    void AddNotify(IDyeManagerNotify* listener) override;
    void RemoveNotify(IDyeManagerNotify* listener) override;

    uint32_t GetFlags() const { return m_flags; }
    CLayout& Layout() { return m_layout; }

    // CharClient::IInventoryNotify: the attached character's inventory
    // going away detaches it.
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override;
    // CharClient::IDyeMgrNotify: the account's dyes arrived or changed.
    void OnDyesChanged(CharClient::CCharacter* character) override;

private:
    template <class M, class... A>
    void Broadcast(M method, const A&... args);
    // Forgets the character and composite and stops listening.
    void Release();
    // Stores the colour and tells the listeners.
    void Select(const Content::IColorDef* color);
    // The first unlocked dye in place of the default one (or none).
    void SelectFirstUnlockedOverDefault();
    // The account's dye unlocks of the attached character's player.
    CharClient::IDyeMgr* AttachedUnlocks() const;

    CFavorites m_favorites;
    CLayout m_layout;
    TTagList<IDyeManagerNotify> m_notifyList;
    uint32_t m_flags = 0;
    const Content::IColorDef* m_selectedDye = nullptr;
    uint32_t m_sortMode = DYE_SORT_SET;
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CInventory* m_inventory = nullptr;
    CharClient::IDyeMgr* m_unlocks = nullptr;
    IComposite* m_composite = nullptr;
};

}  // namespace Dye
}  // namespace Ui

namespace CharClient {
class IDyeMgr;
}

// The process's dye manager.
Ui::IDyeManager* UiDyeManager();
// Where the dye manager reads the account's dye unlocks: the player's dye
// manager, or a test's (null restores the player's).
void DyeManagerSetUnlocks(CharClient::IDyeMgr* unlocks);
