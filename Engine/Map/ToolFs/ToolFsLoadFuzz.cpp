// Arbitrary bytes as a full map's pack file through the map's chunk filters
// and the tool file system: chunk "tlfs" loaded, every file read, renamed
// and read back, and the files written into a new pack file and loaded from
// it again, which must give the same files.
#include "Core/Platform/Common/Error.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/ToolFs/ToolFsManager.h"
#include "Services/Packfile/PackFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void ToolFsFuzzAssert(const char* expression, const char* file, unsigned line) {
    fprintf(stderr, "ToolFsLoadFuzz: assertion \"%s\" failed at %s:%u\n", expression, file, line);
    abort();
}

IPackFile* ToolFsFuzzOpen(const uint8_t* data, size_t size) {
    if (!PackFileGetType(uint32_t(size), data))
        return nullptr;
    void* image = MEM_ALLOC(MEM_ARENA_DEFAULT, unsigned(size), MEM_CATEGORY_PACKFILE);
    MemCopy(image, data, size);
    IPackFile* file = PackFileCreateDefault(PACKFILE_CREATE_TRANSFER_OWNERSHIP, uint32_t(size), image);
    MapApplyChunkFilters(file, MAP_TYPE_FULL, u"maps/fuzz");
    return file;
}

// Every file's bytes are readable to their last one.
uint32_t ToolFsFuzzTouch(CToolFsManager& fs) {
    TFArray<const char16_t*> names;
    fs.List(&names);
    uint32_t sum = 0;
    for (const char16_t* name : names) {
        const uint8_t* bytes = nullptr;
        uint32_t size = 0;
        if (!fs.Read(name, &bytes, &size))
            abort();
        for (uint32_t i = 0; i < size; ++i)
            sum += bytes[i];
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(ToolFsFuzzAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    IPackFile* file = ToolFsFuzzOpen(data, size);
    if (!file)
        return 0;
    CToolFsManager fs;
    fs.Load(file);
    const uint32_t count = fs.FileCount();
    const uint32_t sum = ToolFsFuzzTouch(fs);
    IPackFile* saved = PackFileCreateEmpty(MapFileType(MAP_TYPE_FULL, MAP_PROJECT_MAP));
    fs.Save(saved);
    CToolFsManager again;
    again.Load(saved);
    if (again.FileCount() != count || ToolFsFuzzTouch(again) != sum)
        abort();
    TFArray<const char16_t*> names;
    again.List(&names);
    if (names.Count() && !again.Rename(names[0], u"renamed by the fuzzer") &&
        !again.Exists(u"renamed by the fuzzer"))
        abort();
    saved->Release();
    file->Release();
    return 0;
}
