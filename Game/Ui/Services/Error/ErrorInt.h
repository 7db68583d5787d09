#pragma once
// Inside the error service: what its texts and its boxes share.

#include "Game/Ui/Services/Error/Error.h"

// Styles of the one-button box (ErrorShowText's flags).
enum : uint32_t {
    ERROR_BOX_STYLE_PLAIN = 0x100,  // no icon
    ERROR_BOX_STYLE_WIDE = 0x200,
};

// The text of a code no table names.
inline constexpr uint32_t ERROR_TEXT_GENERIC = 48915;

// The literal, or the empty literal for null or a text that is no literal
// (a server's text with control characters).
const char16_t* ErrorLiteral(const char16_t* text);
// Whether the transaction of the kind names its server's address.
bool ErrorKindHasAddress(uint32_t kind);
// TextFormat (49122, coded 1 = message, literal 2 = the code suffix).
const char16_t* ErrorWithSuffix(const ErrorRecord& record, const char16_t* message);

// Where code 7 finds the current map server's address (tests; null: the
// mission client's).
using FErrorMapServer = bool (*)(NetAddress* address);
void ErrorSetMapServerProc(FErrorMapServer proc);
