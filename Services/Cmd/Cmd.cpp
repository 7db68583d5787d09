#include "Services/Cmd/Cmd.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/File.h"
#include "Core/Platform/Common/Mem.h"

#include <bit>
#include <new>

namespace {

// Blanks before a comment and after the program path.
constexpr char16_t CMD_BLANKS[] = u" \t\r\n\x1A";
// Characters around the name parts of an option token.
constexpr char16_t CMD_NAME_SEPARATORS[] = u" \"\t\r\n\x1A-/=:+";
// Room of an error message beyond the texts it names.
constexpr unsigned CMD_MESSAGE_ROOM = 256;

// By error code.
const char16_t* const CMD_ERROR_FORMATS[] = {
    u"Invalid argument: %s",
    u"Invalid file: %s",
    u"Argument %s invalid value: %s",
    u"Too few arguments",
    u"Too many arguments: %s",
};

const char16_t* s_cmdProcessCommandLine = u"";

bool CmdIsBlank(char16_t ch) {
    return ch && StrChr(CMD_BLANKS, ch);
}

bool CmdIsNameSeparator(char16_t ch) {
    return ch && StrChr(CMD_NAME_SEPARATORS, ch);
}

const char16_t* CmdSkipBlanks(const char16_t* text) {
    while (CmdIsBlank(*text))
        ++text;
    return text;
}

unsigned CmdLength(const char16_t* text) {
    return text ? StrLen(text) : 0;
}

bool CmdNamesEqual(const char16_t* a, const char16_t* b, unsigned chars, bool caseSensitive) {
    return caseSensitive ? !StrCmp(a, b, chars) : !StrCmpI(a, b, chars);
}

char16_t* CmdAllocText(uint64_t chars) {
    return static_cast<char16_t*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, ArrayBytes(chars, sizeof(char16_t)), MEM_CATEGORY_STRING));
}

// A response file's contents as new terminated text: UTF-16 after its mark,
// else UTF-8 with or without a mark.
char16_t* CmdResponseText(const void* data, uint32_t bytes) {
    const auto* raw = static_cast<const uint8_t*>(data);
    if (bytes >= 2 && raw[0] == 0xFF && raw[1] == 0xFE) {
        // A copy: the file's odd last byte would leave a unit half outside
        // its terminator.
        const unsigned units = (bytes - 2) / 2;
        char16_t* text = CmdAllocText(uint64_t(units) + 1);
        MemCopy(text, raw + 2, size_t(units) * sizeof(char16_t));
        text[units] = 0;
        return text;
    }
    const unsigned skip = bytes >= 3 && raw[0] == 0xEF && raw[1] == 0xBB && raw[2] == 0xBF ? 3 : 0;
    char16_t* text = CmdAllocText(uint64_t(bytes) + 1);
    StrUtf8ToUnicode(text, reinterpret_cast<const char*>(raw) + skip, bytes + 1, bytes - skip);
    return text;
}

struct CmdEntry {
    uint32_t flags;
    const char16_t* name;  // null for a positional argument
    uint32_t id;
    uint32_t word;      // flag 0 or 1, the float's bits, a signed or unsigned number
    char16_t* string;   // own copy of a string value, or null for the empty text
    unsigned nameLength;
    bool given;
};

// One parse, shared with the response files it opens.
struct CmdParseState {
    CmdParseState(FCmdCommentProc comment, FCmdExtraArgProc extraArg, FCmdErrorProc error,
                  void* userParam)
        : commentProc(comment), extraArgProc(extraArg), errorProc(error), param(userParam) {}

    FCmdCommentProc commentProc;
    FCmdExtraArgProc extraArgProc;
    FCmdErrorProc errorProc;
    void* param;
    int pending = -1;  // entry index of an option waiting for its value
    unsigned positionalCount = 0;
    unsigned depth = 0;                          // response files open
    IFile* openFiles[CMD_MAX_RESPONSE_DEPTH]{};  // their chain, outermost first
};

void CmdReport(const CmdParseState& state, unsigned errorCode, const char16_t* text1,
               const char16_t* text2) {
    if (!state.errorProc)
        return;
    if (errorCode >= arrsize(CMD_ERROR_FORMATS)) {
        ASSERT_SWITCH_DEFAULT(errorCode);
        return;
    }
    const unsigned chars = CmdLength(text1) + CmdLength(text2) + CMD_MESSAGE_ROOM;
    char16_t* message = CmdAllocText(chars);
    StrPrintf(message, chars, CMD_ERROR_FORMATS[errorCode], text1, text2);
    state.errorProc(message, errorCode, text1, text2, state.param);
    MemFree(message);
}

// A nameless positional argument is named by the empty text.
void CmdReportInvalidValue(const CmdParseState& state, const CmdEntry& entry,
                           const char16_t* value) {
    CmdReport(state, CMD_ERROR_INVALID_VALUE, entry.name ? entry.name : u"", value);
}

// Null when the file cannot be read, is too large, is already open in the
// chain or would nest too deep; else one reference to the loaded file.
IFile* CmdOpenResponseFile(const CmdParseState& state, const char16_t* path) {
    if (state.depth >= CMD_MAX_RESPONSE_DEPTH || DiskFileGetSize(path) > CMD_MAX_RESPONSE_BYTES)
        return nullptr;
    IFile* file = nullptr;
    unsigned error;
    if (!FileOpenSync(path, FILE_SYNC_LOAD | FILE_SYNC_READ_ONLY, FILE_MODE_OPEN_EXISTING, &file,
                      &error))
        return nullptr;
    // One object per full path: the same object means the same file.
    for (unsigned i = 0; i < state.depth; ++i) {
        if (state.openFiles[i] == file) {
            file->Release();
            return nullptr;
        }
    }
    return file;
}

class CICmdParser final : public ICmdParser {
public:
    CICmdParser(unsigned count, const CmdDef* def);

    // IRefCount
    void Release() override;
    void AddRef() override { ++m_refCount.count; }
    uint32_t GetRefCount() const override { return m_refCount.count; }

    // ICmdParser
    bool Parse(FCmdCommentProc commentProc, FCmdExtraArgProc extraArgProc, FCmdErrorProc errorProc,
               const char16_t* text, void* param) override;
    bool GetFlag(const char16_t* name) const override { return Word(QueryName(name)) != 0; }
    bool GetFlag(uint32_t id) const override { return Word(QueryId(id)) != 0; }
    float GetFloat(const char16_t* name) const override {
        return std::bit_cast<float>(Word(QueryName(name)));
    }
    float GetFloat(uint32_t id) const override { return std::bit_cast<float>(Word(QueryId(id))); }
    int32_t GetInt(const char16_t* name) const override { return int32_t(Word(QueryName(name))); }
    int32_t GetInt(uint32_t id) const override { return int32_t(Word(QueryId(id))); }
    const char16_t* GetString(const char16_t* name) const override {
        return String(QueryName(name));
    }
    const char16_t* GetString(uint32_t id) const override { return String(QueryId(id)); }
    uint32_t GetUnsigned(const char16_t* name) const override { return Word(QueryName(name)); }
    uint32_t GetUnsigned(uint32_t id) const override { return Word(QueryId(id)); }
    bool IsGiven(const char16_t* name) const override { return Given(QueryName(name)); }
    bool IsGiven(uint32_t id) const override { return Given(QueryId(id)); }

private:
    struct RefCount {
        uint32_t count;
    };

    ~CICmdParser() override;
    void BuildIdMap();
    void BuildPositionalOrder();

    // Queries: the entry, or null after the assertion.
    const CmdEntry* QueryId(uint32_t id) const;
    const CmdEntry* QueryName(const char16_t* name) const;
    const CmdEntry* QueryAnswer(int index) const;
    static bool Given(const CmdEntry* entry) { return entry && entry->given; }
    static uint32_t Word(const CmdEntry* entry) { return entry ? entry->word : 0; }
    static const char16_t* String(const CmdEntry* entry) {
        return entry && entry->string ? entry->string : u"";
    }

    // The named option whose name, after its first sharedChars characters
    // (equal to those of shared), starts the text of textChars characters:
    // the longest, the later of equal ones, or the first that covers the
    // whole text. -1 when none does; *consumed gets the characters matched.
    int MatchName(const char16_t* text, unsigned textChars, const char16_t* shared,
                  unsigned sharedChars, unsigned* consumed) const;
    // The same directly after the flag previous (or -1) in one name part:
    // names sharing a start with it may leave that start out.
    int MatchNext(const char16_t* text, unsigned textChars, int previous, unsigned* consumed) const;
    bool IsFlag(int index) const {
        return (m_entries[unsigned(index)].flags & CMD_TYPE_MASK) == CMD_TYPE_FLAG;
    }

    bool ParseText(CmdParseState& state, const char16_t* text);
    bool ParseToken(CmdParseState& state, char16_t* token);
    bool ParseOption(CmdParseState& state, char16_t* token);
    // Matches the names of one name part, advancing *part; flags followed by
    // further names are set on the way. The last option matched, or -1 after
    // reporting the text that matched nothing.
    int MatchNamePart(const CmdParseState& state, char16_t** part, const char16_t* partEnd);
    bool ParseResponseFile(CmdParseState& state, const char16_t* path);
    bool TakePositional(CmdParseState& state, const char16_t* token);
    void SetValue(const CmdParseState& state, unsigned index, const char16_t* value);
    static void SetFlag(const CmdParseState& state, CmdEntry& entry, const char16_t* value);

    RefCount m_refCount{1};
    TFArray<CmdEntry> m_entries;
    TFArray<int32_t> m_idMap;  // entry index by id, -1 for none
    unsigned m_requiredCount = 0;
    TFArray<uint32_t> m_positionalOrder;  // required ones first, each group in table order
};

CICmdParser::CICmdParser(unsigned count, const CmdDef* def) {
    m_entries.SetCount(count);
    for (unsigned loop = 0; loop < count; ++loop) {
        const bool flagged = (def[loop].flags & CMD_ARG_MASK) == CMD_ARG_FLAGGED;
        ASSERT(flagged || !def[loop].name);
        const bool defaultOn = (def[loop].flags & CMD_TYPE_MASK) == CMD_TYPE_FLAG &&
                               (def[loop].flags & CMD_FLAG_DEFAULT_ON);
        CmdEntry& entry = m_entries[loop];
        entry = {};
        entry.flags = def[loop].flags;
        entry.name = flagged ? def[loop].name : nullptr;
        entry.id = def[loop].id;
        entry.word = defaultOn ? 1 : 0;
        entry.nameLength = CmdLength(entry.name);
    }
    BuildIdMap();
    BuildPositionalOrder();
}

CICmdParser::~CICmdParser() {
    for (const CmdEntry& entry : m_entries)
        MemFree(entry.string);
}

void CICmdParser::Release() {
    ASSERT(m_refCount.count);
    if (!m_refCount.count || --m_refCount.count)
        return;
    this->~CICmdParser();
    MemFree(this);
}

void CICmdParser::BuildIdMap() {
    uint64_t size = uint64_t(m_entries.Count()) * 2;
    uint32_t largestId = 0;
    for (const CmdEntry& entry : m_entries)
        largestId = entry.id > largestId ? entry.id : largestId;
    if (uint64_t(largestId) + 1 < size)
        size = uint64_t(largestId) + 1;
    m_idMap.SetCount(unsigned(size));
    for (int32_t& index : m_idMap)
        index = -1;
    for (unsigned i = 0; i < m_entries.Count(); ++i) {
        const uint32_t id = m_entries[i].id;
        if (id < size && m_idMap[id] < 0)
            m_idMap[id] = int32_t(i);
    }
}

void CICmdParser::BuildPositionalOrder() {
    for (unsigned i = 0; i < m_entries.Count(); ++i) {
        if ((m_entries[i].flags & CMD_ARG_MASK) == CMD_ARG_REQUIRED)
            m_positionalOrder.Add(i);
    }
    m_requiredCount = m_positionalOrder.Count();
    for (unsigned i = 0; i < m_entries.Count(); ++i) {
        const uint32_t kind = m_entries[i].flags & CMD_ARG_MASK;
        if (kind != CMD_ARG_FLAGGED && kind != CMD_ARG_REQUIRED)
            m_positionalOrder.Add(i);
    }
}

const CmdEntry* CICmdParser::QueryId(uint32_t id) const {
    int index = -1;
    if (id < m_idMap.Count()) {
        index = m_idMap[id];
    } else {
        for (unsigned i = 0; i < m_entries.Count() && index < 0; ++i) {
            if (m_entries[i].id == id)
                index = int(i);
        }
    }
    return QueryAnswer(index);
}

const CmdEntry* CICmdParser::QueryName(const char16_t* name) const {
    unsigned consumed;
    return QueryAnswer(name ? MatchName(name, StrLen(name), nullptr, 0, &consumed) : -1);
}

const CmdEntry* CICmdParser::QueryAnswer(int index) const {
    ASSERTMSG(index >= 0, "Undefined command-line option");
    return index >= 0 ? &m_entries[unsigned(index)] : nullptr;
}

int CICmdParser::MatchName(const char16_t* text, unsigned textChars, const char16_t* shared,
                           unsigned sharedChars, unsigned* consumed) const {
    int best = -1;
    unsigned bestChars = 0;
    for (unsigned i = 0; i < m_entries.Count(); ++i) {
        const CmdEntry& entry = m_entries[i];
        // Also keeps out positional arguments and empty names.
        if (entry.nameLength <= sharedChars)
            continue;
        const bool caseSensitive = entry.flags & CMD_FLAG_CASE_SENSITIVE;
        const unsigned rest = entry.nameLength - sharedChars;
        if (rest > textChars || !CmdNamesEqual(entry.name, shared, sharedChars, caseSensitive) ||
            !CmdNamesEqual(entry.name + sharedChars, text, rest, caseSensitive))
            continue;
        if (rest == textChars) {
            *consumed = rest;
            return int(i);
        }
        if (rest >= bestChars) {
            best = int(i);
            bestChars = rest;
        }
    }
    *consumed = bestChars;
    return best;
}

int CICmdParser::MatchNext(const char16_t* text, unsigned textChars, int previous,
                           unsigned* consumed) const {
    if (previous >= 0) {
        const CmdEntry& flag = m_entries[unsigned(previous)];
        for (unsigned shared = flag.nameLength; shared; --shared) {
            const int index = MatchName(text, textChars, flag.name, shared, consumed);
            if (index >= 0)
                return index;
        }
    }
    return MatchName(text, textChars, nullptr, 0, consumed);
}

bool CICmdParser::Parse(FCmdCommentProc commentProc, FCmdExtraArgProc extraArgProc,
                        FCmdErrorProc errorProc, const char16_t* text, void* param) {
    CmdParseState state(commentProc, extraArgProc, errorProc, param);
    if (!text)
        text = CmdSkipProgramPath(s_cmdProcessCommandLine);
    if (!ParseText(state, text))
        return false;
    if (state.positionalCount < m_requiredCount) {
        CmdReport(state, CMD_ERROR_TOO_FEW, nullptr, nullptr);
        return false;
    }
    return true;
}

bool CICmdParser::ParseText(CmdParseState& state, const char16_t* text) {
    TFArray<char16_t> token;
    for (const char16_t* cursor = text;; token.Trim(0)) {
        if (!StrTokenToArray(&cursor, token, CMD_TOKEN_SEPARATORS))
            return true;
        if (state.pending < 0 && !StrCmp(token.Ptr(), u"#")) {
            if (state.commentProc)
                state.commentProc(CmdSkipBlanks(cursor), state.param);
            return true;
        }
        if (!ParseToken(state, token.Ptr()))
            return false;
    }
}

bool CICmdParser::ParseToken(CmdParseState& state, char16_t* token) {
    if (state.pending >= 0) {
        const unsigned index = unsigned(state.pending);
        state.pending = -1;
        SetValue(state, index, token);
        return true;
    }
    if (token[0] == u'-' || token[0] == u'/') {
        if (ParseOption(state, token))
            return true;
    } else if (token[0] == u'@') {
        return ParseResponseFile(state, token + 1);
    }
    return TakePositional(state, token);
}

// The token is changed only on success (a value written straight after an
// option's name is cut off at its end).
bool CICmdParser::ParseOption(CmdParseState& state, char16_t* token) {
    char16_t* part = token;
    for (;;) {
        while (CmdIsNameSeparator(*part))
            ++part;
        if (!*part)
            return true;
        char16_t* partEnd = part;
        while (*partEnd && !CmdIsNameSeparator(*partEnd))
            ++partEnd;
        const int index = MatchNamePart(state, &part, partEnd);
        if (index < 0)
            return false;

        if (*partEnd == u'=' || *partEnd == u':') {
            SetValue(state, unsigned(index), partEnd + 1);
            return true;
        }
        if (!IsFlag(index)) {
            if (part == partEnd) {
                state.pending = index;
            } else {
                *partEnd = 0;
                SetValue(state, unsigned(index), part);
            }
            return true;
        }
        if (*part == u'+' || *part == u'-') {
            SetValue(state, unsigned(index), *part == u'+' ? u"+" : u"-");
            ++part;
        } else {
            SetValue(state, unsigned(index), u"");
        }
    }
}

int CICmdParser::MatchNamePart(const CmdParseState& state, char16_t** part,
                               const char16_t* partEnd) {
    for (int previous = -1;;) {
        unsigned consumed;
        const int index = MatchNext(*part, unsigned(partEnd - *part), previous, &consumed);
        if (index < 0) {
            CmdReport(state, CMD_ERROR_INVALID_ARGUMENT, *part, nullptr);
            return -1;
        }
        *part += consumed;
        if (*part == partEnd || !IsFlag(index))
            return index;
        SetValue(state, unsigned(index), u"");
        previous = index;
    }
}

bool CICmdParser::ParseResponseFile(CmdParseState& state, const char16_t* path) {
    IFile* file = CmdOpenResponseFile(state, path);
    if (!file) {
        CmdReport(state, CMD_ERROR_INVALID_FILE, path, nullptr);
        return false;
    }
    uint32_t bytes = 0;
    const void* data = file->LockData(&bytes);
    char16_t* text = CmdResponseText(data, bytes);
    file->UnlockData(data);

    state.openFiles[state.depth++] = file;
    const bool parsed = ParseText(state, text);
    --state.depth;
    MemFree(text);
    file->Release();
    return parsed;
}

bool CICmdParser::TakePositional(CmdParseState& state, const char16_t* token) {
    if (state.positionalCount < m_positionalOrder.Count()) {
        SetValue(state, m_positionalOrder[state.positionalCount++], token);
        return true;
    }
    if (state.extraArgProc && state.extraArgProc(token, state.param))
        return true;
    CmdReport(state, CMD_ERROR_TOO_MANY, token, nullptr);
    return false;
}

void CICmdParser::SetValue(const CmdParseState& state, unsigned index, const char16_t* value) {
    CmdEntry& entry = m_entries[index];
    entry.given = true;
    // Where a number stopped reading; other types leave nothing unread.
    const char16_t* end = u"";
    const uint32_t argType = entry.flags & CMD_TYPE_MASK;
    switch (argType) {
        case CMD_TYPE_FLAG:
            SetFlag(state, entry, value);
            break;
        case CMD_TYPE_FLOAT:
            entry.word = std::bit_cast<uint32_t>(StrToFloat(value, &end));
            break;
        case CMD_TYPE_INT:
            entry.word = uint32_t(StrToInt(value, &end, 0));
            break;
        case CMD_TYPE_UNSIGNED:
            entry.word = StrToUnsigned(value, &end, 0);
            break;
        case CMD_TYPE_STRING:
            MemFree(entry.string);
            entry.string = StrDup(value);
            break;
        default:
            ASSERT_SWITCH_DEFAULT(argType);
            break;
    }
    if (*end)
        CmdReportInvalidValue(state, entry, value);
}

void CICmdParser::SetFlag(const CmdParseState& state, CmdEntry& entry, const char16_t* value) {
    if (!StrCmp(value, u"+"))
        entry.word = 1;
    else if (!StrCmp(value, u"-"))
        entry.word = 0;
    else if (!*value)
        entry.word = (entry.flags & CMD_FLAG_DEFAULT_ON) ? 0 : 1;
    else
        CmdReportInvalidValue(state, entry, value);
}

}  // namespace

void CmdParserCreate(unsigned count, const CmdDef* defs, ICmdParser** parser) {
    void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(CICmdParser), MEM_CATEGORY_STRING);
    *parser = new (block) CICmdParser(count, defs);
}

void CmdSetProcessCommandLine(const char16_t* commandLine) {
    s_cmdProcessCommandLine = commandLine ? commandLine : u"";
}

const char16_t* CmdGetProcessCommandLine() {
    return s_cmdProcessCommandLine;
}

const char16_t* CmdSkipProgramPath(const char16_t* commandLine) {
    bool quoted = false;
    const char16_t* text = commandLine;
    for (; *text && (quoted || !CmdIsBlank(*text)); ++text) {
        if (*text == u'"')
            quoted = !quoted;
    }
    return CmdSkipBlanks(text);
}
