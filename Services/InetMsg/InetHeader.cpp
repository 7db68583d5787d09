/*
 * Looks up header definitions by name or compact letter, classifies header bytes and writes quoted
 * values. One set of tables, built from the definition list on first use and constant afterwards,
 * serves all lookups: a hash table for names, an array for letters and a class per byte value.
 * Unknown names and letters yield a shared default definition, so callers get a pointer that is
 * never null. To write a value, InetValueQuoting first decides how, and InetQuoteValue then
 * measures or writes it with that decision.
 */
#include "Services/InetMsg/InetHeader.h"

#include <cstring>

namespace {

// Letters must be lower case and unique, since each indexes a 26-entry array where a second use
// would replace the first.
constexpr InetHeaderDef kInetHeaderDefs[] = {
    {"Accept", 'a', TYP_MULTI},
    {"Content-Encoding", 'e', TYP_SINGLE},
    {"Content-Length", 'l', TYP_LENGTH},
    {"Content-Range", 'n', TYP_SINGLE},
    {"Content-Type", 'c', TYP_SINGLE},
    {"From", 'f', TYP_MULTI},
    {"X-From-Game", 'g', TYP_MULTI},
    {"Refer-To", 'r', TYP_MULTI},
    {"Reply-To", 'p', TYP_SINGLE},
    {"X-Sequence", 'q', TYP_SINGLE},
    {"Stream", 'm', TYP_SINGLE},
    {"Subject", 's', TYP_TXN},
    {"Timestamp", 'z', TYP_SINGLE},
    {"To", 't', TYP_MULTI},
    {"X-Trace-ID", 'i', TYP_SINGLE},
    {"Transfer-Encoding", 'x', TYP_MULTI},
    {"Via", 'v', TYP_SINGLE},
    {"Age", 0, TYP_SINGLE},
    {"Authorization", 0, TYP_SINGLE},
    {"Cookie", 0, TYP_SINGLE},
    {"Content-Disposition", 0, TYP_SINGLE},
    {"Content-Location", 0, TYP_SINGLE},
    {"Content-MD5", 0, TYP_SINGLE},
    {"Date", 0, TYP_SINGLE},
    {"ETag", 0, TYP_SINGLE},
    {"Expires", 0, TYP_SINGLE},
    {"Host", 0, TYP_SINGLE},
    {"If-Modified-Since", 0, TYP_SINGLE},
    {"If-Range", 0, TYP_SINGLE},
    {"If-Unmodified-Since", 0, TYP_SINGLE},
    {"Last-Modified", 0, TYP_SINGLE},
    {"Location", 0, TYP_SINGLE},
    {"Max-Forwards", 0, TYP_SINGLE},
    {"Proxy-Authorization", 0, TYP_SINGLE},
    {"Range", 0, TYP_SINGLE},
    {"Referer", 0, TYP_SINGLE},
    {"Retry-After", 0, TYP_SINGLE},
    {"Server", 0, TYP_SINGLE},
    {"Accept-Charset", 0, TYP_MULTI},
    {"Accept-Encoding", 0, TYP_MULTI},
    {"Accept-Language", 0, TYP_MULTI},
    {"Accept-Ranges", 0, TYP_MULTI},
    {"Allow", 0, TYP_MULTI},
    {"Cache-Control", 0, TYP_MULTI},
    {"Connection", 0, TYP_MULTI},
    {"Content-Language", 0, TYP_MULTI},
    {"Expect", 0, TYP_MULTI},
    {"If-Match", 0, TYP_MULTI},
    {"If-None-Match", 0, TYP_MULTI},
    {"Pragma", 0, TYP_MULTI},
    {"Proxy-Authenticate", 0, TYP_MULTI},
    {"Set-Cookie", 0, TYP_MULTI},
    {"TE", 0, TYP_MULTI},
    {"Trailer", 0, TYP_MULTI},
    {"Upgrade", 0, TYP_MULTI},
    {"User-Agent", 0, TYP_MULTI},
    {"Vary", 0, TYP_MULTI},
    {"Warning", 0, TYP_MULTI},
    {"WWW-Authenticate", 0, TYP_MULTI},
    {"X-Forwarded-For", 0, TYP_MULTI},
};

constexpr InetHeaderDef kInetHeaderDefault = {nullptr, 0, TYP_SINGLE};
// Probing stops only at an empty slot, so the table must never fill up.
constexpr unsigned kInetHeaderSlots = 128;  // a power of two, over twice the definitions

static_assert(sizeof(kInetHeaderDefs) / sizeof(kInetHeaderDefs[0]) == 60);

uint8_t InetHeaderLower(uint8_t byte) {
    return byte >= 'A' && byte <= 'Z' ? uint8_t(byte + ('a' - 'A')) : byte;
}

// Folding each byte to lower case before mixing puts "HOST" and "Host" in the same slot, as the
// comparison that ignores case requires.
unsigned InetHeaderHash(const char* name, unsigned bytes) {
    unsigned hash = 2166136261u;
    for (unsigned i = 0; i < bytes; ++i)
        hash = (hash ^ InetHeaderLower(uint8_t(name[i]))) * 16777619u;
    return hash;
}

// full ends with a null byte while name is counted. "Via" against "Viable" fails when full runs
// out, and against "Vi" it fails at the last check, because full[2] is not the end.
bool InetHeaderNameEquals(const char* full, const char* name, unsigned bytes) {
    for (unsigned i = 0; i < bytes; ++i)
        if (!full[i] || InetHeaderLower(uint8_t(full[i])) != InetHeaderLower(uint8_t(name[i])))
            return false;
    return !full[bytes];
}

// The lookup tables, filled once before first use.
struct CInetHeaderTables {
    const InetHeaderDef* slots[kInetHeaderSlots] = {};
    const InetHeaderDef* letters[26] = {};
    uint8_t classes[256] = {};

    CInetHeaderTables() {
        for (const InetHeaderDef& def : kInetHeaderDefs) {
            const unsigned bytes = unsigned(strlen(def.name));
            unsigned slot = InetHeaderHash(def.name, bytes) & (kInetHeaderSlots - 1);
            while (slots[slot])
                slot = (slot + 1) & (kInetHeaderSlots - 1);
            slots[slot] = &def;
            if (def.letter)
                letters[def.letter - 'a'] = &def;
        }
        FillClasses();
    }

    void FillClasses() {
        const char* tokenMarks = "`!#$%&'*+-.^_|~";
        const char* separators = "()<>@,;:/[]?={}\"\\ ";
        for (unsigned byte = 0; byte < 256; ++byte) {
            // strchr also finds the terminating null of its string, so byte 0 has to be ruled out
            // first or it would count as a token mark.
            const bool token = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                (byte >= '0' && byte <= '9') || (byte && strchr(tokenMarks, int(byte)));
            // Token bytes fit names and values alike, separators and bytes from 0x80 only values.
            // Control bytes, tab included, keep class 0.
            if (token)
                classes[byte] = INET_CLASS_NAME | INET_CLASS_PARAM_NAME | INET_CLASS_VALUE;
            else if ((byte && strchr(separators, int(byte))) || byte >= 0x80)
                classes[byte] = INET_CLASS_VALUE;
        }
    }
};

const CInetHeaderTables& InetHeaderTables() {
    // Built on the first call, so another static initialiser that runs earlier still finds the
    // tables ready.
    static const CInetHeaderTables s_tables;
    return s_tables;
}

// Filled by a static initialiser, before any thread starts.
[[maybe_unused]] const CInetHeaderTables& s_inetHeaderTablesInit = InetHeaderTables();

}  // namespace

const InetHeaderDef* InetHeaderDefDefault() {
    return &kInetHeaderDefault;
}

const InetHeaderDef* InetHeaderDefFromId(char id) {
    const uint8_t letter = InetHeaderLower(uint8_t(id));
    if (letter < 'a' || letter > 'z')
        return &kInetHeaderDefault;
    const InetHeaderDef* def = InetHeaderTables().letters[letter - 'a'];
    return def ? def : &kInetHeaderDefault;
}

const InetHeaderDef* InetHeaderDefFind(const char* name, unsigned bytes) {
    // A single byte goes by letter alone and never reaches the name table, so "l" finds
    // Content-Length.
    if (bytes == 1)
        return InetHeaderDefFromId(name[0]);
    const CInetHeaderTables& tables = InetHeaderTables();
    for (unsigned slot = InetHeaderHash(name, bytes) & (kInetHeaderSlots - 1); tables.slots[slot];
         slot = (slot + 1) & (kInetHeaderSlots - 1)) {
        if (InetHeaderNameEquals(tables.slots[slot]->name, name, bytes))
            return tables.slots[slot];
    }
    return &kInetHeaderDefault;
}

uint8_t InetHeaderClass(uint8_t byte) {
    return InetHeaderTables().classes[byte];
}

bool InetHeaderTextIs(const char* text, unsigned bytes, uint8_t classMask) {
    const uint8_t* classes = InetHeaderTables().classes;
    for (unsigned i = 0; i < bytes; ++i)
        if (!(classes[uint8_t(text[i])] & classMask))
            return false;
    return true;
}

// With "," as specials, a,b needs quotes, while "a,b" already in quotes is written unchanged. A
// quote left open also asks for quoting, which escapes it.
EInetQuoting InetValueQuoting(const char* specials, const char* text, unsigned bytes) {
    const uint8_t* classes = InetHeaderTables().classes;
    bool quote = false;
    bool inQuotes = false;
    for (unsigned i = 0; i < bytes; ++i) {
        const char byte = text[i];
        // This also turns away a null byte, which strchr below would otherwise match in any
        // specials.
        if (!(classes[uint8_t(byte)] & INET_CLASS_VALUE))
            return INET_QUOTE_UNQUOTABLE;
        // Being inside quotes means an earlier byte opened them, so text[i - 1] exists when it is
        // read.
        if (byte == '"' && (!inQuotes || text[i - 1] != '\\'))
            inQuotes = !inQuotes;
        else if (!inQuotes && strchr(specials, byte))
            quote = true;
    }
    return quote || inQuotes ? INET_QUOTE_NEEDED : INET_QUOTE_NONE;
}

// Call it with a null out for the length, then again with the same arguments and a buffer of at
// least that size. No terminating null is written.
unsigned InetQuoteValue(char* out, EInetQuoting quoting, const char* text, unsigned bytes) {
    if (!bytes)
        return 0;
    if (quoting == INET_QUOTE_UNQUOTABLE) {
        if (out)
            memcpy(out, "\"\"", 2);
        return 2;
    }
    if (quoting == INET_QUOTE_NONE) {
        if (out)
            memcpy(out, text, bytes);
        return bytes;
    }
    unsigned length = 0;
    // Counts even when nothing is written, so measuring and writing give the same length. The text
    // a"b comes to 6 bytes: three of its own, one backslash and two quotes.
    auto put = [&](char byte) {
        if (out)
            out[length] = byte;
        ++length;
    };
    put('"');
    for (unsigned i = 0; i < bytes && text[i]; ++i) {
        if (text[i] == '"' || text[i] == '\\')
            put('\\');
        put(text[i]);
    }
    put('"');
    return length;
}
