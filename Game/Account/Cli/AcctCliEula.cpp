/*
 * Reads the version or the text of a territory's end-user agreement out of its pack. The public
 * functions check their arguments, load the pack and hand it to the OfPack functions, which the
 * tests also call directly. Ownership goes along: the pack lands in a CAcctCliEulaPack on the
 * stack, which locks the chunk and gives up both chunk and file when the function returns.
 * Pointers into the chunk are valid only within that scope.
 */
#include "Game/Account/Cli/AcctCliApi.h"
#include "Game/Account/Cli/AcctCliInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>

using namespace NPackFile;

// The rows follow the fields of PackEulaLanguageV0 in order, and the terminator carries the size
// of 5 bytes: one for the language and four for the text pointer. Struct and table have to change
// together.
const PackTypeDef g_packEulaLanguageV0Def[] = {
    {PACK_TYPE_BYTE, "Language", nullptr, 0},
    {PACK_TYPE_WSTRING, "Text", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackEulaLanguageV0", nullptr, sizeof(PackEulaLanguageV0)},
};

const PackTypeDef g_packEulaV0Def[] = {
    {PACK_TYPE_ARRAY, "Language", g_packEulaLanguageV0Def, 0},
    {PACK_TYPE_BYTE, "Version", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackEulaV0", nullptr, sizeof(PackEulaV0)},
};

namespace {

constexpr unsigned ACCT_CLI_MEM_ARENA = 5;
constexpr unsigned ACCT_CLI_MEM_CATEGORY = 13;

// One row for each chunk version. Raising ACCT_CLI_EULA_VERSION without adding a row leaves a
// zeroed entry.
const PackFilterVersion s_acctCliEulaVersions[ACCT_CLI_EULA_VERSION + 1] = {{g_packEulaV0Def, nullptr, 0}};

// A territory's agreement pack with its chunk locked, released on leaving.
class CAcctCliEulaPack {
public:
    // Takes the file over. A null file and a chunk that cannot be locked both leave m_root null,
    // so one Error line covers either case.
    CAcctCliEulaPack(IPackFile* file, uint32_t territory) : m_file(file) {
        if (m_file) {
            const PackFilter filter = {ACCT_CLI_EULA_FOURCC, ACCT_CLI_EULA_VERSION + 1, s_acctCliEulaVersions};
            m_file->Filter(1, &filter, nullptr);
            m_root = static_cast<const PackEulaV0*>(
                m_file->LockChunkChecked(ACCT_CLI_EULA_FOURCC, ACCT_CLI_EULA_VERSION, g_packEulaV0Def));
        }
        if (!m_root)
            LogMsg(LOG_SEVERITY_ERROR, "Account: Failed to read the agreement of territory %u", territory);
    }
    ~CAcctCliEulaPack() {
        if (!m_file)
            return;
        // The chunk is unlocked only if the lock succeeded, and before the release, after which
        // the file may no longer be used.
        if (m_root)
            m_file->UnlockChunk(ACCT_CLI_EULA_FOURCC);
        m_file->Release();
    }
    // A copy would unlock and release the same file twice.
    CAcctCliEulaPack(const CAcctCliEulaPack&) = delete;
    CAcctCliEulaPack& operator=(const CAcctCliEulaPack&) = delete;

    const PackEulaV0* Root() const { return m_root; }

private:
    IPackFile* m_file = nullptr;
    const PackEulaV0* m_root = nullptr;
};

IPackFile* AcctCliLoadEulaPack(uint32_t territory) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(AcctCliEulaFileId(territory), path);
    uint32_t fileType = 0;
    return PackFileLoad(path, PACKFILE_CREATE_READ_ONLY, ACCT_CLI_MEM_ARENA, ACCT_CLI_MEM_CATEGORY, &fileType);
}

bool AcctCliCheckTerritory(uint32_t territory) {
    // The return value repeats the asserted condition, so that callers can refuse the call when
    // execution goes on past the assertion.
    ASSERTMSG(territory < ACCT_CLI_TERRITORIES, "territory < TERRITORIES");
    return territory < ACCT_CLI_TERRITORIES;
}

// The last entry of the language; null when there is none. An entry whose
// language is out of range is skipped with an Error line. Strings are not
// aligned in the image: the text is read unit by unit.
const uint8_t* AcctCliFindText(const PackEulaV0& root, uint32_t language) {
    const uint8_t* found = nullptr;
    const uint32_t count = root.language.Count();
    const PackEulaLanguageV0* entries = root.language.Data();
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t entryLanguage = entries[i].language;
        if (entryLanguage >= ACCT_CLI_LANGUAGES) {
            LogMsg(LOG_SEVERITY_ERROR, "Account: Agreement text %u has the language %u", i, entryLanguage);
            continue;
        }
        if (entryLanguage == language)
            found = reinterpret_cast<const uint8_t*>(entries[i].text.Get());
    }
    return found;
}

}  // namespace

uint32_t AcctCliEulaFileId(uint32_t territory) {
    return territory == 3 ? ACCT_CLI_EULA_FILE_ID_TERRITORY3 : ACCT_CLI_EULA_FILE_ID;
}

uint8_t AcctCliEulaVersionOfPack(IPackFile* file, uint32_t territory) {
    const CAcctCliEulaPack pack(file, territory);
    return pack.Root() ? pack.Root()->version : 0;
}

void AcctCliEulaTextOfPack(IPackFile* file, uint32_t territory, uint32_t language, TFArray<char16_t>* text) {
    const CAcctCliEulaPack pack(file, territory);
    if (!pack.Root())
        return;
    const uint8_t* found = AcctCliFindText(*pack.Root(), language);
    if (!found)
        found = AcctCliFindText(*pack.Root(), 0);
    if (!found) {
        LogMsg(LOG_SEVERITY_ERROR, "Account: The agreement of territory %u has no text", territory);
        return;
    }
    for (;; found += sizeof(char16_t)) {
        char16_t unit;
        std::memcpy(&unit, found, sizeof(unit));
        // Pushed before the test, so the terminator goes along: "ab" appends three units.
        text->Push(unit);
        if (!unit)
            return;
    }
}

uint8_t AcctCliGetEulaVersion(uint32_t territory) {
    return AcctCliCheckTerritory(territory) ? AcctCliEulaVersionOfPack(AcctCliLoadEulaPack(territory), territory) : 0;
}

void AcctCliGetEulaText(uint32_t territory, uint32_t language, TFArray<char16_t>* text) {
    ASSERTMSG(text, "buffer");
    ASSERTMSG(language < ACCT_CLI_LANGUAGES, "language < LANGUAGES");
    // The territory is tested last but still before the load, so a refused call opens no pack.
    if (!text || language >= ACCT_CLI_LANGUAGES || !AcctCliCheckTerritory(territory))
        return;
    AcctCliEulaTextOfPack(AcctCliLoadEulaPack(territory), territory, language, text);
}
