// Loading a model of 10,000 vertices, 64 bones and 20 clips from memory:
// our model file (pack image, the model filters, chunk locks, the kit's
// checks of the skeleton, masks and clips) against Assimp importing the same
// content as glTF binary from memory.

#include "Apps/ModelPack/ModelPack.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Kits/Anim/Anim.h"
#include "Services/Packfile/PackFile.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cmath>

namespace {

constexpr int kBones = 64;
constexpr int kVertices = 10000;
constexpr int kClips = 20;
constexpr int kKeys = 16;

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
    desc.permutations.push_back({"Default", {{}}});
    desc.permutations[0].materials[0].name = "Skin";
    desc.permutations[0].materials[0].file = "Materials/skin.amat";
    return desc;
}

// The chunks at their current versions with every kit blob checked, as a
// model file opener takes them; answers the clips that passed.
uint32_t ModelLoadBenchOurs(const std::vector<uint8_t>& image) {
    IPackFile* file = PackFileCreateDefault(0, uint32_t(image.size()), image.data());
    ModelFileApplyFilters(file);
    uint32_t passed = 0;
    uint32_t bytes = 0;
    const auto* geom = static_cast<const ModelFileGeometry*>(
        file->LockChunk(MODEL_FILE_CHUNK_GEOM, MODEL_FILE_VERSION_GEOM, &bytes));
    const auto* modl =
        static_cast<const ModelFileData*>(file->LockChunk(MODEL_FILE_CHUNK_MODL, MODEL_FILE_VERSION_MODL, &bytes));
    const auto* skel =
        static_cast<const ModelFileSkeleton*>(file->LockChunk(MODEL_FILE_CHUNK_SKEL, MODEL_FILE_VERSION_SKEL, &bytes));
    const ModelSkeletonData* skeleton = skel ? skel->skeletonData.Get() : nullptr;
    if (geom && modl && skeleton && Granny::CheckModel(skeleton->grannyModel.Get(), skel, bytes)) {
        const int32_t boneCount = int32_t(skeleton->grannyModel->Skeleton->Bones.Count());
        const auto& mirror = skeleton->mirrorSpec.mirrorSpec;
        passed += !mirror.Count() || Granny::CheckMirrorSpec(mirror.Data(), mirror.Count(), boneCount);
    }
    const auto* anim =
        static_cast<const ModelFileAnimation*>(file->LockChunk(MODEL_FILE_CHUNK_ANIM, MODEL_FILE_VERSION_ANIM, &bytes));
    const ModelFileAnimationBank* bank = anim ? anim->bank.Get() : nullptr;
    for (uint32_t i = 0; bank && i < bank->animations.Count(); ++i) {
        const auto& blob = bank->animations.Data()[i]->data.animation;
        passed += Granny::CheckAnimation(blob.Data(), blob.Count());
    }
    file->Release();
    return passed;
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
    // The skeleton (with its mirror spec) and every clip pass.
    if (files.model.empty() || files.glb.empty() || ModelLoadBenchOurs(files.model) != kClips + 1) {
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
    return BenchMainWithRatios(argc, argv,
                               "A 10,000-vertex, 64-bone, 20-clip model from memory against Assimp's glTF binary:");
}
