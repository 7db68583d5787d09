// What an installation consists of.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Install/Install.h"
#include "Engine/Install/InstallDesktop.h"
#include "Services/Path/Path.h"

namespace {

enum : unsigned { INSTALL_LAYOUT_NAME_CHARS = 64 };

const char16_t INSTALL_UNINSTALL_KEY[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The machine-wide command and its per-user twin.
void InstallAddRegPair(CInstallList* list, const char16_t* keyName, const char16_t* valueName,
                       const char16_t* value) {
    // The machine command must come first: its success makes the run skip the user twin, while its
    // failure with nothing decided hands over to that twin.
    list->InsertTail(new CInstallRegString(INSTALL_CMD_MACHINE, INREG_ROOT_MACHINE, keyName,
                                           valueName, value));
    list->InsertTail(
        new CInstallRegString(INSTALL_CMD_USER, INREG_ROOT_USER, keyName, valueName, value));
}

void InstallAddUninstallEntry(CInstallList* list, const char16_t* exePath) {
    char16_t key[ENV_MAX_PATH];
    char16_t command[ENV_MAX_PATH];
    StrPrintf(key, ENV_MAX_PATH, u"%s%s", INSTALL_UNINSTALL_KEY, InstallGetProductName());
    // The quotes keep a path with spaces in one piece, as in "/opt/my games/Kx2" -uninstall.
    StrPrintf(command, ENV_MAX_PATH, u"\"%s\" -uninstall", exePath);
    // The key comes before its values, so on the way back its own command is undone last.
    InstallAddRegPair(list, key, nullptr, nullptr);
    InstallAddRegPair(list, key, u"DisplayName", InstallGetProductName());
    InstallAddRegPair(list, key, u"UninstallString", command);
}

// The files the program makes beside the executable later on.
void InstallAddMarks(CInstallList* list, const char16_t* exePath) {
    char16_t path[ENV_MAX_PATH];
    for (const char16_t* extension : {u".dat", u".tmp"}) {
        // For "/opt/kx/Kx2" the two marks are "/opt/kx/Kx2.dat" and "/opt/kx/Kx2.tmp".
        PathReplaceExtension(path, exePath, extension, ENV_MAX_PATH);
        list->InsertTail(new CInstallMarkFile(0, path));
    }
}

}  // namespace

void InstallAddUrlProtocol(CInstallList* list, const char16_t* exePath) {
    char16_t dataHome[ENV_MAX_PATH];
    // Without a data folder the list simply goes without these three commands.
    if (!InstallGetDataHome(dataHome, ENV_MAX_PATH))
        return;
    char16_t folder[ENV_MAX_PATH];
    char16_t fileName[INSTALL_LAYOUT_NAME_CHARS];
    char16_t scheme[INSTALL_LAYOUT_NAME_CHARS];
    char16_t path[ENV_MAX_PATH];
    PathCombine(folder, dataHome, u"applications", ENV_MAX_PATH);
    InstallGetDesktopFileName(InstallGetShortName(), INSTALL_LAYOUT_NAME_CHARS, fileName);
    InstallGetSchemeName(InstallGetShortName(), INSTALL_LAYOUT_NAME_CHARS, scheme);
    PathCombine(path, folder, fileName, ENV_MAX_PATH);
    // Local to this function; that is enough because CInstallCreateFile copies the bytes.
    TFArray<char> entry;
    InstallBuildDesktopEntry(InstallGetProductName(), exePath, scheme, &entry);
    char fileNameUtf8[INSTALL_LAYOUT_NAME_CHARS * 3];
    char schemeUtf8[INSTALL_LAYOUT_NAME_CHARS * 3];
    StrUnicodeToUtf8(fileNameUtf8, fileName, sizeof(fileNameUtf8));
    StrUnicodeToUtf8(schemeUtf8, scheme, sizeof(schemeUtf8));
    // The handler names the entry, and the entry needs its folder, hence this order. Undone in
    // reverse, the association goes first, then the entry, while the shared folder stays. All
    // three carry the user flag, so a run that settled on the machine alternative skips them.
    list->InsertTail(new CInstallLinkDir(INSTALL_CMD_USER, folder));
    list->InsertTail(new CInstallCreateFile(INSTALL_CMD_USER, entry.Ptr(), entry.Count(), path));
    list->InsertTail(new CInstallUrlHandler(INSTALL_CMD_USER, fileNameUtf8, schemeUtf8));
}

void InstallBuildList(CInstallList* list, const char16_t* exePath, const char16_t* fileToWrite,
                      const void* bytes, uint32_t count) {
    char16_t folder[ENV_MAX_PATH];
    char16_t running[ENV_MAX_PATH];
    PathGetDirectory(folder, exePath, ENV_MAX_PATH);
    PathGetExePath(running, ENV_MAX_PATH);
    // First in the list, so the folder exists before the file is written, and is undone last, when
    // the files in it have been deleted.
    list->InsertTail(new CInstallDir(0, folder));
    // Keeps the caller's pointer, so bytes must stay valid until the list has run.
    list->InsertTail(new CInstallWriteFile(0, bytes, count, fileToWrite));
    InstallAddRegPair(list, u"Software\\Corvanth\\", nullptr, nullptr);
    InstallAddRegPair(list, InstallGetRegistryFolder(), u"Path", exePath);
    InstallAddRegPair(list, InstallGetRegistryFolder(), u"Src", running);
    InstallAddUrlProtocol(list, exePath);
    InstallAddUninstallEntry(list, exePath);
    // Null bytes are what InstallUninstall passes for a list it will only undo. The marks stand
    // last and so are deleted first; a file left behind would keep the folder from being removed.
    if (!bytes)
        InstallAddMarks(list, exePath);
}
