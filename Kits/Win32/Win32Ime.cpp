// The input method of the attached window: SDL2's text input for SDL's
// windows, the X input method for a plain window.

#include "Kits/Win32/Win32Ime.h"

#include "Core/Basics/Str.h"
#include "Kits/Win32/Win32Xim.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum : uint32_t {
    WIN_IME_TEXT_MAX = 1024,  // units of editing or committed text kept
    WIN_IME_LANG_CHT = 0x0404,
    WIN_IME_LANG_US = 0x0409,
    WIN_IME_LANG_JPN = 0x0411,
    WIN_IME_LANG_KOR = 0x0412,
    WIN_IME_LANG_CHS = 0x0804,
};

// What a composition message says changed.
constexpr int64_t WIN_IME_COMPOSITION_PARTS = GCS_COMPSTR | GCS_CURSORPOS | GCS_COMPATTR | GCS_COMPCLAUSE;

struct WinImeState {
    std::u16string composition;
    std::u16string result;
    std::string attributes;  // one per unit
    uint32_t cursor = 0;     // units
    bool composing = false;
    bool contextOn = false;
    bool plain = false;          // attached to a plain window, not to SDL's
    HWND window = nullptr;       // that window, while it lives
    WinRect candidateRect = {};  // y from the bottom, as set
    WinRect appliedRect = {};    // y downwards, as applied
};
WinImeState s_winIme;

// The characters of UTF-8 text; ill-formed sequences are left out.
std::u32string WinImeDecode(const char* text) {
    std::u32string characters;
    const uint32_t bytes = uint32_t(strlen(text));
    char32_t codePoint = 0;
    for (uint32_t at = 0, step; (step = StrUtf8DecodeChar(text + at, bytes - at, &codePoint)); at += step) {
        if (codePoint != STR_INVALID_CHAR)
            characters.push_back(codePoint);
    }
    return characters;
}

// Appends a character as UTF-16, leaving out code points that are no
// character; false (and nothing appended) once the text would pass
// WIN_IME_TEXT_MAX units.
bool WinImeAppend(std::u16string& text, char32_t codePoint) {
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return true;
    char16_t units[2];
    const uint32_t length = StrUtf16EncodeChar(codePoint, units);
    if (text.size() + length > WIN_IME_TEXT_MAX)
        return false;
    text.append(units, length);
    return true;
}

// The client height of the window the rectangle belongs to: the plain
// window attached, or the focused SDL window.
int32_t WinImeWindowHeight() {
    if (s_winIme.plain) {
        WinRect rect = {};
        return s_winIme.window && WinGetWindowRect(s_winIme.window, &rect) ? rect.bottom - rect.top : 0;
    }
    int width = 0;
    int height = 0;
    if (SDL_Window* focus = SDL_GetKeyboardFocus())
        SDL_GetWindowSize(focus, &width, &height);
    return height;
}

void WinImeApplyCandidateRect() {
    const WinRect& rect = s_winIme.candidateRect;
    const int32_t height = WinImeWindowHeight();
    const int32_t top = height - std::max(rect.top, rect.bottom);
    const int32_t bottom = height - std::min(rect.top, rect.bottom);
    const WinRect applied = {std::min(rect.left, rect.right), top, std::max(rect.left, rect.right), bottom};
    s_winIme.appliedRect = applied;
    if (s_winIme.plain) {
        if (s_winIme.window)
            WinXimSetSpot(s_winIme.window, applied.left, applied.bottom);
        return;
    }
    SDL_Rect sdl{applied.left, top, applied.right - applied.left, bottom - top};
    SDL_SetTextInputRect(&sdl);
}

void WinImeForgetComposition() {
    s_winIme.composition.clear();
    s_winIme.attributes.clear();
    s_winIme.cursor = 0;
    s_winIme.composing = false;
}

uint32_t WinImeCopy(const void* data, uint32_t size, void* out, uint32_t bytes) {
    if (out && size && bytes)
        memcpy(out, data, std::min(size, bytes));
    return size;
}

// The clause boundaries: 0, each change of attribute, the length.
std::vector<uint32_t> WinImeClauses() {
    std::vector<uint32_t> clauses;
    const std::string& attributes = s_winIme.attributes;
    for (uint32_t i = 0; i < attributes.size(); ++i) {
        if (i == 0 || attributes[i] != attributes[i - 1])
            clauses.push_back(i);
    }
    if (!attributes.empty())
        clauses.push_back(uint32_t(attributes.size()));
    return clauses;
}

// The language and territory of a locale name ("zh_TW.UTF-8@x").
uint32_t WinImeLanguageOfLocale(std::string_view locale) {
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    const std::string_view language = name.substr(0, name.find('_'));
    const std::string_view territory =
        name.find('_') == std::string_view::npos ? std::string_view() : name.substr(name.find('_') + 1);
    if (language == "zh")
        return territory == "TW" || territory == "HK" || territory == "MO" ? WIN_IME_LANG_CHT
                                                                            : WIN_IME_LANG_CHS;
    if (language == "ja")
        return WIN_IME_LANG_JPN;
    if (language == "ko")
        return WIN_IME_LANG_KOR;
    return WIN_IME_LANG_US;
}

}  // namespace

void WinImeAttach(HWND window) {
    // A plain window attached before lets go of its input context.
    if (s_winIme.plain && s_winIme.window)
        WinXimDestroyContext(s_winIme.window);
    s_winIme.plain = window != nullptr;
    s_winIme.window = window;
    WinImeSetContext(false);
}

void WinImeDetach() {
    s_winIme.contextOn = false;
    WinImeForgetComposition();
    if (s_winIme.plain) {
        if (s_winIme.window)
            WinXimDestroyContext(s_winIme.window);
    } else {
        SDL_StartTextInput();
    }
    s_winIme.plain = false;
    s_winIme.window = nullptr;
}

void WinImeSetContext(bool on) {
    s_winIme.contextOn = on;
    if (!on)
        WinImeForgetComposition();
    if (s_winIme.plain) {
        if (!s_winIme.window)
            return;
        if (!on)
            WinXimDestroyContext(s_winIme.window);
        else if (WinXimCreateContext(s_winIme.window))
            WinImeApplyCandidateRect();
        return;
    }
    if (on) {
        // SDL reads it with each editing event: whatever started its video,
        // long editing text comes whole.
        SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
        SDL_StartTextInput();
        WinImeApplyCandidateRect();
    } else {
        SDL_StopTextInput();
    }
}

bool WinImeIsContextOn() {
    return s_winIme.contextOn;
}

bool WinImeIsContextOnFor(HWND window) {
    return s_winIme.contextOn && s_winIme.plain && window && s_winIme.window == window;
}

void WinImeForgetWindow(HWND window) {
    WinXimDestroyContext(window);
    if (s_winIme.window == window)
        s_winIme.window = nullptr;
}

void WinImeSetCandidateRect(const WinRect& rect) {
    s_winIme.candidateRect = rect;
    WinImeApplyCandidateRect();
}

WinRect WinImeGetCandidateRect() {
    return s_winIme.appliedRect;
}

uint32_t WinImeGetCompositionString(uint32_t part, void* out, uint32_t bytes) {
    const std::u16string& composition = s_winIme.composition;
    switch (part) {
        case GCS_COMPSTR:
            return WinImeCopy(composition.data(), uint32_t(composition.size() * 2), out, bytes);
        case GCS_RESULTSTR:
            return WinImeCopy(s_winIme.result.data(), uint32_t(s_winIme.result.size() * 2), out, bytes);
        case GCS_CURSORPOS: return s_winIme.cursor;
        case GCS_COMPATTR:
            return WinImeCopy(s_winIme.attributes.data(), uint32_t(s_winIme.attributes.size()), out, bytes);
        case GCS_COMPCLAUSE: {
            const std::vector<uint32_t> clauses = WinImeClauses();
            return WinImeCopy(clauses.data(), uint32_t(clauses.size() * 4), out, bytes);
        }
        default: return 0;
    }
}

bool WinImeCancelComposition() {
    const bool composing = s_winIme.composing;
    WinImeForgetComposition();
    if (!s_winIme.plain)
        SDL_ClearComposition();
    else if (s_winIme.window)
        WinXimReset(s_winIme.window);
    return composing;
}

uint32_t WinImeGetKeyboardLayout() {
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        locale = getenv(name);
        if (locale && *locale)
            break;
    }
    const uint32_t language = WinImeLanguageOfLocale(locale ? locale : "");
    return language << 16 | language;
}

bool WinImeSetEditing(const char* text, int32_t cursor, int32_t length) {
    const std::u32string characters = WinImeDecode(text);
    const uint32_t count = uint32_t(characters.size());
    const uint32_t at = cursor < 0 ? count : std::min(uint32_t(cursor), count);
    // The highlighted segment, cut at the text's end.
    const uint32_t end = length > 0 ? uint32_t(std::min<int64_t>(int64_t(at) + length, count)) : at;
    std::vector<uint8_t> attributes(count, ATTR_INPUT);
    std::fill(attributes.begin() + at, attributes.begin() + end, uint8_t(ATTR_TARGET_CONVERTED));
    return WinImeSetComposition(characters.data(), attributes.data(), count, at);
}

bool WinImeSetComposition(const char32_t* characters, const uint8_t* attributes, uint32_t count,
                          uint32_t cursor) {
    const bool was = s_winIme.composing;
    WinImeForgetComposition();
    std::u16string& composition = s_winIme.composition;
    uint32_t cursorUnit = UINT32_MAX;
    for (uint32_t i = 0; i < count; ++i) {
        if (i == cursor)
            cursorUnit = uint32_t(composition.size());
        const size_t before = composition.size();
        if (!WinImeAppend(composition, characters[i]))
            break;
        s_winIme.attributes.append(composition.size() - before, char(attributes[i]));
    }
    s_winIme.cursor = std::min(cursorUnit, uint32_t(composition.size()));
    s_winIme.composing = !composition.empty();
    return was;
}

bool WinImeSetResult(const char* text) {
    const bool was = s_winIme.composing;
    WinImeForgetComposition();
    s_winIme.result.clear();
    for (char32_t codePoint : WinImeDecode(text)) {
        if (!WinImeAppend(s_winIme.result, codePoint))
            break;
    }
    return was;
}

bool WinImeIsComposing() {
    return s_winIme.composing;
}

uint32_t WinImeEditingMessages(bool wasComposing, WinMsg* messages) {
    if (!s_winIme.composing)
        return wasComposing ? WinImeEndMessages(messages) : 0;
    uint32_t count = 0;
    if (!wasComposing)
        messages[count++] = {nullptr, WM_IME_STARTCOMPOSITION, 0, 0, 0};
    messages[count++] = {nullptr, WM_IME_COMPOSITION, 0, WIN_IME_COMPOSITION_PARTS, 0};
    return count;
}

uint32_t WinImeEndMessages(WinMsg* messages) {
    messages[0] = {nullptr, WM_IME_COMPOSITION, 0, WIN_IME_COMPOSITION_PARTS, 0};
    messages[1] = {nullptr, WM_IME_ENDCOMPOSITION, 0, 0, 0};
    return 2;
}
