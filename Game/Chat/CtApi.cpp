#include "Game/Chat/CtApi.h"

#include "Core/Common/Assert.h"
#include "Engine/Text/Text.h"
#include "Game/DataLink/DlApi.h"

#include <cstring>

namespace {

enum : uint32_t {
    CTAPI_TAG_LITERAL = 7,
    CTAPI_TAG_CODED1 = 13,
    CTAPI_TAG_CODED2 = 14,
};

// The link of a name or a user as the line shows it: the bracketed link
// string as coded text.
std::u16string CtApiShownLink(bool encoded, const std::u16string& linkString) {
    if (!encoded)
        return {};
    const char16_t* shown = DataLinkFormat(linkString.c_str());
    return shown ? std::u16string(shown) : std::u16string();
}

bool CtApiEncodeName(const char16_t* codedName, std::u16string* shown) {
    std::u16string link;
    *shown = CtApiShownLink(DataLinkEncodeName(codedName, &link), link);
    return !shown->empty();
}

bool CtApiEncodeUser(const char16_t* rawName, const Guid& userId, std::u16string* shown) {
    std::u16string link;
    *shown = CtApiShownLink(DataLinkEncodeUser(rawName, userId, &link), link);
    return !shown->empty();
}

bool CtApiIsZero(const Guid& id) {
    static const Guid zero{};
    return std::memcmp(&id, &zero, sizeof(Guid)) == 0;
}

std::u16string CtApiCoded(const char16_t* pooled) {
    return pooled ? std::u16string(pooled) : std::u16string();
}

std::u16string CtApiNamePart(const std::u16string& link, const char16_t* text) {
    return CtApiCoded(TextFormat(CTAPI_TEXT_NAMED_LINE, CTAPI_TAG_CODED1, link.c_str(), CTAPI_TAG_CODED2, text,
                                 0u));
}

}  // namespace

std::u16string CtApiLiteral(const char16_t* text) {
    if (!text || !TextValidateLiteral(text))
        return {};
    return CtApiCoded(TextFormat(CTAPI_TEXT_LITERAL, CTAPI_TAG_LITERAL, text, 0u));
}

std::u16string CtApiEncodeNamedLine(const char16_t* codedName, const char16_t* codedText) {
    ASSERTMSG(codedName, "codedName");
    ASSERTMSG(codedText, "codedText");
    if (!codedName || !codedText)
        return {};
    const bool nameValid = TextValidateCoded(codedName);
    const bool textValid = TextValidateCoded(codedText);
    ASSERTMSG(nameValid, "TextValidateCoded(codedName)");
    ASSERTMSG(textValid, "TextValidateCoded(codedText)");
    std::u16string link;
    if (!nameValid || !textValid || !CtApiEncodeName(codedName, &link))
        return {};
    return CtApiNamePart(link, codedText);
}

std::u16string CtApiEncodeLinkedNameLine(const char16_t* rawName, const Guid& userId, const char16_t* codedText,
                                         uint32_t flags) {
    const uint32_t direction = flags & ENCODE_LINKED_NAME_DIRECTION_MASK;
    const bool whisper = (flags & ENCODE_LINKED_NAME_FLAG_WHISPER) != 0;
    ASSERTMSG(!CtApiIsZero(userId), "!userId.IsZero()");
    ASSERTMSG(rawName, "rawName");
    ASSERTMSG(codedText, "codedText");
    ASSERTMSG(direction != ENCODE_LINKED_NAME_DIRECTION_MASK,
              "(flags & DIRECTION_MASK) == 0 || MathIsPow2(flags & DIRECTION_MASK)");
    ASSERTMSG(!whisper || direction, "!flags.TestBits(ENCODE_LINKED_NAME_FLAG_WHISPER) || flags.TestBits(DIRECTION_MASK)");
    if (CtApiIsZero(userId) || !rawName || !codedText || direction == ENCODE_LINKED_NAME_DIRECTION_MASK ||
        (whisper && !direction))
        return {};
    const bool nameValid = TextValidateLiteral(rawName);
    const bool textValid = TextValidateCoded(codedText);
    ASSERTMSG(nameValid, "TextValidateLiteral(rawName)");
    ASSERTMSG(textValid, "TextValidateCoded(codedText)");
    std::u16string link;
    if (!nameValid || !textValid || !CtApiEncodeUser(rawName, userId, &link))
        return {};
    if (whisper) {
        const uint32_t wrap = direction == ENCODE_LINKED_NAME_FLAG_INCOMING ? CTAPI_TEXT_WHISPER_FROM
                                                                            : CTAPI_TEXT_WHISPER_TO;
        link = CtApiCoded(TextFormat(wrap, CTAPI_TAG_CODED1, link.c_str(), 0u));
    }
    return CtApiNamePart(link, codedText);
}

