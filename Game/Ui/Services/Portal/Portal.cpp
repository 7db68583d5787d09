/*
 * Turns portal data into text for the interface in two independent ways. For a name,
 * PortalFormatName has PortalGetDisplayName cut the display part into a local buffer, checks that
 * it is a valid literal and wraps it in a coded text. For a place, PortalGetLocationText goes from
 * the user's map id through the content context to the map's text id. Both fall back to the coded
 * empty text, so neither path here answers null by itself.
 */
#include "Game/Ui/Services/Portal/Portal.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Portal/Cli/PlCliContext.h"

#include <algorithm>
#include <iterator>

namespace {

enum : uint32_t {
    PORTAL_TEXT_NAME = 49787,          // "%str1%"
    PORTAL_TEXT_EMPTY = 49789,         // ""
    PORTAL_TEXT_NAME_EXTRA = 90551,    // "%str1% (%str2%)"
    PORTAL_TEXT_UNNAMED_MAP = 179817,  // a map without a name text
};

constexpr size_t PORTAL_NAME_CHARS = 72;

}  // namespace

bool PortalGetDisplayName(const char16_t* userName, char16_t* dst, size_t dstChars) {
    ASSERT(userName);
    ASSERT(dst && dstChars);
    if (!userName || !dst || !dstChars)
        return false;
    // With no colon the part starts at userName; with several, only the first counts.
    const char16_t* end = userName + StrLen(userName);
    const char16_t* colon = std::find(userName, end, u':');
    const char16_t* first = colon == end ? userName : colon + 1;
    const char16_t* last = end;
    // Scans backwards and stops at first, so a full stop before the colon is ignored and the last
    // one after it wins: "a:b:c.d.e" gives "b:c.d". Without one, last stays at the end.
    for (const char16_t* at = end; at != first; --at) {
        if (at[-1] == u'.') {
            last = at - 1;
            break;
        }
    }
    // A name of nothing between its colon and its full stop is a damaged
    // name from the service: it shows as the empty text.
    const ptrdiff_t copyLen = last - first;
    ASSERT(copyLen > 0);
    // One place is kept for the ending zero: "Name" with dstChars 3 copies 2 characters, "Na". An
    // empty part copies none, but dst is still ended below.
    const size_t copied = copyLen > 0 ? std::min(size_t(copyLen), dstChars - 1) : 0;
    std::copy(first, first + copied, dst);
    dst[copied] = 0;
    return copyLen > 0;
}

const char16_t* PortalFormatName(const char16_t* staticName, const char16_t* extra) {
    ASSERT(!StrIsNullOrEmpty(staticName));
    char16_t name[PORTAL_NAME_CHARS] = {};
    // The empty test comes first because PortalGetDisplayName would assert on an empty name again.
    // Display names longer than 71 characters are cut to fit the buffer.
    if (StrIsNullOrEmpty(staticName) || !PortalGetDisplayName(staticName, name, std::size(name)) ||
        !TextValidateLiteral(name))
        return TextGetCoded(PORTAL_TEXT_EMPTY);
    // An extra that is not a valid literal is dropped, and the name is still shown alone.
    if (!extra || !TextValidateLiteral(extra))
        return TextFormat(PORTAL_TEXT_NAME, TEXT_PARAM_LITERAL1, name, TEXT_PARAM_END);
    return TextFormat(PORTAL_TEXT_NAME_EXTRA, TEXT_PARAM_LITERAL1, name, TEXT_PARAM_LITERAL2, extra, TEXT_PARAM_END);
}

const char16_t* PortalGetLocationText(PortalClient::IUser* user) {
    // A missing user becomes map id 0, which is never looked up, so it ends in the same empty text
    // as an unknown map.
    const uint32_t mapId = user ? user->GetM() : 0;
    const Content::CContext* content = CnContextGet();
    const Content::IMapDef* map = mapId && content ? content->GetMap(mapId) : nullptr;
    if (!map)
        return TextGetCoded(PORTAL_TEXT_EMPTY);
    return TextGetCoded(map->GetTextName() ? map->GetTextName() : PORTAL_TEXT_UNNAMED_MAP);
}
