/*
 * Turns two text lists, progress fields and account flag names, into the bytes of an account
 * preference file. The fields are parsed into one summary before the pack file is created. The
 * summary goes into that file first, then, when flags are named, a preference chunk, and the whole
 * is converted to bytes. The flag step borrows this process's own account preferences, so it saves
 * them before and reads them back after. Each failure leaves a reason in the error string and the
 * caller's config untouched.
 */
#include "Apps/DemoServers/DemoProgress.h"

#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefBlob.h"
#include "Game/Pref/PrefKeys.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Core/Basics/Str.h"

#include <cstdlib>
#include <sstream>

namespace {

// One known field: its name in the text, the summary member it fills and the largest value it
// takes, that value included. Its index in the table is also its bit in the seen mask, so the
// table can hold no more fields than an unsigned has bits.
struct DemoProgressField {
    const char* name;
    uint32_t CharClient::ProgressSummary::* value;  // null: the map's percent
    uint32_t most;
};
constexpr DemoProgressField kDemoProgressFields[] = {
    {"achievement", &CharClient::ProgressSummary::achievementValue, UINT32_MAX},
    {"legendary", &CharClient::ProgressSummary::legendaryFlag, 1},
    {"map", nullptr, 100},
    {"glory", &CharClient::ProgressSummary::competitiveGlory, UINT32_MAX},
    {"story", &CharClient::ProgressSummary::storyFlags, 7},
    {"kills", &CharClient::ProgressSummary::wvwKills, UINT32_MAX},
};

bool DemoProgressNumber(const std::string& text, uint32_t most, uint32_t* value) {
    // Ten digits are enough for UINT32_MAX (4294967295) and cannot overflow the 64-bit parse;
    // 9999999999 still parses and is then refused by the bound. Signs and blanks are refused here
    // because strtoull would take them.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10)
        return false;
    const unsigned long long number = std::strtoull(text.c_str(), nullptr, 10);
    if (number > most)
        return false;
    *value = uint32_t(number);
    return true;
}

bool DemoProgressTake(const std::string& field, CharClient::ProgressSummary* summary, unsigned* seen,
                      std::string* error) {
    const size_t equals = field.find('=');
    // Without an equals sign the name is the whole field, so a bare "map" is recognised and then
    // refused for its missing value.
    const std::string name = field.substr(0, equals);
    for (unsigned i = 0; i < std::size(kDemoProgressFields); ++i) {
        const DemoProgressField& known = kDemoProgressFields[i];
        if (name != known.name)
            continue;
        uint32_t value = 0;
        if (equals == std::string::npos || (*seen & (1u << i)) ||
            !DemoProgressNumber(field.substr(equals + 1), known.most, &value)) {
            *error = "progress field " + name + " is given twice or is no number from 0 to " + std::to_string(known.most);
            return false;
        }
        *seen |= 1u << i;
        // The percent is stored as a fraction: "map=45" gives 0.45.
        if (known.value)
            summary->*known.value = value;
        else
            summary->mapCompletion = float(value) / 100.0f;
        return true;
    }
    *error = "unknown progress field " + name.substr(0, 32);
    return false;
}

// The words of a list apart by spaces or commas.
std::vector<std::string> DemoProgressWords(const std::string& list) {
    std::string spaced = list;
    for (char& c : spaced)
        c = c == ',' ? ' ' : c;
    // Extraction skips runs of blanks, so "a, b,,c" gives three words and an empty list gives
    // none.
    std::istringstream words(spaced);
    std::vector<std::string> read;
    for (std::string word; words >> word;)
        read.push_back(word);
    return read;
}

// The index of the account flag of that stored name.
bool DemoProgressAccountFlag(const std::string& name, uint32_t* flag) {
    for (uint32_t i = 0; i < PREF_FLAGS; ++i) {
        const PrefFlagInfo& info = s_flagInfo[i];
        char stored[64];
        if (info.name && info.location == PREF_LOCATION_ACCOUNT &&
            StrUnicodeToUtf8(stored, info.name, sizeof(stored)) && name == stored) {
            *flag = i;
            return true;
        }
    }
    return false;
}

// The account preferences with the flags set, as chunk 'pref' of the file;
// the process's own account preferences are put back as they were.
bool DemoProgressWriteFlags(IPackFile* packFile, const std::vector<std::string>& names, std::string* error) {
    // Every name is resolved before any preference changes, so an unknown one returns with the
    // process's state as it was.
    std::vector<uint32_t> flags;
    for (const std::string& name : names) {
        uint32_t flag = 0;
        if (!DemoProgressAccountFlag(name, &flag)) {
            *error = "no account flag " + name.substr(0, 32);
            return false;
        }
        flags.push_back(flag);
    }
    PrefInit();
    TFArray<uint8_t> saved;
    PrefBlobWrite(PREF_LOCATION_ACCOUNT, &saved);
    PrefResetAccount();
    // Set on top of the reset values, so this process's own flags do not leak into the blob.
    for (const uint32_t flag : flags)
        PrefSetFlagInternal(flag, 1);
    TFArray<uint8_t> blob;
    PrefBlobWrite(PREF_LOCATION_ACCOUNT, &blob);
    // Reset again, so that the flags just set do not remain beneath the restored blob.
    PrefResetAccount();
    PrefBlobRead(PREF_LOCATION_ACCOUNT, saved.Ptr(), saved.Count());
    NPackFile::CRecordHeap heap(blob.Count() + sizeof(PrefChunk) + 16);
    auto* chunk = static_cast<PrefChunk*>(heap.Alloc(sizeof(PrefChunk)));
    chunk->data.Set(static_cast<const uint8_t*>(heap.Dup(blob.Ptr(), blob.Count())), blob.Count());
    packFile->WriteChunk(PREF_CHUNK_PREF, PREF_CHUNK_PREF_VERSION, s_prefChunkDef, chunk);
    return true;
}

}  // namespace

bool DemoProgressConfig(const std::string& fields, const std::string& flags, std::vector<uint8_t>* config,
                        std::string* error) {
    CharClient::ProgressSummary summary = {};
    unsigned seen = 0;
    for (const std::string& field : DemoProgressWords(fields)) {
        if (!DemoProgressTake(field, &summary, &seen, error))
            return false;
    }
    IPackFile* packFile = PackFileCreateEmpty(PrefBlobGetFileType(PREF_LOCATION_ACCOUNT));
    CharClientWriteProgressSummary(packFile, summary);
    const std::vector<std::string> names = DemoProgressWords(flags);
    // Without flag names no preference chunk is written; the file then carries the summary alone.
    if (!names.empty() && !DemoProgressWriteFlags(packFile, names, error)) {
        packFile->Release();
        return false;
    }
    TFArray<uint8_t> bytes;
    const bool converted = PrefBlobPackToBytes(PREF_LOCATION_ACCOUNT, packFile, &bytes);
    packFile->Release();
    if (!converted) {
        *error = "the progress summary did not convert";
        return false;
    }
    config->assign(bytes.Ptr(), bytes.Ptr() + bytes.Count());
    return true;
}
