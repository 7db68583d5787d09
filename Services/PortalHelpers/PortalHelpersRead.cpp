/*
 * Looks up named children of a parsed element and turns them into GUIDs, numbers, UTF-16 texts,
 * token numbers and flag bits. The exported readers mostly just bind an element name, and a limit
 * or table where needed, to a shared helper that does the lookup, the check and the logging. A
 * missing child gives the "none" value silently, while a malformed one also leaves an error line,
 * so the helpers keep the two cases apart by testing the text for null. Texts are placed in the
 * caller's heap, and nothing is kept between calls.
 */
#include "Core/Basics/GuidText.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/PortalHelpers/PortalTokens.h"
#include "Services/RapidXml/TempHeapInterface.h"
#include "Services/RapidXml/XParser.h"

#include <climits>

namespace {

// The child's value; null when the node or the child is missing.
const char* PhReadChildValue(const RapidXml::IXElem* node, const char* name, unsigned* bytes) {
    *bytes = 0;
    // The count is already 0 here, so callers may use it even when there is no node to ask.
    return node ? node->ChildValue(name, -1, bytes) : nullptr;
}

Guid PhReadGuidChild(const RapidXml::IXElem* node, const char* name) {
    unsigned bytes;
    const char* text = PhReadChildValue(node, name, &bytes);
    Guid guid{};
    // An element that is present but empty has a text, so it is logged as malformed; only a
    // missing one passes silently.
    if (text && !GuidFromStr(text, &guid))
        LogMsg(LOG_SEVERITY_ERROR, "Portal: element %s is not a GUID", name);
    return guid;
}

// UTF-16 units of well-formed UTF-8; false for an ill-formed text.
bool PhUtf16Units(const char* text, unsigned bytes, unsigned* units) {
    *units = 0;
    unsigned offset = 0;
    while (offset < bytes) {
        char32_t codePoint;
        const unsigned used = StrUtf8DecodeChar(text + offset, bytes - offset, &codePoint);
        // A count of 0 must end the loop, since offset would no longer advance.
        if (!used)
            break;
        // Code points above 0xFFFF need a surrogate pair and count as two units; the limit is
        // checked in units, not in bytes or characters.
        if (codePoint == STR_INVALID_CHAR)
            return false;
        *units += codePoint > 0xFFFF ? 2 : 1;
        offset += used;
    }
    return true;
}

const char16_t* PhReadTextChild(const RapidXml::IXElem* node, const char* name, unsigned maxChars,
                                ITempHeap* heap) {
    if (!heap)
        return nullptr;
    unsigned bytes;
    const char* text = PhReadChildValue(node, name, &bytes);
    unsigned units = 0;
    if (text && !PhUtf16Units(text, bytes, &units)) {
        LogMsg(LOG_SEVERITY_ERROR, "Portal: element %s is not UTF-8", name);
        return nullptr;
    }
    // units leaves out the terminator, so equality is already too long: with maxChars 72, 71 units
    // fit and 72 are refused. Texts are refused whole, never cut.
    if (units >= maxChars) {
        LogMsg(LOG_SEVERITY_ERROR, "Portal: element %s is longer than %u characters", name, maxChars - 1);
        return nullptr;
    }
    // The size depends on the limit and not on the text. Thanks to the zero fill, a missing
    // element needs no further step to give an empty text.
    auto* buffer = static_cast<char16_t*>(heap->Alloc(maxChars * sizeof(char16_t), true, alignof(char16_t)));
    // A failed allocation is passed on as null.
    if (buffer && text)
        StrUtf8ToUnicode(buffer, text, maxChars, bytes);
    return buffer;
}

// unknown when the child is missing or its text is not in the table.
int PhReadToken(const RapidXml::IXElem* node, const char* name, const CPhTokens& tokens, int unknown) {
    unsigned bytes;
    const char* text = PhReadChildValue(node, name, &bytes);
    const int value = tokens.FromStr(text, unknown);
    // Both cases give unknown; a null text marks the missing child, which is not an error.
    if (text && value == unknown)
        LogMsg(LOG_SEVERITY_ERROR, "Portal: unknown %s '%s'", name, text);
    return value;
}

// Only the child's existence counts; its value is not looked at.
bool PhHasChild(const RapidXml::IXElem* node, const char* name) {
    return node && node->FirstChild(name);
}

}  // namespace

Guid PhReadGroupId(const RapidXml::IXElem* node) {
    return PhReadGuidChild(node, "GroupId");
}

Guid PhReadUserId(const RapidXml::IXElem* node) {
    return PhReadGuidChild(node, "UserId");
}

unsigned PhReadDataCenter(const RapidXml::IXElem* node) {
    unsigned bytes;
    const char* text = PhReadChildValue(node, "DataCenter", &bytes);
    uint64_t value = 0;
    // Checking after every digit keeps value at or below UINT_MAX before the next step, so value *
    // 10 + 9 cannot overflow 64 bits, however long the text is. "4294967296" is refused at its
    // last digit, "-1" at its first character. An empty element runs no step and gives 0 without
    // an error line.
    for (unsigned i = 0; text && i < bytes; ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        value = value * 10 + unsigned(text[i] - '0');
        if (!digit || value > UINT_MAX) {
            LogMsg(LOG_SEVERITY_ERROR, "Portal: element DataCenter is not an unsigned number");
            return 0;
        }
    }
    return unsigned(value);
}

const char16_t* PhReadGroupName(const RapidXml::IXElem* node, ITempHeap* heap) {
    return PhReadTextChild(node, "GroupName", PH_GROUP_NAME_CHARS, heap);
}

const char16_t* PhReadName(const RapidXml::IXElem* node, ITempHeap* heap) {
    return PhReadTextChild(node, "Name", PH_NAME_CHARS, heap);
}

const char16_t* PhReadChannel(const RapidXml::IXElem* node, ITempHeap* heap) {
    return PhReadTextChild(node, "Channel", PH_CHANNEL_CHARS, heap);
}

const char16_t* PhReadUserName(const RapidXml::IXElem* node, ITempHeap* heap) {
    return PhReadTextChild(node, "UserName", PH_USER_NAME_CHARS, heap);
}

const char16_t* PhReadText(const RapidXml::IXElem* node, ITempHeap* heap) {
    return PhReadTextChild(node, "Text", PH_TEXT_CHARS, heap);
}

const char16_t* PhReadNickname(const RapidXml::IXElem* node, ITempHeap* heap) {
    return PhReadTextChild(node, "Nickname", PH_NICKNAME_CHARS, heap);
}

int PhReadChannelType(const RapidXml::IXElem* node) {
    return PhReadToken(node, "Type", PhChannelTypeTokens(), NET_PORTAL_CHANNEL_TYPES);
}

int PhReadRole(const RapidXml::IXElem* node) {
    return PhReadToken(node, "Role", PhChannelRoleTokens(), NET_PORTAL_CHANNEL_ROLES);
}

int PhReadUserRole(const RapidXml::IXElem* node) {
    return PhReadToken(node, "UserRole", PhChannelRoleTokens(), NET_PORTAL_CHANNEL_ROLES);
}

int PhReadStatus(const RapidXml::IXElem* node) {
    return PhReadToken(node, "Status", PhStatusTokens(), NET_PORTAL_STATUSES);
}

namespace {

// The bits of the flag set element `name` under node; 0 when it is missing.
template <size_t N>
unsigned PhReadFlagSet(const RapidXml::IXElem* node, const char* name, const PhFlagName (&names)[N]) {
    // With a missing set the pointer is null, every lookup below fails and the result is 0.
    // Children of the set that are not in the table are ignored.
    const RapidXml::IXElem* set = node ? node->FirstChild(name) : nullptr;
    unsigned bits = 0;
    for (const PhFlagName& flag : names) {
        if (PhHasChild(set, flag.name))
            bits |= flag.bit;
    }
    return bits;
}

}  // namespace

unsigned PhReadRelation(const RapidXml::IXElem* node) {
    return PhReadFlagSet(node, "Relation", kPhRelationNames);
}

unsigned PhReadGroupFlags(const RapidXml::IXElem* node) {
    return PhReadFlagSet(node, "Flags", kPhGroupFlagNames);
}

// Changes only the given bit, so several calls can build up one flag word. A null node clears the
// bit.
void PhReadFlag8(const RapidXml::IXElem* node, const char* name, uint8_t* flags, uint8_t bit) {
    *flags = PhHasChild(node, name) ? uint8_t(*flags | bit) : uint8_t(*flags & ~bit);
}

void PhReadFlag16(const RapidXml::IXElem* node, const char* name, uint16_t* flags, uint16_t bit) {
    *flags = PhHasChild(node, name) ? uint16_t(*flags | bit) : uint16_t(*flags & ~bit);
}
