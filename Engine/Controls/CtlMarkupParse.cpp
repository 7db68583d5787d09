// The tag vocabularies, the error lines and the parsers of tag parameters.
// Every parser stops at the text's terminating 0 and at a quoted string's
// closing mark; none reads beyond either.

#include "Engine/Controls/CtlMarkupInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Services/TokenTable/TokenTable.h"

#include <iterator>

namespace {

constexpr unsigned CTL_MARKUP_NAME_CHARS = 79;     // of an "@" colour name
constexpr unsigned CTL_MARKUP_CONTEXT_CHARS = 256;  // of an error line's context

// The numbers are the indexes into s_paramKinds and the bit positions in specifiedParams, so all
// three change together. The '=' is part of each name: "color =" with a space does not match
// "color=", and the "=7" left after "<a" matches the bare "=" of the unnamed value.
const TTokenPair<char16_t> s_paramPairs[] = {
    {u"halign=", 0}, {u"valign=", 1},     {u"artSize=", 2}, {u"color=", 3}, {u"size=", 4},
    {u"hoverColor=", 5}, {u"viewPos=", 6}, {u"viewSize=", 7}, {u"=", 8},
};
const TTokenPair<char16_t> s_alignPairs[] = {
    {u"bottom", CTL_ALIGN_BOTTOM}, {u"center", CTL_ALIGN_CENTER}, {u"left", CTL_ALIGN_LEFT},
    {u"right", CTL_ALIGN_RIGHT},   {u"top", CTL_ALIGN_TOP},
};
// Opaque 0xAARRGGBB. The table stores int, hence the casts here and the cast back to uint32_t in
// CtlMarkupNamedColor.
const TTokenPair<char16_t> s_colorPairs[] = {
    {u"AbilityType", int(0xFFF8C56E)}, {u"Flavor", int(0xFF9BE8E4)}, {u"Reminder", int(0xFFB0B0B0)},
    {u"Quest", int(0xFF00FF00)},       {u"Task", int(0xFFFFC957)},   {u"Warning", int(0xFFED0002)},
};
const TTokenPair<char16_t> s_insertionPairs[] = {{u"ellipsis", 0}, {u"emdash", 1}, {u"music", 2}};
// The names carry the '<' but not the '>', which is left for CtlMarkupParamSeries to stop at. Some
// begin with another: "<brx" has to be found as itself and not as "<br" with an x left over. A
// closing span has the value of its opening one plus CTL_TAG_CLOSING.
const TTokenPair<char16_t> s_tagPairs[] = {
    {u"<brx", CTL_TAG_BRX},
    {u"<br", CTL_TAG_BR},
    {u"<img", CTL_TAG_IMG},
    {u"<ins", CTL_TAG_INS},
    {u"<onoma", CTL_TAG_ONOMA_OPEN},
    {u"</onoma", CTL_TAG_ONOMA_CLOSE},
    {u"<pg", CTL_TAG_PG},
    {u"<p", CTL_TAG_P},
    {u"<quote", CTL_TAG_QUOTE},
    {u"<a", int(CTL_TAG_SPAN | CTL_TAG_A)},
    {u"</a", int(CTL_TAG_SPAN | CTL_TAG_CLOSING | CTL_TAG_A)},
    {u"<c", int(CTL_TAG_SPAN | CTL_TAG_C)},
    {u"</c", int(CTL_TAG_SPAN | CTL_TAG_CLOSING | CTL_TAG_C)},
};

// The five tables, built on first use and read-only afterwards.
struct SCtlMarkupTables {
    TTokenTable<char16_t> params{unsigned(std::size(s_paramPairs)), s_paramPairs};
    TTokenTable<char16_t> aligns{unsigned(std::size(s_alignPairs)), s_alignPairs};
    TTokenTable<char16_t> colors{unsigned(std::size(s_colorPairs)), s_colorPairs};
    TTokenTable<char16_t> insertions{unsigned(std::size(s_insertionPairs)), s_insertionPairs};
    TTokenTable<char16_t> tags{unsigned(std::size(s_tagPairs)), s_tagPairs};
};

// A static inside the function is constructed once, on the first call, even if several threads
// arrive together, and does not depend on the order in which other files' globals are set up.
const SCtlMarkupTables& CtlMarkupTables() {
    static const SCtlMarkupTables s_tables;
    return s_tables;
}

bool CtlMarkupIsDigit(char16_t ch) {
    return ch >= u'0' && ch <= u'9';
}

// 0 to 15 for a hex digit, -1 otherwise.
int CtlMarkupHexValue(char16_t ch) {
    if (CtlMarkupIsDigit(ch))
        return ch - u'0';
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    return -1;
}

const char16_t* CtlMarkupSkipSpace(const char16_t* text) {
    while (CtlMarkupIsSpace(*text))
        ++text;
    return text;
}

// text stands on the '#'. The loop gives up at the first character that is no hex digit, the
// terminating 0 included, so a short "#12" fails without reading on. A seventh digit is left
// unread for the caller.
const char16_t* CtlMarkupHexColor(const char16_t* text, uint32_t* value) {
    uint32_t rgb = 0;
    for (unsigned i = 1; i <= 6; ++i) {
        const int digit = CtlMarkupHexValue(text[i]);
        if (digit < 0) {
            CtlMarkupLog(text,
                         "CtlText::ConvertParamUnsigned() ERROR: A non-hex character was found in some text that "
                         "should be a set of six hex digits. Both upper and lower case letters are accepted. "
                         "Example of a correct number: \"#32F00d\". Context: \"");
            return nullptr;
        }
        // Each digit moves the earlier ones up four bits, so "#32F00d" ends as 0x32F00D and is
        // stored as 0xFF32F00D.
        rgb = rgb << 4 | uint32_t(digit);
    }
    *value = 0xFF000000 | rgb;
    return text + 7;
}

// Fails without a line of its own, for a name that is too long as well as for one the table lacks;
// a colour parameter then gets its line from CtlMarkupParamValue.
const char16_t* CtlMarkupNamedColor(const char16_t* text, uint32_t* value) {
    char16_t name[CTL_MARKUP_NAME_CHARS + 1];
    unsigned length = 0;
    for (++text; *text && *text != u' ' && *text != u'>'; ++text) {
        // Tested before the store, so 79 characters fit and the last element stays free for the 0.
        if (length == CTL_MARKUP_NAME_CHARS)
            return nullptr;
        name[length++] = *text;
    }
    name[length] = 0;
    int color = 0;
    if (!CtlMarkupTables().colors.Find(name, &color))
        return nullptr;
    *value = uint32_t(color);
    return text;
}

// Expects a digit at text, which CtlMarkupUnsigned has checked; without one it would succeed with
// 0 and consume nothing.
const char16_t* CtlMarkupDecimal(const char16_t* text, uint32_t* value, bool separatorWarning) {
    uint64_t number = 0;
    for (; CtlMarkupIsDigit(*text); ++text) {
        number = number * 10 + uint64_t(*text - u'0');
        // Tested after each digit, so the number is at most UINT32_MAX before the next
        // multiplication and 64 bits cannot overflow, however long the digits run. "4294967296"
        // fails at its tenth digit.
        if (number > UINT32_MAX)
            return nullptr;  // out of range
    }
    // "1,000" yields 1 and ends at ",000". Coordinates pass false, since a comma there separates
    // the dimensions.
    if (separatorWarning && (*text == u',' || *text == u'.')) {
        CtlMarkupLog(text,
                     "CtlText::ConvertParamUnsigned() WARNING: An unexpected digit separator was found inside of "
                     "text for an unsigned integer. If this is because of a numerical substitution being made "
                     "during text decoding, please use \"[nosep]\" to remove these digit serperators. Context: \"");
    }
    *value = uint32_t(number);
    return text;
}

// Parses dimension index of a coordinate at text (after the "(" or the
// previous dimension); logs and fails with the count parsed so far.
const char16_t* CtlMarkupDimension(const char16_t* start, const char16_t* text, unsigned index, float* out) {
    text = CtlMarkupSkipSpace(text);
    // For "( 10 , 8 )" index 0 reads 10 and stops at the space; index 1 skips to the comma, passes
    // it and the space behind it, and reads 8. A closing mark is let through to the next check, so
    // "(3)" is reported as a missing dimension and not as a missing delimiter.
    if (index && *text == u',') {
        text = CtlMarkupSkipSpace(text + 1);
    } else if (index && *text != u')' && *text != u'>' && *text) {
        CtlMarkupLog(start,
                     "CtlText::ConvertParamCoordinateFloat() ERROR: A dimension delimeter was expected, but could "
                     "not be found. Context: \"");
        return nullptr;
    }
    // Also reached after a comma: "(3,)" reports 1 parsed dimension, "()" reports 0.
    if (*text == u')' || *text == u'>' || !*text) {
        CtlMarkupLogf(start,
                      "CtlText::ConvertParamCoordinateFloat() ERROR: %u dimensions were expected, but only %u "
                      "dimension(s) could be parsed out. Context: \"",
                      CTL_MARKUP_DIMENSIONS, index);
        return nullptr;
    }
    uint32_t value = 0;
    text = CtlMarkupUnsigned(text, &value, false);
    // Fails without a line here; the series adds its own. The '#' and '@' forms get past
    // CtlMarkupUnsigned too, but their opaque alpha makes them at least 4278190080, which is over
    // the limit.
    if (!text || float(value) > SIZE_LIMIT)
        return nullptr;
    *out = float(value);
    return text;
}

}  // namespace

bool CtlMarkupIsSpace(char16_t ch) {
    return ch == u' ' || (ch >= 9 && ch <= 13);
}

const char16_t* CtlMarkupSkipValue(const char16_t* text) {
    while (*text && *text != u'>' && !CtlMarkupIsSpace(*text))
        ++text;
    return text;
}

void CtlMarkupLog(const char16_t* context, const char* message) {
    // The message goes in as an argument, so a '%' in it is not taken for a format.
    CtlMarkupLogf(context, "%s", message);
}

void CtlMarkupLogf(const char16_t* context, const char* format, ...) {
    // The line ends right behind the context's first '>', so it shows the
    // faulty tag and nothing after it; without one, it is closed as usual.
    char16_t line[1024];
    va_list args;
    va_start(args, format);
    char head[768];
    StrPrintfV(head, unsigned(std::size(head)), format, args);
    va_end(args);
    unsigned length = StrPrintf(line, unsigned(std::size(line)), u"%hs", head);
    bool cut = false;
    // Copies up to and including the first '>', but stops at the 0 or after
    // CTL_MARKUP_CONTEXT_CHARS characters if that comes first.
    for (unsigned i = 0; context[i] && i < CTL_MARKUP_CONTEXT_CHARS && !cut; ++i) {
        line[length++] = context[i];
        cut = context[i] == u'>';
    }
    if (!cut) {
        line[length++] = u'"';
        line[length++] = u'.';
    }
    line[length] = 0;
    // Callers share this one file and line, so it is the text that tells their errors apart. The
    // context is passed as an argument and never as the format.
    LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__, u"%ls", line);
}

// Like the three lookups below it, writes its result whether or not a name was found, so only the
// return value tells if the result counts.
bool CtlMarkupParseTag(const char16_t** text, uint32_t* tag) {
    int value = -1;
    const bool found = CtlMarkupTables().tags.ParseToken(text, &value);
    *tag = uint32_t(value);
    return found;
}

bool CtlMarkupParseParamName(const char16_t** text, uint32_t* index) {
    int value = -1;
    const bool found = CtlMarkupTables().params.ParseToken(text, &value);
    *index = uint32_t(value);
    return found;
}

bool CtlMarkupParseAlign(const char16_t** text, uint32_t* align) {
    int value = -1;
    const bool found = CtlMarkupTables().aligns.ParseToken(text, &value);
    *align = uint32_t(value);
    return found;
}

bool CtlMarkupFindInsertion(const char16_t* name, uint32_t* insertion) {
    int value = -1;
    const bool found = CtlMarkupTables().insertions.Find(name, &value);
    *insertion = uint32_t(value);
    return found;
}

// The first character picks the form; anything else, such as '-', '(' or the end, fails at once
// and without a line.
const char16_t* CtlMarkupUnsigned(const char16_t* text, uint32_t* value, bool separatorWarning) {
    const char16_t* end = nullptr;
    if (*text == u'#')
        end = CtlMarkupHexColor(text, value);
    else if (*text == u'@')
        end = CtlMarkupNamedColor(text, value);
    else if (CtlMarkupIsDigit(*text))
        end = CtlMarkupDecimal(text, value, separatorWarning);
    // The helpers leave *value alone on failure, so it is set here for all of them. "#FFFFFF"
    // gives the same 0xFFFFFFFF, so only the null answer marks a failure.
    if (!end)
        *value = 0xFFFFFFFF;
    return end;
}

const char16_t* CtlMarkupCoordinate(const char16_t* text, Vec2* out) {
    const char16_t* const start = text;
    *out = {};
    if (*text != u'(') {
        CtlMarkupLog(start,
                     "CtlText::ConvertParamCoordinateFloat() ERROR: Coordinates must begin with a left parenthesis. "
                     "Example: \"(200, 100)\". Context: \"");
        return nullptr;
    }
    // The dimensions are collected apart, so a coordinate that fails at its second one leaves {0,
    // 0} in out and not half a value.
    float dims[CTL_MARKUP_DIMENSIONS] = {};
    ++text;
    for (unsigned i = 0; i < CTL_MARKUP_DIMENSIONS && text; ++i)
        text = CtlMarkupDimension(start, text, i, &dims[i]);
    if (!text)
        return nullptr;
    text = CtlMarkupSkipSpace(text);
    // "(3,3,3)" arrives here at its second comma and fails.
    if (*text != u')') {
        CtlMarkupLogf(start,
                      "CtlText::ConvertParamCoordinateFloat() ERROR: %u dimensions were expected, but the "
                      "coordinate's end was not found after %u dimensions were parsed out. Context: \"",
                      CTL_MARKUP_DIMENSIONS, CTL_MARKUP_DIMENSIONS);
        return nullptr;
    }
    *out = {dims[0], dims[1]};
    return text + 1;
}

const char16_t* CtlMarkupString(const char16_t* text, TFArray<char16_t>* out) {
    const char16_t* const start = text;
    out->Trim(0);
    // Without an opening quote the value is one word up to white space, '>' or the end;
    // backslashes and later quotes in it are plain characters.
    if (*text != u'"') {
        text = CtlMarkupSkipValue(text);
        if (text == start) {
            CtlMarkupLog(start,
                         "CtlText::ConvertParamString() ERROR: A one-word string was immediately terminated by the "
                         "end of the tag or a space. More text is needed. Context: \"");
            return nullptr;
        }
        out->Add(start, unsigned(text - start));
        out->Push(0);
        return text;
    }
    // Inside the quotes white space and '>' are ordinary characters, so a quoted value can hold
    // what would otherwise end the parameter or the tag.
    for (++text; *text != u'"'; ++text) {
        if (!*text) {
            CtlMarkupLog(start,
                         "CtlText::ConvertParamString() ERROR: A quoted string is missing its terminating quotation "
                         "mark. Example of a correct quoted string: \"Hello World!\". Context: \"");
            out->Trim(0);
            return nullptr;
        }
        if (*text == u'\\') {
            ++text;  // text[0] was no 0, so this is still inside the text
            // A 0 behind the backslash fails this test too, so the loop's ++text never steps over
            // the end of the text.
            if (*text != u'\\' && *text != u'"') {
                CtlMarkupLog(start,
                             "CtlText::ConvertParamString() ERROR: An invalid escape sequence was found in a quoted "
                             "string. Examples of correct escpae sequences: \"Slash: \\\\ and Quote: \\\"\". "
                             "Context: \"");
                out->Trim(0);
                return nullptr;
            }
        }
        // For an escape this is the character behind the backslash, so \" adds a single quote
        // mark.
        out->Push(*text);
    }
    out->Push(0);
    return text + 1;
}
