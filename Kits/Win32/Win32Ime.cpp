// The input method over SDL2's text input.

#include "Kits/Win32/Win32Ime.h"

#include "Core/Basics/Str.h"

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
    // Win32 language identifiers, which WinImeGetKeyboardLayout repeats in both words of its
    // answer.
    WIN_IME_LANG_CHT = 0x0404,
    WIN_IME_LANG_US = 0x0409,
    WIN_IME_LANG_JPN = 0x0411,
    WIN_IME_LANG_KOR = 0x0412,
    WIN_IME_LANG_CHS = 0x0804,
};

// The cursor and segment are unit offsets into composition, with targetStart <= targetEnd <= its
// size; WinImeGetCompositionString relies on that, so change them together with the text. The
// result is separate and outlives the composition.
struct WinImeState {
    std::u16string composition;
    std::u16string result;
    uint32_t cursor = 0;       // units
    uint32_t targetStart = 0;  // the highlighted segment, units
    uint32_t targetEnd = 0;
    bool composing = false;
    bool contextOn = false;
    WinRect candidateRect = {};  // y from the bottom, as set
    WinRect appliedRect = {};    // as handed to SDL
};
WinImeState s_winIme;

// UTF-8 to UTF-16, at most WIN_IME_TEXT_MAX units; starts (optional)
// receives the unit where each character starts, then the end.
std::u16string WinImeWiden(const char* text, std::vector<uint32_t>* starts = nullptr) {
    std::u16string wide;
    const uint32_t bytes = uint32_t(strlen(text));
    char32_t codePoint = 0;
    for (uint32_t at = 0, step; (step = StrUtf8DecodeChar(text + at, bytes - at, &codePoint)); at += step) {
        // Skipped characters get no entry in starts either, so positions count only the characters
        // kept.
        if (codePoint == STR_INVALID_CHAR)
            continue;
        char16_t units[2];
        const uint32_t length = StrUtf16EncodeChar(codePoint, units);
        // Checked before appending, so the limit never splits a surrogate pair.
        if (wide.size() + length > WIN_IME_TEXT_MAX)
            break;
        if (starts)
            starts->push_back(uint32_t(wide.size()));
        wide.append(units, length);
    }
    // The closing entry means starts is never empty, which WinImeUnitAt needs.
    if (starts)
        starts->push_back(uint32_t(wide.size()));
    return wide;
}

// The unit where a character starts; positions outside the text give its end.
uint32_t WinImeUnitAt(const std::vector<uint32_t>& starts, int64_t character) {
    // For an ASCII letter, a character outside the BMP and another letter, starts is {0, 1, 3, 4}:
    // character 2 is at unit 3, and character 5 or -1 gives the end, 4.
    return character < 0 || uint64_t(character) >= starts.size() ? starts.back() : starts[size_t(character)];
}

// Flips y with the height the focused window has now, so a rectangle from 100 to 130 above the
// bottom of a 600 high window becomes 470 to 500 from its top. Minimum and maximum accept corners
// in either order and keep SDL's width and height from going negative.
void WinImeApplyCandidateRect() {
    const WinRect& rect = s_winIme.candidateRect;
    int width = 0;
    int height = 0;
    if (SDL_Window* focus = SDL_GetKeyboardFocus())
        SDL_GetWindowSize(focus, &width, &height);
    const int32_t top = height - std::max(rect.top, rect.bottom);
    const int32_t bottom = height - std::min(rect.top, rect.bottom);
    s_winIme.appliedRect = {std::min(rect.left, rect.right), top, std::max(rect.left, rect.right), bottom};
    SDL_Rect sdl{s_winIme.appliedRect.left, top, s_winIme.appliedRect.right - s_winIme.appliedRect.left,
                 bottom - top};
    SDL_SetTextInputRect(&sdl);
}

// Leaves the result alone, since a commit ends the composition and its text is read afterwards.
void WinImeForgetComposition() {
    s_winIme.composition.clear();
    s_winIme.cursor = s_winIme.targetStart = s_winIme.targetEnd = 0;
    s_winIme.composing = false;
}

// Answers the full size even when the copy was cut short, so a null out serves to ask for the size
// first.
uint32_t WinImeCopy(const void* data, uint32_t size, void* out, uint32_t bytes) {
    if (out)
        memcpy(out, data, std::min(size, bytes));
    return size;
}

// The language and territory of a locale name ("zh_TW.UTF-8@x").
uint32_t WinImeLanguageOfLocale(std::string_view locale) {
    // The encoding and modifier go first, then the underscore splits the rest: "zh_TW.UTF-8@x"
    // gives "zh" and "TW". A name such as "C" matches no language below and ends as US English.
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

void WinImeAttach() {
    WinImeSetContext(false);
}

void WinImeDetach() {
    s_winIme.contextOn = false;
    WinImeForgetComposition();
    SDL_StartTextInput();
}

void WinImeSetContext(bool on) {
    s_winIme.contextOn = on;
    if (on) {
        // SDL reads it with each editing event: whatever started its video,
        // long editing text comes whole.
        SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
        SDL_StartTextInput();
        WinImeApplyCandidateRect();
    } else {
        // Stopping drops the composition without telling the UI; a caller that must end it there
        // calls WinImeCancelComposition first, which answers whether one was running.
        SDL_StopTextInput();
        WinImeForgetComposition();
    }
}

bool WinImeIsContextOn() {
    return s_winIme.contextOn;
}

void WinImeSetCandidateRect(const WinRect& rect) {
    s_winIme.candidateRect = rect;
    WinImeApplyCandidateRect();
}

WinRect WinImeGetCandidateRect() {
    return s_winIme.appliedRect;
}

// Sizes are in bytes, so strings count two per unit. The cursor is the return value itself and out
// is ignored for it; an unknown part answers 0.
uint32_t WinImeGetCompositionString(uint32_t part, void* out, uint32_t bytes) {
    const std::u16string& composition = s_winIme.composition;
    switch (part) {
        case GCS_COMPSTR:
            return WinImeCopy(composition.data(), uint32_t(composition.size() * 2), out, bytes);
        case GCS_RESULTSTR:
            return WinImeCopy(s_winIme.result.data(), uint32_t(s_winIme.result.size() * 2), out, bytes);
        case GCS_CURSORPOS: return s_winIme.cursor;
        case GCS_COMPATTR: {
            std::string attributes(composition.size(), char(ATTR_INPUT));
            // Five units with the segment from 1 to 3 give 0 1 1 0 0; an empty segment marks
            // nothing.
            std::fill(attributes.begin() + s_winIme.targetStart, attributes.begin() + s_winIme.targetEnd,
                      char(ATTR_TARGET_CONVERTED));
            return WinImeCopy(attributes.data(), uint32_t(attributes.size()), out, bytes);
        }
        case GCS_COMPCLAUSE: {
            // The highlighted segment is a clause of its own.
            uint32_t clauses[4] = {0};
            uint32_t count = 1;
            const uint32_t boundaries[3] = {s_winIme.targetStart, s_winIme.targetEnd,
                                            uint32_t(composition.size())};
            for (uint32_t boundary : boundaries) {
                // Taking only growing boundaries drops empty clauses. Five units with the segment
                // from 1 to 3 give {0, 1, 3, 5}, and with 0 to 2 give {0, 2, 5}. The leading 0 and
                // three boundaries can never exceed the four slots.
                if (boundary > clauses[count - 1])
                    clauses[count++] = boundary;
            }
            return composition.empty() ? 0 : WinImeCopy(clauses, count * 4, out, bytes);
        }
        default: return 0;
    }
}

bool WinImeCancelComposition() {
    // Read before the state is cleared, otherwise the answer would always be false.
    const bool composing = s_winIme.composing;
    WinImeForgetComposition();
    SDL_ClearComposition();
    return composing;
}

uint32_t WinImeGetKeyboardLayout() {
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        locale = getenv(name);
        // A variable set to nothing counts as unset, and the next one is tried.
        if (locale && *locale)
            break;
    }
    const uint32_t language = WinImeLanguageOfLocale(locale ? locale : "");
    // Japanese, for example, gives 0x04110411.
    return language << 16 | language;
}

bool WinImeSetEditing(const char* text, int32_t cursor, int32_t length) {
    const bool was = s_winIme.composing;
    std::vector<uint32_t> starts;
    s_winIme.composition = WinImeWiden(text, &starts);
    s_winIme.cursor = WinImeUnitAt(starts, cursor);
    // The segment starts out empty at the cursor and grows only when a length is given; the sum is
    // taken in 64 bits so that it cannot overflow.
    s_winIme.targetStart = s_winIme.targetEnd = s_winIme.cursor;
    if (length > 0 && cursor >= 0)
        s_winIme.targetEnd = WinImeUnitAt(starts, int64_t(cursor) + length);
    // Empty editing text ends the composition, so the old and new states together tell a
    // translator whether one began, went on or ended.
    s_winIme.composing = !s_winIme.composition.empty();
    return was;
}

// The committed text replaces the previous result and stays readable through GCS_RESULTSTR until
// the next commit.
bool WinImeSetResult(const char* text) {
    const bool was = s_winIme.composing;
    WinImeForgetComposition();
    s_winIme.result = WinImeWiden(text);
    return was;
}

bool WinImeIsComposing() {
    return s_winIme.composing;
}
