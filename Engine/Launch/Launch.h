#pragma once
// Starting other programs, and the signature check that guards it. An
// executable carries a detached Ed25519 signature of its bytes (64 bytes)
// in "<path>.sig"; the public key is the setting KX_PATCH_PUBLIC_KEY (64
// hexadecimal digits). The check fails closed: no key, a malformed key, a
// missing or short signature or one that does not verify all refuse, with
// one log line for each refusal.

#include "Core/Collections/Array.h"

#include <cstddef>
#include <cstdint>

enum : unsigned {
    LAUNCH_SIGNATURE_BYTES = 64,
    LAUNCH_PUBLIC_KEY_BYTES = 32,
};

// Whether signature (LAUNCH_SIGNATURE_BYTES) signs the bytes under the
// configured key.
bool LaunchVerifySignature(const void* data, size_t size, const uint8_t* signature);
// The same for the file at path and its signature file.
bool LaunchVerifyExecutable(const char16_t* path);

// Starts the executable with the arguments (a vector ended by null; null for
// none) as its own process: no shell, no descriptor of this process but the
// standard three, this process's environment, not waited for. With
// verifySignature the executable must pass LaunchVerifyExecutable first.
// A failed start logs "LaunchApplication failed for %s with error %u (%s)".
bool LaunchApplication(const char16_t* executable, const char16_t* const* args,
                       bool verifySignature);

// Runs executable with args when the process exits, after the exit
// procedures registered before this call (the first call only: later ones
// are ignored). The executable and the arguments are copied.
bool LaunchApplicationAtExit(const char16_t* executable, const char16_t* const* args);
// Starts this executable again at exit with the arguments (ended by null),
// as LaunchApplicationAtExit does.
bool RelaunchSelfAtExit(const char16_t* const* args);
// The arguments of the process command line after its program name.
class CLaunchProcessArgs {
public:
    CLaunchProcessArgs();
    CLaunchProcessArgs(const CLaunchProcessArgs&) = delete;
    CLaunchProcessArgs& operator=(const CLaunchProcessArgs&) = delete;
    // Ended by null.
    const char16_t* const* Get() const { return m_args.Ptr(); }

private:
    TFArray<char16_t> m_text;
    TFArray<const char16_t*> m_args;
};

// The string at *cursor of a list of terminated strings; *cursor moves past
// its terminator. Null when no terminator lies before end - 1 (the list's
// own terminator).
const char16_t* MultiStringNext(const char16_t** cursor, const char16_t* end);

// The path of a file in the user's runtime folder ($XDG_RUNTIME_DIR, else
// a private folder of the user under the temporary folder, made when
// missing). False (errno set) when it cannot be made.
bool LaunchGetRuntimePath(const char* name, char* system, unsigned bytes);

// The single-instance guard: a lock file in the runtime folder named after
// the window title, held by the first client until it ends (a client that
// crashed holds nothing).
enum : unsigned {
    INSTANCE_GUARD_ROUNDS = 240,
    INSTANCE_GUARD_ROUND_MS = 250,
};
// 0 when this is the only client (it now holds the lock); non-zero when
// another one runs. Each round brings the other client's window with the
// title to the front when there is one (and answers), else waits for the
// lock up to a round's time. *noWindow is set when no window was found by
// the last round, or when the lock file cannot be opened at all.
uint32_t InstanceGuard(const char* title, bool* noWindow);
uint32_t InstanceGuardRounds(const char* title, unsigned rounds, bool* noWindow);
