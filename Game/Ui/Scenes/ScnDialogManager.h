#pragma once
// The scene's dialog creator: the part of a scene frame (login, character
// select, gameplay) that creates, places and closes the game's dialogs. It
// is the command target of the dialog manager (UiDialogMgr), which gates
// each request and passes it on here. Dialog id n lives at the scene's
// child code first + n; the bug report, which has no id, at first + 57.
// The dialog table names, per id, the widget that fills the dialog (none
// yet for the dialogs whose widgets the client does not have: a request
// for one is refused with one log line), its frame style, what a second
// request does while one is open, and where the dialog goes. It keeps no
// open state of its own: it asks the frame tree. One object per scene
// that shows dialogs; only one may exist at a time. Client context thread
// only.

#include "Engine/Frame/FrameCore.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/DialogManager/DialogMgrCommand.h"

#include <cstdint>

namespace Ui {

// Dialog ids run below this; a scene gives at least as many child codes.
inline constexpr uint32_t DIALOGS = 56;
// The bug report's child code offset.
inline constexpr uint32_t DIALOG_BUG_REPORT_OFFSET = 57;

// What makes the frame of a dialog.
enum : uint32_t {
    DIALOG_KIND_NONE,         // not this creator's dialog
    DIALOG_KIND_DIALOG,       // a dialog frame whose page is the widget
    DIALOG_KIND_PLAIN,        // the widget's own frame
    DIALOG_KIND_MESSAGE_BOX,  // a message box
};

// What a request does while the dialog is open.
enum : uint32_t {
    DIALOG_RULE_ASSERT,      // must not happen (asserted, and nothing is made)
    DIALOG_RULE_KEEP,        // the open one stays and answers
    DIALOG_RULE_REPLACE,     // the open one is destroyed, a new one made
    DIALOG_RULE_CLOSE_OLD,   // the open one is asked to close, a new one made anyway
    DIALOG_RULE_TOGGLE,      // the open one wipes out (or back in)
    DIALOG_RULE_CLOSE_ONLY,  // the open one is asked to close, and that is all
    DIALOG_RULE_ANOTHER,     // another one is made on the same code
};

// Where the dialog goes: in the dialog area (x0, y0, x1, y1), its natural
// size (w, h), a position being its corner nearest (x0, y0).
enum : uint32_t {
    DIALOG_PLACE_AS_CREATED,
    DIALOG_PLACE_CENTER,       // centred in the area
    DIALOG_PLACE_UPPER_LEFT,   // at the x0, y1 corner of the area inset by 30
    DIALOG_PLACE_LEFT_CENTER,  // at x0, vertically centred
    DIALOG_PLACE_ANCHOR,       // at anchor point 1, natural size
    DIALOG_PLACE_KENNEL,       // x1 - 200 - w, vertically centred
    DIALOG_PLACE_SIDE,         // x1 - 100 - w, vertically centred
    DIALOG_PLACE_LOOT,         // x1 - w - 150, y0 + 250
    DIALOG_PLACE_FIT,          // centred at its natural size fitted into the area
    DIALOG_PLACE_JITTER,       // centred, then moved up to 75 each way at random
};

inline constexpr float DIALOG_INSET_UPPER_LEFT = 30;
inline constexpr float DIALOG_KENNEL_FROM_RIGHT = 200;
inline constexpr float DIALOG_SIDE_FROM_RIGHT = 100;
inline constexpr float DIALOG_LOOT_FROM_RIGHT = 150;
inline constexpr float DIALOG_LOOT_FROM_BOTTOM = 250;
inline constexpr float DIALOG_JITTER = 75;

struct DialogEntry {
    uint32_t kind;
    FFrameProc proc;  // null: the widget is not in this client yet
    uint32_t style;   // the dialog frame's, or the plain frame's
    uint32_t pageStyle;
    uint32_t rule;
    uint32_t place;
};

struct DialogTable {
    DialogEntry dialogs[DIALOGS];
    DialogEntry bugReport;
    // Dialog 2's second widget (the embedded web view page).
    DialogEntry webView;
};

// The game's dialogs.
const DialogTable& DialogManagerGameTable();

// Game controls the creator handles.
enum : uint32_t {
    // The contacts window's key (Y by default).
    DIALOG_CONTROL_CONTACTS = 155,
    DIALOG_CONTROL_GUILD = 156,
    // The hero window's own key: it opens on the equipment tab, or closes.
    DIALOG_CONTROL_HERO_WINDOW = 157,
    DIALOG_CONTROL_INVENTORY = 158,
    DIALOG_CONTROL_WVW_SCORE = 161,
    DIALOG_CONTROL_HERO = 163,
    DIALOG_CONTROL_KENNEL = 172,
    // The hero window's skills key: it opens on the skills and traits tab
    // (control 160 is the party button's, 167 the high-resolution
    // screenshot's).
    DIALOG_CONTROL_HERO_SKILLS = 180,
};
// The hero window's page that the hero key opens.
inline constexpr int32_t DIALOG_HERO_KEY_PAGE = 2;
// The hero window's page that the skills key opens.
inline constexpr int32_t DIALOG_HERO_SKILLS_KEY_PAGE = 1;
// The kennel's equip slots; a pet's rename names one below.
inline constexpr uint32_t CHAR_KENNEL_RANGER_PET_EQUIP_SLOTS = 4;

// Text ids of the dialog titles.
enum : uint32_t {
    DIALOG_TEXT_MINI_DECK = 0xB624,
    DIALOG_TEXT_VORLAITH = 0xC27B,
    DIALOG_TEXT_OVERFLOW = 0xBF1A,
    DIALOG_TEXT_PET_RENAME = 0xB9FC,
    DIALOG_TEXT_SCOREBOARD = 0xB5BD,
};

class CDialogManager final : public IDialogMgrCommand, public IAnchorPointNotify {
public:
    // Registers with UiDialogMgr as its command target. Tests give a table
    // of their own.
    explicit CDialogManager(const DialogTable* table = &DialogManagerGameTable());
    ~CDialogManager();
    CDialogManager(const CDialogManager&) = delete;
    CDialogManager& operator=(const CDialogManager&) = delete;

    // Binds the creator to the scene frame and its block of child codes;
    // the layer value goes to the instance leave button. A second call, a
    // null scene or a block shorter than DIALOGS is refused (asserted).
    void Init(uint32_t sceneFrameId, uint32_t allocatedChildCodesFirst, uint32_t allocatedChildCodesTerm,
              uint32_t layerValue);
    // The dialog keys of the gameplay scene.
    void RegisterKeys();
    // 1 when the game control was the creator's.
    uint32_t OnKey(uint32_t control, uint32_t modifier);
    // A tab key of the hero window: closes the window shown on that tab,
    // else shows the tab (opening the window).
    void ToggleHeroOnTab(int32_t tab);
    // The scene's safe rectangle: the dialog area; places the dialogs that
    // follow it.
    void Layout(const FrameRect& rect);

    const FrameRect& GetDialogArea() const { return m_dialogArea; }
    // The open dialog's frame; 0 when it is not open.
    uint32_t GetDialogFrame(uint32_t dialogId) const;

    // IDialogMgrCommand. Each opener answers the dialog's frame, 0 when it
    // made or kept none.
    ICommerceDialogFrame* GetCommerceDialog() override;
    IMailDialogFrame* GetMailDialog() override;
    uint32_t OpenAccountDialog() override;
    uint32_t OpenAccountStorage() override;
    uint32_t OpenPopup() override;
    uint32_t OpenCommerce() override;
    uint32_t OpenCompanionUnlocked(uint32_t companion) override;
    uint32_t OpenContacts(uint32_t page) override;
    uint32_t OpenCrafting(uint32_t station) override;
    uint32_t OpenDialog8() override;
    uint32_t OpenEmblem() override;
    uint32_t InventoryRequest(ItemClient::CItem* item) override;
    uint32_t OpenGuildBank(const void* bankSession) override;
    uint32_t OpenGuildInvite(GuildClient::IGuild* guild) override;
    uint32_t OpenGuild() override;
    uint32_t OpenHero() override;
    uint32_t OpenHints() override;
    uint32_t OpenInstanceBoundary() override;
    uint32_t OpenInstanceClosing() override;
    uint32_t OpenInstanceJoin(const InstanceClient::CInstanceJoinable* offer) override;
    uint32_t OpenInstanceKick() override;
    uint32_t OpenInstanceLeaveButton() override;
    uint32_t OpenInstancePending() override;
    uint32_t OpenInventory() override;
    uint32_t OpenItemUpgrade(ItemClient::CItem* target, ItemClient::CItem* upgrade) override;
    uint32_t OpenKennel() override;
    uint32_t OpenLoot(LootClient::ILootable* lootable) override;
    uint32_t OpenMail() override;
    uint32_t OpenMegaphone(ItemClient::CItem* item) override;
    uint32_t OpenMiniDeck(ItemClient::CItem* item) override;
    uint32_t OpenVorlaith() override;
    uint32_t OpenOptions() override;
    uint32_t OpenOverflow() override;
    uint32_t OpenNewMapMessage() override;
    uint32_t OpenPetRename(uint32_t equipSlot) override;
    uint32_t OpenDialog38() override;
    uint32_t OpenGameBrowser() override;
    uint32_t OpenDialog40() override;
    uint32_t OpenLocker() override;
    uint32_t OpenGameBrowserPassword(uint32_t game) override;
    uint32_t OpenDialog43() override;
    uint32_t OpenScoreboard() override;
    uint32_t OpenGuestCompletion() override;
    uint32_t OpenRedirectQueue() override;
    uint32_t OpenRedirectQueueReady() override;
    uint32_t OpenItemSoulbind(ItemClient::CItem* item, uint32_t mode, int32_t slot) override;
    uint32_t OpenItemSoulbindDefault(ItemClient::CItem* item) override;
    uint32_t OpenMatchCountdown(uint32_t match) override;
    uint32_t OpenItemTransmutation(ItemClient::CItem* consumable) override;
    uint32_t OpenVendor() override;
    uint32_t OpenWaypointConfirmation(const void* pointOfInterest) override;
    uint32_t OpenWebDialog(const void* browser) override;
    uint32_t OpenWebDialogDefault() override;
    uint32_t OpenWvwObjectiveUpgrade() override;
    uint32_t OpenWvwGameScore() override;
    uint32_t CloseDialog(uint32_t dialogId) override;
    uint32_t DestroyDialog(uint32_t dialogId) override;

    // IAnchorPointNotify: the leave button follows anchor point 1.
    void OnAnchorPointChanged(const Vec2& point, uint32_t id) override;

private:
    // Asserts that Init ran.
    bool IsBound() const;
    // The dialog's frame of the id, asserted below DIALOGS and existing.
    uint32_t ExistingDialog(uint32_t dialogId) const;
    // The page object of an open dialog; null when it is not open.
    void* PageObject(uint32_t dialogId) const;
    uint32_t Open(uint32_t dialogId, void* createParam);
    uint32_t OpenEntry(const DialogEntry& entry, uint32_t offset, void* createParam);
    uint32_t Create(const DialogEntry& entry, uint32_t childCode, void* createParam);
    void Place(uint32_t frameId, uint32_t place);
    void PlaceAt(uint32_t frameId, Vec2 pos);
    void SetTitle(uint32_t frameId, const char16_t* codedTitle);

    const DialogTable* m_table;
    FrameRect m_dialogArea = {0, 0, 1, 1};
    uint32_t m_first = 0;
    uint32_t m_layerValue = 0;
    uint32_t m_sceneFrameId = 0;
    bool m_registered;
};

}  // namespace Ui
