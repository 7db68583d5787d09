/*
 * Gives the loot rows their shared helpers for the controlled player, the hover test, the cursor
 * and text children.
 */
#include "Game/Ui/Widgets/Loot/LootInt.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Services/File3/File.h"

namespace Ui::Loot {

uint32_t LootIntPlayerId() {
    CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
    return player ? player->GetPlayerId() : 0;
}

bool LootIntIsHovered(uint32_t frameId) {
    const uint32_t over = FrameGetMouseOver();
    return over && (over == frameId || FrameIsAncestor(frameId, over));
}

void LootIntShowCursor(uint32_t frameId, bool* cursorSet) {
    // Without game data there is no art to show.
    if (*cursorSet || !FileIdPathsHaveArchive())
        return;
    *cursorSet = true;
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(LOOT_CURSOR_FILE_ID, path);
    FrameSetCursorArt(frameId, path, {LOOT_CURSOR_HOT_X, LOOT_CURSOR_HOT_Y});
}

uint32_t LootIntCreateText(uint32_t parentId, uint32_t style, uint32_t childCode, const char16_t* codedText,
                           int32_t textStyle) {
    // The record lives on this stack frame, so its address is good only during the FrameCreate
    // call. The const_cast is there for the non-const create parameter.
    const CtlTextRecord record{codedText};
    const uint32_t text =
        FrameCreate(parentId, style, childCode, CtlTextFrameProc, const_cast<CtlTextRecord*>(&record));
    if (text)
        CtlTextSetStyle(text, textStyle);
    return text;
}

}  // namespace Ui::Loot
