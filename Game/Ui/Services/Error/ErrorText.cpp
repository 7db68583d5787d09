// The error service's texts: by result code, by transaction kind, of a
// suspension, and the addresses and code suffix added to them.

#include "Game/Ui/Services/Error/Error.h"
#include "Game/Ui/Services/Error/ErrorInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Const/ConstProduct.h"
#include "Game/Mission/MsCli.h"
#include "Services/IoAddress/IoAddress.h"

#include <algorithm>

namespace {

// Turns an error record into a coded text by searching constant tables, from the most specific to
// the generic. ErrorTextForKind tries the literal kind, then the rows for kind and code, and falls
// back to ErrorTextForCode, which ends in a logged generic text. ErrorAppendAddress and
// ErrorWithSuffix then each wrap a finished message as segment 1 of a larger text, so they can be
// chained. The one piece of changeable state is the function that supplies the map server's
// address.
struct SErrorCodeText {
    uint16_t code;
    // Needs more than 16 bits: code 3039 has text 225201.
    uint32_t textId;
};

// The generic texts; codes 8, 128 and 167 are built apart.
constexpr SErrorCodeText ERROR_CODE_TEXTS[] = {
    {3, 48070},     {4, 48070},     {10, 48070},    {13, 48070},    {15, 48070},    {16, 48070},
    {19, 48070},    {20, 48070},    {24, 48070},    {40, 48070},    {42, 48070},    {46, 48070},
    {48, 48070},    {50, 48070},    {56, 48070},    {57, 48070},    {72, 48070},    {109, 48070},
    {127, 48070},   {1014, 48070},  {5, 47151},     {6, 48992},     {7, 49202},     {9, 47137},
    {11, 48551},    {12, 49189},    {17, 48270},    {26, 47663},    {34, 48964},    {35, 47122},
    {41, 49086},    {43, 48508},    {44, 47346},    {45, 48228},    {47, 46669},    {49, 47749},
    {58, 46909},    {94, 49353},    {95, 48617},    {102, 47020},   {103, 47939},   {104, 46765},
    {105, 48461},   {107, 47811},   {119, 48784},   {120, 46873},   {121, 48729},   {122, 46403},
    {125, 48973},   {126, 46998},   {133, 46551},   {140, 46286},   {141, 46773},   {164, 49215},
    {165, 47526},   {186, 48009},   {3002, 48609},  {3008, 48002},  {3011, 48091},  {3014, 48561},
    {3020, 47092},  {3021, 47259},  {3027, 48569},  {3039, 225201},
};

// Texts that wrap another text as their coded argument 1.
struct SErrorWrappedText {
    uint16_t code;
    uint32_t textId;
    uint32_t innerId;
};
// Code 128, for example, becomes 48147 with 48088 as its segment 1.
constexpr SErrorWrappedText ERROR_WRAPPED_TEXTS[] = {{128, 48147, 48088}, {167, 48984, 49392}};

// The codes whose text takes a literal as its argument 1.
constexpr SErrorCodeText ERROR_LITERAL_TEXTS[] = {{25, 47973}, {29, 46964}, {31, 49285}};

// What a kind's text takes as its literal argument 1.
enum class EErrorArg : uint8_t { NONE, NAME, TEXT, SUSPENSION };

// A row applies when both kind and code match, and the first match wins, so a second row for the
// same pair would have no effect. A pair without a row gets the text of its code: kind 22 with
// code 21 ends at the generic text, although kinds 14 and 18 have a row for code 21.
struct SErrorKindText {
    uint32_t kind;
    uint16_t code;
    // Left 0 in the SUSPENSION row, where ErrorSuspensionText picks the text and this id is not
    // used.
    uint32_t textId;
    EErrorArg arg;
    uint32_t flaggedTextId;  // the text when the record's flag is set; 0: the same
};
constexpr SErrorKindText ERROR_KIND_TEXTS[] = {
    {13, 22, 47126, EErrorArg::NAME, 0},       {14, 18, 46874, EErrorArg::NONE, 0},
    {14, 21, 47542, EErrorArg::TEXT, 0},       {14, 32, 49327, EErrorArg::NONE, 0},
    {14, 45, 0, EErrorArg::SUSPENSION, 0},     {16, 22, 47126, EErrorArg::NAME, 0},
    {16, 70, 46948, EErrorArg::NONE, 0},       {18, 21, 47542, EErrorArg::TEXT, 0},
    {18, 67, 49526, EErrorArg::TEXT, 0},       {18, 68, 47038, EErrorArg::NONE, 0},
    {29, 19, 47715, EErrorArg::NONE, 46924},   {29, 33, 46796, EErrorArg::NONE, 0},
};
// The kind whose texts are those of ErrorTextWithLiteral with the record's text.
constexpr uint32_t ERROR_KIND_LITERAL = 37;
// The kinds whose transaction names its server's address.
constexpr uint32_t ERROR_KINDS_WITH_ADDRESS[] = {13, 14, 22, 29, 30, 35};

struct SErrorSuspensionText {
    uint32_t kind;
    uint32_t textId;
};
// The same id that ERROR_CODE_TEXTS gives for code 45, so a suspension without minutes reads like
// the bare code.
constexpr uint32_t ERROR_SUSPENSION_NONE = 48228;
// One hour less than 365 days of 24 hours, which make 8760.
constexpr uint64_t ERROR_SUSPENSION_HOURS_MAX = 8759;  // longer reads as permanent
// Shorter than the hours table below. Kind 1, for instance, has its own hours text, but past the
// limit it gets ERROR_PERMANENT_OTHER.
constexpr SErrorSuspensionText ERROR_PERMANENT_TEXTS[] = {{4, 46783},  {5, 49146},  {6, 47888}, {7, 47083},
                                                         {16, 48626}, {17, 49535}, {18, 49188}, {19, 48836}};
constexpr uint32_t ERROR_PERMANENT_OTHER = 47501;
constexpr SErrorSuspensionText ERROR_HOURS_TEXTS[] = {
    {1, 46606},  {2, 46631},  {4, 48138},  {5, 48089},  {6, 49290},  {7, 47255},  {10, 46781},
    {12, 48057}, {13, 47842}, {14, 49155}, {15, 46852}, {16, 49128}, {17, 49536}, {18, 48557},
    {19, 46227}, {20, 46751}, {21, 48099}, {22, 47564},
};
constexpr uint32_t ERROR_HOURS_OTHER = 47661;

enum : uint32_t {
    ERROR_TEXT_ADDRESS_UNREACHABLE = 49412,  // code 8 naming the address
    ERROR_TEXT_SERVER_UNREACHABLE = 49174,   // code 8 without one
    ERROR_TEXT_WITH_ADDRESS = 49388,
    ERROR_TEXT_WITH_TWO_ADDRESSES = 47050,
    ERROR_TEXT_WITH_SUFFIX = 49122,
    ERROR_TEXT_LITERAL = 49787,  // "%str1%"
};

// Leaves room to spare: with five digits each for code and line and ten each for server, module
// and product, the suffix takes 40 digits, four colons and the terminator, 45 in all.
enum : unsigned { ERROR_SUFFIX_CHARS = 64 };

// Linear search over a table of any row type. A miss gives null instead of the end pointer, so
// callers can test the result directly in an if.
template <class T, size_t N, class Key>
const T* ErrorFind(const T (&table)[N], Key match) {
    const T* found = std::find_if(table, table + N, match);
    return found == table + N ? nullptr : found;
}

uint32_t ErrorFindText(const SErrorSuspensionText* begin, const SErrorSuspensionText* end, uint32_t kind,
                       uint32_t other) {
    const SErrorSuspensionText* found =
        std::find_if(begin, end, [kind](const SErrorSuspensionText& t) { return t.kind == kind; });
    return found == end ? other : found->textId;
}

// The tables hold unsigned 16-bit codes, so the record's code is brought to the same form before
// comparing: -1 becomes 65535, matches no row and gets the generic text.
uint16_t ErrorCode(const ErrorRecord& record) {
    return uint16_t(record.result.code);
}

// Treats a null pointer and an all-zero address alike, as no address.
bool ErrorHasAddress(const NetAddress* address) {
    return address && !AddressIsEmpty(*address);
}

FErrorMapServer s_errorMapServer = MsCliGetMapServerAddress;

}  // namespace

const char16_t* ErrorLiteral(const char16_t* text) {
    // A text that fails validation is replaced as a whole, not stripped of its bad characters:
    // u"bad\x01text" becomes the empty literal. The result is never null, so it can go straight
    // into TextFormat.
    return text && TextValidateLiteral(text) ? text : u"";
}

void ErrorSetMapServerProc(FErrorMapServer proc) {
    s_errorMapServer = proc ? proc : MsCliGetMapServerAddress;
}

const char16_t* ErrorAddressText(const NetAddress& address) {
    char16_t text[ADDRESS_V6_TEXT_CHARS + 1];
    IoAddressToString(address, ADDRESS_FORMAT_WITH_PORT, text, ADDRESS_V6_TEXT_CHARS + 1);
    return TextFormat(ERROR_TEXT_LITERAL, TEXT_PARAM_LITERAL1, text, TEXT_PARAM_END);
}

const char16_t* ErrorTextForCode(const ErrorRecord& record, const NetAddress* address) {
    const uint16_t code = ErrorCode(record);
    // Only this code uses the address argument. For other codes it is ignored, and
    // ErrorAppendAddress is the function that adds an address to the message.
    if (code == ERROR_CODE_SERVER_ADDRESS) {
        if (ErrorHasAddress(address))
            return TextFormat(ERROR_TEXT_ADDRESS_UNREACHABLE, TEXT_PARAM_SEGMENT1, ErrorAddressText(*address),
                              TEXT_PARAM_END);
        return TextGetCoded(ERROR_TEXT_SERVER_UNREACHABLE);
    }
    // Generic, because it is matched against two row types that share just the code field.
    const auto sameCode = [code](const auto& t) { return t.code == code; };
    if (const SErrorWrappedText* wrapped = ErrorFind(ERROR_WRAPPED_TEXTS, sameCode))
        return TextFormat(wrapped->textId, TEXT_PARAM_SEGMENT1, TextGetCoded(wrapped->innerId), TEXT_PARAM_END);
    if (const SErrorCodeText* text = ErrorFind(ERROR_CODE_TEXTS, sameCode))
        return TextGetCoded(text->textId);
    // Reached by codes in neither table, 0 included. The line number is cut to 16 bits as in
    // ErrorCodeSuffix, so the log and the box show the same number.
    LogMsg(LOG_SEVERITY_ERROR, "Error %u (server %u, module %u, line %u) has no text of its own: shown with the generic one.",
           code, record.result.server, record.result.module, uint16_t(record.result.line));
    return TextGetCoded(ERROR_TEXT_GENERIC);
}

const char16_t* ErrorTextWithLiteral(const ErrorRecord& record, const char16_t* literal) {
    const uint16_t code = ErrorCode(record);
    if (const SErrorCodeText* text = ErrorFind(ERROR_LITERAL_TEXTS, [code](const auto& t) { return t.code == code; }))
        return TextFormat(text->textId, TEXT_PARAM_LITERAL1, ErrorLiteral(literal), TEXT_PARAM_END);
    // The literal is dropped for codes without such a text. With no address passed on, code 8 gets
    // the text without one.
    return ErrorTextForCode(record, nullptr);
}

bool ErrorKindHasAddress(uint32_t kind) {
    return std::find(std::begin(ERROR_KINDS_WITH_ADDRESS), std::end(ERROR_KINDS_WITH_ADDRESS), kind) !=
           std::end(ERROR_KINDS_WITH_ADDRESS);
}

const char16_t* ErrorTextForKind(ErrorCodePair* out, uint32_t kind, const ErrorRecord* record) {
    ASSERTMSG(record, "errInfo");
    // The assertion does not replace this check: when execution goes on after it, the caller still
    // gets a zeroed pair and a usable text.
    if (!record) {
        *out = {};
        return TextGetCoded(ERROR_TEXT_GENERIC);
    }
    const uint16_t code = ErrorCode(*record);
    *out = {code, record->result.server};
    // Comes before the table search, so this kind never uses kind rows, the flag or the record's
    // address.
    if (kind == ERROR_KIND_LITERAL)
        return ErrorTextWithLiteral(*record, record->text);
    const SErrorKindText* text =
        ErrorFind(ERROR_KIND_TEXTS, [kind, code](const SErrorKindText& t) { return t.kind == kind && t.code == code; });
    // The address matters only for code 8: kind 14 then names it in the text, while kind 16 gets
    // 49174 even if the record holds one.
    if (!text)
        return ErrorTextForCode(*record, ErrorKindHasAddress(kind) ? &record->address : nullptr);
    // The flag counts only where the row has a second text. Kind 29 with code 19 gives 46924 with
    // the flag and 47715 without it.
    const uint32_t textId = record->flag && text->flaggedTextId ? text->flaggedTextId : text->textId;
    switch (text->arg) {
    case EErrorArg::NAME:
        return TextFormat(textId, TEXT_PARAM_LITERAL1, ErrorLiteral(record->name), TEXT_PARAM_END);
    case EErrorArg::TEXT:
        return TextFormat(textId, TEXT_PARAM_LITERAL1, ErrorLiteral(record->text), TEXT_PARAM_END);
    case EErrorArg::SUSPENSION:
        return ErrorSuspensionText(record->minutes, record->suspensionKind);
    case EErrorArg::NONE:
        break;
    }
    return TextGetCoded(textId);
}

const char16_t* ErrorSuspensionText(uint32_t minutes, uint32_t kind) {
    if (!minutes)
        return TextGetCoded(ERROR_SUSPENSION_NONE);
    // In 64 bits: the largest count of minutes rounds up without wrapping.
    const uint64_t hours = std::max<uint64_t>((uint64_t(minutes) + 59) / 60, 1);
    // 525540 minutes make 8759 hours and still read in hours; one minute more rounds up to 8760
    // and reads as permanent.
    if (hours > ERROR_SUSPENSION_HOURS_MAX)
        return TextGetCoded(
            ErrorFindText(std::begin(ERROR_PERMANENT_TEXTS), std::end(ERROR_PERMANENT_TEXTS), kind, ERROR_PERMANENT_OTHER));
    const uint32_t textId =
        ErrorFindText(std::begin(ERROR_HOURS_TEXTS), std::end(ERROR_HOURS_TEXTS), kind, ERROR_HOURS_OTHER);
    // The limit above keeps hours at 8759 or less, so narrowing to 32 bits loses nothing. For kind
    // 2, 90 minutes give (90 + 59) / 60 = 2 and so 46631 with n1=2.
    return TextFormat(textId, TEXT_PARAM_NUMERIC1, uint32_t(hours), TEXT_PARAM_END);
}

// Does not look for code 8, whose text may already name the address, so a caller that must not
// show it twice has to leave it out there.
const char16_t* ErrorAppendAddress(const NetAddress* address, const ErrorRecord& record, const char16_t* message) {
    const NetAddress* first = ErrorHasAddress(address) ? address : nullptr;
    NetAddress mapServer{};
    // The order of the tests matters: the map server is asked only for code 7, its address is read
    // only after the call succeeded, and an address equal to the record's own is not shown a
    // second time.
    const bool second = ErrorCode(record) == ERROR_CODE_MAP_LOST && s_errorMapServer(&mapServer) &&
                        !AddressIsEmpty(mapServer) && (!first || !AddressEqual(*first, mapServer));
    if (first && second)
        return TextFormat(ERROR_TEXT_WITH_TWO_ADDRESSES, TEXT_PARAM_SEGMENT1, message, TEXT_PARAM_SEGMENT1 + 1,
                          ErrorAddressText(*first), TEXT_PARAM_SEGMENT1 + 2, ErrorAddressText(mapServer),
                          TEXT_PARAM_END);
    // Exactly one address is left at this point, either the record's or the map server's.
    if (first || second)
        return TextFormat(ERROR_TEXT_WITH_ADDRESS, TEXT_PARAM_SEGMENT1, message, TEXT_PARAM_SEGMENT1 + 1,
                          ErrorAddressText(first ? *first : mapServer), TEXT_PARAM_END);
    return message;
}

void ErrorCodeSuffix(const ErrorRecord& record, char16_t* text, unsigned chars) {
    // Code and line go through uint16_t, so negative values print as 65535 or 65534 and not as
    // large 32-bit numbers.
    StrPrintf(text, chars, u"%u:%u:%u:%u:%u", unsigned(ErrorCode(record)), unsigned(record.result.server),
              unsigned(record.result.module), unsigned(uint16_t(record.result.line)), unsigned(ConstGetProductId()));
}

const char16_t* ErrorWithSuffix(const ErrorRecord& record, const char16_t* message) {
    char16_t suffix[ERROR_SUFFIX_CHARS];
    ErrorCodeSuffix(record, suffix, ERROR_SUFFIX_CHARS);
    // The suffix goes in without ErrorLiteral, as it holds nothing but digits and colons.
    return TextFormat(ERROR_TEXT_WITH_SUFFIX, TEXT_PARAM_SEGMENT1, message, TEXT_PARAM_LITERAL2, suffix,
                      TEXT_PARAM_END);
}
