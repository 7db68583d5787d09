// Arbitrary bytes as a map pack file through the map's chunk filters and
// the environment import: the "env" chunk's records into a global, shape
// and script environments, each environment's weight at a few points and
// its resolved groups; then the same bytes through the strip into an empty
// client map file.
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Environment/EnvImport.h"
#include "Engine/Map/Environment/EnvStrip.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapModule.h"
#include "Services/Packfile/PackFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using NMap::IEnv::CEnvScript;
using NMap::IEnv::CIEnvironment;

// The least context the import runs against: environments by id, the
// scripts, interned names.
class CEnvFuzzContext final : public NMap::IEnv::IEnvImportContext, public NMap::IEnv::IEnvOwner {
public:
    CEnvFuzzContext() {
        auto* global = new NMap::IEnv::CEnvGlobal();
        global->SetIdAndContext(0, this);
        m_environments.emplace_back(global);
    }
    ~CEnvFuzzContext() { m_environments.clear(); }

    CIEnvironment* FindEnvironment(uint64_t id) override {
        for (const auto& environment : m_environments)
            if (environment->GetId() == id)
                return environment.get();
        return nullptr;
    }
    CIEnvironment* CreateEnvironment(uint64_t id, uint32_t kind) override {
        CIEnvironment* environment = nullptr;
        if (kind == NMap::IEnv::ENV_ZONE_SHAPE) {
            environment = new NMap::IEnv::CEnvShape();
        } else if (kind == NMap::IEnv::ENV_ZONE_SCRIPT) {
            auto* script = new CEnvScript();
            m_scripts.push_back(script);
            environment = script;
        } else {
            return nullptr;
        }
        environment->SetIdAndContext(id, this);
        m_environments.emplace_back(environment);
        return environment;
    }
    void SetSkyModeTextures(const char16_t* const (&)[NMap::IEnv::MAP_ENV_SKYBOX_MODES]
                                                     [NMap::IEnv::MAP_ENV_SKYBOX_TEXTURES],
                            const char16_t*) override {}
    void BindToScripts() override {}
    std::span<CEnvScript*> GetScripts() override { return m_scripts; }
    void SetupLights(const CIEnvironment&) override {}
    const char16_t* InternFileName(const char16_t* name) override { return m_names.insert(name).first->c_str(); }
    NMap::IEnv::CEnvShape* CreateShapeEnvironment() override { return nullptr; }
    void FileInPartition(CIEnvironment*) override {}
    void RemoveEnvironment(CIEnvironment*) override {}

    // Weights at the origin and two far points, and every group resolved
    // by day and under water.
    void Exercise() {
        const CIEnvironment& global = *m_environments.front();
        for (const auto& environment : m_environments) {
            float weight = 0.0f;
            for (const Vec3& point : {Vec3{0, 0, 0}, Vec3{2500, 0, 0}, Vec3{-1e6f, 3e5f, -50}})
                environment->GetWeight(point, &weight);
            NMap::IEnv::MapEnvLighting lighting;
            NMap::IEnv::MapEnvHaze haze;
            NMap::IEnv::MapEnvWater water;
            environment->Resolve(global, false, 1.0f, &lighting);
            environment->Resolve(global, true, 0.5f, &haze);
            environment->Resolve(global, true, 0.0f, &water);
        }
    }

private:
    std::vector<std::unique_ptr<CIEnvironment>> m_environments;
    std::vector<CEnvScript*> m_scripts;
    std::set<std::u16string> m_names;
};

// A map pack file over a copy of the bytes, with the client map's chunk
// filters applied; null when the bytes are no pack file.
IPackFile* EnvFuzzOpen(const uint8_t* data, size_t size) {
    if (!PackFileGetType(uint32_t(size), data))
        return nullptr;
    void* image = MEM_ALLOC(MEM_ARENA_DEFAULT, unsigned(size), MEM_CATEGORY_PACKFILE);
    MemCopy(image, data, size);
    IPackFile* file = PackFileCreateDefault(PACKFILE_CREATE_TRANSFER_OWNERSHIP, uint32_t(size), image);
    MapApplyChunkFilters(file, MAP_TYPE_CLIENT, u"maps/fuzz");
    return file;
}

// An assertion is a finding: its text goes to the log of the run and the
// abort makes the fuzzer keep the input.
void EnvFuzzAssert(const char* expression, const char* file, unsigned line) {
    fprintf(stderr, "EnvImportFuzz: assertion \"%s\" failed at %s:%u\n", expression, file, line);
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(EnvFuzzAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    if (IPackFile* file = EnvFuzzOpen(data, size)) {
        CEnvFuzzContext context;
        NMap::IEnv::EnvImport(&context, file);
        context.Exercise();
        file->Release();
    }
    if (IPackFile* file = EnvFuzzOpen(data, size)) {
        IPackFile* target = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, MAP_PROJECT_MAP));
        NMap::IEnv::EnvStrip(file, target, MAP_TYPE_CLIENT);
        target->Release();
        file->Release();
    }
    return 0;
}
