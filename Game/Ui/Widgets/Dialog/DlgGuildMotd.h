#pragma once
// The message-of-the-day editor: a multi-line edit line and a send button,
// usable once something is typed. Sending gives the text to the guild the
// player's character represents when the player may set its message, empties
// the edit line and closes the dialog; without the guild or the right the
// text is dropped and the dialog closes all the same. The guild window's
// message-of-the-day box opens it as a dialog frame's page. Client context
// thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

namespace Ui::DialogGuildMotd {

enum : uint32_t {
    GUILD_MOTD_CHILD_EDIT = 0,
    GUILD_MOTD_CHILD_SEND = 1,
    GUILD_MOTD_TEXT_HINT = 48558,
    GUILD_MOTD_TEXT_SEND = 48707,
    // The edit line's elements, its terminator included; the send buffer's.
    GUILD_MOTD_MAX_CHARS = 256,
};

// The edit line's fixed size and the gap to the button below it.
inline constexpr float GUILD_MOTD_EDIT_WIDTH = 230;
inline constexpr float GUILD_MOTD_EDIT_HEIGHT = 150;
inline constexpr float GUILD_MOTD_GAP = 5;

}  // namespace Ui::DialogGuildMotd

void DlgGuildMotdProc(const FrameMsgHdr* hdr, void* param, void* out);
