// Opacity fades, the frames that die after their fade, and the backdrops
// that darken the screen beneath modal frames.

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// BackdropAlpha's factor 4 is the reciprocal of this time, so the two must change together.
constexpr float BACKDROP_SECONDS = 0.25f;
constexpr uint32_t BACKDROP_COLOR = 0xFF000000u;  // opaque black
constexpr unsigned BACKDROP_ART_DIM = 4;

// Both fade lists link the same node, content.fade, so a frame is in at most one of them;
// destroyAfterFade tells which.
TList<FrameContentNode> s_fades{0};
TList<FrameContentNode> s_destroyAfterFade{0};
// Holds just the backdrops still darkening. The frame owns its backdrop through content.backdrop,
// so leaving this list does not end it.
TList<FrameBackdrop> s_backdrops{0};
// Shared by all backdrops: made at the first build and released when s_backdropCount falls to 0.
CIGrMaterial* s_material;
uint32_t s_backdropCount;

bool InRange(float v) {
    return v >= 0 && v <= 1;
}

// One fading step; false when the frame died.
bool Step(CFrame* frame, float dt) {
    FrameContentPart& c = frame->content;
    ASSERTMSG(c.fadeElapsed < c.fadeDuration, "m_fadeElapsed < m_fadeDuration");
    c.fadeElapsed += dt;
    // The min stops the last step from overshooting: a fade from 1 to 0 over 0.5 s with 0.6 s
    // elapsed gives 0, not -0.2. There is no lower clamp, because FrameFade may start with a
    // negative elapsed time.
    c.opacity = c.fadeSource + (c.fadeTarget - c.fadeSource) * std::min(c.fadeElapsed / c.fadeDuration, 1.0f);
    return FrameContentPropagate(frame, FrameContentEffectiveOpacity(frame));
}

void Finish(CFrame* frame) {
    const uint32_t id = frame->id;
    const uint32_t flags = frame->content.fadeFlags;
    // Unlinked before the focus moves, so that a fade begun by a focus handler is not taken off
    // the list again here.
    frame->content.fade.link.Unlink();
    if (flags & FRAME_FADE_FOCUS) {
        FrameSetFocus(id);
        if (!(frame = FrameIdGet(id)))
            return;
    }
    // The frame is only queued here; DestroyFaded ends it at the start of the next
    // FrameFadeAdvance.
    if (flags & FRAME_FADE_DESTROY) {
        frame->content.destroyAfterFade = true;
        s_destroyAfterFade.InsertTail(&frame->content.fade);
    }
}

void AdvanceFade(uint32_t id, float dt) {
    CFrame* frame = FrameIdGet(id);
    // The id comes from a snapshot, so by now an earlier handler may have destroyed the frame,
    // dropped its fade or queued it for destruction.
    if (!frame || !frame->content.fade.link.IsLinked() || frame->content.destroyAfterFade)
        return;
    const FrameContentPart& c = frame->content;
    // A fade that starts at its end skips Step, which would assert and, for zero seconds, divide
    // by zero. After a step the frame is looked up anew, since handlers may have run.
    if (c.fadeElapsed < c.fadeDuration && (!Step(frame, dt) || !(frame = FrameIdGet(id))))
        return;
    if (frame->content.fadeElapsed >= frame->content.fadeDuration)
        Finish(frame);
}

void DestroyFaded() {
    while (FrameContentNode* node = s_destroyAfterFade.Head()) {
        CFrame* frame = node->frame;
        // Unlinking first lets the loop end even for the root, which is never destroyed here.
        node->link.Unlink();
        frame->content.destroyAfterFade = false;
        if (frame != FrameTreeRoot())
            FrameDestroyRecord(frame);
    }
}

// Eases out from 0 to a fifth of full opacity: t = 0 gives 0, t = 0.125 gives x = 0.5 and 38, and
// t = 0.25 gives 51. Without the max, x would turn negative later and its square would lighten the
// backdrop again.
uint8_t BackdropAlpha(float t) {
    const float x = std::max(0.0f, 4 * (BACKDROP_SECONDS - t));
    return uint8_t(MathRoundToInt(255 * 0.2f * (1 - x * x)));
}

void AdvanceBackdrops(float dt) {
    for (FrameBackdrop* backdrop = s_backdrops.Head(); backdrop;) {
        FrameBackdrop* next = s_backdrops.Next(backdrop);
        backdrop->t += dt;
        if (backdrop->model)
            GrModelSetAlpha(backdrop->model, BackdropAlpha(backdrop->t));
        // The alpha set just above is already the final one, so nothing more needs updating.
        if (backdrop->t >= BACKDROP_SECONDS)
            backdrop->link.Unlink();
        backdrop = next;
    }
}

// The backdrop's art: 4 x 4 plain texels of its colour in one level. Opaque
// black reads the same from a compressed block, but the backdrop covers the
// whole screen, and a software rasteriser fetches plain texels of a single
// level much faster than it decodes blocks or chooses between levels.
CIGrTexture* MakeBackdropTexture() {
    uint32_t texels[BACKDROP_ART_DIM * BACKDROP_ART_DIM];
    std::fill(std::begin(texels), std::end(texels), BACKDROP_COLOR);
    uint8_t* levels[1] = {reinterpret_cast<uint8_t*>(texels)};
    return GrTextureCreate(levels, GR_FORMAT_ARGB_8888, {BACKDROP_ART_DIM, BACKDROP_ART_DIM}, 1,
                           GR_TEXTURE_DISABLE_MIP_MAPPING, FRAME_CONTENT_MEM_CATEGORY, MEM_ARENA_DEFAULT);
}

CIGrMaterial* MakeBackdropMaterial() {
    CIGrTexture* texture = MakeBackdropTexture();
    CIGrMaterial* material = GrMaterialCreateFromTexture(texture, 0, FRAME_UI_MATERIAL_FLAGS, 0);
    GrTextureRelease(texture);
    return material;
}

}  // namespace

void FrameFade(uint32_t frameId, uint32_t flags, float sourceOpacity, float targetOpacity, float seconds) {
    ASSERTMSG(sourceOpacity >= 0, "sourceOpacity >= 0");
    ASSERTMSG(sourceOpacity <= 1, "sourceOpacity <= 1");
    ASSERTMSG(targetOpacity >= 0, "targetOpacity >= 0");
    ASSERTMSG(targetOpacity <= 1, "targetOpacity <= 1");
    ASSERTMSG(seconds >= 0, "seconds >= 0");
    // NaN fails every range test.
    if (!FrameLookup(frameId) || !InRange(sourceOpacity) || !InRange(targetOpacity) || !(seconds >= 0) ||
        std::isinf(seconds))
        return;
    if (seconds == 0)
        FrameSetOpacity(frameId, targetOpacity);
    else if (flags & FRAME_FADE_FROM_SOURCE)
        FrameSetOpacity(frameId, sourceOpacity);
    // Looked up again because setting the opacity can reach handlers that destroy the frame.
    CFrame* frame = FrameIdGet(frameId);
    if (!frame)
        return;
    FrameContentPart& c = frame->content;
    c.fadeFlags = flags;
    c.fadeDuration = seconds;
    c.fadeSource = sourceOpacity;
    c.fadeTarget = targetOpacity;
    const bool atEnd = targetOpacity == sourceOpacity || targetOpacity == c.opacity;
    // Picks the elapsed time that matches the present opacity, so the fade continues without a
    // jump. From 0 to 1 over 2 s at opacity 0.25, elapsed is 0.5 and 1.5 s remain. An opacity
    // short of the source gives a negative time and a longer fade. The atEnd case also avoids
    // dividing by zero when source and target are equal.
    c.fadeElapsed = atEnd ? seconds : seconds * (c.opacity - sourceOpacity) / (targetOpacity - sourceOpacity);
    // A fade with nothing left to change is still queued if it must move the focus or destroy the
    // frame; that happens in the next FrameFadeAdvance, not in this call.
    if (c.fadeElapsed < c.fadeDuration || (flags & (FRAME_FADE_DESTROY | FRAME_FADE_FOCUS))) {
        c.destroyAfterFade = false;
        s_fades.InsertTail(&c.fade);
    }
}

// Backdrops that are still darkening do not count.
bool FrameFadeIsRunning() {
    return s_fades.Head() != nullptr || s_destroyAfterFade.Head() != nullptr;
}

void FrameFadeAdvance(float seconds) {
    // Runs before the fades advance, so a frame that finishes in this call keeps its final opacity
    // until the next one.
    DestroyFaded();
    // Handlers may fade, destroy or end fades on the way: the walk goes by id.
    std::vector<uint32_t> ids;
    for (FrameContentNode* node = s_fades.Head(); node; node = s_fades.Next(node))
        ids.push_back(node->frame->id);
    for (const uint32_t id : ids)
        AdvanceFade(id, seconds);
    AdvanceBackdrops(seconds);
}

// The list node is part of the frame, so the frame must leave its list before its memory goes.
void FrameFadeForget(CFrame* frame) {
    frame->content.fade.link.Unlink();
    frame->content.destroyAfterFade = false;
}

// The frame must not have a backdrop yet, as the old pointer would be overwritten and the count
// left too high. The model stays null until FrameBackdropBuild.
void FrameBackdropCreate(CFrame* frame) {
    ++s_backdropCount;
    frame->content.backdrop = new FrameBackdrop;
    s_backdrops.InsertTail(frame->content.backdrop);
}

void FrameBackdropDestroy(CFrame* frame) {
    FrameBackdrop* backdrop = frame->content.backdrop;
    if (!backdrop)
        return;
    frame->content.backdrop = nullptr;
    GrModelRelease(backdrop->model);
    delete backdrop;
    if (!--s_backdropCount) {
        GrMaterialRelease(s_material);
        s_material = nullptr;
    }
}

void FrameBackdropBuild(CFrame* frame) {
    FrameBackdrop* backdrop = frame->content.backdrop;
    if (backdrop->model) {
        GrModelRelease(backdrop->model);
        backdrop->model = nullptr;
        FrameCacheInvalidateCommands();
    }
    // Made at the first paint, so that frames come and go without a device.
    if (!s_material)
        s_material = MakeBackdropMaterial();
    // Measured on the root, not on the frame, so the backdrop covers the screen whatever the
    // frame's size.
    const FrameRect r = FrameTreeRoot()->layout.rect;
    ASSERTMSG(r.x0 <= r.x1 && r.y0 <= r.y1, "MathRectIsValid(rect)");
    ASSERTMSG(s_material, "s_material");
    if (!(r.x0 <= r.x1 && r.y0 <= r.y1) || !s_material)
        return;
    backdrop->model = FrameContentMakePlainQuad({0, 0, r.x1 - r.x0, r.y1 - r.y0}, s_material, {1, 1}, {0, 0});
    if (!backdrop->model)
        return;
    FrameContentPlaceOnRoot(backdrop->model);
    // A backdrop past its 0.25 s is no longer in s_backdrops, so a rebuilt model gets its alpha
    // here or not at all.
    GrModelSetAlpha(backdrop->model, BackdropAlpha(backdrop->t));
}
