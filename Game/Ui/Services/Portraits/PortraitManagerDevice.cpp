// What the game's portrait manager works with: the agent view's model
// copies and the device's render targets, drawn through the portrait
// renderer of the appearance widgets. The manager itself is here too.

#include "Game/Ui/Services/Portraits/PortraitManagerInt.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Model/IModel.h"
#include "Engine/PostProc/PostProc.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Composite.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearancePortrait.h"

#include <algorithm>

namespace Ui::Portraits {

namespace {

// The agent view's copies take these creation flags.
constexpr uint32_t PORTRAIT_MODEL_COPY_FLAGS = 1;
// The post-processing feature the portraits are drawn without.
constexpr uint32_t PORTRAIT_POST_PROC_OFF = 0x800;

// A copy's composite: ready when it is, and its current model is drawn.
class CPortraitCompositeSource final : public TRefCounted<IPortraitSource> {
public:
    // Takes a reference of its own, because CopyCharacterModel releases the one it got from
    // CreateModelCopy.
    explicit CPortraitCompositeSource(IComposite* composite) : m_composite(composite) { m_composite->AddRef(); }
    ~CPortraitCompositeSource() override { m_composite->Release(); }
    bool IsReady() override { return m_composite->IsReady(); }
    // Asked anew for each draw, so if the composite has changed its model since the copy was made,
    // the current one is painted.
    IModel* GetModel() override { return m_composite->GetModel(); }

private:
    IComposite* m_composite;
};

class CPortraitAgentViewModels final : public IPortraitModels {
public:
    // Returns the copy with a reference for the caller, plus a source when the copy comes with a
    // composite. Both are null when the character has no visual or the copy fails.
    IModel* CopyCharacterModel(CharClient::CCharacter* character, IPortraitSource** outSource) override {
        *outSource = nullptr;
        IAvCharacter* visual = character ? AgentViewFindAvCharacter(character->GetAgent()) : nullptr;
        if (!visual)
            return nullptr;
        IComposite* composite = nullptr;
        float scale = 1.0f;
        IModel* model = visual->CreateModelCopy(PORTRAIT_MODEL_COPY_FLAGS, 0, 0, 0, &scale, &composite);
        if (model) {
            model->SetRandomSeed(visual->GetModelSeed());
            // The explicit AddRef below is the caller's reference, which FindOrCreateSet releases
            // once the cache entry has the source.
            if (composite) {
                *outSource = new CPortraitCompositeSource(composite);
                (*outSource)->AddRef();
            }
        }
        if (composite)
            composite->Release();
        return model;
    }
};

// The scene, camera and light rig of one draw.
class CPortraitStage {
public:
    CPortraitStage() {
        m_scene = GrSceneCreate();
        m_camera = GrCameraCreateWithFlags(0);
        GrCameraSetScene(m_camera, m_scene);
        m_lightRig = GrLightShCreate();
        m_lightRig->SetScene(m_scene);
    }
    // Rig and camera let go of the scene before its reference is dropped, undoing the constructor
    // in reverse.
    ~CPortraitStage() {
        m_lightRig->SetScene(nullptr);
        m_lightRig->Release();
        GrCameraSetScene(m_camera, nullptr);
        m_camera->DecRef();
        m_scene->DecRef();
    }
    CPortraitStage(const CPortraitStage&) = delete;
    CPortraitStage& operator=(const CPortraitStage&) = delete;

    CIGrScene* m_scene;
    CIGrCamera* m_camera;
    IGrLightSh* m_lightRig;
};

// The device's viewport counts up from the target's bottom edge; the
// portrait's area counts down from its top, as texture coordinates do.
GrViewport PortraitViewportOf(const PortraitCacheData& portrait, ImgDims targetDims) {
    const PortraitArea area = PortraitManagerAreaOf(portrait, targetDims);
    // An area from v 0 to 0.25, the top quarter, becomes 0.75 to 1 in the viewport.
    return {area.u0, 1.0f - area.v1, area.u1, 1.0f - area.v0};
}

// The targets' depth is a texture of their own: the back buffer's may be
// smaller than a target.
class CPortraitDevicePainter final : public IPortraitPainter {
public:
    CIGrTexture* CreateTarget(ImgDims dims) override {
        // Depth comes first, so a failure there leaves no colour target to clean up.
        if (!GrDeviceIsAvailable() || !dims.x || !dims.y || !MakeDepth(dims))
            return nullptr;
        CIGrTexture* target =
            GrTextureCreateRenderTarget(dims, GR_TEXTURE_MEM_CATEGORY, GR_FORMAT_ARGB_8888, 0, false);
        // A new target is cleared over its whole area, since later clears cover only one
        // portrait's rectangle.
        if (target)
            CharAppearanceClearPortrait(target, {0, 0, 1, 1}, m_depth);
        else
            LogMsg(LOG_SEVERITY_ERROR, "Portraits: no %u x %u render target could be made.", dims.x, dims.y);
        return target;
    }
    void ReleaseResources() override {
        // MakeDepth also uses this to drop a depth texture that is too small. Resetting the
        // dimensions with it keeps them from describing a texture that is gone.
        GrTextureRelease(m_depth);
        m_depth = nullptr;
        m_depthDims = {};
    }
    ImgDims GetMaxTargetDims() override {
        // PortraitClampSide reads zero dimensions as no known limit.
        if (!GrDeviceIsAvailable())
            return {};
        return {GrDevGetMetric(GR_METRIC_TEXTURE_MAX_CX), GrDevGetMetric(GR_METRIC_TEXTURE_MAX_CY)};
    }
    // Suppose the count is 3 when the device goes away: Advance sees 0 and redraws, but Paint
    // returns early. When the device is back at 3 or 4, Advance sees another change and the
    // portraits are drawn then.
    uint32_t GetResetCount() override { return GrDeviceIsAvailable() ? GrDevGetResetCount() : 0; }
    // Lends the model to a stage made for this one draw and takes it back at the end. The
    // portrait's kind is its framing number, which selects the camera points.
    void Paint(IModel* model, uint32_t agentType, const PortraitCacheData& portrait, ImgDims targetDims) override {
        const PortraitFramingPoints* points = PortraitManagerFramingPoints(portrait.kind);
        if (!model || !points || !portrait.texture || !GrDeviceIsAvailable())
            return;
        const bool character = agentType == AGENT_TYPE_CHAR;
        // Gadgets always take the default field of view.
        const CharAppearanceFramingPoints framing = {points->eye, points->target,
                                                     character ? points->fov : TOKEN64_INVALID,
                                                     PORTRAIT_FIELD_OF_VIEW};
        CPortraitStage stage;
        model->SetScene(stage.m_scene);
        if (character) {
            ModelAnimRequest request;
            ModelAnimRequestInitToken(&request, PORTRAIT_IDLE_ANIMATION);
            model->PlayAnimations(0, 1, &request);
        }
        model->AddRenderFlags(PORTRAIT_MODEL_RENDER_FLAGS, false);
        // Remembering whether the feature was on keeps one that was already off from being
        // switched on afterwards.
        const bool postProcOff = PostProcIsStarted() && PostProcIsEnabled(PORTRAIT_POST_PROC_OFF);
        if (postProcOff)
            PostProcDisable(PORTRAIT_POST_PROC_OFF);
        // The aspect comes from the requested size, not the viewport: 64 x 128 gives 0.5, where
        // integer division would give 0. GetPortrait has already refused a zero height.
        CharAppearanceRenderPortraitArea(model, framing, stage.m_camera, stage.m_lightRig,
                                         PortraitViewportOf(portrait, targetDims),
                                         float(portrait.width) / float(portrait.height), portrait.texture, m_depth);
        if (postProcOff)
            PostProcEnable(PORTRAIT_POST_PROC_OFF);
        // Must come before the stage goes out of scope, or the model would stay attached to a
        // scene the stage has let go.
        model->SetScene(nullptr);
    }
    // Limited to the portrait's viewport so that its neighbours in the atlas keep their pictures.
    void Clear(const PortraitCacheData& portrait, ImgDims targetDims) override {
        if (portrait.texture && GrDeviceIsAvailable())
            CharAppearanceClearPortrait(portrait.texture, PortraitViewportOf(portrait, targetDims), m_depth);
    }

private:
    // A depth texture at least dims large; false (reported) when none.
    bool MakeDepth(ImgDims dims) {
        if (m_depth && m_depthDims.x >= dims.x && m_depthDims.y >= dims.y)
            return true;
        // Neither side shrinks: 512 x 256 in place and 256 x 1024 asked for gives 512 x 1024. This
        // has to be worked out before ReleaseResources zeroes m_depthDims.
        const ImgDims wanted = {std::max(dims.x, m_depthDims.x), std::max(dims.y, m_depthDims.y)};
        ReleaseResources();
        m_depth = GrTextureCreateDepth(GR_FORMAT_D24, wanted, GR_TEXTURE_MEM_CATEGORY);
        if (!m_depth) {
            LogMsg(LOG_SEVERITY_ERROR, "Portraits: no %u x %u depth target could be made.", wanted.x, wanted.y);
            return false;
        }
        m_depthDims = wanted;
        return true;
    }

    CIGrTexture* m_depth = nullptr;
    ImgDims m_depthDims = {};
};

}  // namespace

IPortraitModels* PortraitManagerAgentViewModels() {
    static CPortraitAgentViewModels s_models;
    return &s_models;
}

IPortraitPainter* PortraitManagerDevicePainter() {
    static CPortraitDevicePainter s_painter;
    return &s_painter;
}

}  // namespace Ui::Portraits

Ui::IPortraitManager* UiPortraitManager() {
    // Both helpers are function statics finished before the manager is constructed, so they are
    // destroyed after it and its pointers to them stay valid throughout.
    static Ui::Portraits::CPortraitManager s_manager(Ui::Portraits::PortraitManagerAgentViewModels(),
                                                     Ui::Portraits::PortraitManagerDevicePainter());
    return &s_manager;
}
