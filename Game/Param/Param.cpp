/*
 * Turns the process's start-up input into three static arrays of flags, strings and numbers, which
 * the rest of the program reads by parameter id. ParamInit runs once and takes its input from one
 * source: a link in the first argument if that yields a query, otherwise the ordinary command
 * line. One table of names, types and ids drives both routes, and a separate list limits what a
 * link may set. Fix-ups then derive dependent settings. The getters do not parse by themselves, so
 * before ParamInit they answer zeros and empty strings.
 */
#include "Game/Param/Param.h"

#include "Game/Const/ConstProduct.h"
#include "Game/Param/ParamQuery.h"
#include "Game/Param/ParamSecret.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Cmd/Cmd.h"

namespace {

// Separators of the first argument, as the command-line parser reads them.
constexpr char16_t PARAM_ARG_SEPARATORS[] = u" \t\r\n\x1A\"";

// The type of a record picks the array its value goes to, and the id less that type's FIRST picks
// the slot, so type and id range must agree. A new record is refused from links until its id is
// also put in PARAM_LINK_ALLOWED.
const CmdDef PARAM_TABLE[] = {
    {CMD_TYPE_FLAG, u"autologin", PARAM_FLAG_AUTOLOGIN},
    {CMD_TYPE_FLAG, u"bmp", PARAM_FLAG_BMP},
    {CMD_TYPE_FLAG, u"copydat", PARAM_FLAG_COPYDAT},
    {CMD_TYPE_FLAG, u"cuda", PARAM_FLAG_CUDA},
    {CMD_TYPE_FLAG, u"demo", PARAM_FLAG_DEMO},
    {CMD_TYPE_FLAG, u"pressdemo", PARAM_FLAG_PRESSDEMO},
    {CMD_TYPE_FLAG, u"pvpdemo", PARAM_FLAG_PVPDEMO},
    {CMD_TYPE_FLAG, u"nodemotimer", PARAM_FLAG_NODEMOTIMER},
    {CMD_TYPE_FLAG, u"diag", PARAM_FLAG_DIAG},
    {CMD_TYPE_FLAG, u"enablecommerce", PARAM_FLAG_ENABLECOMMERCE},
    {CMD_TYPE_FLAG, u"enabledevice", PARAM_FLAG_ENABLEDEVICE},
    {CMD_TYPE_FLAG, u"enablescripting", PARAM_FLAG_ENABLESCRIPTING},
    {CMD_TYPE_FLAG, u"exit", PARAM_FLAG_EXIT},
    {CMD_TYPE_FLAG, u"image", PARAM_FLAG_IMAGE},
    {CMD_TYPE_FLAG, u"localdat", PARAM_FLAG_LOCALDAT},
    {CMD_TYPE_FLAG, u"multi", PARAM_FLAG_MULTI},
    {CMD_TYPE_FLAG, u"nodelta", PARAM_FLAG_NODELTA},
    {CMD_TYPE_FLAG, u"nomusic", PARAM_FLAG_NOMUSIC},
    {CMD_TYPE_FLAG, u"nopatch", PARAM_FLAG_NOPATCH},
    {CMD_TYPE_FLAG, u"nopatchui", PARAM_FLAG_NOPATCHUI},
    {CMD_TYPE_FLAG, u"nosound", PARAM_FLAG_NOSOUND},
    {CMD_TYPE_FLAG, u"noui", PARAM_FLAG_NOUI},
    {CMD_TYPE_FLAG, u"perf", PARAM_FLAG_PERF},
    {CMD_TYPE_FLAG, u"mce", PARAM_FLAG_MCE},
    {CMD_TYPE_FLAG, u"repair", PARAM_FLAG_REPAIR},
    {CMD_TYPE_FLAG, u"shareArchive", PARAM_FLAG_SHAREARCHIVE},
    {CMD_TYPE_FLAG, u"notexlod", PARAM_FLAG_NOTEXLOD},
    {CMD_TYPE_FLAG, u"uninstall", PARAM_FLAG_UNINSTALL},
    {CMD_TYPE_FLAG, u"update", PARAM_FLAG_UPDATE},
    {CMD_TYPE_FLAG, u"usenewlauncher", PARAM_FLAG_USENEWLAUNCHER},
    {CMD_TYPE_FLAG, u"useoldlauncher", PARAM_FLAG_USEOLDLAUNCHER},
    {CMD_TYPE_FLAG, u"windowed", PARAM_FLAG_WINDOWED},
    {CMD_TYPE_STRING, u"assetsrv", PARAM_STRING_ASSETSRV},
    {CMD_TYPE_STRING, u"audio", PARAM_STRING_AUDIO},
    {CMD_TYPE_STRING, u"authsrv", PARAM_STRING_AUTHSRV},
    {CMD_TYPE_STRING, u"defaultcharname", PARAM_STRING_DEFAULTCHARNAME},
    {CMD_TYPE_STRING, u"cinema", PARAM_STRING_CINEMA},
    {CMD_TYPE_STRING, u"filesrv", PARAM_STRING_FILESRV},
    {CMD_TYPE_STRING, u"combatlog", PARAM_STRING_COMBATLOG},
    {CMD_TYPE_STRING, u"dat", PARAM_STRING_DAT},
    {CMD_TYPE_STRING, u"demoLang", PARAM_STRING_DEMOLANG},
    {CMD_TYPE_STRING, u"email", PARAM_STRING_EMAIL},
    {CMD_TYPE_STRING, u"map", PARAM_STRING_MAP},
    {CMD_TYPE_STRING, u"demounset", PARAM_STRING_DEMOUNSET},
    {CMD_TYPE_STRING, u"password", PARAM_STRING_PASSWORD},
    {CMD_TYPE_STRING, u"portal", PARAM_STRING_PORTAL},
    {CMD_TYPE_STRING, u"portalalias", PARAM_STRING_PORTALALIAS},
    {CMD_TYPE_STRING, u"token", PARAM_STRING_TOKEN},
    {CMD_TYPE_STRING, u"tokenpassword", PARAM_STRING_TOKENPASSWORD},
    {CMD_TYPE_STRING, u"userid", PARAM_STRING_USERID},
    {CMD_TYPE_UNSIGNED, u"fps", PARAM_VALUE_FPS},
    {CMD_TYPE_UNSIGNED, u"startmap", PARAM_VALUE_STARTMAP},
};
// Adding or removing a record means changing this count too: 32 flags, 18 strings and 2 numbers
// now.
static_assert(arrsize(PARAM_TABLE) == 52);

// What a link may set: the look of the client, the sign-in name and the demo
// modes. Servers, paths, archive modes, patching and install switches,
// devices, scripting, programs run at exit and credentials are refused.
constexpr unsigned PARAM_LINK_ALLOWED[] = {
    PARAM_FLAG_BMP,           PARAM_FLAG_DEMO,
    PARAM_FLAG_PRESSDEMO,     PARAM_FLAG_PVPDEMO,
    PARAM_FLAG_NODEMOTIMER,   PARAM_FLAG_NOMUSIC,
    PARAM_FLAG_NOPATCHUI,     PARAM_FLAG_NOSOUND,
    PARAM_FLAG_PERF,          PARAM_FLAG_NOTEXLOD,
    PARAM_FLAG_USENEWLAUNCHER, PARAM_FLAG_USEOLDLAUNCHER,
    PARAM_FLAG_WINDOWED,      PARAM_STRING_DEFAULTCHARNAME,
    PARAM_STRING_CINEMA,      PARAM_STRING_DEMOLANG,
    PARAM_STRING_EMAIL,       PARAM_STRING_MAP,
    PARAM_STRING_DEMOUNSET,   PARAM_STRING_PORTALALIAS,
    PARAM_STRING_USERID,      PARAM_VALUE_FPS,
    PARAM_VALUE_STARTMAP,
};

// Each array has one slot per id of its range. TERM is one past the last id, so it has no slot of
// its own.
uint32_t s_flags[PARAM_FLAG_TERM - PARAM_FLAG_FIRST];
// Page-aligned so that the strings (the password among them) can be kept
// out of core dumps.
alignas(4096) char16_t s_strings[PARAM_STRING_TERM - PARAM_STRING_FIRST][PARAM_STRING_CHARS];
uint32_t s_values[PARAM_VALUE_TERM - PARAM_VALUE_FIRST];
// Set by ParamInit and cleared by ParamReset; while set, further ParamInit calls do nothing.
bool s_paramParsed;

// The range is half open: with first 10 and term 12, the values 10 and 11 pass and 12 fails.
constexpr bool MathInRangeFirstTerm(unsigned value, unsigned first, unsigned term) {
    return value >= first && value < term;
}

bool ParamIsLinkAllowed(unsigned id) {
    for (unsigned allowed : PARAM_LINK_ALLOWED) {
        if (allowed == id)
            return true;
    }
    return false;
}

// The string's storage, or null after the assertion.
char16_t* ParamStringSlot(unsigned paramString) {
    ASSERT(MathInRangeFirstTerm(paramString, PARAM_STRING_FIRST, PARAM_STRING_TERM));
    if (!MathInRangeFirstTerm(paramString, PARAM_STRING_FIRST, PARAM_STRING_TERM))
        return nullptr;
    return s_strings[paramString - PARAM_STRING_FIRST];
}

// Stores a parsed string; a password's source is wiped once copied.
void ParamStoreString(unsigned id, char16_t* slot, const void* source, unsigned sourceBytes) {
    // The copy itself is made by the caller before this call; here only the source is cleared. An
    // empty slot means there was nothing to wipe. The cast writes through a const pointer, so the
    // source must be writable memory.
    if (id == PARAM_STRING_PASSWORD && *slot)
        MemSecureZero(const_cast<void*>(source), sourceBytes);
}

// The value of the link's query, converted for a record; false when absent
// or refused.
const char* ParamLinkValue(const CParamQuery& query, const CmdDef* ptr) {
    // The longest names in the table have 15 letters, so 32 bytes leave room for the terminator;
    // check this when adding a longer one.
    char name[32];
    StrUnicodeToUtf8(name, ptr->name, sizeof(name));
    const char* value = query.Find(name);
    // Only the name is logged, never the refused value, which may be a credential. The caller sees
    // null and treats the parameter as absent.
    if (value && !ParamIsLinkAllowed(ptr->id)) {
        LogMsg(LOG_SEVERITY_ERROR, "Parameter refused from a link: %s", name);
        return nullptr;
    }
    return value;
}

// Walks the table and not the query, so names unknown to the table are ignored, and each parameter
// missing from the link is set to zero or empty.
void ParamFillFromQuery(const CParamQuery& query) {
    for (const CmdDef* ptr = PARAM_TABLE; ptr != PARAM_TABLE + arrsize(PARAM_TABLE); ++ptr) {
        const char* value = ParamLinkValue(query, ptr);
        const uint32_t argType = ptr->flags & CMD_TYPE_MASK;
        switch (argType) {
            case CMD_TYPE_FLAG:
                // Presence alone sets a flag; the text of the value is not looked at, so a value
                // of "0" still gives 1.
                s_flags[ptr->id - PARAM_FLAG_FIRST] = value ? 1 : 0;
                break;
            case CMD_TYPE_STRING: {
                char16_t* slot = s_strings[ptr->id - PARAM_STRING_FIRST];
                StrUtf8ToUnicode(slot, value ? value : "", PARAM_STRING_CHARS);
                // An absent value has no source to measure or wipe, and the slot has already been
                // emptied above.
                if (value)
                    ParamStoreString(ptr->id, slot, value, StrBytes(value));
                break;
            }
            case CMD_TYPE_UNSIGNED:
                s_values[ptr->id - PARAM_VALUE_FIRST] = value ? StrToUnsigned(value, nullptr, 0) : 0;
                break;
            default:
                ASSERT_SWITCH_DEFAULT(ptr->flags & CMD_TYPE_MASK);
                break;
        }
    }
}

// Only the first argument may be a link of the program's own scheme; its
// query (from the "?" to the end of the argument) fills the parameters.
bool ParamFillFromLink(const char16_t* commandLine) {
    // Sixteen characters hold the product's short name, the three of "://" and the terminator, so
    // the name may have at most 12.
    char16_t prefix[16];
    StrPrintf(prefix, arrsize(prefix), u"%s://", ConstGetProductShortName());
    const char16_t* cursor = CmdSkipProgramPath(commandLine);
    TFArray<char16_t> argument;
    // Without a first argument there is no link, and false sends ParamInit on to the ordinary
    // parser.
    if (!StrTokenToArray(&cursor, argument, PARAM_ARG_SEPARATORS))
        return false;
    const char16_t* question = StrChr(argument.Ptr(), u'?');
    bool filled = false;
    // Both the scheme and a "?" are required. A link without a query counts as not filled, so the
    // command line is parsed in the usual way.
    if (!StrCmpI(argument.Ptr(), prefix, StrLen(prefix)) && question) {
        TFArray<char> utf8;
        utf8.SetCount(StrUtf8Bytes(question));
        StrUnicodeToUtf8(utf8.Ptr(), question, utf8.Count());
        CParamQuery query;
        filled = query.Parse(utf8.Ptr());
        if (filled)
            ParamFillFromQuery(query);
        // The converted query may carry secrets even if they were refused, so this copy is wiped
        // whether or not the parse succeeded.
        MemSecureZero(utf8.Ptr(), utf8.Count());
    }
    // The first argument is wiped even when it was no link. This has to come last, because
    // question points into the same buffer.
    MemSecureZero(argument.Ptr(), argument.Count() * sizeof(char16_t));
    return filled;
}

// The cast relies on param being the address of the bool that ParamFillFromCommandLine hands to
// Parse.
void ParamNoteCmdError(const char16_t*, unsigned, const char16_t*, const char16_t*, void* param) {
    *static_cast<bool*>(param) = true;
}

// Stray words are ignored, so that one unknown option does not end the parse.
bool ParamIgnoreExtraArg(const char16_t*, void*) {
    return true;
}

// Does for the parser what ParamFillFromQuery does for a link, but without the list of allowed
// ids, so every record of the table can be set from here.
void ParamFillFromParser(const ICmdParser* parser) {
    for (const CmdDef* ptr = PARAM_TABLE; ptr != PARAM_TABLE + arrsize(PARAM_TABLE); ++ptr) {
        const uint32_t argType = ptr->flags & CMD_TYPE_MASK;
        switch (argType) {
            case CMD_TYPE_FLAG:
                ASSERT(ptr->id - PARAM_FLAG_FIRST < arrsize(s_flags));
                // One comparison covers both ends of the range: an id below FIRST wraps round to a
                // huge unsigned number and fails it as well.
                if (ptr->id - PARAM_FLAG_FIRST < arrsize(s_flags))
                    s_flags[ptr->id - PARAM_FLAG_FIRST] = parser->GetFlag(ptr->id) ? 1 : 0;
                break;
            case CMD_TYPE_STRING: {
                ASSERT(ptr->id - PARAM_STRING_FIRST < arrsize(s_strings));
                if (ptr->id - PARAM_STRING_FIRST >= arrsize(s_strings))
                    break;
                const char16_t* text = parser->GetString(ptr->id);
                char16_t* slot = s_strings[ptr->id - PARAM_STRING_FIRST];
                StrCopy(slot, text, PARAM_STRING_CHARS);
                // The length is given in bytes and leaves out the terminator, which is zero
                // already. This clears the parser's text of the password, so the slot must be
                // filled first.
                ParamStoreString(ptr->id, slot, text, StrLen(text) * sizeof(char16_t));
                break;
            }
            case CMD_TYPE_UNSIGNED:
                ASSERT(ptr->id - PARAM_VALUE_FIRST < arrsize(s_values));
                if (ptr->id - PARAM_VALUE_FIRST < arrsize(s_values))
                    s_values[ptr->id - PARAM_VALUE_FIRST] = parser->GetUnsigned(ptr->id);
                break;
            default:
                ASSERT_SWITCH_DEFAULT(ptr->flags & CMD_TYPE_MASK);
                break;
        }
    }
}

void ParamFillFromCommandLine() {
    ICmdParser* parser = nullptr;
    CmdParserCreate(arrsize(PARAM_TABLE), PARAM_TABLE, &parser);
    bool error = false;
    parser->Parse(nullptr, ParamIgnoreExtraArg, ParamNoteCmdError, nullptr, &error);
    ParamFillFromParser(parser);
    // The parser is released only after the fill, which reads every value through it.
    parser->Release();
}

// Runs after either source has filled the arrays, so the derived settings apply to links and
// command lines alike. It only switches flags on: pvpdemo, for example, brings demo and
// nodemotimer with it.
void ParamApplyFixUps() {
    if (s_flags[PARAM_FLAG_PRESSDEMO])
        s_flags[PARAM_FLAG_DEMO] = 1;
    if (s_flags[PARAM_FLAG_PVPDEMO]) {
        s_flags[PARAM_FLAG_DEMO] = 1;
        s_flags[PARAM_FLAG_NODEMOTIMER] = 1;
    }
    if (s_flags[PARAM_FLAG_IMAGE])
        s_flags[PARAM_FLAG_USEOLDLAUNCHER] = 1;
    // The default applies only if both servers are empty; naming either one leaves the other as it
    // is. A link may set neither, so after a link the asset server is "default".
    if (ParamIsStringEmpty(PARAM_STRING_FILESRV) && ParamIsStringEmpty(PARAM_STRING_ASSETSRV))
        ParamSetString(PARAM_STRING_ASSETSRV, u"default");
}

}  // namespace

void ParamInit() {
    if (s_paramParsed)
        return;
    s_paramParsed = true;
    // Excluded from dumps before the first string is stored, so that no password sits in the pages
    // unprotected.
    ParamSecretExcludeFromDumps(s_strings, sizeof(s_strings));
    // The two sources are not merged: once a link has filled the parameters, other options on the
    // same command line are not read.
    if (!ParamFillFromLink(CmdGetProcessCommandLine()))
        ParamFillFromCommandLine();
    ParamApplyFixUps();
}

uint32_t ParamGetFlag(unsigned paramFlag) {
    ASSERT(MathInRangeFirstTerm(paramFlag, PARAM_FLAG_FIRST, PARAM_FLAG_TERM));
    if (!MathInRangeFirstTerm(paramFlag, PARAM_FLAG_FIRST, PARAM_FLAG_TERM))
        return 0;
    return s_flags[paramFlag - PARAM_FLAG_FIRST];
}

// An id out of range asserts and then reads as an empty string, so the result is never null. The
// pointer leads to the live storage, and a later ParamSetString changes what it shows.
const char16_t* ParamGetString(unsigned paramString) {
    const char16_t* slot = ParamStringSlot(paramString);
    return slot ? slot : u"";
}

bool ParamIsStringEmpty(unsigned paramString) {
    return !*ParamGetString(paramString);
}

// An id out of range asserts and stores nothing. PARAM_STRING_CHARS is passed as the limit of the
// slot.
void ParamSetString(unsigned paramString, const char16_t* text) {
    if (char16_t* slot = ParamStringSlot(paramString))
        StrCopy(slot, text, PARAM_STRING_CHARS);
}

// Gives writable storage of PARAM_STRING_CHARS characters, terminator included. Writing past that
// would run into the next parameter's slot. Unlike ParamGetString, it answers null for an id out
// of range.
char16_t* ParamGetStringPtr(unsigned paramString) {
    return ParamStringSlot(paramString);
}

uint32_t ParamGetValue(unsigned paramValue) {
    ASSERT(MathInRangeFirstTerm(paramValue, PARAM_VALUE_FIRST, PARAM_VALUE_TERM));
    if (!MathInRangeFirstTerm(paramValue, PARAM_VALUE_FIRST, PARAM_VALUE_TERM))
        return 0;
    return s_values[paramValue - PARAM_VALUE_FIRST];
}

// Empties the arrays and clears the parsed mark, so the next ParamInit reads the input again.
// String pointers handed out earlier still point to static storage, but now read as empty.
void ParamReset() {
    ParamSecretReset();
    MemSecureZero(s_flags, sizeof(s_flags));
    MemSecureZero(s_strings, sizeof(s_strings));
    MemSecureZero(s_values, sizeof(s_values));
    s_paramParsed = false;
}
