#pragma once
// Test support of the visual items and missiles: a keyframed agent with a
// place, an effect client that notes every effect it is asked for (the
// effects are addresses it hands out and never reads), and ground that
// answers one hit.

#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Game/AgentView/AvCharEffect.h"
#include "Game/AgentView/AvItem.h"
#include "Game/AgentView/AvSelectionEffect.h"
#include "Game/Agent/AgAgent.h"

#include <string>
#include <vector>

namespace AgentView {

// The selection circle's texture and material, which every visual item
// shares, through the test's store (file id, bytes).
template <class TStore>
void AvTestStoreSelectionCircle(TStore store) {
    store(AV_SELECT_CIRCLE_TEXTURE_FILE, GrTexFileTestQtex({4, 4}, 1, 3));
    GrMatTestHeader header;
    header.texCount = 1;
    store(AV_SELECT_CIRCLE_MATERIAL_FILE, GrMatTestPack(header));
}

class CAvItemTestAgent final : public IAgentKeyframed {
public:
    CAvItemTestAgent(uint32_t id, uint32_t type, uint32_t creationValue = 0)
        : m_id(id), m_type(type), m_creationValue(creationValue) {}
    ~CAvItemTestAgent() { ClearRefs(); }

    uint32_t GetCategory() const override { return AGENT_CATEGORY_KEYFRAMED; }
    IAgentKeyframed* AsKeyframed() override { return this; }
    uint32_t GetAgentId() const override { return m_id; }
    uint32_t GetCreationValue() const override { return m_creationValue; }
    uint32_t GetType() const override { return m_type; }
    float GetHeight() const override { return height; }
    Vec3 GetPosition() override { return position; }
    Vec3 GetPrevPosition() override { return position; }
    Vec3 GetPrevCenterPosition() override { return centre; }
    Vec3 GetMoveDirection() override { return forward; }

    Vec3 position = {0.0f, 0.0f, 0.0f};
    Vec3 centre = {0.0f, 0.0f, 0.0f};
    Vec3 forward = {0.0f, -1.0f, 0.0f};
    float height = 0.0f;

private:
    uint32_t m_id;
    uint32_t m_type;
    uint32_t m_creationValue;
};

class CAvItemTestEffects final : public IAvCharEffectClient {
public:
    struct Made {
        std::u16string name;
        const Content::IEffectDef* def;
        int32_t durationMs;
        bool controlled;
        bool placed;
        Transform transform;
        bool stopped;
    };

    // Every name but the missing one has a definition: its index in names.
    const Content::IEffectDef* FindEffect(const char16_t* name) override {
        if (missing == name)
            return nullptr;
        names.emplace_back(name);
        return Def(static_cast<uint32_t>(names.size() - 1));
    }
    EffectClient::IEffect* CreateEffect(const AvCharEffectStart& start, bool controlled) override {
        made.push_back({u"", start.def, start.durationMs, controlled, false, {}, false});
        return reinterpret_cast<EffectClient::IEffect*>(&m_effects[made.size() - 1]);
    }
    void PlaceEffect(EffectClient::IEffect* effect, const Transform& transform) override {
        Made& entry = made[Index(effect)];
        entry.placed = true;
        entry.transform = transform;
    }
    void StopEffect(EffectClient::IEffect* effect, bool) override { made[Index(effect)].stopped = true; }
    void DestroyHostEffects(EffectClient::IEffectHost*) override {}
    void ReattachHostEffects(EffectClient::IEffectHost*, IModel*) override {}
    void HitFeedback(float, float) override {}

    // Definitions are addresses too.
    static const Content::IEffectDef* Def(uint32_t index) {
        static uint8_t s_defs[32];
        return reinterpret_cast<const Content::IEffectDef*>(&s_defs[index]);
    }
    size_t Index(EffectClient::IEffect* effect) const {
        return static_cast<size_t>(reinterpret_cast<const uint8_t*>(effect) - m_effects);
    }

    std::u16string missing;
    std::vector<std::u16string> names;
    std::vector<Made> made;

private:
    uint8_t m_effects[64] = {};
};

// Ground that answers one hit, noting the rays cast.
class CAvItemTestWorld final : public IAvItemWorld {
public:
    bool CastGround(const Vec3& from, const Vec3& to, Vec3* hit, Vec3* normal) override {
        rays.push_back({from, to});
        if (!hasGround)
            return false;
        *hit = groundHit;
        *normal = groundNormal;
        return true;
    }
    IModel* CreateModel(const char16_t* fileName) override {
        models.emplace_back(fileName);
        return model;
    }

    bool hasGround = false;
    Vec3 groundHit = {0.0f, 0.0f, 0.0f};
    Vec3 groundNormal = {0.0f, 0.0f, -1.0f};
    IModel* model = nullptr;
    std::vector<std::pair<Vec3, Vec3>> rays;
    std::vector<std::u16string> models;
};

}  // namespace AgentView
