#pragma once
// The quick-launch tray: the row of small icon buttons that open the
// player's main windows (hero window, inventory, contacts, mail, commerce,
// game menu, bug report, hints journal). Each button toggles its dialog
// through the dialog manager, names its key binding in its tool tip, and
// some carry a badge or a pulsing attention animation while something new
// waits behind them. The login scene, the character-select scene and the
// HUD's remote panel create the same tray (UiQuickLaunchTray); which
// buttons it holds depends on the scene, decided once at creation.
// docs/quick-launch.md. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    // The buttons' child codes in the tray.
    QUICK_LAUNCH_CHILD_MENU = 0,
    QUICK_LAUNCH_CHILD_BUG_REPORT = 1,
    QUICK_LAUNCH_CHILD_COMMERCE = 2,
    QUICK_LAUNCH_CHILD_HERO = 3,
    QUICK_LAUNCH_CHILD_HINTS = 4,
    QUICK_LAUNCH_CHILD_INVENTORY = 5,
    QUICK_LAUNCH_CHILD_MAIL = 6,
    QUICK_LAUNCH_CHILD_CONTACTS = 7,
    QUICK_LAUNCH_BUTTON_STYLE = 48,
    QUICK_LAUNCH_TRAY_ROWS = 8,

    // Row flags: a row shows when none of its exclusions hits and the bit
    // of the current scene is set.
    QUICK_LAUNCH_ROW_NOT_ON_MAP_TYPE_7 = 0x01,
    QUICK_LAUNCH_ROW_NEVER = 0x02 | 0x08 | 0x10,
    QUICK_LAUNCH_ROW_WVW_MAPS_ONLY = 0x04,
    QUICK_LAUNCH_ROW_CHAR_CREATE = 0x20,
    QUICK_LAUNCH_ROW_CHAR_SELECT = 0x40,
    QUICK_LAUNCH_ROW_GAMEPLAY = 0x80,
    QUICK_LAUNCH_ROW_LOGIN = 0x100,

    // The button faces' children and the badges'.
    QUICK_LAUNCH_CHILD_ATTENTION = 0,
    QUICK_LAUNCH_CHILD_FULLNESS = 1,  // the inventory button's marker
    QUICK_LAUNCH_BADGE_STYLE = 144,

    // The anchor points the buttons publish (their centres).
    QUICK_LAUNCH_ANCHOR_MENU = 25,
    QUICK_LAUNCH_ANCHOR_HERO = 26,
    QUICK_LAUNCH_ANCHOR_INVENTORY = 27,
    QUICK_LAUNCH_ANCHOR_INVENTORY_2 = 22,
    QUICK_LAUNCH_ANCHOR_MAIL = 28,
    QUICK_LAUNCH_ANCHOR_NONE = 0xFFFFFFFF,

    // The inventory's fullness marker: nearly full, full.
    QUICK_LAUNCH_ART_NEARLY_FULL = 157101,
    QUICK_LAUNCH_ART_FULL = 157102,
    // The configuration value at which the mail badge shows "!".
    QUICK_LAUNCH_CFG_MAIL_COUNT_HIGH = 220,
    // The sound of new mail.
    QUICK_LAUNCH_SOUND_MAIL = 129,
    // The attention animations' styles.
    QUICK_LAUNCH_ATTENTION_HERO = 0x2800,
    QUICK_LAUNCH_ATTENTION_MAIL_OPEN = 0x10000,
    QUICK_LAUNCH_ATTENTION_MAIL = 0x18000,
    QUICK_LAUNCH_ATTENTION_HINT = 0x2000,
    QUICK_LAUNCH_ATTENTION_HINT_LAYER = 0x7FFFFFFF,
};

// What the row flags test: the view's scene kind, the account kind, and
// the current map's type when a map is loaded.
struct QuickLaunchPlace {
    uint32_t sceneKind;
    uint32_t accountKind;
    bool mapLoaded;
    uint32_t mapType;
};

// Whether a row of the flags shows at the place.
bool QuickLaunchRowShown(uint32_t rowFlags, const QuickLaunchPlace& place);
// The place as the client stands now.
QuickLaunchPlace QuickLaunchCurrentPlace();
// The fullness marker's art of a backpack (0: none): nearly full from 90 %
// of its slots, full at all of them; an inventory without slots has none.
uint32_t QuickLaunchFullnessArt(uint32_t occupiedSlots, uint32_t totalSlots);

namespace Ui::QuickLaunch {

// The public interfaces of the badged buttons; they declare no operation.
class IBtnHero {
protected:
    ~IBtnHero() = default;
};
class IBtnContacts {
protected:
    ~IBtnContacts() = default;
};
class IBtnMail {
protected:
    ~IBtnMail() = default;
};
class IBtnHint {
protected:
    ~IBtnHint() = default;
};

}  // namespace Ui::QuickLaunch

// The tray root.
void UiQuickLaunchTray(const FrameMsgHdr* hdr, void* param, void* out);
// The buttons, by the tray's table (also for tests).
void QuickLaunchBtnHeroProc(const FrameMsgHdr* hdr, void* param, void* out);
void QuickLaunchBtnInventoryProc(const FrameMsgHdr* hdr, void* param, void* out);
void QuickLaunchBtnContactsProc(const FrameMsgHdr* hdr, void* param, void* out);
void QuickLaunchBtnMailProc(const FrameMsgHdr* hdr, void* param, void* out);
void QuickLaunchBtnCommerceProc(const FrameMsgHdr* hdr, void* param, void* out);
void QuickLaunchBtnMenuProc(const FrameMsgHdr* hdr, void* param, void* out);
void QuickLaunchBtnBugReportProc(const FrameMsgHdr* hdr, void* param, void* out);
void QuickLaunchBtnHintProc(const FrameMsgHdr* hdr, void* param, void* out);
