/*
 * Connects ground targeting to the running game: each question of IGroundTargetingWorld is passed
 * to the client context, world view, agent selection, collision scene, preferences or model code.
 * The world object has no fields and asks afresh on each call, so a context, camera or map that is
 * absent at the moment gives a plain false, null or no action. CreateDecal is the one call that
 * hands out an object with a lifetime; its caller drives the decal through IGpTargetingDecal and
 * ends it with Release.
 */
#include "Game/Ui/Scenes/Gameplay/GpGroundTargetingWorld.h"

#include "Game/AgentView/AvSelect.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/WorldView/WvContext.h"

#include "Engine/Frame/FrameCore.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Map/Collide/CollideScene.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Model/IModel.h"
#include "Engine/Model/ModelInt.h"
#include "Services/File3/File.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Platform/Common/Log.h"

#include <cmath>

namespace {

// The decal model under the mouse: a model of the decal file in the map's
// scene whose validity shader constant picks the valid or invalid texture.
class CGpTargetingModelDecal final : public Ui::Gameplay::IGpTargetingDecal {
public:
    // Takes over the caller's reference to the model, which must not be null; Release gives it
    // back.
    explicit CGpTargetingModelDecal(IModel* model) : m_model(model) {}

    void SetParam(float value) override {
        // The constant has four components, and all get the same value.
        const float values[4] = {value, value, value, value};
        m_model->SetShaderConstant(Ui::Gameplay::GP_TARGETING_DECAL_PARAM, values, 0);
    }

    void SetTransform(Vec3 centre, float rotationZ, float scale) override {
        Transform transform;
        // The turn is about z alone, and one scale serves all axes.
        MathTransformFromEuler(&transform, Vec3{0, 0, rotationZ}, centre, scale);
        m_model->SetTransform(transform);
    }

    void Show(bool shown) override {
        m_model->SetVisible(shown);
        m_shown = shown;
    }

    bool IsShown() override { return m_shown; }

    // Takes the model out of its scene before dropping the reference. The object deletes itself
    // last, so no member may be touched after that and the caller's pointer is dead. The private
    // destructor keeps other code from deleting it or placing it on the stack.
    void Release() override {
        m_model->SetScene(nullptr);
        m_model->Release();
        delete this;
    }

private:
    ~CGpTargetingModelDecal() = default;

    IModel* m_model;
    // Starts as false to match the SetVisible(false) that CreateDecal makes before it builds the
    // decal.
    bool m_shown = false;
};

// A null or empty path falls back to the archive path of the file id, written into buffer. The
// result may point into buffer, which needs room for ARCHIVE_FILE_ID_PATH_CHARS characters and
// must live as long as the result is used.
const char16_t* GpTargetingPath(const Ui::Gameplay::GpTargetingFile& file, char16_t* buffer) {
    if (file.path && *file.path)
        return file.path;
    MakeArchiveFileIdPath(file.fileId, buffer);
    return buffer;
}

CharClient::CCharacter* GpTargetingControlled() {
    CharClient::CContext* context = CharClientContext();
    return context ? context->GetControlledCharacter() : nullptr;
}

class CGpGroundTargetingGameWorld final : public Ui::Gameplay::IGroundTargetingWorld {
public:
    Ui::Gameplay::GpTargetingSkill GetSkill(const Content::ISkillDef* skillDef) override {
        Ui::Gameplay::GpTargetingSkill skill;
        // Without a definition the caller gets a default GpTargetingSkill; without an ability, one
        // where just the flags are filled in.
        if (!skillDef)
            return skill;
        skill.flags = skillDef->GetFlags();
        if (const Content::ISkillAbility* ability = skillDef->GetAbility()) {
            skill.radius = ability->GetEffectiveRadius();
            const Content::ContentFloat2 range = ability->GetRange();
            skill.rangeMin = range.v[0];
            skill.rangeMax = range.v[1];
            skill.decalValid = ability->GetFileGroundTargetingDecalValid().m_str;
            skill.decalInvalid = ability->GetFileGroundTargetingDecalInvalid().m_str;
        }
        return skill;
    }

    bool GetControlled(Vec3* position, float* height) override {
        CharClient::CContext* context = CharClientContext();
        IAgent* agent = context ? context->GetControlledAgent() : nullptr;
        // position and height are left unwritten on this path.
        if (!agent)
            return false;
        *position = agent->GetPosition();
        *height = agent->GetHeight();
        return true;
    }

    // The character client keeps no owned turret yet.
    bool GetOwnedTurret(Ui::Gameplay::GpTargetingTurret*) override { return false; }

    bool GetCameraRay(Vec3* origin, Vec3* ahead) override {
        // The existence test comes first, so that WorldView() is not used before there is one.
        if (!WorldViewExists() || !WorldView()->IsCameraAvailable())
            return false;
        // GetCameraView also reports the field of view, which is not needed here.
        float fov = 0.0f;
        WorldView()->GetCameraView(1, origin, ahead, &fov);
        return true;
    }

    bool GetMousePick(Vec3* hit) override {
        uint32_t hits = 0;
        AgentSelectionContextGet()->GetCursorRay(&hits, nullptr, hit, nullptr, nullptr);
        // hit is looked at just when something was hit, and a point whose x is infinite or NaN
        // counts as no pick.
        return hits && std::isfinite(hit->x);
    }

    bool CastRay(Vec3 from, Vec3 to, Vec3* hit) override {
        ICollideScene* scene = CollideSceneGet();
        CollideHit record = {};
        // Equal ends give a ray without direction, so they count as nothing hit, as does a missing
        // collision scene.
        if (from == to || !scene ||
            !scene->RayCast(Point3f{from.x, from.y, from.z, 0}, Point3f{to.x, to.y, to.z, 0},
                            Ui::Gameplay::GP_TARGETING_COLLIDE_MASK, &record))
            return false;
        // A point on a moving object is resolved to world units.
        scene->ToWorldPoint(hit, {record.position.x, record.position.y, record.position.z,
                                  uint32_t(record.positionTag)});
        return true;
    }

    // Agent selection has no ground-targeting state yet.
    void SetSelectionGroundTargeting(bool) override {}

    // Returns null if the model cannot be created. Otherwise the decal starts hidden, and the
    // caller must end it with Release.
    Ui::Gameplay::IGpTargetingDecal* CreateDecal(Ui::Gameplay::GpTargetingFile valid,
                                                 Ui::Gameplay::GpTargetingFile invalid) override {
        char16_t modelPath[ARCHIVE_FILE_ID_PATH_CHARS];
        MakeArchiveFileIdPath(Ui::Gameplay::GP_TARGETING_DECAL_MODEL_FILE, modelPath);
        NModel::ModelTraceBegin(__FILE__, __LINE__);
        IModel* model = NModel::ModelCreate(modelPath, Ui::Gameplay::GP_TARGETING_MODEL_FLAGS, 0, nullptr, 0,
                                            nullptr, nullptr, NModel::MODEL_MEM_CATEGORY_DECAL,
                                            NModel::MODEL_MEM_ARENA);
        // Closes the trace before the null test, so that the failing path leaves it closed too.
        NModel::ModelTraceEnd();
        if (!model)
            return nullptr;
        // Without a map or scene the model is still made, but belongs to no scene.
        NMap::IMap* map = MapThunkGetMap();
        if (CIGrScene* scene = map ? map->GetScene() : nullptr)
            model->SetScene(scene);
        model->SetVisible(false);
        // Two buffers, because both paths may be built from file ids and must be valid during the
        // same call.
        char16_t validPath[ARCHIVE_FILE_ID_PATH_CHARS];
        char16_t invalidPath[ARCHIVE_FILE_ID_PATH_CHARS];
        // If the cache returns no material, the model keeps its own.
        if (CIGrMaterial* material = UiMaterialCache()->GetFileMaterial2(
                GpTargetingPath(valid, validPath), GpTargetingPath(invalid, invalidPath),
                Ui::Gameplay::GP_TARGETING_DECAL_SHADER)) {
            model->SetMaterialOverrideMaterial(material, 0, true);
            // Gives back the reference obtained from the cache, now that the model has been handed
            // the material.
            GrMaterialRelease(material);
        }
        return new CGpTargetingModelDecal(model);
    }

    bool GetPrefFlag(uint32_t flag) override { return PrefGetFlag(flag) != 0; }
    Vec2 GetScreenSize() override { return FrameGetScreenSize(); }

    // The skill bar takes no ground position yet: the cast is logged.
    void UseSkillAt(uint32_t slot, const Content::ISkillDef*, Vec3 position) override {
        LogMsg(LOG_SEVERITY_DEBUG, "Ground targeting: slot %u cast at (%.1f, %.1f, %.1f)", slot, position.x,
               position.y, position.z);
    }

    void CancelTargeting() override {
        // The character or its skill bar may be missing, and then there is nothing to cancel.
        if (CharClient::CCharacter* controlled = GpTargetingControlled())
            if (CharClient::CSkillbar* skillbar = controlled->GetSkillbar())
                skillbar->CancelActivationInput();
    }

    // No chat client takes lines yet.
    void ChatLine(uint32_t) override {}
};

}  // namespace

namespace Ui::Gameplay {

IGroundTargetingWorld* GpGroundTargetingGameWorld() {
    // Built on the first call; later calls return the same object, which callers must not delete.
    static CGpGroundTargetingGameWorld s_world;
    return &s_world;
}

}  // namespace Ui::Gameplay
