// The desktop's side of an installation: the desktop entry's text and the
// URL scheme's default handler.

#include "Engine/Install/InstallDesktop.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Install/InstallCmd.h"

#include <cerrno>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// 1u << 20 is 1,048,576 bytes, the limit Undo hands to InstallReadFile for mimeapps.list.
enum : unsigned { INSTALL_MIMEAPPS_MAX_BYTES = 1u << 20 };

void InstallAddText(TFArray<char>* out, const char* text) {
    // The terminating zero is not added, so the text's length is the array's count.
    out->Add(text, StrLen(text));
}

// A string value: backslash and control characters escaped.
void InstallAddStringValue(TFArray<char>* out, const char* text) {
    for (const char* ch = text; *ch; ++ch) {
        switch (*ch) {
            case '\\': InstallAddText(out, "\\\\"); break;
            case '\n': InstallAddText(out, "\\n"); break;
            case '\r': InstallAddText(out, "\\r"); break;
            case '\t': InstallAddText(out, "\\t"); break;
            default: out->Add(*ch); break;
        }
    }
}

// One argument of an Exec key, quoted: inside the quotes '"', '`', '$'
// and '\' take a backslash, and '%' is doubled.
void InstallAddExecArgument(TFArray<char>* out, const char16_t* argument) {
    // One UTF-16 unit takes at most three bytes in UTF-8; a surrogate pair takes four for its two
    // units.
    char utf8[ENV_MAX_PATH * 3];
    StrUnicodeToUtf8(utf8, argument, sizeof(utf8));
    TFArray<char> quoted;
    quoted.Add('"');
    for (const char* ch = utf8; *ch; ++ch) {
        if (StrChr("\"`$\\", *ch))
            quoted.Add('\\');
        if (*ch == '%')
            quoted.Add('%');
        quoted.Add(*ch);
    }
    quoted.Add('"');
    quoted.Add(0);
    // The quoted argument is escaped a second time as a string value: a backslash in the path
    // becomes two by quoting and four in the file, and "$" ends up as two backslashes and "$".
    InstallAddStringValue(out, quoted.Ptr());
}

bool InstallRunWait(const char* const* argv) {
    pid_t child;
    // Returns an error number rather than setting errno, so nonzero means that no child was
    // started. The program is looked up in PATH.
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, const_cast<char* const*>(argv),
                     environ))
        return false;
    int status = 0;
    // A signal can interrupt the wait while the child is still running, so EINTR waits again.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    // A child ended by a signal counts as a failure, as does a nonzero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether the line is "<prefix><desktop file>", with or without the list's
// closing ";".
bool InstallIsOwnAssociation(const char* line, unsigned bytes, const char* prefix,
                             const char* desktopFile) {
    const unsigned prefixBytes = StrLen(prefix);
    const unsigned fileBytes = StrLen(desktopFile);
    // The carriage return goes first, because in a line ending in ";\r" it hides the semicolon.
    if (bytes && line[bytes - 1] == '\r')
        --bytes;
    if (bytes && line[bytes - 1] == ';')
        --bytes;
    // The line is not zero-terminated, so the lengths must agree before the text is compared. For
    // "x-scheme-handler/kx2=" (21) and "Kx2.desktop" (11) that is 32 bytes; a line listing a
    // second file is longer and does not match.
    return bytes == prefixBytes + fileBytes && !StrCmp(line, prefix, prefixBytes) &&
           !StrCmp(line + prefixBytes, desktopFile, fileBytes);
}

}  // namespace

void InstallGetDesktopFileName(const char16_t* shortName, unsigned chars, char16_t* dst) {
    StrPrintf(dst, chars, u"%s.desktop", shortName);
}

void InstallGetSchemeName(const char16_t* shortName, unsigned chars, char16_t* dst) {
    StrCopyLower(dst, shortName, chars);
}

void InstallBuildDesktopEntry(const char16_t* productName, const char16_t* exePath,
                              const char16_t* scheme, TFArray<char>* out) {
    char name[ENV_MAX_PATH * 3];
    char schemeUtf8[64];
    StrUnicodeToUtf8(name, productName, sizeof(name));
    StrUnicodeToUtf8(schemeUtf8, scheme, sizeof(schemeUtf8));
    // Drops whatever the caller's array held; the result has no terminating zero.
    out->Trim(0);
    InstallAddText(out, "[Desktop Entry]\nType=Application\nName=");
    InstallAddStringValue(out, name);
    InstallAddText(out, "\nExec=");
    InstallAddExecArgument(out, exePath);
    // "%u" is the field code the launcher replaces with the link. It stays outside the quoted
    // argument, where its percent sign would be doubled.
    InstallAddText(out, " %u\nTerminal=false\nCategories=Game;\nMimeType=x-scheme-handler/");
    InstallAddText(out, schemeUtf8);
    InstallAddText(out, ";\n");
}

CInstallUrlHandler::CInstallUrlHandler(uint32_t flags, const char* desktopFile, const char* scheme)
    : CInstallCmd(flags) {
    StrCopy(m_desktopFile, desktopFile, sizeof(m_desktopFile));
    StrPrintf(m_mimeType, sizeof(m_mimeType), "x-scheme-handler/%s", scheme);
}

bool CInstallUrlHandler::Do() {
    const char* const argv[] = {"xdg-mime", "default", m_desktopFile, m_mimeType, nullptr};
    return InstallRunWait(argv);
}

void CInstallUrlHandler::Undo() {
    char16_t folder[ENV_MAX_PATH];
    char16_t path[ENV_MAX_PATH];
    char system[ENV_SYSTEM_PATH_BYTES];
    TFArray<char> text;
    struct stat status;
    if (!InstallGetConfigFolder(folder, ENV_MAX_PATH))
        return;
    PathCombine(path, folder, u"mimeapps.list", ENV_MAX_PATH);
    // If the file cannot be read or its mode cannot be found, it is left as it is.
    if (!InstallReadFile(path, INSTALL_MIMEAPPS_MAX_BYTES, &text) ||
        !EnvGetSystemPath(path, system, sizeof(system)) || stat(system, &status))
        return;
    // One byte more than the type's buffer, for the "=".
    char prefix[sizeof(m_mimeType) + 1];
    StrPrintf(prefix, sizeof(prefix), "%s=", m_mimeType);
    TFArray<char> kept;
    bool inDefaults = false;
    bool removed = false;
    for (unsigned at = 0; at < text.Count();) {
        unsigned end = at;
        while (end < text.Count() && text[end] != '\n')
            ++end;
        const char* line = text.Ptr() + at;
        const unsigned bytes = end - at;
        if (bytes && line[0] == '[')
            inDefaults = bytes >= 22 && !StrCmp(line, "[Default Applications]", 22);
        const bool own = inDefaults && InstallIsOwnAssociation(line, bytes, prefix, m_desktopFile);
        // The line feed belongs to the line, so a dropped line leaves no blank one; the last line
        // may have none.
        const unsigned next = end < text.Count() ? end + 1 : end;
        if (!own)
            kept.Add(line, next - at);
        removed |= own;
        at = next;
    }
    // Without a match the file is not rewritten; otherwise it keeps its permission bits.
    if (removed)
        InstallReplaceFile(path, kept.Ptr(), kept.Count(), status.st_mode & 0777);
}
