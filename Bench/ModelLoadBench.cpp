// Loading a model of 10,000 vertices, 64 bones and 20 clips from memory:
// our model file made from the image (copy, pack file, model filters, the
// checks of every chunk and of the kit's skeleton, mirror spec and clips)
// against Assimp importing the same content as glTF binary from memory.

#include "Apps/ModelPack/ModelPack.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Services/Asset/Asset.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cmath>

namespace {

constexpr int kBones = 64;
constexpr int kVertices = 10000;
constexpr int kClips = 20;
constexpr int kKeys = 16;
constexpr unsigned kCategory = 93;  // "Model Assets"

// A spine of eight bones with seven-bone limbs off each.
SModelPackSkeleton ModelLoadBenchSkeleton() {
    SModelPackSkeleton skeleton;
    skeleton.name = "Bench";
    for (int i = 0; i < kBones; ++i) {
        SModelPackBone bone;
        bone.name = "Bone" + std::to_string(i);
        bone.parent = i == 0 ? -1 : i < 8 ? i - 1 : i % 8 == 0 ? i / 8 - 1 : i - 1;
        bone.rest.position[1] = 0.1f;
        bone.rest.orientation[2] = std::sin(0.05f * float(i));
        bone.rest.orientation[3] = std::cos(0.05f * float(i));
        skeleton.bones.push_back(bone);
    }
    return skeleton;
}

SModelPackMesh ModelLoadBenchMesh() {
    SModelPackMesh mesh;
    mesh.name = "Body";
    for (int b = 0; b < kBones; ++b)
        mesh.boneBindings.push_back("Bone" + std::to_string(b));
    for (int v = 0; v < kVertices; ++v) {
        SModelPackVertex vertex;
        const float a = float(v) * 0.001f;
        vertex.position[0] = std::cos(a * 7.0f);
        vertex.position[1] = a;
        vertex.position[2] = std::sin(a * 7.0f);
        vertex.uv[0] = a;
        vertex.uv[1] = float(v % 100) / 100.0f;
        vertex.bones[0] = uint8_t(v % kBones);
        vertex.bones[1] = uint8_t((v + 1) % kBones);
        vertex.weights[0] = 0.75f;
        vertex.weights[1] = 0.25f;
        mesh.vertices.push_back(vertex);
    }
    for (int v = 0; v + 2 < kVertices; ++v)
        mesh.indices.insert(mesh.indices.end(), {uint16_t(v), uint16_t(v + 1), uint16_t(v + 2)});
    return mesh;
}

// Each clip keys every bone's position and orientation.
SModelPackAnimation ModelLoadBenchClip(int clip) {
    SModelPackAnimation animation;
    animation.name = "Clip" + std::to_string(clip);
    animation.duration = 2;
    for (int b = 0; b < kBones; ++b) {
        SModelPackBoneTrack track;
        track.bone = "Bone" + std::to_string(b);
        for (int k = 0; k < kKeys; ++k) {
            const float t = 2.0f * float(k) / float(kKeys - 1);
            const float angle = 0.1f * float(clip + 1) * std::sin(t + float(b));
            track.position.push_back({t, {0, 0.1f + 0.01f * angle, 0}});
            track.orientation.push_back({t, {std::sin(angle), 0, 0, std::cos(angle)}});
        }
        animation.tracks.push_back(track);
    }
    return animation;
}

SModelPackDesc ModelLoadBenchDesc() {
    SModelPackDesc desc;
    desc.skeleton = ModelLoadBenchSkeleton();
    desc.meshes.push_back(ModelLoadBenchMesh());
    for (int c = 0; c < kClips; ++c)
        desc.animations.push_back(ModelLoadBenchClip(c));
    desc.writeMirror = true;
    return desc;
}

bool ModelLoadBenchNoAsset(const char16_t*, uint32_t*) {
    return false;
}

void ModelLoadBenchNoLoad(const char16_t*, uint32_t, void*, ILoadNotify*, ILoadHandle** handle) {
    if (handle)
        *handle = nullptr;
}

// A model file made from the image (copied, pack file, model filters,
// checked chunks and kit data, skeleton), as the manager makes one from
// memory; answers whether it ended loaded with its skeleton and clips.
bool ModelLoadBenchOurs(const std::vector<uint8_t>& image) {
    auto* file = new (MEM_ARENA_DEFAULT)
        NModel::CModelFile(u"Models/Bench.modl", image.data(), uint32_t(image.size()), kCategory, MEM_ARENA_DEFAULT);
    file->AddRef();
    const bool loaded = file->IsReady() && file->CheckLoadStage(NModel::LOAD_STAGE_LOADED) &&
                        file->GetSkeletonData() && file->m_animBank &&
                        file->m_animBank->animations.Count() == uint32_t(kClips);
    file->Release();
    return loaded;
}

struct SModelLoadBenchFiles {
    std::vector<uint8_t> model, glb;
};

const SModelLoadBenchFiles& ModelLoadBenchFiles() {
    static const SModelLoadBenchFiles files = [] {
        SModelLoadBenchFiles made;
        const SModelPackDesc desc = ModelLoadBenchDesc();
        std::string error;
        if (!ModelPackBuild(desc, &made.model, &error) || !ModelPackWriteGlb(desc, &made.glb, &error))
            std::fprintf(stderr, "ModelLoadBench: %s\n", error.c_str());
        return made;
    }();
    return files;
}

void ModelLoadBenchRun(benchmark::State& state) {
    const SModelLoadBenchFiles& files = ModelLoadBenchFiles();
    if (files.model.empty() || files.glb.empty() || !ModelLoadBenchOurs(files.model)) {
        state.SkipWithError("the model could not be written or read back");
        return;
    }
    BenchRatioLoop(
        state,
        [&] { benchmark::DoNotOptimize(ModelLoadBenchOurs(files.model)); },
        [&] {
            Assimp::Importer importer;
            const aiScene* scene = importer.ReadFileFromMemory(files.glb.data(), files.glb.size(), 0, "glb");
            benchmark::DoNotOptimize(scene ? scene->mNumAnimations : 0u);
        });
}

BENCHMARK(ModelLoadBenchRun)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // No archive: the file is made from memory alone.
    AssetSetBackend(ModelLoadBenchNoAsset, ModelLoadBenchNoLoad, nullptr, nullptr);
    NModel::ModelFileSetCaching(false);
    return BenchMainWithRatios(argc, argv,
                               "A 10,000-vertex, 64-bone, 20-clip model from memory against Assimp's glTF binary:");
}
