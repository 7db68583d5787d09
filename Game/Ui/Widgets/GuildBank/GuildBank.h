#pragma once
// The guild bank window, dialog 12: while the player uses a guild vault,
// the bank session with the server shows in a dialog with two tabs, the
// vault and the log; the session's end closes the window and closing the
// window ends the session. The inventory panel is the player's own
// inventory with a drop list that switches between the character's and the
// account's; the vault page places it beside the vault. Client context
// thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Ui {

class IGuildBankDialog {
public:
    // Ui::GuildBank::GUILD_BANK_TAB_NONE until the first tab is selected.
    virtual uint32_t GetActiveTab() const = 0;

protected:
    ~IGuildBankDialog() = default;
};

}  // namespace Ui

namespace Ui::GuildBank {

// The texts (Apps/TextPack) and the tab icons (archive file ids,
// Apps/ArtPack).
enum : uint32_t {
    GUILD_BANK_TEXT_TITLE = 176291,
    GUILD_BANK_TEXT_TITLE_GUILD = 195573,  // the guild's name, the world's name
    GUILD_BANK_TEXT_VAULT = 176888,
    GUILD_BANK_TEXT_LOG = 177111,
    GUILD_BANK_TEXT_ACCOUNT = 46900,
    GUILD_BANK_TEXT_CHARACTER = 49244,
};
enum : uint32_t {
    GUILD_BANK_ART_VAULT_ACTIVE = 156700,
    GUILD_BANK_ART_VAULT_INACTIVE = 156699,
    GUILD_BANK_ART_LOG_ACTIVE = 156702,
    GUILD_BANK_ART_LOG_INACTIVE = 156701,
};

enum : uint32_t {
    GUILD_BANK_TAB_VAULT = 0,
    GUILD_BANK_TAB_LOG = 1,
    GUILD_BANK_TABS = 2,
    GUILD_BANK_TAB_NONE = GUILD_BANK_TABS,
};

// The page of the selected tab.
inline constexpr uint32_t GUILD_BANK_CHILD_PAGE = 0;
inline constexpr float GUILD_BANK_WIDTH = 950;
inline constexpr float GUILD_BANK_HEIGHT = 700;
inline constexpr float GUILD_BANK_MARGIN = 15;
inline constexpr int32_t GUILD_BANK_TITLE_TEXT_STYLE = 202;

// ---- The inventory panel ---------------------------------------------------

enum : uint32_t {
    INVENTORY_CHILD_PAGE = 0,
    INVENTORY_CHILD_LOCATION = 1,
};
inline constexpr float INVENTORY_GAP = 2;

class IInventory {
protected:
    ~IInventory() = default;
};

}  // namespace Ui::GuildBank

// The dialog's page procedure (the dialog manager's table, dialog 12); the
// create parameter is the bank session.
void GuildBankDialogProc(const FrameMsgHdr* hdr, void* param, void* out);
// The pages of the two tabs (GuildBankVault.h, GuildBankLog.h).
void GuildBankVaultProc(const FrameMsgHdr* hdr, void* param, void* out);
void GuildBankLogProc(const FrameMsgHdr* hdr, void* param, void* out);
// The inventory panel; no create parameter.
void GuildBankInventoryProc(const FrameMsgHdr* hdr, void* param, void* out);
