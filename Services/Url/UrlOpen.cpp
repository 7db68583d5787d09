// Handing web addresses to the desktop's opener. The opener is started with
// an argument vector, never through a shell, as a grandchild so that it is
// never left as a zombie of this process and the caller does not wait for
// the browser.

#include "Services/Url/Url.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char s_urlDefaultOpener[] = "xdg-open";
std::atomic<const char*> s_urlOpenProgram{s_urlDefaultOpener};

bool UrlHasScheme(const char* url, const char* scheme) {
    const unsigned length = StrLen(scheme);
    return !StrCmpI(url, scheme, length);
}

// Runs in the forked children: async-signal-safe calls only.
[[noreturn]] void UrlExecGrandchild(char* const argv[], int errorPipe) {
    const pid_t grandchild = fork();
    if (grandchild == 0) {
        // The browser inherits none of this process's descriptors.
        syscall(SYS_close_range, 3u, ~0u, unsigned(CLOSE_RANGE_CLOEXEC));
        execvp(argv[0], argv);
        const int error = errno;
        (void)!write(errorPipe, &error, sizeof(error));
        _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
}

int UrlErrorResult(int error) {
    return error == ENOENT ? URL_SHELL_FILE_NOT_FOUND : URL_SHELL_ACCESS_DENIED;
}

// Starts the opener with the address; one of the URL_SHELL_ results.
int UrlStartOpener(const char* url) {
    if (!UrlIsWebAddress(url)) {
        LogMsg(LOG_SEVERITY_ERROR, "Url: refused to open \"%.200s\": not an http or https address", url);
        return URL_SHELL_ACCESS_DENIED;
    }
    const char* program = s_urlOpenProgram.load();
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>(url), nullptr};
    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC)) {
        LogMsg(LOG_SEVERITY_ERROR, "Url: no pipe for \"%s\" (errno %d)", program, errno);
        return URL_SHELL_OUT_OF_RESOURCES;
    }
    const pid_t child = fork();
    if (child == 0)
        UrlExecGrandchild(argv, errorPipe[1]);
    close(errorPipe[1]);
    int status = 1;
    if (child > 0) {
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // The pipe ends when the opener has started (close on exec) or failed.
    int error = 0;
    ssize_t got;
    while ((got = read(errorPipe[0], &error, sizeof(error))) < 0 && errno == EINTR) {
    }
    close(errorPipe[0]);
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status)) {
        LogMsg(LOG_SEVERITY_ERROR, "Url: could not start \"%s\"", program);
        return URL_SHELL_OUT_OF_RESOURCES;
    }
    if (got == ssize_t(sizeof(error))) {
        LogMsg(LOG_SEVERITY_ERROR, "Url: could not run \"%s\" (errno %d)", program, error);
        return UrlErrorResult(error);
    }
    return URL_SHELL_OK;
}

int UrlStartOpenerWide(const char16_t* url) {
    const unsigned bytes = StrUtf8Bytes(url);
    char* utf8 = static_cast<char*>(MEM_ALLOC(MEM_ARENA_DEFAULT, bytes, MEM_CATEGORY_UNCATEGORIZED));
    StrUnicodeToUtf8(utf8, url, bytes);
    const int result = UrlStartOpener(utf8);
    MemFree(utf8);
    return result;
}

}  // namespace

bool UrlIsWebAddress(const char* url) {
    const char* rest = nullptr;
    if (UrlHasScheme(url, "https://"))
        rest = url + 8;
    else if (UrlHasScheme(url, "http://"))
        rest = url + 7;
    if (!rest || !*rest || *rest == '/' || *rest == '?' || *rest == '#')
        return false;
    for (; *rest; ++rest) {
        const uint8_t c = uint8_t(*rest);
        if (c <= ' ' || c == 0x7F)
            return false;
    }
    return true;
}

void UrlOpen(unsigned urlId) {
    char url[256];
    UrlFormatId(urlId, sizeof(url), url);
    ASSERT(url[0]);
    if (url[0])
        UrlStartOpener(url);
}

void UrlOpenAddress(const char* url) {
    ASSERT(url[0]);
    if (url[0])
        UrlStartOpener(url);
}

void UrlOpenAddressWide(const char16_t* url) {
    ASSERT(url[0]);
    if (url[0])
        UrlStartOpenerWide(url);
}

int UrlShellOpen(const char16_t* url) {
    return UrlStartOpenerWide(url);
}

void UrlSetOpenProgram(const char* program) {
    s_urlOpenProgram.store(program ? program : s_urlDefaultOpener);
}
