#pragma once
// Shared by the crash handler's files.

namespace Error::Posix {

// A relative name lies in the user data folder.
void CrashHandlerFilePath(char* dest, unsigned bytes, const char* name);

}  // namespace Error::Posix
