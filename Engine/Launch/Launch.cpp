// Starting a program as a process of its own, with an argument vector.

#include "Engine/Launch/Launch.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <unistd.h>

namespace {

// The UTF-8 argument vector of one start, the program path first.
class CLaunchArgv {
public:
    CLaunchArgv(const char* program, const char16_t* const* args) {
        // Offsets are kept instead of pointers, since m_text can move its storage while it grows.
        // For the program "/bin/true" the path takes 10 bytes with its terminator, so the first
        // argument starts at offset 10.
        TFArray<unsigned> offsets;
        offsets.Add(m_text.Add(program, StrLen(program) + 1));
        for (; args && *args; ++args) {
            const unsigned bytes = StrUtf8Bytes(*args);
            const unsigned offset = m_text.Count();
            m_text.SetCount(offset + bytes);
            StrUnicodeToUtf8(m_text.Ptr() + offset, *args, bytes);
            offsets.Add(offset);
        }
        // The text has its final size here, so pointers into it hold; nothing may be added to
        // m_text after this.
        for (unsigned offset : offsets)
            m_argv.Add(m_text.Ptr() + offset);
        m_argv.Add(nullptr);
    }

    // The vector points into this object, which must live until the spawn call has returned.
    char* const* Argv() { return m_argv.Ptr(); }

private:
    TFArray<char> m_text;
    TFArray<char*> m_argv;
};

// The new process starts with default signal handling and nothing blocked,
// and holds no descriptor of this one beyond the standard three.
int LaunchSpawn(const char* path, char* const* argv) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    // The posix_spawn functions return the error number instead of setting errno, so it is carried
    // in error and the first failure skips the later steps. Nothing is set up yet here, so nothing
    // needs destroying.
    if (const int error = posix_spawn_file_actions_init(&actions))
        return error;
    int error = posix_spawnattr_init(&attributes);
    if (!error) {
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        // Runs in the child only: descriptors from 3 up are closed there, whether or not they
        // carry the close-on-exec flag.
        error = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
        // Without these two flags the signal mask and the default set given below would be
        // ignored.
        if (!error)
            error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        if (!error)
            error = posix_spawnattr_setsigmask(&attributes, &none);
        if (!error)
            error = posix_spawnattr_setsigdefault(&attributes, &all);
        pid_t child;
        if (!error)
            error = posix_spawn(&child, path, &actions, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
    }
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

// Joins the arguments with single spaces and no quotes, so one argument "two words" reads like two
// in the log. Null args give an empty text.
void LaunchLogFailure(const char16_t* executable, const char16_t* const* args, int error) {
    TFArray<char16_t> text;
    for (const char16_t* const* arg = args; arg && *arg; ++arg) {
        if (arg != args)
            text.Add(u' ');
        text.Add(*arg, StrLen(*arg));
    }
    text.Add(u'\0');
    LogMsg(LOG_SEVERITY_ERROR, u"LaunchApplication failed for %s with error %u (%s)", executable,
           unsigned(error), text.Ptr());
}

}  // namespace

bool LaunchApplication(const char16_t* executable, const char16_t* const* args,
                       bool verifySignature) {
    ASSERTMSG(executable, "executable");
    if (!executable)
        return false;
    if (verifySignature && !LaunchVerifyExecutable(executable))
        return false;
    // A path that cannot be made full cannot be started.
    char path[ENV_SYSTEM_PATH_BYTES];
    // Stays in place when the path cannot be converted, so that case is logged as EINVAL without a
    // spawn attempt.
    int error = EINVAL;
    if (EnvGetSystemPath(executable, path, sizeof(path))) {
        CLaunchArgv argv(path, args);
        error = LaunchSpawn(path, argv.Argv());
    }
    if (error) {
        LaunchLogFailure(executable, args, error);
        return false;
    }
    return true;
}
