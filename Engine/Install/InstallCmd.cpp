/*
 * Runs an ordered list of reversible commands and holds the commands for folders, files and
 * settings keys. InstallExecute walks the list forward, and the first machine or user command to
 * run settles which of the two alternatives the rest of the run follows. A failure that stops the
 * run goes to InstallUndo, which walks back from the failing command, so an Undo must cope with a
 * Do that failed. It must also cope with a Do that never ran, because an uninstallation builds a
 * fresh list and only undoes it.
 */
#include "Engine/Install/InstallCmd.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Patch/SelfPatch.h"
#include "Services/Path/Path.h"

namespace {

int InstallCmdLinkOffset() {
    class CProbe final : public CInstallCmd {
    public:
        CProbe() : CInstallCmd(0) {}
        bool Do() override { return true; }
        void Undo() override {}
    };
    static const CProbe s_probe;
    const CInstallCmd* base = &s_probe;
    // CInstallCmd is abstract and has virtual functions, so the offset of m_link is measured on a
    // real object of a minimal derived class.
    return int(reinterpret_cast<const char*>(&base->m_link) - reinterpret_cast<const char*>(base));
}

// Whether a run or undo that decided on alternative skips the command.
bool InstallIsOtherAlternative(uint32_t alternative, uint32_t flags) {
    return ((alternative & INSTALL_CMD_MACHINE) && (flags & INSTALL_CMD_USER)) ||
           ((alternative & INSTALL_CMD_USER) && (flags & INSTALL_CMD_MACHINE));
}

void InstallCopyPath(char16_t* dst, const char16_t* path) {
    // Null is stored as "", so a command that must tell the two apart keeps its own flag, as
    // CInstallRegString does.
    StrCopy(dst, path ? path : u"", ENV_MAX_PATH);
}

}  // namespace

CInstallList::CInstallList() : TList<CInstallCmd>(InstallCmdLinkOffset()) {}

bool InstallExecute(CInstallList* list) {
    uint32_t decided = 0;
    for (CInstallCmd* cmd = list->Head(); cmd; cmd = list->Next(cmd)) {
        const uint32_t flags = cmd->GetFlags();
        const uint32_t alternative = flags & INSTALL_CMD_ALTERNATIVES;
        // With decided 2 (user), a command with flags 1 (machine) is skipped; one with neither bit
        // still runs.
        if (InstallIsOtherAlternative(decided, flags))
            continue;
        if (cmd->Do()) {
            decided |= alternative;
        } else if (alternative && !(decided & INSTALL_CMD_ALTERNATIVES)) {
            // The other alternative takes over for the rest of the run.
            decided |= alternative & INSTALL_CMD_MACHINE ? INSTALL_CMD_USER : INSTALL_CMD_MACHINE;
        } else if (!(flags & INSTALL_CMD_OPTIONAL)) {
            // Starts at the failing command itself, since its Do may have got halfway, as when a
            // key was made but its value was not written.
            InstallUndo(cmd, list, decided);
            return false;
        }
    }
    list->DeleteAll();
    return true;
}

void InstallUndo(CInstallCmd* last, CInstallList* list, uint32_t alternative) {
    // Commands after last are not undone, only deleted; a null last undoes nothing and still
    // empties the list.
    for (CInstallCmd* cmd = last; cmd; cmd = list->Prev(cmd)) {
        if (!InstallIsOtherAlternative(alternative, cmd->GetFlags()))
            cmd->Undo();
    }
    list->DeleteAll();
}

CInstallDir::CInstallDir(uint32_t flags, const char16_t* path) : CInstallCmd(flags) {
    InstallCopyPath(m_path, path);
}

bool CInstallDir::Do() {
    return PathCreateDirectory(m_path, PATH_CREATE_TREE) == DISK_DIR_CREATED;
}

void CInstallDir::Undo() {
    PathRemoveDirectory(m_path, PATH_REMOVE_PARENTS);
}

CInstallWriteFile::CInstallWriteFile(uint32_t flags, const void* bytes, uint32_t count,
                                     const char16_t* path)
    : CInstallCmd(flags), m_bytes(bytes), m_count(count) {
    InstallCopyPath(m_path, path);
}

bool CInstallWriteFile::Do() {
    if (PatchWriteFile(m_path, m_bytes, m_count, 0, PATCH_MODE_EXECUTABLE))
        return true;
    // An empty path tells Undo that nothing was written, so a file this command did not make
    // survives the undo of a failed run.
    m_path[0] = 0;
    return false;
}

// A running executable may be deleted here: the system keeps it until the
// process ends, so nothing has to outlive the uninstallation.
void CInstallWriteFile::Undo() {
    if (m_path[0])
        DiskFileDelete(m_path);
}

CInstallCreateFile::CInstallCreateFile(uint32_t flags, const void* bytes, uint32_t count,
                                       const char16_t* path)
    : CInstallCmd(flags) {
    // Copied because the caller's buffer may be gone by the time Do runs.
    m_bytes.Add(static_cast<const uint8_t*>(bytes), count);
    InstallCopyPath(m_path, path);
}

bool CInstallCreateFile::Do() {
    if (InstallReplaceFile(m_path, m_bytes.Ptr(), m_bytes.Count(), 0600))
        return true;
    m_path[0] = 0;
    return false;
}

void CInstallCreateFile::Undo() {
    if (m_path[0])
        DiskFileDelete(m_path);
}

CInstallRegString::CInstallRegString(uint32_t flags, InRegRoot root, const char16_t* keyName,
                                     const char16_t* valueName, const char16_t* value)
    : CInstallCmd(flags), m_root(root), m_hasValueName(valueName), m_hasValue(value) {
    InstallCopyPath(m_keyName, keyName);
    InstallCopyPath(m_valueName, valueName);
    InstallCopyPath(m_value, value);
}

CInstallRegString::~CInstallRegString() {
    InRegCloseKey(m_key);
}

bool CInstallRegString::CreateKey() {
    // Closes the key of an earlier call, so that the command holds one handle at most; the
    // destructor closes the last.
    InRegCloseKey(m_key);
    m_key = InRegCreateKey(m_root, m_keyName);
    return m_key;
}

bool CInstallRegString::Do() {
    if (!CreateKey())
        return false;
    // Without both a name and a value, making the key is already the whole job.
    return !(m_hasValueName && m_hasValue) || InRegWriteString(m_key, m_valueName, m_value);
}

void CInstallRegString::Undo() {
    if (m_hasValueName && m_valueName[0]) {
        // Opened anew, because m_key is still null when an uninstallation undoes a command that
        // was never done.
        HInRegKey key = InRegOpenKey(m_root, m_keyName);
        InRegDeleteValue(key, m_valueName);
        InRegCloseKey(key);
    }
    InRegDeleteKey(m_root, m_keyName);
}

CInstallRegUnsigned::CInstallRegUnsigned(uint32_t flags, InRegRoot root, const char16_t* keyName,
                                         const char16_t* valueName, uint32_t value)
    : CInstallRegString(flags, root, keyName, valueName, nullptr), m_number(value) {}

bool CInstallRegUnsigned::Do() {
    if (!CreateKey())
        return false;
    return !m_valueName[0] || InRegWriteUnsigned(m_key, m_valueName, m_number);
}

CInstallMarkFile::CInstallMarkFile(uint32_t flags, const char16_t* path) : CInstallCmd(flags) {
    InstallCopyPath(m_path, path);
}

void CInstallMarkFile::Undo() {
    DiskFileDelete(m_path);
}
