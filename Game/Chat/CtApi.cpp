/*
 * Builds the coded text of chat lines: plain literals, lines under a coded name, and lines under a
 * linked user name, which may be worded as a whisper. The two line encoders check their input, ask
 * a replaceable link encoder for the name's link and join link and text with TextFormat. An empty
 * string is the answer to refused input or a failed link.
 */
#include "Game/Chat/CtApi.h"

#include "Core/Common/Assert.h"
#include "Engine/Text/Text.h"

#include <cstring>

namespace {

enum : uint32_t {
    CTAPI_TAG_LITERAL = 7,
    CTAPI_TAG_CODED1 = 13,
    CTAPI_TAG_CODED2 = 14,
};

bool CtApiBuiltInName(const char16_t* codedName, std::u16string* linkString) {
    *linkString = codedName;
    return true;
}

// Ignores the user id and uses the plain name as the link. CtApiLiteral answers an empty string
// for text it refuses, which counts as failure here.
bool CtApiBuiltInUser(const char16_t* rawName, const Guid&, std::u16string* linkString) {
    *linkString = CtApiLiteral(rawName);
    return !linkString->empty();
}

// Neither pointer is ever null: CtApiSetLinkEncoders puts the built-in function back when given
// null, so the calls need no check.
FCtApiEncodeName s_ctApiEncodeName = CtApiBuiltInName;
FCtApiEncodeUser s_ctApiEncodeUser = CtApiBuiltInUser;

bool CtApiIsZero(const Guid& id) {
    static const Guid zero{};
    return std::memcmp(&id, &zero, sizeof(Guid)) == 0;
}

std::u16string CtApiCoded(const char16_t* pooled) {
    return pooled ? std::u16string(pooled) : std::u16string();
}

std::u16string CtApiNamePart(const std::u16string& link, const char16_t* text) {
    // The arguments after the text id are pairs of tag and value, ended by the 0.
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
    if (!nameValid || !textValid || !s_ctApiEncodeName(codedName, &link))
        return {};
    return CtApiNamePart(link, codedText);
}

std::u16string CtApiEncodeLinkedNameLine(const char16_t* rawName, const Guid& userId, const char16_t* codedText,
                                         uint32_t flags) {
    // Flags with the full direction mask set are refused. Flags with no direction are refused only
    // for a whisper, whose wording depends on it.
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
    if (!nameValid || !textValid || !s_ctApiEncodeUser(rawName, userId, &link))
        return {};
    if (whisper) {
        // Wraps only the link, before the line's text is joined on: an incoming whisper takes
        // CTAPI_TEXT_WHISPER_FROM, any other direction that gets this far CTAPI_TEXT_WHISPER_TO.
        // Without the whisper flag the direction does not change the result.
        const uint32_t wrap = direction == ENCODE_LINKED_NAME_FLAG_INCOMING ? CTAPI_TEXT_WHISPER_FROM
                                                                            : CTAPI_TEXT_WHISPER_TO;
        link = CtApiCoded(TextFormat(wrap, CTAPI_TAG_CODED1, link.c_str(), 0u));
    }
    return CtApiNamePart(link, codedText);
}

void CtApiSetLinkEncoders(FCtApiEncodeName encodeName, FCtApiEncodeUser encodeUser) {
    s_ctApiEncodeName = encodeName ? encodeName : CtApiBuiltInName;
    s_ctApiEncodeUser = encodeUser ? encodeUser : CtApiBuiltInUser;
}
