// Content layers of frames: adding and clearing models, the effective
// opacity and its propagation down the tree, and the content's life with
// its frame.

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/GrModelAppearance.h"

#include <cmath>

namespace {

// One step of an 8-bit alpha: below it even a fully opaque entry is as good as invisible.
constexpr float TRANSPARENT_BELOW = 1.0f / 255.0f;

// Expects e within 0 to 1, so that the product fits a byte: 0.5 of an alpha of 200 gives 100.
uint8_t Scaled(float e, uint8_t alpha) {
    return uint8_t(MathRoundToInt(e * float(alpha)));
}

// Works from each entry's stored, unscaled alpha, so repeated opacity changes do not build up on
// the models.
void SetLayerAlphas(CFrame* frame, float e) {
    for (auto& layer : frame->content.layers)
        for (const FrameLayerEntry& entry : layer)
            GrModelSetAlpha(entry.model, Scaled(e, entry.alpha));
}

}  // namespace

float FrameContentEffectiveOpacity(const CFrame* frame) {
    float e = 1;
    for (; frame; frame = frame->parent) {
        e *= frame->content.opacity;
        if (FrameIsTopLevel(frame))
            break;
    }
    return MathClamp(e, 0, 1);
}

// The value e already contains the frame's own factor. Returns false once the frame no longer
// exists; the caller must then drop its pointer.
bool FrameContentPropagate(CFrame* frame, float e) {
    const uint32_t id = frame->id;
    const bool transparent = e < TRANSPARENT_BELOW;
    if (transparent != bool(frame->state & FRAME_STATE_TRANSPARENT)) {
        FrameStateChange(frame, 0, 0, FRAME_STATE_TRANSPARENT);
        // The state change can end the frame's life, so the pointer is fetched again by id before
        // further use.
        if (!(frame = FrameIdGet(id)))
            return false;
    }
    // Such a frame gets the value as a message and its models' alphas are left alone, here as in
    // FrameLayerAdd.
    if (frame->state & FRAME_STATE_CUSTOM_OPACITY) {
        FrameDeliver(frame, FRAME_MSG_OPACITY, &e, nullptr);
        if (!(frame = FrameIdGet(id)))
            return false;
    } else {
        SetLayerAlphas(frame, e);
    }
    // Handlers may destroy children or the frame itself on the way.
    std::vector<uint32_t> children;
    // Ids are collected instead of pointers, because the child list can change during the calls
    // below. Top-level children start their own opacity chain and are left out.
    for (const CFrame* child : frame->children)
        if (!FrameIsTopLevel(child))
            children.push_back(child->id);
    for (const uint32_t childId : children) {
        CFrame* child = FrameIdGet(childId);
        // A child that has died or moved to another parent since the list was made is skipped.
        if (child && child->parent == frame)
            FrameContentPropagate(child, e * child->content.opacity);
        if (!(frame = FrameIdGet(id)))
            return false;
    }
    return true;
}

// The layer takes over one reference per model, which FrameLayerClearAll later releases or hands
// to the pool according to kind. The alpha is stored unscaled.
void FrameLayerAdd(CFrame* frame, uint32_t count, CIGrModel* const* models, uint32_t kind, uint8_t alpha,
                   uint32_t layer) {
    ASSERTMSG(count, "modelCount");
    ASSERTMSG(models, "models");
    ASSERTMSG(layer < FRAME_CONTENT_LAYERS, "layer < FRAME_CONTENT_LAYERS");
    if (!count || !models || layer >= FRAME_CONTENT_LAYERS)
        return;
    auto& layers = frame->content.layers;
    // Layers exist only up to the highest one used: adding to layer 3 of an empty frame makes
    // four. Readers must check the size first.
    if (layers.size() <= layer)
        layers.resize(layer + 1);
    const bool custom = frame->state & FRAME_STATE_CUSTOM_OPACITY;
    const float e = FrameContentEffectiveOpacity(frame);
    for (uint32_t i = 0; i < count; ++i) {
        layers[layer].push_back({models[i], kind, alpha});
        if (!custom)
            GrModelSetAlpha(models[i], Scaled(e, alpha));
    }
    FrameCacheInvalidateCommands();
}

void FrameLayerClearAll(CFrame* frame) {
    frame->content.drawnText.clear();
    for (auto& layer : frame->content.layers) {
        if (layer.empty())
            continue;
        // Reached only for a layer with models, so clearing an empty frame keeps the cached
        // commands.
        FrameCacheInvalidateCommands();
        for (const FrameLayerEntry& entry : layer) {
            if (entry.kind == FRAME_LAYER_POOLED)
                FrameQuadPoolReturn(entry.model);
            else
                GrModelRelease(entry.model);
        }
        layer.clear();
    }
}

void FrameContentJoin(CFrame* frame) {
    // The paint pass gets from a list node to its frame through this pointer.
    frame->content.dirty.frame = frame;
    frame->content.fade.frame = frame;
    FrameContentQueue(frame);
    if (frame->style & FRAME_STYLE_MODAL)
        FrameBackdropCreate(frame);
}

void FrameContentLeave(CFrame* frame) {
    FrameLayerClearAll(frame);
    FrameBackdropDestroy(frame);
    FrameFadeForget(frame);
    // The node lives inside the frame, so it must be off the dirty list before the frame goes.
    frame->content.dirty.link.Unlink();
}

void FrameInvalidate(uint32_t frameId) {
    if (CFrame* frame = FrameLookup(frameId))
        FrameContentQueue(frame);
}

float FrameGetOpacity(uint32_t frameId) {
    const CFrame* frame = FrameLookup(frameId);
    return frame ? frame->content.opacity : 0;
}

void FrameSetOpacity(uint32_t frameId, float opacity) {
    ASSERTMSG(!std::isnan(opacity), "!isnan(opacity)");
    CFrame* frame = FrameLookup(frameId);
    if (!frame || std::isnan(opacity))
        return;
    opacity = MathClamp(opacity, 0, 1);
    FrameContentPart& content = frame->content;
    if (opacity == content.opacity)
        return;
    content.opacity = opacity;
    // False means that the frame died during propagation, so its content must not be touched.
    if (!FrameContentPropagate(frame, FrameContentEffectiveOpacity(frame)))
        return;
    FrameContentPart& now = frame->content;
    if (!now.fade.link.IsLinked() || now.destroyAfterFade)
        return;
    // The fade goes on from the new value.
    const bool atEnd = now.fadeSource == now.fadeTarget || now.opacity == now.fadeTarget;
    // Finds the time at which the fade would have this value: from 0 to 1 over 2 seconds, an
    // opacity of 0.25 gives 0.5 seconds elapsed.
    now.fadeElapsed = atEnd ? now.fadeDuration
                            : now.fadeDuration * (now.opacity - now.fadeSource) / (now.fadeTarget - now.fadeSource);
}
