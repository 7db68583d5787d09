// Writing the chunks of model files from records in a record heap.

#include "Engine/ModelFileFormat/ModelFileWrite.h"

#include "Core/Common/Assert.h"
#include "Services/Packfile/PackFile.h"

IPackFile* ModelFileCreateEmpty(uint32_t platform) {
    return PackFileCreateEmpty(MODEL_FILE_TYPE, platform);
}

bool ModelFileWriteChunk(IPackFile* file, uint32_t fourcc, const void* root) {
    ASSERT(file && root);
    const ModelFileChunkInfo* chunk = ModelFileFindChunk(fourcc);
    ASSERT(chunk);
    // Where execution goes on past a failed assert, a null argument or a fourcc without a table
    // entry ends here as false.
    if (!file || !root || !chunk)
        return false;
    // Version and root type come from the chunk table, not from the caller, so root must have the
    // layout of that type.
    return file->WriteChunk(fourcc, chunk->version, chunk->rootType, root) != 0;
}

void* ModelFileAlloc(NPackFile::CRecordHeap* heap, uint64_t bytes) {
    ASSERT(heap);
    ASSERT(bytes <= UINT32_MAX);
    // ModelFileNew passes a 64-bit product: 0x10000 elements of 0x10000 bytes make 0x100000000,
    // which the cast below would cut to 0.
    if (!heap || bytes > UINT32_MAX)
        return nullptr;
    void* memory = heap->Alloc(unsigned(bytes), 4);
    ASSERT(memory);
    return memory;
}

void ModelFileSetString(NPackFile::CRecordHeap* heap, NPackFile::TPackPtr<const char>* field,
                        const char* text) {
    field->Set(text ? heap->StrDup(text) : nullptr);
}

void ModelFileSetString(NPackFile::CRecordHeap* heap, NPackFile::TPackPtr<const char16_t>* field,
                        const char16_t* text) {
    field->Set(text ? heap->StrDup(text) : nullptr);
}
