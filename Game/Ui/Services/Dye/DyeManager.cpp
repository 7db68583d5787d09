/*
 * Keeps the state behind the dye UI and turns each change of it into calls on a list of listeners.
 * Unlocked colours are read from a test override, the attached character's player or, with no
 * character attached, the controlled player. Attaching takes a reference on the composite and
 * starts listening to the inventory and the unlocks, and Release() undoes both for detach,
 * shutdown and destruction alike. Changes in the unlocks come back through OnDyesChanged(), which
 * may replace a default selection. Initialize() has to come before Shutdown(), and the pair can be
 * repeated.
 */
#include "Game/Ui/Services/Dye/DyeManager.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliDyeMgr.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Composite.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Services/Dye/DyeInt.h"

namespace {

constexpr uint32_t DYE_CONTENT_TYPE_COLOR = 4;
constexpr const char* DYE_MANAGER_MODULE = "Ui::Dye::CManager";

CharClient::IDyeMgr* s_testUnlocks = nullptr;

CharClient::IDyeMgr* DyeUnlocksOfPlayer(CharClient::CPlayer* player) {
    // The override wins even when player is null, so colours can be listed with no player at all.
    return s_testUnlocks ? s_testUnlocks : player ? player->GetDyeMgr() : nullptr;
}

CharClient::CPlayer* DyeControlledPlayer() {
    CharClient::CContext* characters = CharClientContext();
    return characters ? characters->GetControlledPlayer() : nullptr;
}

// A walk over the unlocked colours ends after as many steps as there are
// colours, whatever the unlock set answers.
uint32_t DyeColorCount() {
    Content::IContext* content = CnContextGet();
    return content ? content->GetCount(DYE_CONTENT_TYPE_COLOR) : 0;
}

}  // namespace

void DyeManagerSetUnlocks(CharClient::IDyeMgr* unlocks) {
    s_testUnlocks = unlocks;
}

namespace Ui::Dye {

// Both members receive a manager whose later fields are not constructed yet, so their constructors
// may keep the reference but not call through it.
CManager::CManager() : m_favorites(*this), m_layout(*this), m_notifyList(MEM_ARENA_DEFAULT) {}

CManager::~CManager() {
    Release();
}

template <class M, class... A>
void CManager::Broadcast(M method, const A&... args) {
    m_notifyList.ForEach([&](IDyeManagerNotify* notify) { (notify->*method)(args...); });
}

CharClient::IDyeMgr* CManager::AttachedUnlocks() const {
    return m_character ? DyeUnlocksOfPlayer(m_character->GetPlayer()) : nullptr;
}

uint32_t CManager::GetUnlockedDyes(const Content::IColorDef** out, uint32_t max) const {
    CharClient::IDyeMgr* unlocks =
        DyeUnlocksOfPlayer(m_character ? m_character->GetPlayer() : DyeControlledPlayer());
    if (!unlocks || !out)
        return 0;
    uint32_t count = 0;
    uint32_t steps = DyeColorCount();
    // A skipped default colour uses up a step but no slot: with the default and gold unlocked and
    // max 1, the second step writes gold and the count is 1.
    for (const Content::IColorDef* color = unlocks->GetFirstUnlockedDye(); color && count < max && steps;
         color = unlocks->GetNextUnlockedDye(color), --steps) {
        if (color->GetDataId() != DYE_DEFAULT_DATA_ID)
            out[count++] = color;
    }
    return count;
}

bool CManager::IsDyeUnlocked(const Content::IColorDef* color) const {
    // Unlike GetUnlockedDyes(), this does not fall back to the controlled player.
    ASSERTMSG(m_character, "m_character");
    if (!m_character || !color)
        return false;
    CharClient::IDyeMgr* unlocks = AttachedUnlocks();
    return unlocks && unlocks->IsDyeUnlocked(color);
}

void CManager::AttachCharacter(CharClient::CCharacter* character, IComposite* composite) {
    ASSERTMSG(character, "character");
    ASSERTMSG(composite, "composite");
    if (!character || !composite || IsCharacterAttached())
        return;
    m_character = character;
    m_composite = composite;
    m_composite->AddRef();
    // Character, composite and flag are set before the layout attaches, so code reached from there
    // already finds the manager attached.
    m_flags |= DYE_MANAGER_FLAG_ATTACHED;
    m_layout.Attach();
    m_inventory = character->GetInventory();
    if (m_inventory)
        m_inventory->AddNotify(this, DYE_MANAGER_MODULE);
    // The pointer is kept so that Release() can tell whether the player still has the same
    // unlocks.
    m_unlocks = AttachedUnlocks();
    if (m_unlocks)
        m_unlocks->AddNotify(this);
    Broadcast(&IDyeManagerNotify::OnCharacterAttached);
    // Runs after the broadcast, so listeners hear of the character before any change of dye that
    // it causes.
    SelectFirstUnlockedOverDefault();
}

void CManager::DetachCharacter() {
    if (!IsCharacterAttached())
        return;
    // Removal mode ends and changes are committed while the character is still held. Release()
    // comes before the broadcast, so GetCharacter() is already null in OnCharacterDetached().
    EndRemoveMode();
    if (m_layout.IsModified())
        m_layout.Commit();
    m_layout.Detach();
    Release();
    Broadcast(&IDyeManagerNotify::OnCharacterDetached);
}

// The unlocks are let go only while they are still the character's: a
// player that went first took its dye manager with it.
void CManager::Release() {
    if (m_inventory)
        m_inventory->RemoveNotify(this, DYE_MANAGER_MODULE);
    m_inventory = nullptr;
    // Has to run before m_character is cleared, because AttachedUnlocks() goes through it.
    if (m_unlocks && m_unlocks == AttachedUnlocks())
        m_unlocks->RemoveNotify(this);
    m_unlocks = nullptr;
    m_character = nullptr;
    if (m_composite)
        m_composite->Release();
    m_composite = nullptr;
    m_flags &= ~DYE_MANAGER_FLAG_ATTACHED;
}

void CManager::BeginRemoveMode() {
    if (IsRemoveMode())
        return;
    m_flags |= DYE_MANAGER_FLAG_REMOVE_MODE;
    Broadcast(&IDyeManagerNotify::OnRemoveModeBegin);
}

void CManager::EndRemoveMode() {
    if (!IsRemoveMode())
        return;
    // Cleared before the broadcast, so a listener that calls EndRemoveMode() again returns at
    // once.
    m_flags &= ~DYE_MANAGER_FLAG_REMOVE_MODE;
    Broadcast(&IDyeManagerNotify::OnRemoveModeEnd);
}

void CManager::SetSelectedDye(const Content::IColorDef* color) {
    EndRemoveMode();
    Select(color);
}

void CManager::Select(const Content::IColorDef* color) {
    const Content::IColorDef* old = m_selectedDye;
    // Stored before listeners are told, so GetSelectedDye() already agrees with the new colour
    // they receive.
    m_selectedDye = color;
    Broadcast(&IDyeManagerNotify::OnSelectedDyeChanged, color, old);
}

// The UI starts before the player and its dyes exist, so the start's
// choice of the first unlocked dye is made again once they are known. A
// dye the player picked stays; removal mode stays as it is.
void CManager::SelectFirstUnlockedOverDefault() {
    if (m_selectedDye && m_selectedDye != DyeGetDefault())
        return;
    const Content::IColorDef* first = nullptr;
    if (GetUnlockedDyes(&first, 1) && first != m_selectedDye)
        Select(first);
}

void CManager::SetSortMode(uint32_t mode) {
    if (mode == m_sortMode)
        return;
    m_sortMode = mode;
    Broadcast(&IDyeManagerNotify::OnSortModeChanged, mode);
}

void CManager::Initialize() {
    ASSERTMSG(!(m_flags & DYE_MANAGER_FLAG_INITIALIZED), "!m_flags.TestBit(FLAG_INITIALIZED)");
    if (m_flags & DYE_MANAGER_FLAG_INITIALIZED)
        return;
    m_layout.Clear();
    const Content::IColorDef* first = nullptr;
    // Assigned directly rather than through Select(), so no listener hears of the starting choice.
    m_selectedDye = GetUnlockedDyes(&first, 1) ? first : DyeGetDefault();
    m_flags |= DYE_MANAGER_FLAG_INITIALIZED;
}

// A character still attached at UI end is let go without committing: the
// game connection has gone by then.
void CManager::Shutdown() {
    ASSERTMSG(m_flags & DYE_MANAGER_FLAG_INITIALIZED, "m_flags.TestBit(FLAG_INITIALIZED)");
    if (!(m_flags & DYE_MANAGER_FLAG_INITIALIZED))
        return;
    m_favorites.Shutdown();
    m_layout.Shutdown();
    Broadcast(&IDyeManagerNotify::OnDyeManagerShutdown);
    // The list is emptied after the farewell, so nothing later in the shutdown reaches a listener.
    DyeDropListeners(m_notifyList);
    Release();
    // Also drops removal mode without OnRemoveModeEnd(), and lets Initialize() run again.
    m_flags = 0;
    m_selectedDye = nullptr;
    m_sortMode = DYE_SORT_SET;
}

void CManager::AddNotify(IDyeManagerNotify* listener) {
    m_notifyList.AddUnique(listener);
}

void CManager::RemoveNotify(IDyeManagerNotify* listener) {
    m_notifyList.RemoveTag(listener);
}

void CManager::OnInventoryDestroyed(CharClient::CCharacter* owner) {
    ASSERTMSG(owner == m_character, "character == m_character");
    if (owner != m_character)
        return;
    // The inventory is going: nothing is sent for it any more.
    m_layout.Detach();
    // This detaches the layout a second time, which CLayout::Detach() has to tolerate, and calls
    // RemoveNotify() on the inventory that is reporting its end.
    DetachCharacter();
}

void CManager::OnDyesChanged(CharClient::CCharacter*) {
    if (IsCharacterAttached())
        SelectFirstUnlockedOverDefault();
}

}  // namespace Ui::Dye

Ui::IDyeManager* UiDyeManager() {
    // Built on the first call and destroyed at process exit, where the destructor releases
    // whatever is still held.
    static Ui::Dye::CManager s_manager;
    return &s_manager;
}
