// Starting a program when this process exits, and the process's own
// arguments for a start of itself.

#include "Engine/Launch/Launch.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Cmd/Cmd.h"

#include <cstdlib>

namespace {

enum : unsigned {
    LAUNCH_EXIT_CHARS = 260,
    // Every argument takes at least its terminator.
    LAUNCH_EXIT_ARGS = LAUNCH_EXIT_CHARS,
};

// Filled once; the arguments are a list of terminated strings.
char16_t s_launchExitPath[LAUNCH_EXIT_CHARS];
char16_t s_launchExitArgs[LAUNCH_EXIT_CHARS];
// Characters used in s_launchExitArgs, counting the terminator of each string but not the list's
// own. The arguments "repair", "" and "two words" give 7 + 1 + 10 = 18.
unsigned s_launchExitArgChars;

void LaunchAtExitProc() {
    const char16_t* args[LAUNCH_EXIT_ARGS + 1];
    unsigned count = 0;
    const char16_t* cursor = s_launchExitArgs;
    // One past the list's own terminator, as MultiStringNext expects. With 18 characters used, end
    // is index 19 and the last string ends at index 17.
    const char16_t* end = s_launchExitArgs + s_launchExitArgChars + 1;
    while (const char16_t* arg = MultiStringNext(&cursor, end))
        args[count++] = arg;
    args[count] = nullptr;
    LaunchApplication(s_launchExitPath, args, false);
}

// Packs the arguments; false when they do not fit.
bool LaunchPackExitArgs(const char16_t* const* args) {
    unsigned used = 0;
    for (; args && *args; ++args) {
        const unsigned chars = StrLen(*args) + 1;
        // Equality is refused too, because the list's own terminator still needs a place: used can
        // reach 259 at most, the last index of the array.
        if (used + chars >= LAUNCH_EXIT_CHARS)
            return false;
        StrCopy(s_launchExitArgs + used, *args, chars);
        used += chars;
    }
    s_launchExitArgs[used] = u'\0';
    s_launchExitArgChars = used;
    return true;
}

}  // namespace

bool LaunchApplicationAtExit(const char16_t* executable, const char16_t* const* args) {
    ASSERTMSG(executable, "executable");
    // A path already stored means that the one start is taken.
    if (!executable || *s_launchExitPath)
        return false;
    if (StrLen(executable) >= LAUNCH_EXIT_CHARS || !LaunchPackExitArgs(args)) {
        LogMsg(LOG_SEVERITY_ERROR, u"LaunchApplicationAtExit: the start of %s does not fit", executable);
        return false;
    }
    // Stored only after the checks have passed, so a call refused for its length leaves the path
    // empty and a later call can still register.
    StrCopy(s_launchExitPath, executable, LAUNCH_EXIT_CHARS);
    // Exit procedures run in reverse order of registration, so those registered before this call
    // run after the start.
    return !atexit(LaunchAtExitProc);
}

bool RelaunchSelfAtExit(const char16_t* const* args) {
    char16_t path[ENV_MAX_PATH];
    EnvGetExePath(ENV_MAX_PATH, path);
    return LaunchApplicationAtExit(path, args);
}

CLaunchProcessArgs::CLaunchProcessArgs() {
    // Offsets again, turned into pointers only once m_text has stopped growing.
    TFArray<unsigned> offsets;
    TFArray<char16_t> token;
    const char16_t* cursor = CmdSkipProgramPath(CmdGetProcessCommandLine());
    for (; StrTokenToArray(&cursor, token, CMD_TOKEN_SEPARATORS); token.Trim(0))
        offsets.Add(m_text.Add(token.Ptr(), StrLen(token.Ptr()) + 1));
    for (unsigned offset : offsets)
        m_args.Add(m_text.Ptr() + offset);
    m_args.Add(nullptr);
}

const char16_t* MultiStringNext(const char16_t** cursor, const char16_t* end) {
    const char16_t* start = *cursor;
    // The last character before end is never taken as a string's terminator. In "ab", "cd" with 7
    // characters in all, the terminators at 2 and 5 each end a string and the one at 6 ends the
    // list.
    for (const char16_t* at = start; at + 1 < end; ++at) {
        if (!*at) {
            *cursor = at + 1;
            return start;
        }
    }
    return nullptr;
}
