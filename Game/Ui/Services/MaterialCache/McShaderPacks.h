#pragma once
// The bytes of the UI material packs, each read from its file of the game
// data the first time a material of it is made and kept until the cache
// shuts down. A pack that cannot be read is logged once and replaced by the
// renderer's plain one-texture pack, so its widgets still show their first
// texture.

#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/MaterialCache/McShaders.h"

namespace Ui {

class CShaderPacks {
public:
    CShaderPacks() = default;
    ~CShaderPacks() { Free(); }
    CShaderPacks(const CShaderPacks&) = delete;
    CShaderPacks& operator=(const CShaderPacks&) = delete;

    // The pack of a shader below MATERIAL_SHADERS, read when needed.
    GrMaterialPackBytes Get(uint32_t shader);
    // Forgets every pack; the next Get reads its file again.
    void Free();

private:
    struct Pack {
        const void* data = nullptr;
        uint32_t bytes = 0;
        bool read = false;   // its file was tried
        bool owned = false;  // the bytes are the file's copy
    };

    static Pack Read(const MaterialShaderDesc& desc);

    Pack m_packs[MATERIAL_SHADERS];
};

}  // namespace Ui
