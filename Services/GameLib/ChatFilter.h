#pragma once
// Replaces every character of a chat line that the game cannot show by '#'
// before the line leaves the client.

#include <cstdint>

// Script of a UTF-16 unit: the index of the block that holds it (0 the
// control characters, 11 the CJK ideographs, ...), -1 for none.
constexpr int TEXT_SCRIPT_NONE = -1;
constexpr int TEXT_SCRIPT_CONTROL = 0;
constexpr int TEXT_SCRIPT_CJK_IDEOGRAPHS = 11;
constexpr int TEXT_SCRIPTS = 17;
int TextScriptOf(char16_t unit);

// Failure flags.
constexpr unsigned CHAT_FAILURE_CUT = 0x1;          // cut at the buffer's end
constexpr unsigned CHAT_FAILURE_NO_SCRIPT = 0x2;    // a control character or no script
constexpr unsigned CHAT_FAILURE_NOT_ALLOWED = 0x8;  // a script or set outside the masks

constexpr uint32_t CHAT_SCRIPTS_ALL = 0xFFFFFFFF;
constexpr unsigned CHAT_RESULT_OK = 0;
constexpr unsigned CHAT_RESULT_FILTERED = 138;

// Whether unit may be sent: a script in scriptsMask (bit per script), an
// ideograph whose CJK sets share a bit with setsMask. A refused unit adds
// its CHAT_FAILURE_* flag to *failureFlag.
bool ChatCharAllowed(char16_t unit, uint32_t scriptsMask, uint8_t setsMask,
                     unsigned* failureFlag);

// Copies src into dst (maxDstChars units with the terminator), every refused
// unit replaced by '#'. Answers CHAT_RESULT_OK when *failureFlags stays 0,
// else CHAT_RESULT_FILTERED.
unsigned ChatTextFilter(char16_t* dst, const char16_t* src, unsigned maxDstChars,
                        unsigned* failureFlags);
