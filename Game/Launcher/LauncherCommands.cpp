// The commands the launcher movie calls through its external interface.

#include "Game/Launcher/LauncherInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Game/Pref/Pref.h"
#include "Services/Url/Url.h"

#include <iterator>

namespace {

// In UTF-16 units, the size of OpenUrl's buffer on the stack.
constexpr uint32_t LAUNCHER_URL_CHARS = 2048;

// Cursor names in index order.
constexpr const char* s_launcherCursorNames[CURSORS_COUNT] = {"arrow", "hand", "ibeam", "move", "wait"};

// `expected` also picks the assert text, so it must be 0, 1 or 2. The result is returned besides,
// so that callers stop before reading arguments that are not there.
bool LauncherCheckArgCount(uint32_t argCount, uint32_t expected) {
    static constexpr const char* s_texts[] = {"argCount == 0", "argCount == 1", "argCount == 2"};
    ASSERTMSG(argCount == expected, s_texts[expected]);
    return argCount == expected;
}

// The text knows two types: anything but bool is reported as a string check.
bool LauncherCheckType(const SfValue& arg, uint32_t type) {
    ASSERTMSG(arg.type == type, type == SFVALUE_TYPE_BOOL ? "type == SFVALUE_TYPE_BOOL" : "type == SFVALUE_TYPE_STRING");
    return arg.type == type;
}

// The one bool argument; false when the arguments are not that.
bool LauncherBoolArg(const SfValue* args, uint32_t count, bool* value) {
    // The count comes first, since args[0] may be read only when there is one argument. On failure
    // `*value` is left untouched.
    if (!LauncherCheckArgCount(count, 1) || !LauncherCheckType(args[0], SFVALUE_TYPE_BOOL))
        return false;
    *value = args[0].boolean != 0;
    return true;
}

// One argument of another type refuses the whole call, so a command never runs on half its
// arguments.
bool LauncherStringArgs(const SfValue* args, uint32_t count, uint32_t expected) {
    if (!LauncherCheckArgCount(count, expected))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!LauncherCheckType(args[i], SFVALUE_TYPE_STRING))
            return false;
    }
    return true;
}

// Ignores case: "Hand" gives 1. An unknown name gives the arrow, so the result is a valid index
// into the cursor tables.
uint32_t LauncherCursorByName(const char* name) {
    for (uint32_t cursor = 0; cursor < CURSORS_COUNT; ++cursor) {
        if (!StrCmpI(name, s_launcherCursorNames[cursor]))
            return cursor;
    }
    return LAUNCHER_CURSOR_ARROW;
}

}  // namespace

namespace Launcher {

// The names are the contract with the movie and must match its calls exactly. A new command needs
// a row here and a handler with the FCommand signature.
const CLauncher::Command CLauncher::s_commands[] = {
    {"attemptLogin", &CLauncher::AttemptLogin},
    {"close", &CLauncher::Close},
    {"minimize", &CLauncher::Minimize},
    {"playGame", &CLauncher::PlayGame},
    {"rememberEmail", &CLauncher::RememberEmail},
    {"rememberPassword", &CLauncher::RememberPassword},
    {"setAutoPlay", &CLauncher::SetAutoPlay},
    {"setCursor", &CLauncher::SetCursor},
    {"setDraggable", &CLauncher::SetDraggable},
    {"test", &CLauncher::Test},
    {"url", &CLauncher::OpenUrl},
};

// Runs the first row whose name matches. A name not in the table is ignored without an assert;
// each handler checks its own arguments.
void CLauncher::RunCommand(const char* name, const SfValue* args, uint32_t count) {
    for (const Command& command : s_commands) {
        if (!StrCmp(command.name, name)) {
            (this->*command.handler)(args, count);
            return;
        }
    }
}

// The e-mail comes first, then the password, both UTF-8; the outcome arrives later as a queued
// event.
void CLauncher::AttemptLogin(const SfValue* args, uint32_t count) {
    if (LauncherStringArgs(args, count, 2))
        SignIn(args[0].string, args[1].string);
}

// Only marks the launcher: Advance returns 0 at the end of its step. The movie is still inside its
// call here, so it cannot be destroyed yet.
void CLauncher::Close(const SfValue*, uint32_t count) {
    if (LauncherCheckArgCount(count, 0))
        m_close = true;
}

void CLauncher::Minimize(const SfValue*, uint32_t count) {
    if (LauncherCheckArgCount(count, 0) && m_window)
        WinShowWindow(m_window, SW_SHOWMINIMIZED);
}

// Raises the flag IsPlayRequested reports; the window stays open.
void CLauncher::PlayGame(const SfValue*, uint32_t count) {
    if (LauncherCheckArgCount(count, 0))
        m_playRequested = true;
}

// The flag goes back to the movie as "saveEmail" the next time SendPreferences runs.
void CLauncher::RememberEmail(const SfValue* args, uint32_t count) {
    bool value = false;
    if (LauncherBoolArg(args, count, &value))
        PrefSetFlag(PREF_FLAG_EMAIL_ADDRESS, value);
}

// Read back as "savePassword" by SendPreferences. A malformed call keeps the old preference.
void CLauncher::RememberPassword(const SfValue* args, uint32_t count) {
    bool value = false;
    if (LauncherBoolArg(args, count, &value))
        PrefSetFlag(PREF_FLAG_PASSWORD, value);
}

void CLauncher::SetAutoPlay(const SfValue* args, uint32_t count) {
    bool value = false;
    if (!LauncherBoolArg(args, count, &value))
        return;
    PrefSetFlag(PREF_FLAG_AUTO_PLAY_LAUNCHER, value);
    // Unlike "playGame", this can also take a request back: false clears it.
    m_playRequested = value;
}

// No arguments means the arrow, without an assert. Malformed arguments leave the cursor as it was.
void CLauncher::SetCursor(const SfValue* args, uint32_t count) {
    if (!count)
        m_cursor = LAUNCHER_CURSOR_ARROW;
    else if (LauncherStringArgs(args, count, 1))
        m_cursor = LauncherCursorByName(args[0].string);
}

void CLauncher::SetDraggable(const SfValue* args, uint32_t count) {
    bool value = false;
    if (!LauncherBoolArg(args, count, &value))
        return;
    m_draggable = value;
    // Turning dragging off always ends at the arrow; the cursor from before is not remembered.
    m_cursor = value ? LAUNCHER_CURSOR_MOVE : LAUNCHER_CURSOR_ARROW;
}

// Takes any arguments, unchecked, and does nothing.
void CLauncher::Test(const SfValue*, uint32_t) {}

void CLauncher::OpenUrl(const SfValue* args, uint32_t count) {
    if (!LauncherStringArgs(args, count, 1))
        return;
    ASSERTMSG(args[0].string[0], "url[0]");
    // An empty address is dropped before it reaches the shell, even where the assert lets the code
    // go on.
    if (!args[0].string[0])
        return;
    char16_t url[LAUNCHER_URL_CHARS];
    StrUtf8ToUnicode(url, args[0].string, LAUNCHER_URL_CHARS);
    UrlShellOpen(url);
}

}  // namespace Launcher
