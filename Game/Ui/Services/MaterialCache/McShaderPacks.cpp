/*
 * Hands out each shader's material pack, reading it from the archive at the first request and
 * keeping it in the shader's slot until Free. A pack that cannot be read is replaced by the
 * built-in plain pack, so a valid shader number gets usable bytes either way. The pointers Get
 * answers to packs read from the archive are valid only until Free.
 */
#include "Game/Ui/Services/MaterialCache/McShaderPacks.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/File3/File.h"

namespace Ui {

GrMaterialPackBytes CShaderPacks::Get(uint32_t shader) {
    ASSERT(shader < MATERIAL_SHADERS);
    // Tested again after the assert, so that a bad number cannot index past m_packs when execution
    // goes on.
    if (shader >= MATERIAL_SHADERS)
        return {nullptr, 0};
    Pack& pack = m_packs[shader];
    // The flag records the attempt, not its success, so a missing pack is looked for and logged
    // once.
    if (!pack.read)
        pack = Read(MATERIAL_SHADER_TABLE[shader]);
    return {pack.data, pack.bytes};
}

void CShaderPacks::Free() {
    for (Pack& pack : m_packs) {
        // The built-in pack's bytes are not the cache's to free.
        if (pack.owned)
            MemFree(const_cast<void*>(pack.data));
        // Clearing the slot also clears its read flag, so a later Get reads the file again.
        pack = Pack();
    }
}

CShaderPacks::Pack CShaderPacks::Read(const MaterialShaderDesc& desc) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(desc.fileId, path);
    Pack pack;
    pack.read = true;
    unsigned error = 0;
    File::CFileHandle* handle = FileIdPathsHaveArchive() ? FileOpen(path, FILE_OPEN_READ, &error) : nullptr;
    if (handle) {
        uint32_t bytes = 0;
        const void* data = FileGetData(handle, &bytes);
        if (data && bytes) {
            // Copied because the file's own data is released just below.
            pack.data = MemDup(MEM_ARENA_DEFAULT, data, bytes, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED, 0);
            pack.bytes = bytes;
            pack.owned = true;
        }
        FileReleaseData(handle, data);
        HandleRelease(handle);
    }
    // Covers a missing archive, a failed open and an empty file alike.
    if (!pack.owned) {
        LogMsg(LOG_SEVERITY_ERROR,
               "UI material pack %s (file %#08x) could not be read; its materials use the plain one-texture pack",
               desc.name, desc.fileId);
        const GrMaterialPackBytes plain = GrMaterialGetBuiltinPack(GR_MATERIAL_BUILTIN_PLAIN);
        pack.data = plain.data;
        pack.bytes = plain.bytes;
    }
    return pack;
}

}  // namespace Ui
