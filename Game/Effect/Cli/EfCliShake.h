#pragma once
// The camera shake kinds. A shake runs an envelope (delay, attack, decay,
// sustain, then release once stopped) whose value, while the controlled
// character stands within its radius, adds to the frame's shake sum; a
// shake without GlobalShake counts only for an effect of the controlled
// character. A spring shake gives the camera spring one push and ends.
// Both take their origin from the target or the transform they are given;
// before that they never reach anyone. Client context thread only.

#include "Game/Effect/Cli/EfCliEffect.h"

namespace EffectClient {

struct CEffectArgs;
class IEffectWorld;

// The envelope's states.
enum : uint32_t {
    EFFECT_SHAKE_DELAY   = 0,
    EFFECT_SHAKE_ATTACK  = 1,
    EFFECT_SHAKE_DECAY   = 2,
    EFFECT_SHAKE_SUSTAIN = 3,
    EFFECT_SHAKE_RELEASE = 4,
};

// Shake and spring flags of the definitions.
enum : uint32_t {
    EFFECT_SHAKE_FLAG_GLOBAL                  = 0x1,
    EFFECT_SHAKE_SPRING_FLAG_RANDOM_DIRECTION = 0x1,
    EFFECT_SHAKE_SPRING_FLAG_VELOCITY_FALLOFF = 0x2,
};

class CEffectShake final : public CEffect {
public:
    explicit CEffectShake(const CEffectArgs& args);

    void Advance(float seconds, const Vec3& cameraPosition) override;
    // The release; at once for a shake that reaches no one.
    bool AdvanceStopped(float seconds, const Vec3& cameraPosition) override;
    void OnStop() override;
    void OnTransform() override;
    void OnAttach(IModel* target, IModel* source, uint64_t attachToken, bool flagA, bool flagB) override;
    void OnDetach() override { Stop(); }

    uint32_t GetState() const { return m_state; }
    uint32_t GetElapsedMs() const { return m_elapsedMs; }
    float GetValue() const { return m_smooth.value; }
    const Vec3& GetOrigin() const { return m_origin; }

private:
    // Whether the shake counts this frame (GlobalShake or local).
    bool Reaches() const;
    // Adds the value to the frame's sum while the controlled agent is
    // strictly within the radius.
    void Contribute() const;
    // A new leg of the envelope: smoothing time, value and target.
    void BeginLeg(uint32_t timeMs, float value, float target);
    // Runs the states that end with the elapsed time, in one frame.
    void RunEnvelope();

    uint32_t m_elapsedMs = 0;
    bool m_isLocal;
    Vec3 m_origin;
    MathSmoothDampState m_smooth = {1.0f, 0.0f, 0.0f, 0.0f};
    uint32_t m_state = EFFECT_SHAKE_DELAY;
};

class CEffectShakeSpring final : public CEffect {
public:
    // A spring has no duration of its own.
    explicit CEffectShakeSpring(const CEffectArgs& args);

    // Waits for a camera, pushes once when the controlled agent is within
    // the radius, and stops.
    void Advance(float seconds, const Vec3& cameraPosition) override;
    bool AdvanceStopped(float seconds, const Vec3& cameraPosition) override { return true; }
    void OnTransform() override;
    void OnAttach(IModel* target, IModel* source, uint64_t attachToken, bool flagA, bool flagB) override;
    void OnDetach() override { Stop(); }

    const Vec3& GetOrigin() const { return m_origin; }

private:
    // Pushes the camera spring when the agent is within the radius.
    void Push(IEffectWorld* world, IAgent* agent) const;

    Vec3 m_origin;
};

}  // namespace EffectClient
