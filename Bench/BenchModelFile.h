#pragma once
// Model files for the benches: a model description built by the model
// writer into the model file manager, and an asset back end that has no
// files (a bench's models come only from the manager).

#include "Apps/ModelPack/ModelPack.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelInt.h"
#include "Services/Asset/Asset.h"

#include <cstdio>
#include <string>
#include <vector>

inline bool BenchModelNoAsset(const char16_t*, uint32_t*) {
    return false;
}

inline void BenchModelNoLoad(const char16_t*, uint32_t, void*, ILoadNotify*, ILoadHandle** handle) {
    if (handle)
        *handle = nullptr;
}

// The description's file in the manager under name, held by the caller;
// null with the writer's error printed after the bench's name.
inline NModel::CModelFile* BenchModelFile(const char* bench, const char16_t* name, const std::string& text) {
    SModelPackDesc desc;
    std::vector<uint8_t> image;
    std::string error;
    if (!ModelPackParse(text, &desc, &error) || !ModelPackBuild(desc, &image, &error)) {
        std::fprintf(stderr, "%s: %s\n", bench, error.c_str());
        return nullptr;
    }
    NModel::CModelFile* file = NModel::ModelFileGetManager()->FindOrCreate(
        name, image.data(), uint32_t(image.size()), false, NModel::CModel::MODEL_MEM_CATEGORY_ASSETS,
        MEM_ARENA_DEFAULT);
    if (file)
        file->AddRef();
    return file;
}
