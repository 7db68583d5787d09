#pragma once
// The compound kind (compound and team definitions): creates its children
// through the context when it is made, keeps weak references to them and
// hands its attach, transform, finish, reapply and stop on to the live
// ones. A team plays its enemy list for a host character that is Hostile
// or Indifferent toward the controlled character, its ally list otherwise.
// The children are ordinary effects of the context's list: a stopped
// compound goes in the next frame, its children run on until they finish.
// Client context thread only.

#include "Game/Effect/Cli/EfCliEffect.h"

#include <memory>

namespace EffectClient {

struct CEffectArgs;

class CEffectCompound final : public CEffect {
public:
    explicit CEffectCompound(const CEffectArgs& args);
    // Stops the live children.
    ~CEffectCompound() override;

    // Counts the duration down; an unlimited compound never ends by itself,
    // one of duration 0 only when it has no children to play.
    void Advance(float seconds, const Vec3& cameraPosition) override;
    bool AdvanceStopped(float seconds, const Vec3& cameraPosition) override { return true; }
    void OnFinish() override;
    void OnStop() override;
    void OnTransform() override;
    void OnReapply() override;
    void OnAttach(IModel* target, IModel* source, uint64_t attachToken, bool flagA, bool flagB) override;
    void OnDetach() override;

    uint32_t GetChildCount() const { return m_childCount; }
    // Null for a child that is gone or past the count.
    IEffect* GetChild(uint32_t index) const;
    uint32_t GetRemainingMs() const { return m_remainingMs; }

private:
    // Creates the children of the list the definition chooses.
    void CreateChildren(const CEffectArgs& args);
    template <class F>
    void ForEachChild(F call) const;
    // Stops the live children (the context's DestroyEffect, not immediate).
    void StopChildren();

    std::unique_ptr<TEffectRef[]> m_children;
    uint32_t m_childCount = 0;
    uint32_t m_remainingMs;
};

}  // namespace EffectClient
