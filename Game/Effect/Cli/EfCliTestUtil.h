#pragma once
// Test support of the effect client: a client thread context whose effect
// context talks to a recording world instead of the client's modules, a
// host and agents that note what the effects ask of them, and effect
// definitions parsed from documents.
//
//   class MyTest : public CEffectTest {};
//   TEST_F(MyTest, ...) { IEffect* e = Create(u"Shake"); Advance(0.1f); ... }

#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Effect/Cli/EfCliEffect.h"
#include "Game/Effect/Cli/EfCliHost.h"
#include "Tests/TestPropContext.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace EffectClient {

// An agent with a place, a yaw and an id.
class CEffectTestAgent final : public IAgentKeyframed {
public:
    explicit CEffectTestAgent(uint32_t id, uint32_t category = AGENT_CATEGORY_KEYFRAMED)
        : m_id(id), m_category(category) {}
    ~CEffectTestAgent() { ClearRefs(); }

    uint32_t GetCategory() const override { return m_category; }
    IAgentKeyframed* AsKeyframed() override { return this; }
    uint32_t GetAgentId() const override { return m_id; }
    uint32_t GetCreationValue() const override { return 0; }
    uint32_t GetType() const override { return AGENT_TYPE_EFFECT; }
    Vec3 GetPosition() override { return position; }
    Vec3 GetCenterPosition() override { return center; }
    float GetYaw() override { return yaw; }

    Vec3 position = {0.0f, 0.0f, 0.0f};
    Vec3 center = {0.0f, 0.0f, 0.0f};
    float yaw = 0.0f;

private:
    uint32_t m_id;
    uint32_t m_category;
};

// The world the effects see, noting every request.
class CEffectTestWorld final : public IEffectWorld {
public:
    struct SpringPush {
        float magnitude;
        Vec2 direction;
        float springConstant;
        float damping;
    };

    bool IsCameraAvailable() override { return cameraAvailable; }
    Vec3 GetCameraPosition() override { return cameraPosition; }
    void StartCameraShake(float magnitude) override { shakes.push_back(magnitude); }
    void ShakeCameraSpring(float magnitude, const Vec2& direction, float springConstant, float damping) override {
        springs.push_back({magnitude, direction, springConstant, damping});
    }
    IAgent* GetControlledAgent() override { return controlled; }
    bool GetAttitudeTowardControlled(IAgent* agent, uint32_t* attitude) override {
        const auto found = attitudes.find(agent);
        if (found == attitudes.end())
            return false;
        *attitude = found->second;
        return true;
    }
    IAgent* GetAgentById(uint32_t agentId) override {
        const auto found = agents.find(agentId);
        return found == agents.end() ? nullptr : found->second;
    }
    const Content::IEffectDef* GetEffectDef(uint32_t effectDefId) override {
        const auto found = defs.find(effectDefId);
        return found == defs.end() ? nullptr : found->second;
    }
    bool IsRumbleEnabled() override { return rumbleEnabled; }
    void SetRumble(float level) override { rumbles.push_back(level); }
    void EnablePostProc(uint32_t bits) override { postProcBits.push_back(bits); }
    void PreloadModelFile(const char16_t* name) override { preloads.push_back(name); }
    void ReleaseModelFile(const char16_t* name) override { releases.push_back(name); }
    void RegisterAgentFactory(uint32_t agentType, IAgentFactoryNotify* factory) override {
        factories[agentType] = factory;
    }
    void UnregisterAgentFactory(uint32_t agentType, IAgentFactoryNotify* factory) override {
        if (factories[agentType] == factory)
            factories.erase(agentType);
    }

    bool cameraAvailable = true;
    Vec3 cameraPosition = {0.0f, 0.0f, 0.0f};
    IAgent* controlled = nullptr;
    bool rumbleEnabled = false;
    std::map<IAgent*, uint32_t> attitudes;
    std::map<uint32_t, IAgent*> agents;
    std::map<uint32_t, const Content::IEffectDef*> defs;
    std::map<uint32_t, IAgentFactoryNotify*> factories;
    std::vector<float> shakes;
    std::vector<SpringPush> springs;
    std::vector<float> rumbles;
    std::vector<uint32_t> postProcBits;
    std::vector<std::u16string> preloads;
    std::vector<std::u16string> releases;
};

// A host that notes the sounds it plays.
class CEffectTestHost final : public IEffectHost {
public:
    bool IsEffectShown(IEffect*) override { return true; }
    bool IsFileEffectShown(IEffect*) override { return true; }
    bool AcceptsMaterialEffects() override { return true; }
    void PlaceEffect(IEffect*, uint32_t, const Vec3&, const Vec3&) override {}
    void PlayEffectAudio(uint64_t audioToken) override { sounds.push_back(audioToken); }
    void OnEffectRemoved(IEffect*) override {}
    void OnEffectAdded(IEffect*) override {}
    void OnAttachPointUsed(IEffect*, uint64_t) override {}
    void OnAttachPointReleased(IEffect*, uint64_t) override {}

    std::vector<uint64_t> sounds;
};

// A listener that notes what the context tells it.
class CEffectTestListener final : public IEffectContextNotify {
public:
    struct Event {
        IAgent* source;
        const Content::IEffectDef* effectDef;
        IAgent* target;
        uint32_t durationMs;
        uint32_t placement;
        uint32_t valueA;
        uint32_t valueB;
    };

    void OnEffectCreated(IEffect* effect, IAgent* hostAgent) override { created.push_back({effect, hostAgent}); }
    void OnEffectEvent(IAgent* source, const Content::IEffectDef* effectDef, IAgent* target, uint32_t durationMs,
                       uint32_t placement, uint32_t valueA, uint32_t valueB) override {
        events.push_back({source, effectDef, target, durationMs, placement, valueA, valueB});
    }

    std::vector<std::pair<IEffect*, IAgent*>> created;
    std::vector<Event> events;
};

// The effects of the tests' documents, by name, in the namespace
// "Test.Effects"; model files are the file references "fx/a.mdl" (1) and
// "fx/b.mdl" (2).
class CEffectTestDefs {
public:
    explicit CEffectTestDefs(const std::string& documents) {
        m_documents.fileRefs = {u"", u"fx/a.mdl", u"fx/b.mdl"};
        m_documents.Add(u"Test.Effects", ContentFixture::FixtureDoc("Test.Effects", documents));
        m_pool = ContentFixture::FixtureParseSchema(m_documents);
    }

    // Null (and the test fails) for a name the documents lack.
    const Content::IEffectDef* Get(const std::u16string& name) const {
        const Content::IContentDef* def =
            m_pool ? m_pool->FindTyped(65, CStrPtr::Make(u"Test.Effects"), CStrPtr::Make(name.c_str())) : nullptr;
        EXPECT_NE(def, nullptr) << std::string(name.begin(), name.end());
        return static_cast<const Content::IEffectDef*>(def);
    }

private:
    ContentFixture::CDocuments m_documents;
    std::unique_ptr<Content::CPool> m_pool;
};

// Every effect of a context, head first (through the list the frame walks:
// the effects the context still holds).
inline std::vector<IEffect*> EfCliTestEffects(IContext* context) {
    std::vector<IEffect*> effects;
    for (IEffect* effect = context->GetNextEffect(nullptr); effect; effect = context->GetNextEffect(effect))
        effects.push_back(effect);
    return effects;
}

// A client context of the test's own, its effect context on the recording
// world.
class CEffectTest : public CTestPropContext {
protected:
    explicit CEffectTest(const std::string& documents) : m_defs(documents) {}

    void SetUp() override {
        CTestPropContext::SetUp();
        m_context = EfCliContextGet();
        ASSERT_NE(m_context, nullptr);
        m_context->SetWorld(&m_world);
    }
    void TearDown() override {
        m_context->DestroyAllEffects();
        m_context->SetWorld(nullptr);
        CTestPropContext::TearDown();
    }

    const Content::IEffectDef* Def(const std::u16string& name) const { return m_defs.Get(name); }
    IEffect* Create(const std::u16string& name, uint32_t durationMs = 0, bool isLocal = false,
                    IAgent* hostAgent = nullptr) {
        return m_context->CreateEffect(Def(name), durationMs, false, isLocal, hostAgent);
    }
    void Advance(float seconds) { m_context->Advance(seconds); }
    std::vector<IEffect*> Effects() const { return EfCliTestEffects(m_context); }
    bool Holds(const IEffect* effect) const {
        for (IEffect* held : Effects()) {
            if (held == effect)
                return true;
        }
        return false;
    }

    CEffectTestDefs m_defs;
    CEffectTestWorld m_world;
    IContext* m_context = nullptr;
};

}  // namespace EffectClient
