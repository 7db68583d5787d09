/*
 * Loads a manifest pack file and turns its entries into a hash table that maps a model key to a
 * collision file id. LoadDynamicManifest locks the manifest chunk and BuildModels makes the models
 * and their key strings in one memory block, which FindModel then searches. The models point into
 * the locked chunk, so chunk, block and table live together until Release takes them down. The key
 * mode must be set before loading, since it is read only while the models are built.
 */
#include "Engine/Map/Collide/CollideManifest.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Collide/CollideGeometry.h"
#include "Services/File3/File.h"

#include <cstring>
#include <new>

namespace MapCollide {

namespace {

constexpr unsigned COLLIDE_MANIFEST_MEM_CATEGORY = 137;

// Strings lie unaligned in a chunk image: read them unit by unit.
uint32_t CollideManifestStrLen(const NPackFile::TPackPtr<char16_t>& field) {
    const auto* text = reinterpret_cast<const uint8_t*>(field.Get());
    if (!text)
        return 0;
    uint32_t length = 0;
    // The unit starts at 1 only to enter the loop. The terminator is not counted, so "ab" gives 2.
    for (char16_t unit = 1;; ++length) {
        std::memcpy(&unit, text + length * sizeof(unit), sizeof(unit));
        if (!unit)
            return length;
    }
}

// The key of an entry: its model file string when wanted and present, else
// its model file reference (null when it has neither).
const NPackFile::TPackPtr<char16_t>* CollideManifestKeyField(const CollideModelManifestFile& entry,
                                                             bool keyByString) {
    if (keyByString && entry.modelFileStr.Get())
        return &entry.modelFileStr;
    return entry.modelFile.Get() ? &entry.modelFile : nullptr;
}

// An entry that names its file by a plain path instead of an encoded id ends up with 0 here.
uint32_t CollideManifestFileId(const NPackFile::TPackPtr<char16_t>& field) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS + 1];
    NPackFile::PackReadString(field, path, ARCHIVE_FILE_ID_PATH_CHARS + 1);
    return ExtractArchiveFileId(path, nullptr);
}

}  // namespace

CDynamicManifest::CDynamicManifest() : m_table(CTable::DEFAULT_MAX_SLOT_COUNT, MEM_ARENA_COLLISION) {
    m_table.Init();
}

CDynamicManifest::~CDynamicManifest() {
    Release();
}

uint32_t CDynamicManifest::LoadDynamicManifest(const char16_t* fileName) {
    // A loaded manifest wins whatever the new name is; call Release first to load another.
    if (m_packFile)
        return 1;
    IPackFile* packFile = CollideFileRefAllowed(fileName) ? PackFileLoadDefault(fileName, 0, nullptr) : nullptr;
    if (packFile)
        packFile->Filter(1, g_collideManifestFilter, nullptr);
    const auto* manifest = static_cast<const CollideModelManifest*>(PackFileLockChunkChecked(
        packFile, COLLIDE_MANIFEST_FOURCC, COLLIDE_MANIFEST_VERSION, g_collideModelManifestV1Def));
    if (!manifest) {
        if (packFile)
            packFile->Release();
        return 0;
    }
    // From here the object holds both the file reference and the chunk lock, because each Model
    // keeps a pointer to its entry in the chunk.
    m_packFile = packFile;
    m_manifest = manifest;
    if (manifest->files.Count())
        BuildModels(manifest);
    return 1;
}

// Works in two passes, first measuring and then filling, and both must choose keys the same way or
// the strings would overrun the block.
void CDynamicManifest::BuildModels(const CollideModelManifest* manifest) {
    const uint32_t count = manifest->files.Count();
    const CollideModelManifestFile* entries = manifest->files.Data();
    uint64_t keyUnits = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (const auto* field = CollideManifestKeyField(entries[i], m_keyByString))
            keyUnits += CollideManifestStrLen(*field) + 1;
    }
    // The sums are 64 bits wide so that they cannot wrap before the size check below. The models
    // come first, which leaves the key units after them aligned.
    const uint64_t modelBytes = uint64_t(count) * sizeof(Model);
    const uint64_t bytes = modelBytes + keyUnits * sizeof(char16_t);
    if (bytes > 0x7FFFFFFFu) {
        LogMsg(LOG_SEVERITY_ERROR, "Collide: manifest of %u entries is too large", count);
        return;
    }
    auto* block = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_COLLISION, unsigned(bytes), alignof(Model), false,
                                                 __FILE__, __LINE__, COLLIDE_MANIFEST_MEM_CATEGORY, 0));
    m_models = reinterpret_cast<Model*>(block);
    m_keys = reinterpret_cast<char16_t*>(block + modelBytes);
    char16_t* key = m_keys;
    for (uint32_t i = 0; i < count; ++i) {
        const auto* field = CollideManifestKeyField(entries[i], m_keyByString);
        // A skipped entry takes no slot, so a model's index can be lower than its entry's index,
        // and slots at the end may stay unused.
        if (!field) {
            LogMsg(LOG_SEVERITY_ERROR, "Collide: manifest entry %u names no model file", i);
            continue;
        }
        const uint32_t units = CollideManifestStrLen(*field) + 1;
        NPackFile::PackReadString(*field, key, units);
        Model* model = new (&m_models[m_modelCount++]) Model(
            key, &entries[i], CollideManifestFileId(entries[i].collisionFile), CollideManifestFileId(entries[i].modelFile));
        m_table.Add(model);
        key += units;
    }
}

const CDynamicManifest::Model* CDynamicManifest::FindModel(const char16_t* key) const {
    if (!key)
        return nullptr;
    const CModelKey lookup(key);
    return m_table.Find(lookup);
}

void CDynamicManifest::Release() {
    // Models leave the table before they are destroyed, and the block goes only after that. It
    // holds the keys too, so m_keys is not freed by itself.
    for (uint32_t i = 0; i < m_modelCount; ++i) {
        m_table.Remove(&m_models[i]);
        m_models[i].~Model();
    }
    MemFree(m_models);
    m_models = nullptr;
    m_keys = nullptr;
    m_modelCount = 0;
    if (m_packFile) {
        m_packFile->UnlockChunk(COLLIDE_MANIFEST_FOURCC);
        m_packFile->Release();
    }
    m_packFile = nullptr;
    m_manifest = nullptr;
}

}  // namespace MapCollide
