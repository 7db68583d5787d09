#pragma once
// The dynamic manifest: the table, read from a manifest pack file ("main"),
// that tells for each model file which collision file holds its geometry.

#include "Core/Collections/Hash.h"
#include "Engine/Map/Collide/CollideFormat.h"

#include <cstdint>

namespace MapCollide {

class CDynamicManifest {
public:
    using CModelKey = THashKeyStrPtr<char16_t, THashKeyStrCmpI<char16_t>>;

    // One entry: keyed by its model file string (when the manifest is keyed
    // so and the entry has one) or its model file reference.
    class Model final : public CModelKey {
    public:
        Model(const char16_t* key, const CollideModelManifestFile* entry, uint32_t collisionFileId,
              uint32_t modelFileId)
            : CModelKey(key), m_entry(entry), m_collisionFileId(collisionFileId), m_modelFileId(modelFileId) {}

        const CollideModelManifestFile* GetEntry() const { return m_entry; }
        uint32_t GetCollisionFileId() const { return m_collisionFileId; }
        uint32_t GetModelFileId() const { return m_modelFileId; }

    private:
        const CollideModelManifestFile* m_entry;
        uint32_t m_collisionFileId;
        uint32_t m_modelFileId;
    };

    CDynamicManifest();
    ~CDynamicManifest();
    CDynamicManifest(const CDynamicManifest&) = delete;
    CDynamicManifest& operator=(const CDynamicManifest&) = delete;

    // Entries loaded afterwards are keyed by their model file string.
    void SetKeyByString(bool keyByString) { m_keyByString = keyByString; }
    // 1 when a manifest is loaded (now or before); 0 when the file cannot be
    // had, is not a file of the game data, or has no "main" chunk.
    uint32_t LoadDynamicManifest(const char16_t* fileName);
    const Model* FindModel(const char16_t* key) const;
    uint32_t GetModelCount() const { return m_modelCount; }
    void Release();

private:
    using CTable = THashTable<Model, CModelKey>;

    void BuildModels(const CollideModelManifest* manifest);

    bool m_keyByString = false;
    IPackFile* m_packFile = nullptr;
    const CollideModelManifest* m_manifest = nullptr;
    Model* m_models = nullptr;
    char16_t* m_keys = nullptr;
    uint32_t m_modelCount = 0;
    CTable m_table;
};

}  // namespace MapCollide
