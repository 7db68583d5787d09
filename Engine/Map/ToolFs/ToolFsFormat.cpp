/*
 * Describes the tool-file records to the pack-file code and builds them in a record heap. The
 * outer table's array entry points to the table for one file, and ToolFsBuildRecords fills the
 * same two levels: a root holding an array of file records.
 */
#include "Engine/Map/ToolFs/ToolFsFormat.h"

#include "Core/Platform/Common/Mem.h"

using namespace NPackFile;

const PackTypeDef g_packMapToolFsFileDef[] = {
    {PACK_TYPE_WSTRING, "filename", nullptr, 0},
    {PACK_TYPE_QWORD, "time", nullptr, 0},
    {PACK_TYPE_ARRAY, "dataPtr", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackMapToolFsFile", nullptr, sizeof(PackMapToolFsFile)},
};

const PackTypeDef g_packMapToolFsDef[] = {
    {PACK_TYPE_ARRAY, "filePtr", g_packMapToolFsFileDef, 0},
    {PACK_TYPE_TERMINATOR, "PackMapToolFs", nullptr, sizeof(PackMapToolFs)},
};

PackMapToolFs* ToolFsBuildRecords(CRecordHeap* heap, const ToolFsFileView* files, uint32_t count) {
    auto* root = static_cast<PackMapToolFs*>(heap->Alloc(sizeof(PackMapToolFs)));
    // With count 0 one record is still allocated, so a null result keeps meaning a failed
    // allocation; the root then gets a length of 0.
    auto* records = static_cast<PackMapToolFsFile*>(heap->Alloc((count ? count : 1) * unsigned(sizeof(PackMapToolFsFile))));
    if (!root || !records)
        return nullptr;
    MemZero(root, sizeof(*root));
    MemZero(records, (count ? count : 1) * sizeof(PackMapToolFsFile));
    for (uint32_t i = 0; i < count; ++i) {
        records[i].filename.Set(heap->StrDup(files[i].name));
        records[i].time = files[i].time;
        // An empty file keeps the zeroed dataPtr from MemZero, and its data pointer is not used.
        if (files[i].size)
            records[i].dataPtr.Set(static_cast<const uint8_t*>(heap->Dup(files[i].data, files[i].size, 1)),
                                   files[i].size);
    }
    root->filePtr.Set(records, count);
    return root;
}
