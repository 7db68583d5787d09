#pragma once
// Chat lines with their sender: the sender's name becomes a link (a name
// link for a coded name, a user link for a portal user's raw name and id)
// put before the line's text. Results are coded strings; an empty result
// means the input was refused (an assertion names what).

#include "Core/Common/Guid.h"

#include <cstdint>
#include <string>

enum : uint32_t {
    CTAPI_TEXT_NAMED_LINE = 47557,       // s1: the name part, s2: the text
    CTAPI_TEXT_WHISPER_FROM = 47356,     // s1: the sender's link
    CTAPI_TEXT_WHISPER_TO = 47248,       // s1: the partner's link
    CTAPI_TEXT_LITERAL = 49787,          // l1: a literal
};

// Flags of CtApiEncodeLinkedNameLine: at most one direction; the whisper
// flag needs one.
enum : uint32_t {
    ENCODE_LINKED_NAME_FLAG_INCOMING = 0x1,
    ENCODE_LINKED_NAME_FLAG_OUTGOING = 0x2,
    ENCODE_LINKED_NAME_DIRECTION_MASK = 0x3,
    ENCODE_LINKED_NAME_FLAG_WHISPER = 0x4,
};

std::u16string CtApiEncodeNamedLine(const char16_t* codedName, const char16_t* codedText);
std::u16string CtApiEncodeLinkedNameLine(const char16_t* rawName, const Guid& userId, const char16_t* codedText,
                                         uint32_t flags);
// A literal as coded text.
std::u16string CtApiLiteral(const char16_t* text);

// The link encoders the lines use (the data-link module's); null restores
// the built-in ones, which show the bracketed name without a link.
using FCtApiEncodeName = bool (*)(const char16_t* codedName, std::u16string* linkString);
using FCtApiEncodeUser = bool (*)(const char16_t* rawName, const Guid& userId, std::u16string* linkString);
void CtApiSetLinkEncoders(FCtApiEncodeName encodeName, FCtApiEncodeUser encodeUser);
