// Opening a model file whose chunks are all at version 0, converted through
// every version (and so every converter) to the current ones, against
// opening its current twin: the same file once converted and saved, so both
// end with the same records. An open is what the model file's reader does
// with the pack file: the pack file made from the image, ModelFileApplyFilters
// and each chunk locked with its records checked. The model has 32 bones, a
// 2,000-vertex mesh, 8 clips, two permutations, properties and effects. The
// version-0 file is written by the model pack builder from the current
// records, field by field into the version-0 definitions, so it holds what
// those definitions share with the current ones. Ratio = the twin's time over
// the version-0 file's: the share of an open that conversion costs is
// 1 - ratio.

#include "Apps/ModelPack/ModelPack.h"
#include "Bench/BenchRatioReporter.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Services/Asset/Asset.h"
#include "Services/Packfile/PackFile.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

constexpr int kOldBones = 32;
constexpr int kOldVertices = 2000;
constexpr int kOldClips = 8;
constexpr int kOldKeys = 8;

bool OldVersionBenchNoAsset(const char16_t*, uint32_t*) {
    return false;
}
void OldVersionBenchNoLoad(const char16_t*, uint32_t, void*, ILoadNotify*, ILoadHandle** handle) {
    if (handle)
        *handle = nullptr;
}
// Converters check what they read and go on; a bench run does not stop there.
void OldVersionBenchIgnoreAssert(const char*, const char*, unsigned) {}

// A chain of bones, a strip of skinned vertices along it, clips keying every
// bone, and the records a model carries besides.
std::string OldVersionBenchText() {
    std::ostringstream text;
    text << "skeleton Bench\n";
    for (int b = 0; b < kOldBones; ++b)
        text << "bone Bone" << b << ' ' << (b ? "Bone" + std::to_string(b - 1) : "-") << " 0 0.1 0\n";
    text << "mesh Body skinned material 0\nmaterial-name Skin\nbind";
    for (int b = 0; b < kOldBones; ++b)
        text << " Bone" << b;
    text << '\n';
    for (int v = 0; v < kOldVertices; ++v) {
        const float a = float(v) * 0.01f;
        text << "vertex " << std::cos(a) << ' ' << float(v) / kOldVertices << ' ' << std::sin(a) << " 0 0 1 "
             << a << " 0 " << v % kOldBones << " 0.75 " << (v + 1) % kOldBones << " 0.25\n";
    }
    text << "tri";
    for (int v = 0; v + 2 < kOldVertices; v += 2)
        text << ' ' << v << ' ' << v + 1 << ' ' << v + 2;
    text << "\npermutation Default\nmaterial Skin Materials/skin.amat id 0\ntexture Textures/skin.tex\n"
            "permutation Pale\nmaterial Skin Materials/pale.amat id 0\n"
            "property Scale number 1.25\nproperty Glows flag\n"
            "emitter Bone3 2 0.1\ncloud Bone3 0 emitters 0 obstacles 0\nobstacle Bone0 1 0.5\n"
            "light Bone5 255 200 100 0.5 8 2\n";
    for (int clip = 0; clip < kOldClips; ++clip) {
        text << "animation Clip" << clip << " 2\n";
        for (int b = 0; b < kOldBones; ++b)
            for (int k = 0; k < kOldKeys; ++k) {
                const float t = 2.0f * float(k) / float(kOldKeys - 1);
                const float angle = 0.05f * float(clip + 1) * std::sin(t + float(b));
                text << "rot Bone" << b << ' ' << t << "  " << std::sin(angle) << " 0 0 " << std::cos(angle) << '\n';
            }
    }
    return text.str();
}

// Opens the image as the model file's reader does; false when a chunk does
// not end current with its records inside it.
bool OldVersionBenchOpen(const std::vector<uint8_t>& image) {
    IPackFile* file = PackFileCreateDefault(0, uint32_t(image.size()), image.data());
    ModelFileApplyFilters(file);
    bool opened = true;
    for (unsigned i = 0; i < MODEL_FILE_FILTER_COUNT; ++i) {
        const ModelFileChunkInfo& chunk = ModelFileChunks[i];
        if (file->GetChunkVersion(chunk.fourcc) == 0xFFFFFFFFu)
            continue;
        opened = opened && PackFileLockChunkChecked(file, chunk.fourcc, chunk.version, chunk.rootType);
        file->UnlockChunk(chunk.fourcc);
    }
    file->Release();
    return opened;
}

// The version-0 file and its current twin; false with the fault printed.
bool OldVersionBenchImages(std::vector<uint8_t>* versionZero, std::vector<uint8_t>* twin) {
    SModelPackDesc desc;
    std::vector<SModelPackVariant> variants;
    std::string error;
    if (!ModelPackParse(OldVersionBenchText(), &desc, &error) ||
        !ModelPackBuildOldVersions(desc, &variants, &error)) {
        std::fprintf(stderr, "ModelOldVersionBench: %s\n", error.c_str());
        return false;
    }
    *versionZero = variants[0].image;
    IPackFile* file = PackFileCreateDefault(0, uint32_t(versionZero->size()), versionZero->data());
    ModelFileApplyFilters(file);
    TFArray<uint8_t> saved;
    file->Save(&saved);
    file->Release();
    twin->assign(saved.begin(), saved.end());
    return true;
}

void BM_ModelOldVersionOpen(benchmark::State& state) {
    std::vector<uint8_t> versionZero, twin;
    if (!OldVersionBenchImages(&versionZero, &twin) || !OldVersionBenchOpen(versionZero) ||
        !OldVersionBenchOpen(twin)) {
        state.SkipWithError("the files did not open with current chunks");
        return;
    }
    BenchRatioLoop(
        state, [&] { benchmark::DoNotOptimize(OldVersionBenchOpen(versionZero)); },
        [&] { benchmark::DoNotOptimize(OldVersionBenchOpen(twin)); });
}

}  // namespace

int main(int argc, char** argv) {
    AssetSetBackend(OldVersionBenchNoAsset, OldVersionBenchNoLoad, nullptr, nullptr);
    ErrorSetAssertRecorder(OldVersionBenchIgnoreAssert);
    benchmark::RegisterBenchmark("ModelOldVersionOpenRatio", BM_ModelOldVersionOpen);
    return BenchMainWithRatios(argc, argv,
                               "Opening a model file at version 0 through every converter against its "
                               "current twin (twin / version 0):");
}
