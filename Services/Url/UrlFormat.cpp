// The URL table and the addresses built from it.

#include "Services/Url/Url.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Mem.h"

#include <atomic>

namespace {

// Selects how UrlFormat turns a table row into an address, and with it whether the language
// matters: only news and support pages depend on it.
enum UrlType : unsigned {
    URL_TYPE_NEWS,
    URL_TYPE_FIXED,
    URL_TYPE_SUPPORT,
    URL_TYPE_WIKI,
    URL_TYPE_NONE,
};

// What string means depends on type: a page name for support, the id parameter for news, a
// complete address for fixed pages. Wiki rows leave it unused, as their page comes from the
// caller.
struct UrlData {
    UrlType type;
    const char* string;
};

constexpr char s_urlWebSite[] = "https://www.corvanth.com";
constexpr char s_urlWikiSite[] = "https://wiki.corvanth.com";

// Indexed directly by URL id, so the rows must stand in the order of the URL_ID_ enum. The news
// rows run 2, 1, 3 because the ids do.
constexpr UrlData s_urls[] = {
    {URL_TYPE_NONE, ""},
    {URL_TYPE_SUPPORT, "3d-init-failure"},
    {URL_TYPE_SUPPORT, "unsupported-hardware"},
    {URL_TYPE_SUPPORT, "fan-site-listing"},
    {URL_TYPE_SUPPORT, "game-home"},
    {URL_TYPE_SUPPORT, "game-manuals"},
    {URL_TYPE_SUPPORT, "graphics-driver-failure"},
    {URL_TYPE_SUPPORT, "hardware-failure"},
    {URL_TYPE_SUPPORT, "networknews"},
    {URL_TYPE_SUPPORT, "new-player-faq"},
    {URL_TYPE_SUPPORT, "support"},
    {URL_TYPE_SUPPORT, "update-notes"},
    {URL_TYPE_WIKI, ""},
    {URL_TYPE_NEWS, "2"},
    {URL_TYPE_NEWS, "1"},
    {URL_TYPE_NEWS, "3"},
    {URL_TYPE_FIXED, "https://cn.corvanth.com/account/create"},
    {URL_TYPE_FIXED, "https://jp.corvanth.com/account/create"},
    {URL_TYPE_FIXED, "https://kr.corvanth.com/account/create"},
    {URL_TYPE_FIXED, "https://portal.corvanth.com/account/create"},
    {URL_TYPE_FIXED, "https://tw.corvanth.com/account/create"},
    {URL_TYPE_FIXED, "https://cn.corvanth.com/account/edit"},
    {URL_TYPE_FIXED, "https://jp.corvanth.com/account/edit"},
    {URL_TYPE_FIXED, "https://kr.corvanth.com/account/edit"},
    {URL_TYPE_FIXED, "https://portal.corvanth.com/account/edit"},
    {URL_TYPE_FIXED, "https://tw.corvanth.com/account/edit"},
    {URL_TYPE_FIXED, "https://tw.corvanth.com/account/password"},
    {URL_TYPE_FIXED, "https://tw.corvanth.com/service"},
};
// Catches a missing or extra row at compile time, but not two rows that changed places.
static_assert(arrsize(s_urls) == URL_IDS);

// Indexed by text language. English must stay first, since UrlFormatSupport treats entry 0 as the
// language without a suffix.
constexpr const char* s_languageAbbrev[] = {"en", "kr", "fr", "de"};

// Holds LANGUAGE_INVALID only until the first UrlSetLanguage, which stores nothing outside the
// table's range.
std::atomic<int> s_urlLanguage{LANGUAGE_INVALID};

// The abbreviation of the current language, null when none is set.
const char* UrlLanguageAbbrev() {
    const int language = s_urlLanguage.load();
    ASSERT(LANGUAGE_INVALID != language);
    ASSERT((unsigned)language < arrsize(s_languageAbbrev));
    // The cast turns -1 into the largest unsigned value, so one comparison rejects negative and
    // too large indexes alike. It repeats the assertion so that execution continuing past a failed
    // one still does not index outside the table.
    if ((unsigned)language >= arrsize(s_languageAbbrev))
        return nullptr;
    return s_languageAbbrev[language];
}

// Without a language the buffer is left alone; UrlFormat has already made it empty.
void UrlFormatSupport(const UrlData& urlData, unsigned chars, char* buffer) {
    const char* abbrev = UrlLanguageAbbrev();
    if (!abbrev)
        return;
    char suffix[10] = "";
    // Comparing pointers is enough, because abbrev is itself an element of this array. German
    // gives "-de", as in "support-de.html"; English adds nothing.
    if (abbrev != s_languageAbbrev[0])
        StrPrintf(suffix, sizeof(suffix), "-%s", abbrev);
    StrPrintf(buffer, chars, "%s/support/%s%s.html", s_urlWebSite, urlData.string, suffix);
}

void UrlFormatNews(const UrlData& urlData, unsigned chars, char* buffer) {
    if (const char* abbrev = UrlLanguageAbbrev())
        StrPrintf(buffer, chars, "%s/herald/default.php?id=%s&lang=%s", s_urlWebSite, urlData.string, abbrev);
}

}  // namespace

void UrlSetLanguage(int language) {
    s_urlLanguage.store((unsigned)language < arrsize(s_languageAbbrev) ? language : 0);
}

int UrlGetLanguage() {
    return s_urlLanguage.load();
}

void UrlFormat(unsigned urlId, const char* pageName, unsigned chars, char* buffer) {
    ASSERT(urlId != URL_ID_NONE);
    ASSERT(urlId < arrsize(s_urls));
    ASSERT(pageName);
    ASSERT(chars > 0);
    ASSERT(buffer);
    if (!buffer || !chars)
        return;
    // Emptied before the remaining checks, so a bad id, a null page name or an unset language
    // leaves an empty string rather than old text.
    buffer[0] = 0;
    if (urlId == URL_ID_NONE || urlId >= arrsize(s_urls) || !pageName)
        return;
    const UrlData& urlData = s_urls[urlId];
    if (urlData.type != URL_TYPE_WIKI) {
        ASSERT(!pageName[0]);
    }
    switch (urlData.type) {
        case URL_TYPE_NEWS: UrlFormatNews(urlData, chars, buffer); break;
        case URL_TYPE_SUPPORT: UrlFormatSupport(urlData, chars, buffer); break;
        case URL_TYPE_WIKI:
            StrPrintf(buffer, chars, "%s/wiki/%s", s_urlWikiSite, pageName[0] ? pageName : "Main_Page");
            break;
        case URL_TYPE_FIXED: StrCopy(buffer, urlData.string, chars); break;
        default: ASSERT_SWITCH_DEFAULT(urlData.type); break;
    }
}

void UrlFormatId(unsigned urlId, unsigned chars, char* buffer) {
    UrlFormat(urlId, "", chars, buffer);
}

bool UrlEncode(char* dst, const char* src, unsigned chars) {
    ASSERT(chars);
    if (!chars)
        return false;
    static constexpr char s_hex[] = "0123456789ABCDEF";
    unsigned at = 0;
    for (; *src; ++src) {
        // An unsigned byte keeps c >> 4 within 0..15 for bytes above 0x7F, where a signed char
        // would give a negative index.
        const uint8_t c = uint8_t(*src);
        char piece[3] = {char(c), 0, 0};
        unsigned length = 1;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (c == ' ') {
            piece[0] = '+';
        } else if (!plain) {
            piece[0] = '%';
            piece[1] = s_hex[c >> 4];
            piece[2] = s_hex[c & 15];
            length = 3;
        }
        // Reaching chars already counts as too long, because the terminator needs a byte. For
        // "abc/" with 6 chars, 3 + 3 >= 6 stops after "abc"; with 7 the whole "abc%2F" fits.
        if (at + length >= chars) {
            dst[at] = 0;
            return false;
        }
        for (unsigned i = 0; i < length; ++i)
            dst[at++] = piece[i];
    }
    dst[at] = 0;
    return true;
}

unsigned UrlEncodedSize(const char* text) {
    return 3 * StrLen(text) + 1;
}

void UrlSearchWiki(const char16_t* searchText, unsigned chars, char* buffer) {
    ASSERT(searchText[0]);
    if (buffer && chars)
        buffer[0] = 0;
    if (!searchText[0])
        return;
    const unsigned utf8Bytes = StrUtf8Bytes(searchText);
    char* utf8 = static_cast<char*>(MEM_ALLOC(MEM_ARENA_DEFAULT, utf8Bytes, MEM_CATEGORY_UNCATEGORIZED));
    StrUnicodeToUtf8(utf8, searchText, utf8Bytes);
    // The page name holds whole escapes only, so a long text is cut between
    // two of them rather than inside one.
    constexpr char prefix[] = "?search=";
    // The prefix has 8 characters, so this is 248 bytes: 247 encoded characters and a terminator.
    // Prefix, text and terminator then fill the 256 bytes of pageName exactly, and StrPrintf has
    // nothing to cut.
    char encoded[256 - (sizeof(prefix) - 1)];
    UrlEncode(encoded, utf8, sizeof(encoded));
    MemFree(utf8);
    char pageName[256];
    StrPrintf(pageName, sizeof(pageName), "%s%s", prefix, encoded);
    UrlFormat(URL_ID_WIKI, pageName, chars, buffer);
}
