#pragma once
// The emitter kind: every TimeEmit milliseconds (at most once a frame; the
// surplus carries over) it creates its effect through the context, places
// it at a random turn and offset from its own transform and, while it has a
// target model, attaches it there. It has no duration: it emits until it is
// stopped. Client context thread only.

#include "Core/Basics/MathTransform.h"
#include "Game/Effect/Cli/EfCliEffect.h"

namespace EffectClient {

struct CEffectArgs;

class CEffectEmitter final : public CEffect {
public:
    // Takes the next emitter serial number.
    explicit CEffectEmitter(const CEffectArgs& args);
    ~CEffectEmitter() override;

    void Advance(float seconds, const Vec3& cameraPosition) override;
    bool AdvanceStopped(float seconds, const Vec3& cameraPosition) override { return true; }
    void OnStop() override { DropModels(); }
    // Copies the world stack's current matrix.
    void OnTransform() override;
    void OnAttach(IModel* target, IModel* source, uint64_t attachToken, bool flagA, bool flagB) override;
    void OnDetach() override { DropModels(); }
    void OnHostModelChanged(IModel* model) override;

    uint32_t GetSerial() const { return m_serial; }
    uint32_t GetAccumulatedMs() const { return m_accumulatedMs; }
    IModel* GetTarget() const { return m_target; }
    IModel* GetSource() const { return m_source; }
    const Transform& GetTransform() const { return m_transform; }

private:
    // Releases the target and the source.
    void DropModels();
    // The local turn and offset of a new child, drawn from the ranges.
    Transform DrawPlacement() const;

    uint32_t m_serial;
    uint32_t m_accumulatedMs = 0;
    bool m_isLocal;
    IModel* m_target = nullptr;
    uint64_t m_attachToken = 0;
    IModel* m_source = nullptr;
    Transform m_transform;
};

}  // namespace EffectClient
