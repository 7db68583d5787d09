#pragma once
// Tool file system tests: files described in plain types, written as chunk
// "tlfs" through records built here, and pack file images to damage.

#include "Engine/Map/MapData.h"
#include "Engine/Map/ToolFs/ToolFsFormat.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

struct ToolFsTestFile {
    std::u16string name;
    uint64_t time = 0;
    std::string data;
};

// Writes chunk "tlfs" with the files; false when the pack file refuses it.
inline bool ToolFsTestWriteChunk(IPackFile* file, const std::vector<ToolFsTestFile>& files) {
    NPackFile::CRecordHeap heap(1u << 20);
    auto* root = static_cast<PackMapToolFs*>(heap.Alloc(sizeof(PackMapToolFs)));
    auto* records = static_cast<PackMapToolFsFile*>(
        heap.Alloc(unsigned(std::max<size_t>(files.size(), 1) * sizeof(PackMapToolFsFile))));
    std::memset(root, 0, sizeof(*root));
    std::memset(records, 0, std::max<size_t>(files.size(), 1) * sizeof(PackMapToolFsFile));
    for (size_t i = 0; i < files.size(); ++i) {
        records[i].filename.Set(heap.StrDup(files[i].name.c_str()));
        records[i].time = files[i].time;
        if (!files[i].data.empty())
            records[i].dataPtr.Set(static_cast<const uint8_t*>(
                                       heap.Dup(files[i].data.data(), unsigned(files[i].data.size()), 1)),
                                   uint32_t(files[i].data.size()));
    }
    root->filePtr.Set(records, uint32_t(files.size()));
    return file->WriteChunk(TOOL_FS_FOURCC, TOOL_FS_VERSION, g_packMapToolFsDef, root) != 0;
}

// A full map's pack file with chunk "tlfs" holding the files.
inline IPackFile* ToolFsTestPack(const std::vector<ToolFsTestFile>& files) {
    IPackFile* file = PackFileCreateEmpty(MapFileType(MAP_TYPE_FULL, MAP_PROJECT_MAP));
    if (!ToolFsTestWriteChunk(file, files)) {
        file->Release();
        return nullptr;
    }
    return file;
}

inline std::vector<uint8_t> ToolFsTestImage(IPackFile* file) {
    TFArray<uint8_t> bytes;
    file->Save(&bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A pack file over a copy of the image.
inline IPackFile* ToolFsTestOpen(const std::vector<uint8_t>& image) {
    return PackFileCreateDefault(0, uint32_t(image.size()), image.data());
}
