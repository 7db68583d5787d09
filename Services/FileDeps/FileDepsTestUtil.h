/*
 * Feeds lists of file records into an IFcDeps table and turns the table's answers into plain
 * vectors that a test can compare with ==. A test fills a table with FileDepsTestAdd, then reads
 * it through the resolve, all-files, records or save helper. The helpers borrow the table and keep
 * no state of their own.
 */
#pragma once
// Helpers of the file dependency table tests: tables from lists of files,
// and their contents as plain vectors.

#include "Services/FileDeps/FileDeps.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct FileDepsTestFile {
    uint32_t baseId;
    uint32_t fileId;
    std::vector<uint32_t> deps;

    bool operator==(const FileDepsTestFile&) const = default;
};

using FileDepsTestTable = std::unique_ptr<IFcDeps>;
// {fileId, baseId} pairs.
using FileDepsTestPairs = std::vector<std::pair<uint32_t, uint32_t>>;

// A file without deps goes in as count 0 with a pointer that may be null, as data() of an empty
// vector may be.
inline void FileDepsTestAdd(IFcDeps* table, unsigned groupIndex,
                            const std::vector<FileDepsTestFile>& files) {
    for (const FileDepsTestFile& file : files)
        table->AddFile(groupIndex, file.baseId, file.fileId, unsigned(file.deps.size()),
                       file.deps.data());
}

inline FileDepsTestPairs FileDepsTestPairsOf(const TFArray<FcDepsPair>& pairs) {
    FileDepsTestPairs out;
    for (const FcDepsPair& pair : pairs)
        out.emplace_back(pair.fileId, pair.baseId);
    return out;
}

// Resolve of the base ids (with file id 0, which Resolve does not read).
inline FileDepsTestPairs FileDepsTestResolve(IFcDeps* table, const std::vector<uint32_t>& baseIds,
                                             bool noExpand) {
    TFArray<FcDepsPair> pairs;
    for (const uint32_t baseId : baseIds)
        pairs.Add(FcDepsPair{0, baseId});
    // The array is input and output at once: the pairs read after this call are what Resolve left
    // in it.
    table->Resolve(&pairs, noExpand);
    return FileDepsTestPairsOf(pairs);
}

inline FileDepsTestPairs FileDepsTestAllFiles(IFcDeps* table) {
    TFArray<FcDepsPair> pairs;
    table->GetAllFiles(&pairs);
    return FileDepsTestPairsOf(pairs);
}

// Every file with its group, in ascending base-id order.
struct FileDepsTestRecord {
    FileDepsTestFile file;
    unsigned groupIndex;

    bool operator==(const FileDepsTestRecord&) const = default;
};

inline std::vector<FileDepsTestRecord> FileDepsTestRecords(IFcDeps* table) {
    std::vector<FileDepsTestRecord> records;
    const TBitArray<>& baseIds = table->GetBaseIdSet();
    for (unsigned baseId = baseIds.FindNext(0, ~0u); baseId != TBitArray<>::NONE;
         baseId = baseIds.FindNextAfter(baseId)) {
        FileDepsTestRecord record{{baseId, 0, {}}, 0};
        TFArray<uint32_t> deps;
        // On failure the record is still pushed, with empty deps, so an id in the set without a
        // readable record shows up in a comparison.
        if (table->GetFileRecord(baseId, &record.file.fileId, &record.groupIndex, &deps))
            record.file.deps.assign(deps.begin(), deps.end());
        records.push_back(record);
    }
    return records;
}

// Platform 1 is the default one, little-endian.
inline std::vector<uint8_t> FileDepsTestSave(IFcDeps* table, uint32_t platform = 1) {
    TFArray<uint8_t> bytes;
    table->Save(&bytes, platform);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
