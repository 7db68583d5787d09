// The emblem preview: the emblem flat over its backdrop, or a model
// wearing it in an off-screen picture that the player turns by dragging;
// four buttons under it toggle the emblem's flag bits.

#include "Game/Ui/Widgets/EmblemDialog/EmblemDialogInt.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Gr/GrMaterial.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/PostProc/PostProc.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Controls/UiDropList.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearancePortrait.h"
#include "Game/Ui/Widgets/EmblemDialog/EmblemDialogLinks.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Ui::EmblemDialog {

namespace {

constexpr uint32_t EMBLEM_TEXT_PREVIEW = 174956;
constexpr uint32_t EMBLEM_TEXT_FOREGROUND_FLIP = 174957;
constexpr uint32_t EMBLEM_TEXT_BACKGROUND_FLIP = 174958;
constexpr uint32_t EMBLEM_PREVIEW_CHILD_STYLE = 0x30;
constexpr float EMBLEM_PREVIEW_INSET = 4;
constexpr float EMBLEM_PREVIEW_HEADING_DROP = 3;
constexpr float EMBLEM_FLAG_BUTTON_SIZE = 32;
// Indexed by the button's child code, so the order here decides which bit each button toggles.
constexpr uint32_t EMBLEM_FLAG_BITS[EMBLEM_PREVIEW_FLAG_BUTTONS] = {1, 2, 4, 8};
// Each button's three images (normal, hovered, pressed): buttons 0 and 2
// the first set, 1 and 3 the second.
constexpr uint32_t EMBLEM_FLAG_ART[EMBLEM_PREVIEW_FLAG_BUTTONS] = {156397, 156400, 156397, 156400};
constexpr uint32_t EMBLEM_ART_BACKDROP = 156396;
constexpr uint32_t EMBLEM_ART_SHADER = 1;
constexpr uint32_t EMBLEM_PREVIEW_MOUSE = 0x15;
constexpr uint32_t EMBLEM_PREVIEW_CURSOR = 2;
// Radians per unit of movement. Dragging and coasting both use it, so a released model carries on
// at the rate it was dragged.
constexpr float EMBLEM_TURN_PER_UNIT = 0.01f;
constexpr float EMBLEM_TWO_PI = 6.2831855f;
// The preview models: how they are made, the flags they render with, the
// texture the emblem binds to, and the camera.
constexpr uint32_t EMBLEM_MODEL_CREATE_FLAGS = 0x99;
constexpr uint32_t EMBLEM_MODEL_RENDER_FLAGS = 0xFF;
constexpr uint32_t EMBLEM_CAMERA_RENDER_FLAGS = 0x60;
constexpr uint32_t EMBLEM_MODEL_READY_FLAGS = 3;
constexpr uint32_t EMBLEM_POST_PROCESSING_BIT = 0x800;
constexpr const char* EMBLEM_MODEL_TEXTURE = "emblem";
constexpr Vec3 EMBLEM_PREVIEW_UP = {0, 0, -1};
constexpr float EMBLEM_NORMALISE_EPSILON = 1e-6f;
constexpr float EMBLEM_PREVIEW_DISTANCE = 5000;
// The angle in radians across the diagonal of the square picture, not across its width;
// EmblemPreviewLoadCamera does the conversion.
constexpr float EMBLEM_PREVIEW_VIEW_ANGLE = 0.49741882f;

// The models the drop list offers; entry 0 is the flat emblem.
struct EmblemPreviewModel {
    // Entry 0 has no file: SelectModel returns before it would read one.
    uint32_t modelFile;
    uint32_t label;
    // The resting pose in radians, about the view's forward, side and up axes in that order.
    float angles[3];
    Vec3 eye;
    Vec3 target;
    // Chooses which axis a drag turns: the side axis when false, the up axis when true.
    bool turnThirdAxis;
};
// The drop list uses the row number as the entry's value and SelectModel takes that value as the
// index, so a row's label and model move together.
constexpr EmblemPreviewModel EMBLEM_PREVIEW_MODEL_TABLE[EMBLEM_PREVIEW_MODELS] = {
    {0, 174959, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},
    {65742, 174960, {-1.5629f, 3.14159f, -2.889f}, {100, 0, 0}, {0, 0, 0}, false},
    {65766, 200795, {-1.49976f, 0.299951f, 0.142082f}, {62.8141f, 0, 0}, {0, 0, 0}, false},
    {65760, 200798, {1.49976f, -0.363099f, 0}, {97.99f, 0, 0}, {0, 0, -22.6131f}, false},
    {65778, 200800, {0, 0, 0}, {100, 0, 0}, {0, 0, 0}, true},
    {60348, 200801, {0, 0, 0}, {150, 0, -100}, {0, 0, -100}, true},
};

// Holds the art names for one button. Set hands out what their Get returns, so this object has to
// stay alive while the set is in use. The three images have consecutive ids: a first of 156397
// also takes 156398 and 156399.
struct EmblemFlagIcons {
    CUiArtName normal;
    CUiArtName hovered;
    CUiArtName pressed;

    explicit EmblemFlagIcons(uint32_t first) : normal(first), hovered(first + 1), pressed(first + 2) {}
    CtlBtnIconSet Set() const {
        return {{EMBLEM_FLAG_BUTTON_SIZE, EMBLEM_FLAG_BUTTON_SIZE},
                {0, 0, EMBLEM_FLAG_BUTTON_SIZE, EMBLEM_FLAG_BUTTON_SIZE},
                normal.Get(),
                hovered.Get(),
                pressed.Get(),
                nullptr};
    }
};

// Draws nothing without a texture, which is the normal state before the first emblem has been set.
void EmblemDrawTexture(uint32_t frameId, CIGrTexture* texture, const FrameRect& rect, uint32_t layer) {
    if (!texture)
        return;
    CIGrMaterial* material =
        GrMaterialCreateFromTexture(texture, GR_MATERIAL_PACK_CLAMP, MATERIAL_CACHE_MATERIAL_FLAGS, 0);
    if (!material)
        return;
    FrameContentParams params;
    params.Init();
    CtlDialogArtDrawQuad(frameId, params, material, {EMBLEM_PICTURE_SIZE, EMBLEM_PICTURE_SIZE}, rect, layer,
                         0xFFFFFFFF);
}

// A child that could not be made counts as size zero, so the layout closes up around it.
Vec2 EmblemNativeSize(uint32_t frameId) {
    return frameId ? FrameGetNativeSize(frameId) : Vec2{0, 0};
}

}  // namespace

// ---- Picture ----

CEmblemPreviewImg::~CEmblemPreviewImg() {
    // The model, the light and the camera are each taken out of the scene before they are
    // released, and the scene itself goes last.
    ReleaseModel();
    if (m_emblem)
        GrTextureRelease(m_emblem);
    if (m_light) {
        m_light->SetScene(nullptr);
        m_light->Release();
    }
    if (m_camera) {
        GrCameraSetScene(m_camera, nullptr);
        m_camera->DecRef();
    }
    if (m_scene)
        m_scene->DecRef();
}

// The model and the render target go together.
void CEmblemPreviewImg::ReleaseModel() {
    if (m_previewModel) {
        // The notifier is removed first, so the model cannot report a finished load to a picture
        // that has already let go of it.
        m_previewModel->UnregisterNotifier(this);
        m_previewModel->SetScene(nullptr);
        m_previewModel->Release();
        m_previewModel = nullptr;
    }
    if (m_target)
        GrTextureRelease(m_target);
    m_target = nullptr;
}

void CEmblemPreviewImg::OnCreate(const void*) {
    m_model = 0;
    DragInertiaInit(&m_inertia);
    m_scene = GrSceneCreate();
    m_camera = GrCameraCreateWithFlags(0);
    GrCameraSetScene(m_camera, m_scene);
    m_light = GrLightShCreate();
    // The light may be missing; EmblemPreviewLight makes the same check, and the model is then
    // rendered without the rig.
    if (m_light) {
        m_light->SetScene(m_scene);
        m_light->SetFlags(0);
    }
    FrameEnableMouse(ThisFrame(), EMBLEM_PREVIEW_MOUSE);
    FrameSetCursor(ThisFrame(), EMBLEM_PREVIEW_CURSOR);
}

// Renders the emblem once and keeps the texture for both uses: the flat view paints it directly,
// and a model gets it through BindEmblem. The preview flag is added for rendering and is not
// stored in the emblem.
void CEmblemPreviewImg::SetEmblem(const EmblemDialogEmblem& emblem) {
    if (m_emblem)
        GrTextureRelease(m_emblem);
    m_emblem = EmblemDialogSourceGet()->RenderEmblem(emblem, emblem.flags | EMBLEM_FLAG_PREVIEW);
    ++m_renders;
    BindEmblem();
    FrameInvalidate(ThisFrame());
}

// Needs both a model and an emblem texture and quietly waits for the missing one. SetEmblem and
// OnModelLoaded both call it, so it does not matter which of the two comes last.
void CEmblemPreviewImg::BindEmblem() {
    if (!m_previewModel || !m_emblem)
        return;
    const Token64 slot = Token64FromStr(EMBLEM_MODEL_TEXTURE);
    CIGrTexture* texture = m_emblem;
    m_previewModel->SetBlitTextures(1, &slot, &texture, true);
}

void CEmblemPreviewImg::OnModelLoaded(IModel* model) {
    // Holds because ReleaseModel unregisters from the old model before a new one is made.
    ASSERTMSG(model == m_previewModel, "model == m_previewModel");
    BindEmblem();
}

// Swaps the model and its render target. The current value is ignored, which keeps the turn when
// the same entry is chosen again, and a value past the table must not get through because Render
// uses m_model as an index unchecked.
void CEmblemPreviewImg::SelectModel(uint32_t value) {
    if (value == m_model || value >= EMBLEM_PREVIEW_MODELS)
        return;
    m_model = value;
    FrameInvalidate(ThisFrame());
    // Comes before the return for entry 0, so the flat view holds neither a model nor a render
    // target.
    ReleaseModel();
    if (!value)
        return;
    m_turn = 0;
    m_target = GrTextureCreateRenderTargetRgb({unsigned(EMBLEM_PICTURE_SIZE), unsigned(EMBLEM_PICTURE_SIZE)}, true);
    const CUiArtName file(EMBLEM_PREVIEW_MODEL_TABLE[value].modelFile);
    NModel::ModelTraceBegin(__FILE__, __LINE__);
    m_previewModel = NModel::ModelCreate(file.Get(), EMBLEM_MODEL_CREATE_FLAGS, 0, nullptr, 0, nullptr, nullptr,
                                         NModel::MODEL_MEM_CATEGORY_CHARACTER, MEM_ARENA_DEFAULT);
    // Ends the trace before the result is tested, so that Begin and End stay paired when the model
    // cannot be made.
    NModel::ModelTraceEnd();
    if (!m_previewModel) {
        LogMsg(LOG_SEVERITY_ERROR, "Emblem preview: model file %u could not be made",
               EMBLEM_PREVIEW_MODEL_TABLE[value].modelFile);
        // The entry stays selected without a model. Render then returns at its first test, and no
        // notifier has been registered.
        return;
    }
    m_previewModel->SetScene(m_scene);
    // The emblem is not bound here; that follows in OnModelLoaded or with the next SetEmblem.
    m_previewModel->RegisterNotifier(this);
}

namespace {

// The model turned by the turn angle about its second axis (or, for the
// entries that say so, its third), as the entry's camera sees it.
void EmblemPreviewPlaceModel(IModel* model, const EmblemPreviewModel& entry, float turn) {
    // Builds the view's axes from the camera. For the first model the eye at (100, 0, 0) looks at
    // the origin, so forward is (-1, 0, 0), side (0, 1, 0) and up (0, 0, 1).
    const Vec3 forward = MathNormalizeCopy(entry.target - entry.eye, EMBLEM_NORMALISE_EPSILON);
    const Vec3 side = MathNormalizeCopy(MathCross(EMBLEM_PREVIEW_UP, forward), EMBLEM_NORMALISE_EPSILON);
    const Vec3 up = MathNormalizeCopy(MathCross(side, forward), EMBLEM_NORMALISE_EPSILON);
    // The world transform serves as a workspace, and Render has pushed it beforehand so that its
    // old value comes back.
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransScale(GR_TRANSFORM_WORLD, {1, 1, 1});
    GrTransRotate(GR_TRANSFORM_WORLD, forward, entry.angles[0]);
    // The turn goes to exactly one of these two rotations; the other keeps the table's angle.
    GrTransRotate(GR_TRANSFORM_WORLD, side, entry.angles[1] + (entry.turnThirdAxis ? 0 : turn));
    GrTransRotate(GR_TRANSFORM_WORLD, up, entry.angles[2] + (entry.turnThirdAxis ? turn : 0));
    // Takes over the world transform built above, so it must run before EmblemPreviewLoadCamera
    // sets that transform back to identity.
    model->SetTransformFromRenderer();
}

// The lights of the preview rig that are on.
void EmblemPreviewLight(IGrLightSh* light) {
    if (!light)
        return;
    // The light is filled anew for every render; without the clear, the rig's lights would be
    // added again each frame.
    light->Clear();
    const CharAppearanceLight* lights = CharAppearancePortraitLights();
    for (uint32_t n = 0; n < CHAR_APPEARANCE_PORTRAIT_LIGHTS; ++n)
        if (lights[n].enabled)
            CharAppearanceSetLight(light, lights[n]);
}

// The entry's camera over the square target.
void EmblemPreviewLoadCamera(const EmblemPreviewModel& entry) {
    // The world transform still holds the model's rotation from EmblemPreviewPlaceModel, which the
    // model has already taken over.
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, entry.eye, entry.target, EMBLEM_PREVIEW_UP);
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    const float aspect = 1;
    // Dividing by the square root of 2 turns the diagonal angle into half a side: tan(0.2487) *
    // 5000 is about 1270 to the corner, so about 898 to the edge.
    const float half =
        std::tan(EMBLEM_PREVIEW_VIEW_ANGLE / 2) * EMBLEM_PREVIEW_DISTANCE / std::sqrt(aspect * aspect + 1);
    // The near plane is the far distance over 4096, about 1.22, so changing the distance keeps the
    // ratio between the two.
    GrTransFrustum(GR_TRANSFORM_PROJECTION, {-half * aspect, -half, half * aspect, half},
                   EMBLEM_PREVIEW_DISTANCE / 4096, EMBLEM_PREVIEW_DISTANCE);
}

}  // namespace

// The model into the render target, with post-processing held off and the
// three transform stacks kept.
void CEmblemPreviewImg::Render() {
    // A model, a target and a camera are all required, and this is tested before any device state
    // is changed, so returning here leaves nothing to undo.
    if (!m_previewModel || !m_target || !m_camera)
        return;
    const EmblemPreviewModel& entry = EMBLEM_PREVIEW_MODEL_TABLE[m_model];
    GrCameraSetFrustum(m_camera, GrTransGetFrustum());
    m_previewModel->AddRenderFlags(EMBLEM_MODEL_RENDER_FLAGS, false);
    // Remembered so that post-processing is switched back on at the end if it was on before, and
    // not otherwise.
    const bool postProcessing = PostProcIsEnabled(EMBLEM_POST_PROCESSING_BIT);
    if (postProcessing)
        PostProcDisable(EMBLEM_POST_PROCESSING_BIT);
    GrDevSetRenderTarget(m_target, true);
    // One push per stack, matched by one pop each below. There must be no return between the two
    // loops, or the interface drawn afterwards would inherit this camera.
    for (const uint32_t stack : {GR_TRANSFORM_PROJECTION, GR_TRANSFORM_VIEW, GR_TRANSFORM_WORLD})
        GrTransPush(stack);
    GrDevDisableFog();
    // The order of these three matters: the model is placed through the world transform, which the
    // camera step then resets.
    EmblemPreviewPlaceModel(m_previewModel, entry, m_turn);
    EmblemPreviewLight(m_light);
    EmblemPreviewLoadCamera(entry);
    GrDevSetViewport({0, 0, 1, 1});
    const uint32_t clear = 0;
    GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &clear);
    // A model still loading leaves the picture cleared.
    if (m_previewModel->IsReady(EMBLEM_MODEL_READY_FLAGS)) {
        // Set a second time because the projection has changed since the first: the camera now
        // gets the preview's frustum.
        GrCameraSetFrustum(m_camera, GrTransGetFrustum());
        GrDevRenderCamera(m_camera, EMBLEM_CAMERA_RENDER_FLAGS);
    }
    for (const uint32_t stack : {GR_TRANSFORM_PROJECTION, GR_TRANSFORM_VIEW, GR_TRANSFORM_WORLD})
        GrTransPop(stack, 1);
    // Leaves the off-screen picture before post-processing returns, so that what is drawn next
    // does not land in it.
    GrDevSetRenderTarget(nullptr, true);
    if (postProcessing)
        PostProcEnable(EMBLEM_POST_PROCESSING_BIT);
}

void CEmblemPreviewImg::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
    // Holding the button keeps the coasting out of the turn; the turning itself comes from the
    // captured moves.
    m_dragging = true;
}

void CEmblemPreviewImg::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE_CAPTURED>, const FrameMsgHdr&, void* param, void*) {
    // x is the distance moved since the last message, not a position, so it can be added straight
    // to the turn.
    const float dx = static_cast<const FrameMouseMsg*>(param)->x;
    m_turn = EmblemPreviewTurnBy(m_turn, dx);
    // Feeds the damper with the same movement, from which it has a speed at the moment of release.
    // Both components get dx, and the advance handler reads x.
    DragInertiaMoveBy(&m_inertia, {dx, dx});
}

void CEmblemPreviewImg::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*) {
    m_dragging = false;
}

// Released with a speed, the model keeps turning while the damper moves.
void CEmblemPreviewImg::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    // The flat emblem has nothing to turn or render, so it is repainted on changes instead of
    // every frame.
    if (!m_model)
        return;
    const float seconds = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
    // DragInertiaDecay stands first so that it runs while the button is held too; with the tests
    // swapped, the damper would stand still during a drag. A movement of 5 adds 0.05 radians.
    if (DragInertiaDecay(&m_inertia, seconds) && !m_dragging)
        m_turn += m_inertia.movement.x * EMBLEM_TURN_PER_UNIT;
    // Renders into the target here so that the paint handler has a finished picture to draw.
    Render();
    FrameInvalidate(ThisFrame());
}

void CEmblemPreviewImg::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
    // The flat view puts the emblem over the backdrop art. With a model selected, the emblem is
    // seen through the model's texture, and the render target is painted in its place.
    if (!m_model) {
        FrameContentParams params;
        params.Init();
        UiArtDrawQuad(ThisFrame(), EMBLEM_ART_BACKDROP, EMBLEM_ART_SHADER, {EMBLEM_PICTURE_SIZE, EMBLEM_PICTURE_SIZE},
                      params, rect, 0);
        EmblemDrawTexture(ThisFrame(), m_emblem, rect, 1);
        return;
    }
    EmblemPaintBackdrop(ThisFrame(), rect);
    EmblemDrawTexture(ThisFrame(), m_target, rect, 1);
}

void CEmblemPreviewImg::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = EMBLEM_PREVIEW_IMAGE_SIZE;
    msg->answer[1] = EMBLEM_PREVIEW_IMAGE_SIZE;
}

// ---- Preview ----

void CEmblemPreview::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // Makes one text child and skips its text if the frame could not be created.
    const auto text = [self](uint32_t code, uint32_t textId) {
        if (const uint32_t frame = FrameCreate(self, EMBLEM_PREVIEW_CHILD_STYLE, code, CtlTextFrameProc, nullptr))
            CtlTextSetCodedText(frame, TextGetCoded(textId));
    };
    text(EMBLEM_PREVIEW_CHILD_HEADING, EMBLEM_TEXT_PREVIEW);
    if (const uint32_t models =
            FrameCreate(self, EMBLEM_PREVIEW_CHILD_STYLE, EMBLEM_PREVIEW_CHILD_MODELS, UiDropListProc, nullptr)) {
        for (uint32_t value = 0; value < EMBLEM_PREVIEW_MODELS; ++value)
            CtlDropListAddEntry(models, value, TextGetCoded(EMBLEM_PREVIEW_MODEL_TABLE[value].label));
        // The picture does not exist yet, so a selection notice at this point would find none in
        // Image() and be dropped. Nothing is lost, because the picture starts on entry 0 by
        // itself.
        CtlDropListSelect(models, 0);
    }
    FrameCreate(self, EMBLEM_PREVIEW_CHILD_STYLE, EMBLEM_PREVIEW_CHILD_IMAGE, EmblemPreviewImgProc, nullptr);
    text(EMBLEM_PREVIEW_CHILD_LABEL_LEFT, EMBLEM_TEXT_FOREGROUND_FLIP);
    text(EMBLEM_PREVIEW_CHILD_LABEL_RIGHT, EMBLEM_TEXT_BACKGROUND_FLIP);
    for (uint32_t button = 0; button < EMBLEM_PREVIEW_FLAG_BUTTONS; ++button) {
        // A named local, so the art names behind the set are still alive during the FrameCreate
        // call that receives it.
        const EmblemFlagIcons icons(EMBLEM_FLAG_ART[button]);
        CtlBtnIconSet set = icons.Set();
        FrameCreate(self, EMBLEM_PREVIEW_CHILD_STYLE, EMBLEM_PREVIEW_CHILD_FLAG0 + button, CtlIconButtonProc, &set);
    }
}

// Looks the child up on each call instead of keeping a pointer, and gives null when there is no
// picture.
IEmblemPreviewImg* CEmblemPreview::Image() const {
    const uint32_t image = GetChildFrame(EMBLEM_PREVIEW_CHILD_IMAGE);
    return image ? CtlInstanceFromFrame<IEmblemPreviewImg>(image) : nullptr;
}

void CEmblemPreview::SetEmblem(const EmblemDialogEmblem& emblem) {
    if (IEmblemPreviewImg* image = Image())
        image->SetEmblem(emblem);
}

void CEmblemPreview::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg)
        return;
    // The child code is used directly as the index into EMBLEM_FLAG_BITS, which requires the flag
    // buttons to have codes 0 to 3. Button 2, for example, reports bit 4.
    if (msg->childCode < EMBLEM_PREVIEW_FLAG_BUTTONS && msg->notifyId == CTL_BTN_NOTIFY_CLICKED) {
        // The preview does not change the emblem itself; the owner receives the bit, and a new
        // picture comes with the next SetEmblem.
        if (Notify* owner = GetNotifyTarget())
            owner->OnFlagToggled(EMBLEM_FLAG_BITS[msg->childCode]);
        return;
    }
    if (msg->childCode == EMBLEM_PREVIEW_CHILD_MODELS && msg->notifyId == CTL_DROP_LIST_NOTIFY_SELECTION) {
        uint32_t value = 0;
        // The notice says that the selection changed, and the value is then read from the list. If
        // none can be read, the current model stays.
        if (CtlDropListGetSelection(msg->childId, &value))
            if (IEmblemPreviewImg* image = Image())
                image->SelectModel(value);
    }
}

// Inset by 4 at the left, right and bottom: the heading and the model list
// along the top, the picture centred below them, the two labels and under
// them the flag buttons (2 and 3 from the left, 1 and 0 from the right).
void CEmblemPreview::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const float left = EMBLEM_PREVIEW_INSET;
    const float right = sized->width - EMBLEM_PREVIEW_INSET;
    float top = sized->height;
    // Takes the upper edge, since y grows upward and the layout runs from the top down. It returns
    // the size even for a missing child, zero in that case, so callers can step on by it.
    const auto place = [this](uint32_t code, float x0, float yTop) {
        const uint32_t frame = GetChildFrame(code);
        const Vec2 size = EmblemNativeSize(frame);
        if (frame)
            FrameSetPosAndSize(frame, {x0, yTop - size.y}, size);
        return size;
    };
    place(EMBLEM_PREVIEW_CHILD_HEADING, left, top - EMBLEM_PREVIEW_HEADING_DROP);
    const Vec2 list = EmblemNativeSize(GetChildFrame(EMBLEM_PREVIEW_CHILD_MODELS));
    place(EMBLEM_PREVIEW_CHILD_MODELS, right - list.x, top);
    // The heading shares the row with the model list, and the list's height alone decides where
    // the picture begins.
    top -= list.y + EMBLEM_PREVIEW_INSET;
    const Vec2 picture = EmblemNativeSize(GetChildFrame(EMBLEM_PREVIEW_CHILD_IMAGE));
    // Centred on the whole width: a picture 200 wide in a frame of 300 starts at 50.
    place(EMBLEM_PREVIEW_CHILD_IMAGE, (sized->width - picture.x) / 2, top);
    top -= picture.y;
    place(EMBLEM_PREVIEW_CHILD_LABEL_LEFT, left, top);
    const Vec2 label = EmblemNativeSize(GetChildFrame(EMBLEM_PREVIEW_CHILD_LABEL_RIGHT));
    place(EMBLEM_PREVIEW_CHILD_LABEL_RIGHT, right - label.x, top);
    // Both labels stand on one row, and the right one's height sets the step down to the buttons.
    top -= label.y;
    // Each placed button moves x on by its own width. With buttons 32 wide, button 2 starts at 4
    // and button 3 at 36.
    float x = left;
    for (const uint32_t code : {EMBLEM_PREVIEW_CHILD_FLAG0 + 2u, EMBLEM_PREVIEW_CHILD_FLAG0 + 3u})
        x += place(code, x, top).x;
    x = right;
    for (const uint32_t code : {EMBLEM_PREVIEW_CHILD_FLAG0 + 1u, uint32_t(EMBLEM_PREVIEW_CHILD_FLAG0)}) {
        // The width comes off before placing, because place takes the left edge. In a frame 233
        // wide the right limit is 229, so 32-wide buttons put button 1 at 197 and button 0 at 165.
        x -= EmblemNativeSize(GetChildFrame(code)).x;
        place(code, x, top);
    }
}

void CEmblemPreview::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const float list = EmblemNativeSize(GetChildFrame(EMBLEM_PREVIEW_CHILD_MODELS)).y;
    const float heading = EmblemNativeSize(GetChildFrame(EMBLEM_PREVIEW_CHILD_HEADING)).y;
    const float label = EmblemNativeSize(GetChildFrame(EMBLEM_PREVIEW_CHILD_LABEL_RIGHT)).y;
    const float button = EmblemNativeSize(GetChildFrame(EMBLEM_PREVIEW_CHILD_FLAG0)).y;
    msg->answer[0] = EMBLEM_PREVIEW_IMAGE_SIZE + 2 * EMBLEM_PREVIEW_INSET;
    // The heading and the list share a row, so the taller one counts. The two insets are the gap
    // under that row and the margin at the bottom. With a list of 20, a heading of 16, labels of
    // 14 and buttons of 32, this adds 74 to the picture's size.
    msg->answer[1] = EMBLEM_PREVIEW_IMAGE_SIZE + std::max(list, heading) + label + button + 2 * EMBLEM_PREVIEW_INSET;
}

// Black at alpha 0x6A below the model list.
void CEmblemPreview::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const float list = EmblemNativeSize(GetChildFrame(EMBLEM_PREVIEW_CHILD_MODELS)).y;
    // Y grows upward, so lowering the upper edge by the list's height keeps the backdrop out of
    // the list's row.
    EmblemPaintBackdrop(ThisFrame(), {paint->x0, paint->y0, paint->x1, paint->y1 - list});
}

}  // namespace Ui::EmblemDialog

float EmblemPreviewTurnBy(float angle, float dx) {
    using Ui::EmblemDialog::EMBLEM_TURN_PER_UNIT;
    using Ui::EmblemDialog::EMBLEM_TWO_PI;
    // Keeps the turn strictly between minus and plus one full circle, with its sign, so a turn to
    // the left stays negative. One correction is enough for an angle already in that range and a
    // move of less than about 628 units, a full circle at 0.01 radians each.
    float turned = angle + dx * EMBLEM_TURN_PER_UNIT;
    if (turned >= EMBLEM_TWO_PI)
        turned -= EMBLEM_TWO_PI;
    else if (turned <= -EMBLEM_TWO_PI)
        turned += EMBLEM_TWO_PI;
    return turned;
}

// The plain function that FrameCreate takes for the preview; the picture inside it has its own
// below, which CEmblemPreview::OnCreate uses.
void EmblemPreviewProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::EmblemDialog::CEmblemPreview::FrameProc(hdr, param, out);
}

void EmblemPreviewImgProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::EmblemDialog::CEmblemPreviewImg::FrameProc(hdr, param, out);
}
