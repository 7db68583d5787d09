// The visual gadgets' game world: the model kit and the current map (its
// scene, props and collision), the world view's camera, the character
// client's controlled agent, the preferences and the effect client; the
// gadget's model and prop from its keyframed agent.

#include "Engine/Map/Collide/CollideScene.h"
#include "Engine/Map/MapModule.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/Prop/PrApi.h"
#include "Engine/Model/ModelInt.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvGadget.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/WorldView/WvContext.h"

namespace AgentView {

namespace {

// Gadget models are charged to the character models' category, in the
// kit's arena.
constexpr unsigned kAvGadgetModelCategory = NModel::MODEL_MEM_CATEGORY_CHARACTER;
constexpr unsigned kAvGadgetModelArena = NModel::MODEL_MEM_ARENA;

// Id 0 stands for no prop and ends the search before the map is touched. The map is fetched only
// once it is known to exist, and a missing map, prop module or prop gives null, so callers have a
// single case to test.
MapPropNs::IProp* AvGadgetFindProp(uint64_t propId) {
    NMap::IMap* map = propId && MapThunkIsMapCreated() ? MapThunkGetMap() : nullptr;
    // The cast to the tool interface yields null both for a missing module and for one that does
    // not offer that interface.
    auto* props = map ? dynamic_cast<MapPropNs::IPropContextTool*>(map->GetModule(MAP_MODULE_PROP)) : nullptr;
    return props ? props->FindProp(propId) : nullptr;
}

// Null for a null gadget, a gadget without an agent, or an agent that is not keyframed; the
// methods below turn that into their empty answers.
IAgentKeyframed* AvGadgetKeyframed(GadgetClient::IGadget* gadget) {
    IAgent* agent = gadget ? gadget->GetAgent() : nullptr;
    return agent ? agent->AsKeyframed() : nullptr;
}

// Holds no state: each call looks up the current map, view or context again, so nothing goes stale
// when one of them is replaced.
class CAvGadgetGameWorld final : public IAvGadgetWorld {
public:
    IModel* CreateModel(const char16_t* fileName, uint64_t loadParameter) override {
        IModel* model = NModel::ModelCreate(fileName, 0, loadParameter, nullptr, 0, nullptr, nullptr,
                                            kAvGadgetModelCategory, kAvGadgetModelArena);
        if (!model)
            return nullptr;
        // A model made while no map exists is still returned, with its scene set to null.
        NMap::IMap* map = MapThunkIsMapCreated() ? MapThunkGetMap() : nullptr;
        model->SetScene(map ? map->GetScene() : nullptr);
        return model;
    }
    bool SetPropEnabled(uint64_t propId, bool enabled) override {
        MapPropNs::IProp* prop = AvGadgetFindProp(propId);
        if (prop)
            prop->SetEnabled(enabled);
        // Tells whether the prop was found, not whether its state changed: enabling a prop that is
        // already enabled also returns true.
        return prop != nullptr;
    }
    IModel* TakePropModel(uint64_t propId) override {
        MapPropNs::IProp* prop = AvGadgetFindProp(propId);
        return prop ? prop->GetModel(false) : nullptr;
    }
    bool CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit, Vec3* normal) override {
        // A ray from a point to itself has no direction, so it counts as a miss without asking the
        // scene. A missing scene is a miss as well, and in these cases hit and normal are not
        // written.
        ICollideScene* scene = from == to ? nullptr : CollideSceneGet();
        CollideHit record = {};
        if (!scene || !scene->RayCast(Point3f{from.x, from.y, from.z, 0}, Point3f{to.x, to.y, to.z, 0}, mask,
                                      &record))
            return false;
        *hit = record.position;
        *normal = record.normal;
        return true;
    }
    bool GetCameraPosition(Vec3* out) override {
        // The view must exist before it can be asked about its camera, so the order of the two
        // tests matters.
        if (!WorldViewExists() || !WorldView()->IsCameraAvailable())
            return false;
        // GetCameraView fills these as well; only the position is passed on.
        Vec3 lookAt;
        float fov = 0.0f;
        WorldView()->GetCameraView(1, out, &lookAt, &fov);
        return true;
    }
    IAgent* GetControlledAgent() override {
        CharClient::IContext* context = CharClientContext();
        return context ? context->GetControlledAgent() : nullptr;
    }
    bool ShowSelectionEffects() override { return PrefGetFlag(PREF_FLAG_SHOW_SELECTION_EFFECTS) != 0; }
    IAvCharEffectClient* GetEffects() override { return CAvCharEffect::GetGameClient(); }
    void AddEffectNotify(EffectClient::IEffectContextNotify* notify) override {
        // The context is looked up on each call, so adding or removing does nothing while there is
        // none. A listener added in that time is not remembered for a later context.
        if (EffectClient::IContext* context = EfCliContextGet())
            context->AddNotify(notify);
    }
    void RemoveEffectNotify(EffectClient::IEffectContextNotify* notify) override {
        if (EffectClient::IContext* context = EfCliContextGet())
            context->RemoveNotify(notify);
    }
    const char16_t* GetModelFile(GadgetClient::IGadget* gadget) override {
        IAgentKeyframed* keyframed = AvGadgetKeyframed(gadget);
        // An empty string, not null, means no model, so callers can read the first character
        // without a null test.
        return keyframed ? keyframed->GetModel() : u"";
    }
    // A gadget with a model of its own shows that, whatever its collider.
    uint64_t GetPropId(GadgetClient::IGadget* gadget) override {
        IAgentKeyframed* keyframed = AvGadgetKeyframed(gadget);
        // An empty model name is what lets the prop through. An agent with a model file and prop
        // id 5 gives 0; the same agent with an empty name gives 5.
        if (!keyframed || keyframed->GetModel()[0])
            return 0;
        return keyframed->GetPropId();
    }
    // The gadget client keeps neither a hidden-prop flag nor the time of
    // its state: props always show, and state clips start from their start.
    bool IsPropHidden(GadgetClient::IGadget*) override { return false; }
    uint32_t GetStateElapsedMs(GadgetClient::IGadget*) override { return 0; }
    Vec3 GetRotation(IAgent* agent) override {
        // The agent may be null or of another category; both give zero angles.
        IAgentKeyframed* keyframed = agent ? agent->AsKeyframed() : nullptr;
        return keyframed ? keyframed->GetRotationAngles() : Vec3{0.0f, 0.0f, 0.0f};
    }
    bool NeedsPlacement(GadgetClient::IGadget* gadget) override {
        IAgentKeyframed* keyframed = AvGadgetKeyframed(gadget);
        // False without a keyframed agent; otherwise decided anew on each call by whether the
        // collider is moving.
        return keyframed && keyframed->IsColliderMoving();
    }
};

}  // namespace

// Built on the first call and shared by all callers, who must not delete it.
IAvGadgetWorld* AvGadgetGameWorld() {
    static CAvGadgetGameWorld s_world;
    return &s_world;
}

}  // namespace AgentView
