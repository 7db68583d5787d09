#pragma once
// What an installation leaves outside its folder, as a list of reversible
// commands: running the list forward installs, a failure undoes what was
// done newest first, and undoing a whole list uninstalls.

#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Env.h"
#include "Engine/Install/InstallReg.h"

#include <cstdint>

// Command flags. A command with neither alternative bit belongs to both.
enum : uint32_t {
    INSTALL_CMD_MACHINE = 0x1,   // the machine-wide alternative
    INSTALL_CMD_USER = 0x2,      // the per-user alternative
    INSTALL_CMD_OPTIONAL = 0x4,  // its failure does not stop the run
    INSTALL_CMD_ALTERNATIVES = INSTALL_CMD_MACHINE | INSTALL_CMD_USER,
};

class CInstallCmd {
public:
    explicit CInstallCmd(uint32_t flags) : m_flags(flags) {}
    virtual ~CInstallCmd() = default;  // the link unlinks the command
    CInstallCmd(const CInstallCmd&) = delete;
    CInstallCmd& operator=(const CInstallCmd&) = delete;

    // True on success.
    virtual bool Do() = 0;
    virtual void Undo() = 0;

    uint32_t GetFlags() const { return m_flags; }

    TLink<CInstallCmd> m_link;

private:
    uint32_t m_flags;
};

// Owns its commands: they are deleted by a run, an undo or the list's end.
class CInstallList : public TList<CInstallCmd> {
public:
    CInstallList();
    ~CInstallList() { DeleteAll(); }
};

// Runs the list forward; on failure undoes from the failing command
// backward. Deletes every command in either case.
bool InstallExecute(CInstallList* list);
// Undoes last and every command before it, skipping those of the other
// alternative (alternative: INSTALL_CMD_MACHINE or INSTALL_CMD_USER, 0 for
// none), then deletes every command.
void InstallUndo(CInstallCmd* last, CInstallList* list, uint32_t alternative);

// A folder with its parents; undone by removing it and then each parent
// while it is empty.
class CInstallDir : public CInstallCmd {
public:
    CInstallDir(uint32_t flags, const char16_t* path);
    bool Do() override;
    void Undo() override;

protected:
    char16_t m_path[ENV_MAX_PATH];
};

// A shared folder such as the desktop's applications folder: made when
// missing, never removed.
class CInstallLinkDir : public CInstallDir {
public:
    using CInstallDir::CInstallDir;
    void Undo() override {}
};

// The executable: written over an existing file (moved aside to a numbered
// name when busy), undone by deleting it. The bytes stay the caller's.
class CInstallWriteFile : public CInstallCmd {
public:
    CInstallWriteFile(uint32_t flags, const void* bytes, uint32_t count, const char16_t* path);
    bool Do() override;
    void Undo() override;

private:
    const void* m_bytes;
    uint32_t m_count;
    char16_t m_path[ENV_MAX_PATH];
};

// A file of the user's alone (0600) with a copy of the bytes.
class CInstallCreateFile : public CInstallCmd {
public:
    CInstallCreateFile(uint32_t flags, const void* bytes, uint32_t count, const char16_t* path);
    bool Do() override;
    void Undo() override;

private:
    TFArray<uint8_t> m_bytes;
    char16_t m_path[ENV_MAX_PATH];
};

// A key of the settings store, with one text value when both a value name
// and a value are given. Undone by deleting the named value and then the
// key (which fails while it has subkeys).
class CInstallRegString : public CInstallCmd {
public:
    // valueName: null for the key only, "" for the default value.
    CInstallRegString(uint32_t flags, InRegRoot root, const char16_t* keyName,
                      const char16_t* valueName, const char16_t* value);
    ~CInstallRegString() override;
    bool Do() override;
    void Undo() override;

protected:
    bool CreateKey();

    InRegRoot m_root;
    HInRegKey m_key = nullptr;
    char16_t m_keyName[ENV_MAX_PATH];
    char16_t m_valueName[ENV_MAX_PATH];
    char16_t m_value[ENV_MAX_PATH];
    bool m_hasValueName;
    bool m_hasValue;
};

// The same with a number value (none when the name is empty).
class CInstallRegUnsigned : public CInstallRegString {
public:
    CInstallRegUnsigned(uint32_t flags, InRegRoot root, const char16_t* keyName,
                        const char16_t* valueName, uint32_t value);
    bool Do() override;

private:
    uint32_t m_number;
};

// One file the program makes beside the executable later on (its data
// archive, its temporary copy): nothing to do, undone by deleting that
// file. The name is taken as it is, never as a pattern.
class CInstallMarkFile : public CInstallCmd {
public:
    CInstallMarkFile(uint32_t flags, const char16_t* path);
    bool Do() override { return true; }
    void Undo() override;

private:
    char16_t m_path[ENV_MAX_PATH];
};

// The desktop's default handler of a URL scheme, set with
// "xdg-mime default <desktop file> x-scheme-handler/<scheme>". Undone by
// taking that one association out of $XDG_CONFIG_HOME/mimeapps.list
// (default ~/.config) when it still names the desktop file.
class CInstallUrlHandler : public CInstallCmd {
public:
    CInstallUrlHandler(uint32_t flags, const char* desktopFile, const char* scheme);
    bool Do() override;
    void Undo() override;

private:
    char m_desktopFile[64];
    char m_mimeType[64];
};
