#pragma once
// The level-of-detail budget of the model effects: every new model effect
// gets a level from the "noise" of the effects already playing, so that a
// crowded fight hides or simplifies other players' effects before the
// controlled character's own. A level is given once, at creation. Client
// context thread only.

#include <cstdint>

namespace Content {
class IEffectDef;
}

namespace EffectClient {

// The ownership classes of a model effect.
enum : uint32_t {
    // Its bound agent is the controlled agent.
    EFFECT_LOD_CLASS_OWN = 0,
    // Its host agent is the controlled agent.
    EFFECT_LOD_CLASS_HOSTED = 1,
    EFFECT_LOD_CLASS_OTHER = 2,
    EFFECT_LOD_CLASS_COUNT = 5,
    // Not counted: no noise, dropped, or not registered.
    EFFECT_LOD_CLASS_NONE = 4,
};

// The level that hides an effect.
inline constexpr int32_t EFFECT_LOD_DROPPED = -1;

// The thresholds' defaults, in noise points.
inline constexpr float EFFECT_LOD_LEVEL1_DEFAULT = 1000.0f;
inline constexpr float EFFECT_LOD_LEVEL2_DEFAULT = 2000.0f;
inline constexpr float EFFECT_LOD_DROP_DEFAULT = 4000.0f;

// What the budget asks of a model effect.
class IEffectLodMember {
public:
    // Level -1 hides the effect; others become its model's LOD bias.
    virtual void SetLod(int32_t level, uint32_t lodClass) = 0;
    virtual uint32_t GetLodClass() const = 0;

protected:
    ~IEffectLodMember() = default;
};

class CEffectLod {
public:
    // Reads the three thresholds from the configuration.
    void LoadSettings();
    void SetThresholds(float level1, float level2, float drop);
    // The controlled agent's id (0 for none), taken once a frame.
    void Refresh(uint32_t controlledAgentId);
    // A new model effect of the definition, with the ids of its bound and
    // host agents (0 for none).
    void Register(IEffectLodMember* member, const Content::IEffectDef& effectDef, uint32_t boundAgentId,
                  uint32_t hostAgentId);
    void Assign(IEffectLodMember* member, float points, uint32_t lodClass, bool playerInvolved);
    // The effect of the definition leaves the given class.
    void Unregister(const Content::IEffectDef& effectDef, uint32_t lodClass);
    void Clear();

    float GetClassPoints(uint32_t lodClass) const;
    float GetTotalPoints() const { return m_pointsTotal; }
    uint32_t GetControlledAgentId() const { return m_controlledAgentId; }

private:
    uint32_t m_controlledAgentId = 0;
    float m_level1Threshold = EFFECT_LOD_LEVEL1_DEFAULT;
    float m_level2Threshold = EFFECT_LOD_LEVEL2_DEFAULT;
    float m_dropThreshold = EFFECT_LOD_DROP_DEFAULT;
    float m_points[EFFECT_LOD_CLASS_COUNT] = {};
    float m_pointsTotal = 0.0f;
};

}  // namespace EffectClient
