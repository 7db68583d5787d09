/*
 * Lets a test drive a visual gadget through plain public fields. Making a CAvGadgetTestWorld
 * installs it as the gadget world, and its effects member serves as the effect client. The test
 * sets fields on the gadget and its agent, reports a change through Tell, then reads back what was
 * asked for: rays, created models, made effects and registered listeners. Agents, gadgets and
 * effect definitions are held by raw pointer and must outlive whatever uses them, while the made
 * effects belong to the recording client.
 */
#pragma once
// Test support of the visual gadgets: a keyframed gadget agent, a gadget
// whose answers the test sets (telling its listeners as the gadget client
// does), an attack target (the gadget context is CGdCliTestContext), a
// recording effect client and a world whose models, props, rays,
// camera and controlled agent are fields (installed while it lives).

#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvGadget.h"
#include "Game/Effect/Cli/EfCliEffect.h"
#include "Game/Gadget/Cli/GdCliTestContext.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A keyframed agent of type 8 (or another type) at a point.
class CAvGadgetTestAgent final : public IAgentKeyframed {
public:
    // The id and type are fixed for the agent's life; position, forward, angles and scale may be
    // changed at will between calls, since the getters read the fields afresh.
    CAvGadgetTestAgent(uint32_t agentId, const Vec3& at, uint32_t agentType = AGENT_TYPE_GADGET)
        : position(at), m_id(agentId), m_type(agentType) {}
    // Runs in this destructor rather than a base one, so the overrides above still answer while
    // the references are cleared.
    ~CAvGadgetTestAgent() { ClearRefs(); }
    uint32_t GetCategory() const override { return AGENT_CATEGORY_KEYFRAMED; }
    IAgentKeyframed* AsKeyframed() override { return this; }
    uint32_t GetAgentId() const override { return m_id; }
    uint32_t GetCreationValue() const override { return 0; }
    uint32_t GetType() const override { return m_type; }
    // Reads the same field as GetPosition, so moving the agent changes both; the fourth member is
    // zero.
    Point3f GetPosition4() override { return {position.x, position.y, position.z, 0}; }
    Vec3 GetPosition() override { return position; }
    Vec3 GetMoveDirection() override { return forward; }
    float GetModelScale() const override { return scale; }
    Vec3 GetRotationAngles() override { return angles; }

    Vec3 position;
    // Independent of angles: setting one does not turn the other, so a test that needs them to
    // agree must set both.
    Vec3 forward = {0.0f, -1.0f, 0.0f};
    Vec3 angles = {0.0f, 0.0f, 0.0f};
    float scale = 1.0f;

private:
    uint32_t m_id;
    uint32_t m_type;
};

// A gadget of an agent, of a type, in a state; a gadget of one of the
// kinds with faces of their own answers as that kind with the fields the
// test sets (a capture point is a cylinder around its agent).
class CAvGadgetTestGadget final : public GadgetClient::IGadget,
                                  public GadgetClient::IGadgetTurret,
                                  public GadgetClient::IGadgetMeter,
                                  public GadgetClient::IGadgetContainer,
                                  public GadgetClient::IGadgetResourceNode,
                                  public GadgetClient::IGadgetPropBoss,
                                  public GadgetClient::IGadgetCapturePoint,
                                  public GadgetClient::IGadgetCapturePointCylinder {
public:
    // The agent is not owned and must not be null once a position is asked for:
    // GetMissileTargetPoint, GetCenter and GetZRange use it unchecked.
    CAvGadgetTestGadget(IAgent* ofAgent, uint32_t gadgetType) : agent(ofAgent), type(gadgetType) {}
    bool CanInteract() override { return usable; }
    IAgent* GetAgent() override { return agent; }
    // The state field doubles as the animation token, so a test changes the animation by writing
    // state and then telling the listeners.
    uint64_t GetAnimationToken() override { return state; }
    IAgent* GetOwner() override { return nullptr; }
    uint32_t GetOwnerId() override { return 0; }
    uint32_t GetAttitude() override { return GadgetClient::GADGET_ATTITUDE_NEUTRAL; }
    const char16_t* GetName() override { return nullptr; }
    const char16_t* GetShortText() override { return u""; }
    CombatClient::ICombatant* GetCombatant() override { return nullptr; }
    void GetMissileTargetPoint(Vec3* out) override { *out = agent->GetPosition(); }
    const GadgetClient::GadgetTag& GetTag() override { return tag; }
    GadgetClient::IHealth* GetHealth() override { return nullptr; }
    float GetCreateFloat() override { return 0.0f; }
    uint32_t GetCreateWord() override { return 0; }
    uint32_t GetLevel() override { return 0; }
    const char16_t* GetDisplayName(char16_t*) override { return name; }
    uint64_t GetAgentKey() override { return 0; }
    const char16_t* GetSecondText() override { return nullptr; }
    uint32_t GetAgentModelValue() override { return 0; }
    uint32_t GetGadgetType() override { return type; }
    bool IsPropBoss() override { return type == GadgetClient::GADGET_TYPE_PROP_BOSS; }
    // The gadget inherits the faces of several kinds at once, but hands one out only when its type
    // matches. With the type set to the turret kind, GetTurret returns this object while
    // GetCapturePoint, GetMeter and the others return null.
    GadgetClient::IGadgetCapturePoint* GetCapturePoint() override {
        return Is(GadgetClient::GADGET_TYPE_CAPTURE_POINT, this);
    }
    GadgetClient::IGadgetContainer* GetContainer() override { return Is(GadgetClient::GADGET_TYPE_CONTAINER, this); }
    GadgetClient::IGadgetCraftingStation* GetCraftingStation() override { return nullptr; }
    GadgetClient::IGadgetMeter* GetMeter() override { return Is(GadgetClient::GADGET_TYPE_METER, this); }
    GadgetClient::IGadgetPropBoss* GetPropBoss() override { return Is(GadgetClient::GADGET_TYPE_PROP_BOSS, this); }
    GadgetClient::IGadgetResourceNode* GetResourceNode() override {
        return Is(GadgetClient::GADGET_TYPE_RESOURCE_NODE, this);
    }
    GadgetClient::IGadgetTurret* GetTurret() override { return Is(GadgetClient::GADGET_TYPE_TURRET, this); }
    // Shares its field with IsCombatant, so both change together. GetCombatant and GetHealth still
    // return null when the field is true.
    bool IsAlive() override { return combatant; }
    bool IsAnimationOverride() override { return false; }
    bool IsNoCameraCollision() override { return false; }
    bool IsPlayerOwned() override { return false; }
    bool IsCombatant() override { return combatant; }
    bool IsHealthVisible() override { return false; }
    bool IsFlag21() override { return false; }
    bool IsInstanceOwnerOnly() override { return false; }
    bool IsMissilesAlwaysHover() override { return false; }
    bool IsNameVisible() override { return true; }
    bool IsFlag17() override { return false; }
    bool IsUsable() override { return usable; }
    void BroadcastCombatEvent(uint32_t, uint32_t) override {}
    void AddNotify(GadgetClient::IGadgetNotify* notify) override {
        // A listener added twice is kept once, so it hears an event once and a single RemoveNotify
        // is enough.
        if (std::find(listeners.begin(), listeners.end(), notify) == listeners.end())
            listeners.push_back(notify);
    }
    void RemoveNotify(GadgetClient::IGadgetNotify* notify) override {
        // Removing a listener that was not added changes nothing.
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }
    // Every listener hears the event.
    void Tell(const std::function<void(GadgetClient::IGadgetNotify*)>& event) {
        // Walks a copy of the list, because a listener may add or remove itself while it handles
        // the event, which would invalidate iterators into the list itself. The copy also means
        // that a listener removed midway is still called in this round, and one added midway first
        // hears the next event.
        for (GadgetClient::IGadgetNotify* notify : std::vector(listeners))
            event(notify);
    }

    // The turret.
    Vec3 GetAimDirection() override { return {1.0f, 0.0f, 0.0f}; }
    // The turn time in milliseconds and, below, the turn angle come from the fields turnTimeMs and
    // turnAngle.
    uint32_t GetTurretWord() override { return turnTimeMs; }
    float GetTurretFloat() override { return turnAngle; }
    const char16_t* GetTurretText() override { return u""; }
    void NotifyValue(bool) override {}
    // The meter.
    float GetValue() override { return meterValue; }
    // The container.
    IGadget* GetGadget() override { return this; }
    uint32_t GetContainerContentId() override { return 0; }
    bool IsLootBased() override { return lootBased; }
    // The resource node.
    uint32_t GetGatherType() override { return 0; }
    bool IsNodeBit3() override { return ready; }
    void SetAvailable(bool) override {}
    // The prop boss.
    GadgetClient::IGadgetAttackTarget* GetNextAttackTarget(uint32_t*) override { return nullptr; }
    // Points at the field itself, so the result is not null even when the test has added no
    // records, and later changes show through a pointer already handed out.
    const TFArray<GadgetClient::PropBossPhaseRecord>* GetCurrentPhaseRecords() override { return &records; }
    // The capture point.
    GadgetClient::IGadgetCapturePointCylinder* GetCylinder() override { return this; }
    GadgetClient::IGadgetCapturePointPoly* GetPolygon() override { return nullptr; }
    uint32_t GetOwnerTeam() override { return team; }
    // Computed from the agent on each call, so the cylinder follows an agent that the test moves.
    Vec2 GetCenter() override {
        const Vec3 at = agent->GetPosition();
        return {at.x, at.y};
    }
    bool IsFlagBit0() override { return false; }
    float GetRadius() override { return radius; }
    // Reaches 100 units to both sides of the agent: at z = 30 the range is -70 to 130. As z points
    // down, z1 is the upper end.
    void GetZRange(float* z1, float* z2) override {
        const Vec3 at = agent->GetPosition();
        *z1 = at.z - 100.0f;
        *z2 = at.z + 100.0f;
    }

    IAgent* agent;
    uint32_t type;
    uint64_t state = 0;
    // GetTag returns a reference to this field, so a caller that keeps the reference sees later
    // changes.
    GadgetClient::GadgetTag tag = {};
    const char16_t* name = u"";
    bool usable = false;
    bool combatant = false;
    // Not owned. Public, so a test can check who is registered, for example that the list is empty
    // again after a visual is deleted.
    std::vector<GadgetClient::IGadgetNotify*> listeners;
    // The kinds' answers.
    uint32_t turnTimeMs = 1000;
    float turnAngle = 0.5f;
    float meterValue = 0.25f;
    bool lootBased = true;
    bool ready = false;
    TFArray<GadgetClient::PropBossPhaseRecord> records;
    float radius = 50.0f;
    uint32_t team = 4;

private:
    // T is deduced from the argument, here the whole gadget class, so the conversion to the wanted
    // interface happens in the calling getter's return. That conversion adjusts the pointer to the
    // right base and keeps null as null; a reinterpret_cast would give the wrong address for bases
    // after the first.
    template <class T>
    T* Is(uint32_t kind, T* face) {
        return type == kind ? face : nullptr;
    }
};

// An attack target of a gadget, naming a bone of its model (0: none).
class CAvGadgetTestAttackTarget final : public GadgetClient::IGadgetAttackTarget {
public:
    // The target's agent is given separately from the gadget, so it may be a different agent from
    // the gadget's own. Neither is owned.
    CAvGadgetTestAttackTarget(IAgent* ofAgent, GadgetClient::IGadget* ofGadget) : agent(ofAgent), gadget(ofGadget) {}
    IAgent* GetAgent() override { return agent; }
    uint64_t GetPartKey() override { return bone; }
    GadgetClient::IGadget* GetOwner() override { return gadget; }
    // Gives the agent's position even when a bone is named; the bone is reported through
    // GetPartKey alone.
    void GetVisualPosition(Vec3* out) override { *out = agent->GetPosition(); }
    bool IsFlagSet() override { return false; }
    void AddNotify(GadgetClient::IHealthNotify*) override {}
    void RemoveNotify(GadgetClient::IHealthNotify*) override {}

    IAgent* agent;
    GadgetClient::IGadget* gadget;
    uint64_t bone = 0;
};

// An effect the recording client made: what it was made, placed and
// attached with.
class CAvGadgetTestEffect final : public EffectClient::IEffect {
public:
    // The start record is copied, so it can be read after the caller's own is gone; the pointers
    // inside it still refer to the caller's objects.
    CAvGadgetTestEffect(const AgentView::AvCharEffectStart& made, bool isControlled)
        : start(made), controlled(isControlled) {}
    ~CAvGadgetTestEffect() override { ClearRefs(); }
    void Attach(EffectClient::IEffectHost* onHost, IModel* target, IModel* source, uint64_t token, bool a,
                bool b) override {
        // A later Attach overwrites these values, so the fields describe the latest call.
        host = onHost;
        targetModel = target;
        sourceModel = source;
        attachToken = token;
        flagA = a;
        flagB = b;
    }
    void Finish() override {}
    // Clears the host alone. The models, token and flags keep their values, so a test can still
    // read what the effect had been attached with.
    void Detach() override { host = nullptr; }
    bool IsStopped() const override { return false; }
    void SetSourceAgent(IAgent*) override {}
    void UpdateTransform() override {}
    void Reapply() override {}
    const Content::IEffectDef* GetEffectDef() const override { return start.def; }
    void Advance(float, const Vec3&) override {}
    bool AdvanceStopped(float, const Vec3&) override { return true; }
    void OnAttach(IModel*, IModel*, uint64_t, bool, bool) override {}
    void OnDetach() override {}

    AgentView::AvCharEffectStart start;
    bool controlled;
    // Tells an effect that was placed at a default transform from one that was not placed at all.
    bool placed = false;
    Transform transform = {};
    EffectClient::IEffectHost* host = nullptr;
    IModel* targetModel = nullptr;
    IModel* sourceModel = nullptr;
    uint64_t attachToken = 0;
    bool flagA = false;
    bool flagB = false;
};

// Definitions by name from a table the test fills; every effect kept.
class CAvGadgetTestEffects final : public AgentView::IAvCharEffectClient {
public:
    // The name becomes a string key for the lookup, so it must not be null. A name missing from
    // the table gives null, which lets a test exercise the case of a missing definition.
    const Content::IEffectDef* FindEffect(const char16_t* name) override {
        const auto found = defs.find(name);
        return found == defs.end() ? nullptr : found->second;
    }
    EffectClient::IEffect* CreateEffect(const AgentView::AvCharEffectStart& start, bool controlled) override {
        // Each effect has its own allocation, so the raw pointers handed out stay valid when the
        // vector grows. They end with this client, not when the effect is stopped.
        made.push_back(std::make_unique<CAvGadgetTestEffect>(start, controlled));
        return made.back().get();
    }
    void PlaceEffect(EffectClient::IEffect* effect, const Transform& placed) override {
        // The cast is unchecked: the effect must be one that CreateEffect of this class made.
        auto* test = static_cast<CAvGadgetTestEffect*>(effect);
        test->placed = true;
        test->transform = placed;
    }
    // Leaves the effect in the made list, so stopping it neither frees it nor alters what Of
    // returns.
    void StopEffect(EffectClient::IEffect*, bool) override {}
    void DestroyHostEffects(EffectClient::IEffectHost*) override { ++hostsDestroyed; }
    void ReattachHostEffects(EffectClient::IEffectHost*, IModel*) override {}
    void HitFeedback(float, float) override {}
    // The effects made of a definition.
    std::vector<CAvGadgetTestEffect*> Of(const Content::IEffectDef* def) const {
        // Keeps the order of creation. After effects of definitions A, B and A, asking for A gives
        // the first and the third; a definition without effects gives an empty list.
        std::vector<CAvGadgetTestEffect*> out;
        for (const auto& effect : made)
            if (effect->start.def == def)
                out.push_back(effect.get());
        return out;
    }

    std::map<std::u16string, const Content::IEffectDef*> defs;
    std::vector<std::unique_ptr<CAvGadgetTestEffect>> made;
    int hostsDestroyed = 0;
};

// The world of the visuals made while it lives.
class CAvGadgetTestWorld final : public AgentView::IAvGadgetWorld {
public:
    // Worlds do not nest: a second one replaces the first, and its destructor sets the world to
    // null instead of restoring the earlier one.
    CAvGadgetTestWorld() { AgentView::AvGadgetSetWorld(this); }
    ~CAvGadgetTestWorld() { AgentView::AvGadgetSetWorld(nullptr); }
    // The installed pointer is this object's address, and destroying a copy would uninstall the
    // world while the original still lives.
    CAvGadgetTestWorld(const CAvGadgetTestWorld&) = delete;
    CAvGadgetTestWorld& operator=(const CAvGadgetTestWorld&) = delete;

    IModel* CreateModel(const char16_t* fileName, uint64_t) override {
        // Counted before the result is known, so attempts that give null count too.
        ++modelsCreated;
        return makeModel ? makeModel(fileName) : nullptr;
    }
    bool SetPropEnabled(uint64_t id, bool enabled) override {
        // Succeeds for the one prop described by hasProp and propId. With the default id of 77, a
        // call for 78 returns false and leaves propEnabled as it was.
        if (!hasProp || id != propId)
            return false;
        propEnabled = enabled;
        return true;
    }
    IModel* TakePropModel(uint64_t id) override {
        if (!hasProp || id != propId || !propModel)
            return nullptr;
        // The caller receives a reference of its own to release; the field's pointer is not
        // cleared, so the model can be taken again.
        propModel->AddRef();
        return propModel;
    }
    bool CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit, Vec3* normal) override {
        // Recorded before the hit is decided, so misses are listed too. The mask is not stored per
        // ray: rayMask holds that of the latest cast.
        rays.push_back({from, to});
        rayMask = mask;
        if (!rayHits)
            return false;
        *hit = rayHit;
        *normal = rayNormal;
        return true;
    }
    // Without a camera the output is left untouched, so the caller must look at the result first.
    bool GetCameraPosition(Vec3* out) override {
        if (hasCamera)
            *out = camera;
        return hasCamera;
    }
    IAgent* GetControlledAgent() override { return controlled; }
    bool ShowSelectionEffects() override { return false; }
    AgentView::IAvCharEffectClient* GetEffects() override { return &effects; }
    // Duplicates are kept here, unlike in the gadget's list, so a double registration shows up in
    // the size; removal erases all entries of the listener.
    void AddEffectNotify(EffectClient::IEffectContextNotify* notify) override { effectListeners.push_back(notify); }
    void RemoveEffectNotify(EffectClient::IEffectContextNotify* notify) override {
        effectListeners.erase(std::remove(effectListeners.begin(), effectListeners.end(), notify),
                              effectListeners.end());
    }
    // The pointer leads into modelFile and holds until that string is changed.
    const char16_t* GetModelFile(GadgetClient::IGadget*) override { return modelFile.c_str(); }
    // Separate from hasProp: a gadget may name prop 77 through propGadget while hasProp is false,
    // which is the case of a prop that the map does not have.
    uint64_t GetPropId(GadgetClient::IGadget*) override { return propGadget ? propId : 0; }
    bool IsPropHidden(GadgetClient::IGadget*) override { return propHidden; }
    uint32_t GetStateElapsedMs(GadgetClient::IGadget*) override { return stateElapsedMs; }
    // The agent must be a non-null keyframed one, as CAvGadgetTestAgent is; there is no fallback.
    Vec3 GetRotation(IAgent* agent) override { return agent->AsKeyframed()->GetRotationAngles(); }
    bool NeedsPlacement(GadgetClient::IGadget*) override { return moving; }

    // The model a file gets (null: none).
    std::function<IModel*(const char16_t*)> makeModel;
    int modelsCreated = 0;
    std::u16string modelFile = u"Models/Gadget.modl";
    bool propGadget = false;
    uint64_t propId = 77;
    bool hasProp = false;
    bool propEnabled = false;
    bool propHidden = false;
    IModel* propModel = nullptr;
    uint32_t stateElapsedMs = 0;
    bool moving = false;
    bool rayHits = false;
    Vec3 rayHit = {0.0f, 0.0f, 0.0f};
    // Points up, since z points down: the normal of level ground.
    Vec3 rayNormal = {0.0f, 0.0f, -1.0f};
    std::vector<std::pair<Vec3, Vec3>> rays;
    uint32_t rayMask = 0;
    bool hasCamera = false;
    Vec3 camera = {0.0f, 0.0f, 0.0f};
    IAgent* controlled = nullptr;
    // Destroyed after the destructor's body, so the effects still exist while the world is being
    // uninstalled.
    CAvGadgetTestEffects effects;
    std::vector<EffectClient::IEffectContextNotify*> effectListeners;
};
