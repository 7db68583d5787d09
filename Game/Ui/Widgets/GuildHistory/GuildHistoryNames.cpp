// The names a history event mentions (users, maps, items) and the text
// child every event widget makes.

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Ui/Widgets/GuildHistory/GuildHistoryInt.h"


namespace Ui::GuildHistory {

namespace {

constexpr uint32_t HISTORY_TEXT_FRAME_STYLE = 0x30;

}  // namespace

// A null literal is formatted as an empty one, so callers may pass a missing name or message
// straight through.
const char16_t* GuildHistoryLiteral(const char16_t* literal) {
    return TextFormat(HISTORY_TEXT_LITERAL, TEXT_PARAM_LITERAL1, literal ? literal : u"", TEXT_PARAM_END);
}

// Null means either that there is no portal context or that the portal doesn't find the user, so
// callers can choose their own fallback. The display name is plain text and must go through
// GuildHistoryLiteral before a text control takes it as coded text.
const char16_t* GuildHistoryKnownUserName(const Guid& userId) {
    PortalClient::IContext* portal = PlCliContextGet();
    PortalClient::IUser* user = portal ? portal->FindUser(userId) : nullptr;
    return user ? user->GetDisplayName() : nullptr;
}

const char16_t* GuildHistoryUserName(const Guid& userId) {
    const char16_t* name = GuildHistoryKnownUserName(userId);
    return name ? GuildHistoryLiteral(name) : TextGetCoded(HISTORY_TEXT_UNKNOWN_NAME);
}

// An unknown map id names the fallback map; without that one too the
// name stays empty (a Warning line).
const char16_t* GuildHistoryMapName(uint32_t mapId) {
    const Content::CContext* content = CnContextGet();
    const Content::IMapDef* mapDef = content ? content->GetMap(mapId) : nullptr;
    if (!mapDef && content)
        mapDef = content->GetMap(HISTORY_FALLBACK_MAP_ID);
    if (!mapDef) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: guild history names map %u, and the content has neither it nor map %u",
               unsigned(mapId), unsigned(HISTORY_FALLBACK_MAP_ID));
        return GuildHistoryLiteral(u"");
    }
    // Text id 0 means the map has no text of its own, and the definition's name is then shown as a
    // literal.
    if (const uint32_t textId = mapDef->GetTextName())
        return TextGetCoded(textId);
    return GuildHistoryLiteral(mapDef->GetName().GetStr());
}

// No content context, an unknown item and an item without a text id all end as text id 0, which
// gives the one unknown-name text. Unlike a map, an item never shows its definition's name.
const char16_t* GuildHistoryItemName(uint32_t itemId) {
    const Content::CContext* content = CnContextGet();
    const Content::IItemDef* itemDef = content ? content->GetItem(itemId) : nullptr;
    const uint32_t textId = itemDef ? itemDef->GetTextName() : 0;
    return TextGetCoded(textId ? textId : uint32_t(HISTORY_TEXT_UNKNOWN_NAME));
}

// Returns 0 when the frame can't be made. A null proc gives a plain text control.
uint32_t GuildHistoryCreateText(uint32_t parent, uint32_t childCode, int32_t textStyle, const char16_t* codedText,
                                FFrameProc proc) {
    // The record lives on this stack frame, so a proc passed in must take what it needs from it
    // before FrameCreate returns.
    const CtlTextRecord record{codedText};
    const uint32_t text = FrameCreate(parent, HISTORY_TEXT_FRAME_STYLE, childCode, proc ? proc : CtlTextFrameProc,
                                      const_cast<CtlTextRecord*>(&record));
    if (text)
        CtlTextSetStyle(text, textStyle);
    return text;
}

}  // namespace Ui::GuildHistory
