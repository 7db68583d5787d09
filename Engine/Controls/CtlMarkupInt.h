#pragma once
// The markup's vocabularies, error lines and value parsers, shared by the
// run and the parameter series. Each parser answers the position after
// what it consumed, or null on failure; none reads past a terminating 0.

#include "Engine/Controls/CtlMarkup.h"

inline constexpr unsigned CTL_MARKUP_DIMENSIONS = 2;

// Space and the characters 9 to 13.
bool CtlMarkupIsSpace(char16_t ch);
// The next white space, '>' or the end.
const char16_t* CtlMarkupSkipValue(const char16_t* text);

// An "Error" line: message, then the context up to and with its first '>'
// (so it shows the faulty tag and nothing after), then the closing '".'
// when no '>' cut it. The same line within ten seconds is not repeated.
void CtlMarkupLog(const char16_t* context, const char* message);
void CtlMarkupLogf(const char16_t* context, const char* format, ...);

// Table lookups: the name at the start of *text (moving past it), or a
// whole word.
bool CtlMarkupParseTag(const char16_t** text, uint32_t* tag);
bool CtlMarkupParseParamName(const char16_t** text, uint32_t* index);
bool CtlMarkupParseAlign(const char16_t** text, uint32_t* align);
bool CtlMarkupFindInsertion(const char16_t* name, uint32_t* insertion);

// "#RRGGBB" (opaque), "@name" of a named colour, or a decimal number below
// 2^32; a failure writes 0xFFFFFFFF. With separatorWarning a ',' or '.'
// in a number is logged; the number ends there either way.
const char16_t* CtlMarkupUnsigned(const char16_t* text, uint32_t* value, bool separatorWarning);
// "(x, y)" of whole numbers up to SIZE_LIMIT; a failure zeroes out.
const char16_t* CtlMarkupCoordinate(const char16_t* text, Vec2* out);
// A quoted string (escapes \\ and \") or one word; the characters and a 0
// go to out, which stays empty on failure.
const char16_t* CtlMarkupString(const char16_t* text, TFArray<char16_t>* out);

// The parameters from after a tag name to its '>' or the end of the text,
// where it stops. tag is the tag's start, for the lines that show it whole.
const char16_t* CtlMarkupParamSeries(const char16_t* tag, const char16_t* text, TagParams* params);
