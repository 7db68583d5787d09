/*
 * Lets an import run with no map behind it, and leaves the results in public members for tests to
 * read. CreateEnvironment gives each new environment this object as its context, stores it in
 * m_environments and so makes it findable by id. Scripts are listed a second time, as plain
 * pointers. The nested spawn host sends its lookups and names back to the same object, while its
 * model calls return null. Several other calls are just counted or remembered.
 */
#pragma once
// Test support for the "env" import (its tests and fuzz program): a context
// that keeps the environments the import makes, the names it interns and
// what it is told.

#include "Engine/Map/Environment/EnvEnvironment.h"
#include "Engine/Map/Environment/EnvImport.h"
#include "Engine/Map/Environment/EnvSpawn.h"

#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

class CEnvImportTestContext final : public NMap::IEnv::IEnvImportContext, public NMap::IEnv::IEnvOwner {
public:
    // The global environment takes id 0 and goes in first, which Global() relies on when it reads
    // the front element.
    CEnvImportTestContext() {
        auto* global = new NMap::IEnv::CEnvGlobal();
        global->SetIdAndContext(0, this);
        m_environments.emplace_back(global);
    }
    // Clearing here destroys the environments while the other members still exist. Left to member
    // order, m_names and m_scripts would go first, and an environment's destructor could find them
    // gone.
    ~CEnvImportTestContext() { m_environments.clear(); }

    // The first match in order of creation wins, so id 0 finds the global environment even if an
    // import adds another 0.
    NMap::IEnv::CIEnvironment* FindEnvironment(uint64_t id) override {
        for (const auto& environment : m_environments)
            if (environment->GetId() == id)
                return environment.get();
        return nullptr;
    }
    NMap::IEnv::CIEnvironment* CreateEnvironment(uint64_t id, uint32_t kind) override {
        NMap::IEnv::CIEnvironment* environment = nullptr;
        if (kind == NMap::IEnv::ENV_ZONE_SHAPE) {
            environment = new NMap::IEnv::CEnvShape();
        } else if (kind == NMap::IEnv::ENV_ZONE_SCRIPT) {
            auto* script = new NMap::IEnv::CEnvScript();
            // A borrowed pointer; m_environments owns the script.
            m_scripts.push_back(script);
            environment = script;
        } else {
            return nullptr;
        }
        environment->SetIdAndContext(id, this);
        m_environments.emplace_back(environment);
        return environment;
    }
    void SetSkyModeTextures(const char16_t* const (&textures)[NMap::IEnv::MAP_ENV_SKYBOX_MODES]
                                                              [NMap::IEnv::MAP_ENV_SKYBOX_TEXTURES],
                            const char16_t* starFile) override {
        // One sample, mode 1 and texture 2, is kept as a pointer, so its text must outlive the
        // check.
        m_skyTexture = textures[1][2];
        m_starFile = starFile;
        ++m_skyCalls;
    }
    void BindToScripts() override { ++m_bindCalls; }
    // The span is valid until the next script is created, as the vector may then move its storage.
    std::span<NMap::IEnv::CEnvScript*> GetScripts() override { return m_scripts; }
    void SetupLights(const NMap::IEnv::CIEnvironment& global) override { m_lightsFrom = &global; }
    // Set nodes do not move, so a returned pointer holds as long as the context, and equal names
    // give the same pointer. The name must not be null.
    const char16_t* InternFileName(const char16_t* name) override { return m_names.insert(name).first->c_str(); }

    NMap::IEnv::CEnvShape* CreateShapeEnvironment() override { return nullptr; }
    void FileInPartition(NMap::IEnv::CIEnvironment*) override { ++m_filed; }
    void RemoveEnvironment(NMap::IEnv::CIEnvironment*) override {}
    NMap::IEnv::IEnvSpawnHost* GetSpawnHost() override { return &m_spawnHost; }

    // Spawn lists without models: the names are interned here.
    class CSpawnHost final : public NMap::IEnv::IEnvSpawnHost {
    public:
        explicit CSpawnHost(CEnvImportTestContext* context) : m_context(context) {}
        NMap::IEnv::IEnvSpawnModel* LoadModel(const char16_t*) override { return nullptr; }
        NMap::IEnv::IEnvSpawnModel* CreateMarker(const Vec3&, float, const uint8_t*) override { return nullptr; }
        float GetGroundHeight(float, float) override { return 0.0f; }
        NMap::IEnv::CIEnvironment* FindEnvironment(uint64_t id) override { return m_context->FindEnvironment(id); }
        const char16_t* InternFileName(const char16_t* name) override { return m_context->InternFileName(name); }
        NMap::IEnv::CEnvSpawnCache* GetSpawnCache() override { return nullptr; }

    private:
        CEnvImportTestContext* m_context;
    };

    NMap::IEnv::CIEnvironment* Global() { return m_environments.front().get(); }
    size_t Count() const { return m_environments.size(); }

    CSpawnHost m_spawnHost{this};
    std::vector<std::unique_ptr<NMap::IEnv::CIEnvironment>> m_environments;
    std::vector<NMap::IEnv::CEnvScript*> m_scripts;
    std::set<std::u16string> m_names;
    const char16_t* m_skyTexture = nullptr;
    const char16_t* m_starFile = nullptr;
    int m_skyCalls = 0;
    int m_bindCalls = 0;
    int m_filed = 0;
    const NMap::IEnv::CIEnvironment* m_lightsFrom = nullptr;
};
