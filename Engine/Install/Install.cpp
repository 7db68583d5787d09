/*
 * Holds the installer's texts and names in one static state and answers from the settings where,
 * and whether, the program is installed. InstallInit must run first, since the registry folder it
 * builds is the key that the lookups of path, territory and login use. Reads try the user's root
 * before the machine's, and the territory and login values are written back to the root where the
 * installation's path was found. At start-up InstallStartupCheck deals with uninstalling and with
 * running as the setup file, and InstallVerifyAccess renews the URL handler of an installed copy.
 */
#include "Engine/Install/Install.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Launch/Launch.h"
#include "Services/Path/Path.h"

#include <cstdlib>
#include <sys/statvfs.h>

namespace {

enum : unsigned {
    INSTALL_NAME_CHARS = 64,
    INSTALL_MESSAGE_BYTES = 1024,
};

const char INSTALL_COPY_FAILED_TEXT[] =
    "The setup program could not be copied to the temporary folder.";

struct InstallState {
    bool initialized = false;
    bool uninstall = false;
    const char* strings[INSTALL_STRINGS] = {};
    char16_t productName[INSTALL_NAME_CHARS] = {};
    char16_t shortName[INSTALL_NAME_CHARS] = {};
    char16_t registryFolder[ENV_MAX_PATH] = {};
};

// Filled once by InstallInit and only read afterwards. Zeroed before that, so the getters answer
// with empty texts.
InstallState s_install;

// The key's handle for the root, read with read, closed again.
template <class FRead>
bool InstallReadFrom(InRegRoot root, const char16_t* keyName, FRead read) {
    HInRegKey key = InRegOpenKey(root, keyName);
    // A key that does not open counts as not found, and read is not called, so whatever the caller
    // set beforehand stands.
    const bool found = key && read(key);
    InRegCloseKey(key);
    return found;
}

void InstallSetFound(unsigned* foundWhere, unsigned value) {
    if (foundWhere)
        *foundWhere = value;
}

}  // namespace

// The game instance GUID names the game to the Windows game explorer, which
// has no form here.
void InstallInit(const char* const* strings, const uint8_t* /*guid*/, bool uninstall,
                 const char16_t* shortName) {
    if (s_install.initialized)
        return;
    s_install.initialized = true;
    // Only the pointers are kept, not the characters. Null entries become empty texts, so later
    // users need no check.
    for (unsigned i = 0; i < INSTALL_STRINGS; ++i)
        s_install.strings[i] = strings[i] ? strings[i] : "";
    // The setup copy's failure has its own wording here.
    s_install.strings[INSTALL_STRING_COPY_FAILED] = INSTALL_COPY_FAILED_TEXT;
    StrAsciiToUnicode(s_install.productName, s_install.strings[INSTALL_STRING_PRODUCT],
                      INSTALL_NAME_CHARS);
    StrCopy(s_install.shortName, shortName, INSTALL_NAME_CHARS);
    // Built from the converted product name, so it must come after that conversion.
    StrPrintf(s_install.registryFolder, ENV_MAX_PATH, u"Software\\Corvanth\\%s",
              s_install.productName);
    s_install.uninstall = uninstall;
}

// Does not return null: an index out of range, or a call before InstallInit, gives an empty text
// once the assertion has been passed.
const char* InstallGetString(unsigned index) {
    ASSERTMSG(index < arrsize(s_install.strings), "index < arrsize(s_installStrings)");
    if (index >= arrsize(s_install.strings) || !s_install.strings[index])
        return "";
    return s_install.strings[index];
}

void InstallGetStringWide(unsigned index, unsigned chars, char16_t* buffer) {
    StrAsciiToUnicode(buffer, InstallGetString(index), chars);
}

const char16_t* InstallGetProductName() {
    return s_install.productName;
}

const char16_t* InstallGetShortName() {
    return s_install.shortName;
}

const char16_t* InstallGetRegistryFolder() {
    return s_install.registryFolder;
}

void InstallReadString(const char16_t* keyName, const char16_t* valueName, unsigned chars,
                       char16_t* buffer, unsigned* foundWhere) {
    InstallSetFound(foundWhere, INSTALL_FOUND_NONE);
    auto read = [&](HInRegKey key) {
        InRegReadString(key, valueName, chars, buffer);
        // An empty value counts as absent, so an empty string under the user's root does not hide
        // the machine's.
        return buffer[0] != 0;
    };
    if (chars)
        buffer[0] = 0;
    if (InstallReadFrom(INREG_ROOT_USER, keyName, read))
        InstallSetFound(foundWhere, INSTALL_FOUND_USER);
    else if (InstallReadFrom(INREG_ROOT_MACHINE, keyName, read))
        InstallSetFound(foundWhere, INSTALL_FOUND_MACHINE);
}

uint32_t InstallReadUnsigned(const char16_t* keyName, const char16_t* valueName,
                             unsigned* foundWhere) {
    // Stays 0 when neither root has the value. A caller that must tell a stored 0 from a missing
    // value has to look at foundWhere.
    uint32_t value = 0;
    InstallSetFound(foundWhere, INSTALL_FOUND_NONE);
    auto read = [&](HInRegKey key) { return InRegReadUnsigned(key, valueName, &value); };
    if (InstallReadFrom(INREG_ROOT_USER, keyName, read))
        InstallSetFound(foundWhere, INSTALL_FOUND_USER);
    else if (InstallReadFrom(INREG_ROOT_MACHINE, keyName, read))
        InstallSetFound(foundWhere, INSTALL_FOUND_MACHINE);
    return value;
}

void InstallGetPath(unsigned chars, char16_t* buffer, unsigned* foundWhere) {
    ASSERTMSG(s_install.registryFolder[0], "s_registryFolder[0]");
    char16_t path[ENV_MAX_PATH];
    InstallReadString(s_install.registryFolder, u"Path", ENV_MAX_PATH, path, foundWhere);
    // A stored path that cannot be made a full one is treated like none at all. foundWhere is put
    // back to none as well, so it names a root only together with a usable path.
    if (!path[0] || !EnvGetFullPath(path, chars, buffer)) {
        if (chars)
            buffer[0] = 0;
        InstallSetFound(foundWhere, INSTALL_FOUND_NONE);
    }
}

bool InstallIsInstalled() {
    char16_t path[ENV_MAX_PATH];
    InstallGetPath(ENV_MAX_PATH, path, nullptr);
    return path[0] != 0;
}

uint32_t InstallGetTerritory() {
    return InstallReadUnsigned(s_install.registryFolder, u"Territory", nullptr);
}

namespace {

// Writes a value of the install key where the installation was found; a
// copy that is not installed changes nothing.
void InstallWriteInstalledUnsigned(const char16_t* valueName, uint32_t value) {
    // InstallGetPath sets this on each of its ways out. Past the check for an empty path it can
    // only be user or machine, so the choice between two roots below is complete.
    unsigned found;
    char16_t path[ENV_MAX_PATH];
    InstallGetPath(ENV_MAX_PATH, path, &found);
    if (!path[0])
        return;
    CInstallRegUnsigned command(0, found == INSTALL_FOUND_USER ? INREG_ROOT_USER : INREG_ROOT_MACHINE,
                                s_install.registryFolder, valueName, value);
    command.Do();
}

}  // namespace

void InstallSetTerritory(uint32_t territory) {
    const uint32_t stored = InstallGetTerritory();
    // A valid territory is kept for good: a stored 3 stays whatever is passed, while 0 or 9 is
    // replaced.
    if (int32_t(stored) > 0 && stored <= INSTALL_TERRITORY_MAX)
        return;
    InstallWriteInstalledUnsigned(u"Territory", territory);
}

bool InstallHasLoggedIn() {
    // Only exactly 1 counts. The user's value is looked at first, so another number there hides a
    // 1 in the machine's root.
    return InstallReadUnsigned(s_install.registryFolder, u"LoggedIn", nullptr) == 1;
}

void InstallNotifyLogin() {
    // Before InstallInit there is no installation to look for.
    if (s_install.registryFolder[0] && !InstallHasLoggedIn())
        InstallWriteInstalledUnsigned(u"LoggedIn", 1);
}

bool InstallGetDataHome(char16_t* dst, unsigned chars) {
    return InstallGetXdgFolder(u"XDG_DATA_HOME", u".local/share", dst, chars);
}

void InstallGetUserDataPath(char16_t* dst, unsigned chars) {
    ASSERTMSG(dst, "userDataPath");
    ASSERTMSG(chars, "chars");
    if (!dst || !chars)
        return;
    char16_t base[ENV_MAX_PATH];
    char16_t path[ENV_MAX_PATH];
    dst[0] = 0;
    if (!s_install.productName[0] || !InstallGetDataHome(base, ENV_MAX_PATH))
        return;
    PathCombine(path, base, s_install.productName, ENV_MAX_PATH);
    // A path that fills the whole local buffer may have been cut off by PathCombine, so it is
    // refused too. The second test leaves room for the terminator: a path of 9 characters needs
    // chars to be at least 10.
    if (StrLen(path) + 1 < ENV_MAX_PATH && StrLen(path) + 1 <= chars)
        StrCopy(dst, path, chars);
}

uint64_t InstallGetDiskFree(const char16_t* folder) {
    char system[ENV_SYSTEM_PATH_BYTES];
    struct statvfs status;
    if (!EnvGetSystemPath(folder, system, sizeof(system)) || statvfs(system, &status))
        return 0;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize. It is widened first
    // so that the product is formed in 64 bits.
    return uint64_t(status.f_bavail) * status.f_frsize;
}

bool InstallCopySetupToTemp(unsigned chars, char16_t* path) {
    char16_t temp[ENV_MAX_PATH];
    EnvGetTempPath(ENV_MAX_PATH, temp);
    // Decimal megabytes, rounded down: 99,999,999 bytes count as 99 and are refused. Since an
    // unknown size comes back as 0, a folder that cannot be examined ends in the low-space message
    // as well.
    const uint64_t megabytes = InstallGetDiskFree(temp) / 1000000;
    const char* caption = InstallGetString(INSTALL_STRING_ERROR_CAPTION);
    if (megabytes < INSTALL_SETUP_MIN_MEGABYTES) {
        char message[INSTALL_MESSAGE_BYTES];
        // The text from the table is the format itself, so it must take exactly one unsigned
        // number.
        StrPrintf(message, sizeof(message), InstallGetString(INSTALL_STRING_LOW_SPACE),
                  unsigned(megabytes));
        InstallShowMessage(caption, message);
        return false;
    }
    // A private folder: nobody else can place or change a file there.
    char16_t pattern[ENV_MAX_PATH];
    char system[ENV_SYSTEM_PATH_BYTES];
    char16_t folder[ENV_MAX_PATH];
    char16_t exe[ENV_MAX_PATH];
    char16_t name[INSTALL_NAME_CHARS];
    // mkdtemp needs the six X at the very end and replaces them in place. The temporary path is
    // joined without a separator, so it has to end in one.
    StrPrintf(pattern, ENV_MAX_PATH, u"%s%s.XXXXXX", temp, s_install.shortName);
    StrPrintf(name, INSTALL_NAME_CHARS, u"%s.exe", s_install.shortName);
    PathGetExePath(exe, ENV_MAX_PATH);
    // The conversion must succeed before mkdtemp may touch the buffer. Afterwards system holds the
    // folder's real name, which is why folder is taken from it and not from pattern.
    const bool made = EnvGetSystemPath(pattern, system, sizeof(system)) && mkdtemp(system);
    StrUtf8ToUnicode(folder, made ? system : "", ENV_MAX_PATH);
    PathCombine(path, folder, name, chars);
    if (made && DiskFileCopy(exe, path))
        return true;
    InstallShowMessage(caption, InstallGetString(INSTALL_STRING_COPY_FAILED));
    return false;
}

bool InstallStartupCheck() {
    // The options appear only when uninstalling was asked for and there is an installation; if
    // they do not end the program, the setup check below still runs.
    if (s_install.uninstall && InstallIsInstalled() && InstallShowOptions())
        return true;
    char16_t exe[ENV_MAX_PATH];
    char16_t setupName[INSTALL_NAME_CHARS];
    PathGetExePath(exe, ENV_MAX_PATH);
    InstallGetStringWide(INSTALL_STRING_SETUP_NAME, INSTALL_NAME_CHARS, setupName);
    // Only the file name is compared, ignoring case. The copy is named after the short name, so it
    // passes this test and runs on normally as long as that name differs from the setup file's.
    if (StrCmpI(PathFindFileName(exe), setupName))
        return false;
    char16_t copy[ENV_MAX_PATH];
    if (InstallCopySetupToTemp(ENV_MAX_PATH, copy))
        LaunchApplication(copy, nullptr, false);
    // Also reached when the copy failed: its message has been shown by then, and the setup file
    // itself must not go on.
    return true;
}

bool InstallVerifyAccess() {
    char16_t exe[ENV_MAX_PATH];
    PathGetExePath(exe, ENV_MAX_PATH);
    // A copy that is not installed leaves the URL handler as it is. An installed one renews it at
    // each check, so the handler follows an executable that has been moved.
    if (InstallIsInstalled()) {
        CInstallList list;
        InstallAddUrlProtocol(&list, exe);
        InstallExecute(&list);
    }
    return true;
}

unsigned InstallRunStartSteps() {
    return InstallStartupCheck() ? 1 : 0;
}

// The sense is the reverse of InstallRunStartSteps: here 1 lets the program go on, there 1 ends
// it.
unsigned InstallCheckSystem() {
    return InstallVerifyAccess() ? 1 : 0;
}
