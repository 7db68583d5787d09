#include "Services/Clipboard/Clipboard.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Mem.h"

#include <SDL.h>

#include <cstring>

namespace {

// SDL video was started here, for the clipboard.
bool s_clipboardStartedVideo;

bool ClipboardDisplayPresent() {
    const char16_t* const names[] = {u"DISPLAY", u"WAYLAND_DISPLAY"};
    for (const char16_t* name : names) {
        char16_t value[ENV_MAX_PATH];
        EnvGetVariable(name, arrsize(value), value);
        if (*value)
            return true;
    }
    return false;
}

// Whether SDL video runs, starting it when a display exists.
bool ClipboardOpen() {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    if (!ClipboardDisplayPresent())
        return false;
    // The error reporter owns the signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO))
        return false;
    s_clipboardStartedVideo = true;
    return true;
}

// Appends at most maxUnits UTF-16 units of the UTF-8 text.
void ClipboardAppendUtf8(TFArray<char16_t>* text, const char* utf8, unsigned maxUnits) {
    // A unit never takes less than one byte.
    const size_t bytes = strlen(utf8);
    const unsigned room = bytes < maxUnits ? unsigned(bytes) : maxUnits;
    const unsigned start = text->Count();
    text->SetCount(start + room + 1);
    const unsigned written = StrUtf8ToUnicode(text->Ptr() + start, utf8, room + 1);
    text->Trim(start + written);
}

}  // namespace

int ClipboardSetText(const char16_t* text) {
    ASSERT(text);
    if (!text || !ClipboardOpen())
        return 0;
    const unsigned bytes = StrUtf8Bytes(text);
    auto* utf8 = static_cast<char*>(MemAlloc(MEM_ARENA_DEFAULT, bytes, 0, false, __FILE__, __LINE__,
                                             MEM_CATEGORY_SERVICES, MEM_FLAG_MAY_FAIL));
    if (!utf8) {
        // The text is lost; leave the clipboard empty rather than stale.
        SDL_SetClipboardText("");
        return 0;
    }
    StrUnicodeToUtf8(utf8, text, bytes);
    const bool placed = SDL_SetClipboardText(utf8) == 0;
    MemFree(utf8);
    return placed ? 1 : 0;
}

void ClipboardGetText(unsigned maxChars, TFArray<char16_t>* text) {
    ASSERT(maxChars);
    ASSERT(text);
    if (!text)
        return;
    ASSERT(!text->Count());
    if (maxChars > 1 && ClipboardOpen() && SDL_HasClipboardText()) {
        char* utf8 = SDL_GetClipboardText();
        if (utf8)
            ClipboardAppendUtf8(text, utf8, maxChars - 1);
        SDL_free(utf8);
    }
    text->Add(0);
}

void ClipboardShutdown() {
    if (!s_clipboardStartedVideo)
        return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s_clipboardStartedVideo = false;
}
