#pragma once
// Checks and cleans the e-mail address typed at sign-in.

// Copies src into dst (cchMaxDst characters with the
// terminator), every rejected character replaced by '#', and answers a
// coded-text message of four units (terminated): EMAIL_CHECK_VALID or why
// the address fails. The 8-bit form reads each byte as the UTF-16 unit of
// the same value.
constexpr unsigned EMAIL_CHECK_FLAG_NO_DOMAIN_DOT = 0x2;  // pattern "*@*" instead of "*@*.*"
extern const char16_t EMAIL_CHECK_VALID[];
extern const char16_t EMAIL_CHECK_REJECTED_CHAR[];
extern const char16_t EMAIL_CHECK_INCOMPLETE[];
extern const char16_t EMAIL_CHECK_EMPTY_PART[];
const char16_t* EmailCheck(char16_t* dst, const char16_t* src, unsigned cchMaxDst,
                           unsigned options);
const char16_t* EmailCheck(char* dst, const char* src, unsigned cchMaxDst, unsigned options);
