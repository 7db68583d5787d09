#pragma once
// The account widgets of the sign-in: the login panel (account name,
// password, presence status, the two remember boxes and the log-in
// button), the password colour strip inside it, and the change-password
// panel. The panel hands the sign-in to the view context; the login scene
// shows its progress and errors. docs/ui-login.md tells which view
// operation serves which sign-in. Client context thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"
#include "Services/PortalCli/PortalCli.h"
#include "Services/PortalCli/PortalCliAuth.h"

#include <cstdint>

// Children of the login panel by child code.
enum : uint32_t {
    ACT_LOGIN_CHILD_BUTTON = 0,           // log in
    ACT_LOGIN_CHILD_REMEMBER_NAME = 1,    // check box: remember the account name
    ACT_LOGIN_CHILD_REMEMBER_LOGIN = 2,   // check box: remember the sign-in
    ACT_LOGIN_CHILD_NAME = 3,             // edit: account name
    ACT_LOGIN_CHILD_NAME_LABEL = 4,
    ACT_LOGIN_CHILD_PASSWORD = 5,         // edit, password style
    ACT_LOGIN_CHILD_PASSWORD_LABEL = 6,
    ACT_LOGIN_CHILD_STATUS = 7,           // presence status selector
    ACT_LOGIN_CHILD_STATUS_LABEL = 8,
    ACT_LOGIN_CHILD_CHROMA = 9,           // the password colour strip
    ACT_LOGIN_CHILD_PROMPT = 10,          // a prompt another part of the client places
};

// Children of the change-password panel by child code.
enum : uint32_t {
    ACT_PASSWORD_CHILD_SUBMIT = 0,
    ACT_PASSWORD_CHILD_NEW = 1,
    ACT_PASSWORD_CHILD_CURRENT = 2,
    ACT_PASSWORD_CHILD_CONFIRM = 3,
    ACT_PASSWORD_CHILD_NEW_LABEL = 4,
    ACT_PASSWORD_CHILD_CURRENT_LABEL = 5,
    ACT_PASSWORD_CHILD_TITLE = 6,
    ACT_PASSWORD_CHILD_CONFIRM_LABEL = 7,
};

enum : uint32_t {
    ACT_LOGIN_GAMEPAD_SUBMIT = 12,     // the game-pad button that signs in
    ACT_LOGIN_SOUND_SUBMIT = 160,      // the interface sound of a sign-in
    ACT_LOGIN_STATUS_ENTRY_FIRST = 2,  // the status selector's entry at creation
    ACT_CHROMA_BARS = 3,
    ACT_CHROMA_PALETTE_COLORS = 9,
    ACT_CHROMA_TIMER_HOLD = 0,
    // The longest texts the fields take, terminator included: the portal's
    // limits, over which it refuses a sign-in or a password change.
    ACT_LOGIN_NAME_CHARS = PORTAL_CLI_AUTH_NAME_CHARS,
    ACT_LOGIN_PASSWORD_CHARS = PORTAL_CLI_AUTH_PASSWORD_CHARS,
    ACT_PASSWORD_CHARS = PORTAL_CLI_PASSWORD_CHARS,  // each field of the change panel
    ACT_PASSWORD_MIN_CHARS = 7,        // a new password must be at least this long
    ACT_PASSWORD_NOTIFY_SUBMIT = 3,
};

// The change-password panel's notification 3 data.
struct ActPasswordChange {
    const char16_t* current;
    const char16_t* next;
};

// The colour strip's palette (ARGB).
inline constexpr uint32_t kActChromaPalette[ACT_CHROMA_PALETTE_COLORS] = {
    0xFF573BD3, 0xFF3C75D8, 0xFFD83C3C, 0xFFF7E525, 0xFF337F23,
    0xFFF7E525, 0xFFF86523, 0xFFCCCCCC, 0xFF666666,
};

namespace Ui {

// The login panel has no operations of its own.
class IAccountLogin {
protected:
    ~IAccountLogin() = default;
};

class IChromaHash {
public:
    // The password field's text after a change; the strip keeps no copy.
    virtual void SetText(const char16_t* text) = 0;

protected:
    ~IChromaHash() = default;
};

}  // namespace Ui

// The frame procedures.
void ActLoginProc(const FrameMsgHdr* hdr, void* param, void* out);
void ActChromaHashProc(const FrameMsgHdr* hdr, void* param, void* out);
void ActChangePasswordProc(const FrameMsgHdr* hdr, void* param, void* out);

// Puts the focus where the player types next: into the account name while
// it is empty, else into the password field. The login scene calls it when
// a refused sign-in gives the panel back.
void ActLoginFocusNextField(uint32_t panelId);

// The portal status of the status selector's entry: 0 gives 1, 1 gives 2,
// 2 and 3 give 0; others are asserted and give 0.
uint32_t PortalStatusFromSelection(uint32_t entry);
