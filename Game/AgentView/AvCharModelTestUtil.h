/*
 * Stands in for the visual character around a CAvCharModel. The model's questions are answered
 * from public fields, or with a fixed answer where there is no field, so a test can change the
 * situation between two calls. What the model reports back goes into lists and counters that a
 * test reads afterwards; nothing here clears them.
 */
#pragma once
// Test support of the visual character's model component: an owner whose
// answers are fields a test sets and which counts the calls it hears.

#include "Game/AgentView/AvCharModel.h"

#include <vector>

// What the model component reads, as fields a test sets.
class CAvModelTestOwner final : public AgentView::IAvCharModelOwner {
public:
    // Without a definition the answer is false and *out keeps its old content.
    bool GetModelDef(AgentView::AvCharModelDef* out) const override {
        if (!hasDef)
            return false;
        *out = def;
        return true;
    }
    bool GetAppearance(CompositeAppearance*) const override { return false; }
    bool IsControlled() const override { return false; }
    bool IsPlayer() const override { return player; }
    Transform GetModelTransform() const override {
        Transform transform;
        MathTransformIdentity(&transform);
        return transform;
    }
    Vec3 GetPosition() const override { return position; }
    // Looks along +x whatever the model's transform: from {1, 2, 3} a distance of 10 gives {11, 2,
    // 3}.
    Vec3 GetLookAheadPoint(float distance) const override { return {position.x + distance, position.y, position.z}; }
    uint32_t GetAgentMedium() const override { return 0; }
    bool GetLookTargetPoints(Vec3* first, Vec3* second) override {
        if (!hasTargetPoints)
            return false;
        *first = targetFirst;
        *second = targetSecond;
        return true;
    }
    bool HasLookTarget() const override { return hasTarget; }
    bool CanLookAt() const override { return canLook; }
    bool IsAlert() const override { return alert; }
    uint32_t GetFlags() const override { return flags; }
    AgentView::AvCharLookSkill GetLookSkill() const override { return skill; }
    bool IsFullBodyActionActive() const override { return fullBodyAction; }
    // Logs the asked point whatever the answer; the list is mutable because the query is const.
    // This call does not count in relays.
    bool IsOnScreen(const Vec3& point) const override {
        lookedAt.push_back(point);
        return onScreen;
    }
    // Finds no ground and leaves both outputs unwritten, but the call still counts.
    bool CastGround(const Vec3&, const Vec3&, Vec3*, Vec3*) override {
        ++relays;
        return false;
    }
    void OnModelReplaced(IModel* model) override {
        ++relays;
        // The bare pointer is kept without taking a reference, so compare it and do not rely on
        // the model still being alive.
        replaced.push_back(model);
    }
    void OnModelLoaded(IModel*) override {
        ++relays;
        ++loaded;
    }
    void OnAnimationEvent(IModel*, Token64 event) override {
        ++relays;
        events.push_back(event);
    }
    void OnCompositeCompleted() override { ++relays; }

    bool hasDef = true;
    AgentView::AvCharModelDef def;
    bool player = true;
    Vec3 position = {0.0f, 0.0f, 0.0f};
    bool hasTargetPoints = false;
    Vec3 targetFirst = {0.0f, 0.0f, 0.0f};
    Vec3 targetSecond = {0.0f, 0.0f, 0.0f};
    bool hasTarget = true;
    bool canLook = true;
    bool alert = true;
    uint32_t flags = 0;
    AgentView::AvCharLookSkill skill;
    bool fullBodyAction = false;
    bool onScreen = true;
    mutable std::vector<Vec3> lookedAt;
    std::vector<IModel*> replaced;
    int loaded = 0;
    std::vector<Token64> events;
    // Every call the model, its composite or its ground probe made.
    int relays = 0;
};
