// The spawn statements of a map description's environment records and
// their spawn groups in chunk "env".

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"

#include "Core/Basics/Str.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads spawn statements into an environment record and later writes them as groups indexed by
// mode. Parsing keeps the spawns in one flat list in statement order; only the writer sorts them
// by mode. Model names stay UTF-8 until they are written, and a model given by file id is turned
// into its archive path while parsing, so the writer treats both alike.
constexpr uint32_t kMpkEnvSpawnModes = 3;
constexpr uint32_t kMpkEnvSpawnFileChars = 260;

// Returns false so that a parser can set the reason and refuse in one return statement.
bool MpkEnvSpawnFail(std::string* reason, const char* text) {
    *reason = text;
    return false;
}

// The words of one statement before they go into the byte-packed record.
struct SMpkEnvSpawnWords {
    float probability = 0.0f;
    float delay = 0.0f;
    uint32_t maxConcurrent = 0;
    uint32_t lifeSpan[2] = {};
    uint32_t spawnRange[2] = {};
    float scaleRange[2] = {};
    float heightRange[2] = {};
    uint32_t flags = 0;
};

// Reads the words after the model file in statement order. The limit of 0xFFFF lets the count be
// cast to 16 bits without loss; flags may use the low seven bits.
bool MpkEnvSpawnRead(CMpkWords& words, SMpkEnvSpawnWords* w) {
    return words.Float(&w->probability) && words.Float(&w->delay) && words.Number(0xFFFF, &w->maxConcurrent) &&
           words.Number(UINT32_MAX, &w->lifeSpan[0]) && words.Number(UINT32_MAX, &w->lifeSpan[1]) &&
           words.Number(UINT32_MAX, &w->spawnRange[0]) && words.Number(UINT32_MAX, &w->spawnRange[1]) &&
           words.Floats(w->scaleRange, 2) && words.Floats(w->heightRange, 2) && words.Number(0x7F, &w->flags);
}

}  // namespace

bool MapPackModelFileWord(CMpkWords& words, std::string* modelFile) {
    if (!words.Word(modelFile))
        return false;
    // One character that is not a digit makes the word a name: "150090x" is kept as it stands,
    // "150090" goes on as a file id.
    if (modelFile->find_first_not_of("0123456789") != std::string::npos)
        return true;
    uint32_t fileId = 0;
    // Refuses 0 and ids above the archive's maximum, such as 99999999999.
    if (!ToolReadNumber(*modelFile, ARCHIVE_FILE_ID_MAX, &fileId) || !fileId)
        return false;
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(fileId, path);
    // A UTF-16 unit takes three UTF-8 bytes at most, so four for each leaves room.
    char text[4 * ARCHIVE_FILE_ID_PATH_CHARS];
    StrUnicodeToUtf8(text, path, sizeof(text));
    *modelFile = text;
    return true;
}

bool MapPackEnvSpawnParse(CMpkWords& words, SMapPackEnvRecord* record, std::string* reason) {
    SMapPackEnvSpawn spawn;
    SMpkEnvSpawnWords w;
    // The AtEnd test refuses surplus words, and the record is changed only after the whole
    // statement has passed.
    if (!words.Number(kMpkEnvSpawnModes - 1, &spawn.mode) || !MapPackModelFileWord(words, &spawn.modelFile) ||
        !MpkEnvSpawnRead(words, &w) || !words.AtEnd())
        return MpkEnvSpawnFail(reason, "envspawn is a mode 0 to 2, a model file or file id, a probability, a delay, a count, "
                                       "life, range, scale and height pairs and flags up to 0x7F");
    PackMapEnvDataSpawnModelData& f = spawn.fields;
    f.probability = w.probability;
    f.delay = w.delay;
    f.maxConcurrent = uint16_t(w.maxConcurrent);
    f.flags = w.flags;
    // The ranges are copied as bytes because the packed record may not align them. The sizes come
    // from the sources, so each stored range must be as large as its two words.
    std::memcpy(&f.lifeSpan, w.lifeSpan, sizeof(w.lifeSpan));
    std::memcpy(&f.spawnRange, w.spawnRange, sizeof(w.spawnRange));
    std::memcpy(&f.scaleRange, w.scaleRange, sizeof(w.scaleRange));
    std::memcpy(&f.heightRange, w.heightRange, sizeof(w.heightRange));
    // Rotations about the vertical axis only.
    const float turn[2] = {0.0f, 6.2831853f};
    // 6.2831853 is a full turn in radians.
    std::memcpy(&f.rotZRange, turn, sizeof(turn));
    record->spawns.push_back(spawn);
    return true;
}

bool MapPackEnvSpawnTargetsParse(CMpkWords& words, SMapPackEnvRecord* record, std::string* reason) {
    uint64_t guid = 0;
    // Guids gather here first, so a bad word late in the statement leaves the record unchanged.
    // Repeated statements add to the list, and duplicates are kept.
    std::vector<uint64_t> targets;
    while (words.More()) {
        if (!words.Token(&guid))
            return MpkEnvSpawnFail(reason, "envspawntargets is one or more guids");
        targets.push_back(guid);
    }
    if (targets.empty())
        return MpkEnvSpawnFail(reason, "envspawntargets is one or more guids");
    record->spawnTargets.insert(record->spawnTargets.end(), targets.begin(), targets.end());
    return true;
}

void MapPackBuildEnvSpawns(const SMapPackEnvRecord& record, NPackFile::CRecordHeap* heap,
                           PackMapEnvDataCommon* stored) {
    // The targets are part of the spawn groups, so a record with targets but no spawns stores
    // neither.
    if (record.spawns.empty())
        return;
    uint32_t modes = 0;
    // Modes index the list, so its length is the highest mode plus one: modes 2 and 0 give three
    // lists, with list 1 empty.
    for (const SMapPackEnvSpawn& spawn : record.spawns)
        modes = std::max(modes, spawn.mode + 1);
    auto* groups = MpkNew<PackMapEnvDataSpawnGroups>(heap, 1);
    auto* lists = MpkNew<PackMapEnvDataSpawnList>(heap, modes);
    for (uint32_t mode = 0; mode < modes; ++mode) {
        const auto count = uint32_t(std::count_if(record.spawns.begin(), record.spawns.end(),
                                                  [mode](const SMapPackEnvSpawn& s) { return s.mode == mode; }));
        if (!count)
            continue;
        auto* records = MpkNew<PackMapEnvDataSpawnModelData>(heap, count);
        uint32_t i = 0;
        for (const SMapPackEnvSpawn& spawn : record.spawns) {
            if (spawn.mode != mode)
                continue;
            records[i] = spawn.fields;
            char16_t wide[kMpkEnvSpawnFileChars];
            StrUtf8ToUnicode(wide, spawn.modelFile.c_str(), kMpkEnvSpawnFileChars);
            // The heap needs its own copy, since the buffer ends with this pass of the loop.
            records[i].modelFile.Set(heap->StrDup(wide));
            ++i;
        }
        lists[mode].spawns.Set(records, count);
    }
    groups->spawnGroups.Set(lists, modes);
    if (!record.spawnTargets.empty()) {
        const auto count = uint32_t(record.spawnTargets.size());
        auto* targets = MpkNew<uint64_t>(heap, count);
        std::memcpy(targets, record.spawnTargets.data(), count * sizeof(uint64_t));
        groups->targets.Set(targets, count);
    }
    stored->spawns.Set(groups);
}
