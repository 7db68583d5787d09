/*
 * Reads and writes the local preferences file and imports the older text form of it. Reading
 * blocks until the asset service has filled the caller's array, while a failed write is only
 * logged. The import turns the bytes into terminated UTF-16 text, parses it as a profile, and runs
 * one pass each over flags, enums, values and strings. A pass touches only named preferences of
 * the local location and offers the current setting as the fallback for the lookup.
 */
#include "Game/Pref/PrefContextLocal.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Thread.h"
#include "Game/Pref/Pref.h"
#include "Services/Asset/Asset.h"
#include "Services/File3/File.h"
#include "Services/Profile/Profile.h"

#include <cstring>

namespace {

enum : uint32_t { PREF_LOCAL_FILE_ID = 3 };

constexpr char16_t kPrefLocalSection[] = u"Prefs";

struct CPrefLocalPath {
    CPrefLocalPath() { MakeArchiveFileIdPath(PREF_LOCAL_FILE_ID, text); }
    char16_t text[ARCHIVE_FILE_ID_PATH_CHARS];
};

uint32_t PrefLocalGet(IProfile::Profile* profile, const char16_t* name, uint32_t current) {
    return ProfileGetUnsigned(profile, kPrefLocalSection, name, current, 0);
}

void PrefLocalImportFlags(IProfile::Profile* profile) {
    for (uint32_t pref = 0; pref < PREF_FLAGS; ++pref) {
        const PrefFlagInfo& info = s_flagInfo[pref];
        if (info.name && info.location == PREF_LOCATION_LOCAL)
            PrefSetFlagInternal(pref, int32_t(PrefLocalGet(profile, info.name,
                                                           uint32_t(PrefGetFlag(pref)))));
    }
}

void PrefLocalImportEnums(IProfile::Profile* profile) {
    for (uint32_t pref = 0; pref < PREF_ENUMS; ++pref) {
        const PrefEnumInfo& info = s_enumInfo[pref];
        if (!info.name || info.location != PREF_LOCATION_LOCAL)
            continue;
        // The profile holds a position in the enum's value list, not the value itself. With four
        // values, positions 0 to 3 are taken and 4 leaves the preference as it is.
        const uint32_t position = PrefLocalGet(profile, info.name, PrefGetEnumPosition(pref));
        if (position < info.valueCount)
            PrefSetEnumPositionInternal(pref, position);
    }
}

void PrefLocalImportValues(IProfile::Profile* profile) {
    for (uint32_t pref = 0; pref < PREF_VALUES; ++pref) {
        const PrefValueInfo& info = s_valueInfo[pref];
        if (!info.name || info.location != PREF_LOCATION_LOCAL)
            continue;
        // Lookup and fallback both use the stored form, which is converted back before it is set.
        // A negative number survives the unsigned lookup: -1 goes in as 4294967295 and the cast
        // makes it -1 again.
        const uint32_t stored = PrefLocalGet(profile, info.name, uint32_t(PrefGetStoredValue(pref)));
        PrefSetValueInternal(pref, PrefKeysFromStoredValue(pref, int32_t(stored)));
    }
}

void PrefLocalImportStrings(IProfile::Profile* profile) {
    for (uint32_t pref = 0; pref < PREF_STRINGS; ++pref) {
        const PrefStringInfo& info = s_stringInfo[pref];
        if (info.name && info.location == PREF_LOCATION_LOCAL)
            PrefSetStoredStringInternal(pref, ProfileGetString(profile, kPrefLocalSection,
                                                               info.name, PrefGetString(pref), 0));
    }
}

}  // namespace

void PrefLocalReadFile(TFArray<uint8_t>* bytes) {
    const CPrefLocalPath path;
    uint32_t size = 0;
    bytes->SetCount(0);
    if (!AssetGetInfo(path.text, &size) || !size)
        return;
    bytes->SetCount(size);
    ILoadHandle* handle = nullptr;
    AssetLoad(path.text, size, bytes->Ptr(), nullptr, &handle);
    if (!handle)
        return;
    // The load writes into the caller's array, so neither the array nor the handle may be let go
    // before it is ready.
    while (!handle->IsReady())
        ThreadSleep(1);
    handle->Release();
}

void PrefLocalWriteFile(const TFArray<uint8_t>& bytes) {
    const CPrefLocalPath path;
    if (!AssetWrite(path.text, bytes.Count(), bytes.Ptr()))
        LogMsg(LOG_SEVERITY_ERROR, "Pref: the local preferences could not be written");
}

void PrefLocalImportProfile(const TFArray<uint8_t>& bytes) {
    if (!bytes.Count())
        return;
    TFArray<char16_t> text;
    // Leaves room for a terminator and drops an odd last byte: 7 bytes give 3 characters plus one,
    // 6 bytes are copied and text[3] becomes 0.
    text.SetCount(bytes.Count() / sizeof(char16_t) + 1);
    std::memcpy(text.Ptr(), bytes.Ptr(), bytes.Count() / sizeof(char16_t) * sizeof(char16_t));
    text[text.Count() - 1] = 0;
    IProfile::Profile* profile = ProfileCreate();
    ProfileParse(profile, text.Ptr());
    PrefLocalImportFlags(profile);
    PrefLocalImportEnums(profile);
    PrefLocalImportValues(profile);
    PrefLocalImportStrings(profile);
    profile->DecRef();
}
