// The paint pass: the dirty list, repainting frames through
// FRAME_MSG_PAINT, and placing their models at the frame's drawing
// transforms; the per-video-frame step before the scene.

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"

namespace {

TList<FrameContentNode> s_dirty{0};
// Depths of the last paint pass; placing a model between passes uses them too.
float s_near;
float s_far;
// Holds one reference, exchanged in FrameSystemPreRender and dropped at shutdown.
CIGrTexture* s_renderObject;

bool InvisibilityFlipped(uint32_t old, uint32_t now) {
    // The negations reduce each masked value to a bool, so only this one state bit is compared.
    return !(old & FRAME_STATE_INVISIBLE) != !(now & FRAME_STATE_INVISIBLE);
}

// Children's subtrees first, then the frame.
void QueueTree(CFrame* frame) {
    for (CFrame* child : frame->children)
        QueueTree(child);
    FrameContentQueue(frame);
}

void Place(CFrame* frame) {
    // The frame's transforms must be current before its models are given their frustum.
    FrameLayoutSetTransforms(frame, s_near, s_far);
    auto& layers = frame->content.layers;
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        for (const FrameLayerEntry& entry : *layer)
            GrModelSetFrustum(entry.model);
}

void Repaint(CFrame* frame) {
    // Kept because paint handlers may destroy the frame; the pointer is looked up again after each
    // of the sends below.
    const uint32_t id = frame->id;
    const FrameRect r = frame->layout.rect;
    ASSERTMSG(r.x0 <= r.x1 && r.y0 <= r.y1, "MathRectIsValid(rect)");
    const float w = r.x1 - r.x0, h = r.y1 - r.y0;
    // Clearing comes before the visibility and size tests, so a hidden or empty frame ends up with
    // no models.
    FrameLayerClearAll(frame);
    // Written as a negated comparison, so that a NaN size is turned away as well.
    if (!FrameIsVisible(id) || !(w > 0) || !(h > 0))
        return;
    if (frame->content.backdrop)
        FrameBackdropBuild(frame);
    // Painting uses the frame's own coordinates: a rect of (10, 20, 110, 70) is painted as (0, 0,
    // 100, 50).
    const float local[4] = {0, 0, w, h};
    FrameSendPaintPart(id, 0, 0, local, 0);
    if (!(frame = FrameIdGet(id)))
        return;
    FramePaintMsg msg{w, h, 0, 0, w, h, 0, 0};
    FrameTrackGetElements(frame, &msg.clickElement, &msg.trackElement);
    FrameDeliver(frame, FRAME_MSG_PAINT, &msg, nullptr);
    // Placing has to wait until the handler has added its models.
    if ((frame = FrameIdGet(id)))
        Place(frame);
}

}  // namespace

bool FrameContentIsDirty() {
    return s_dirty.Head() != nullptr;
}

void FrameContentQueue(CFrame* frame) {
    s_dirty.InsertTail(&frame->content.dirty);
}

void FrameContentStateChanged(CFrame* frame, uint32_t old) {
    // Other state changes queue nothing; a flip of this bit repaints the whole subtree.
    if (InvisibilityFlipped(old, frame->state))
        QueueTree(frame);
}

void FrameContentPlace(CFrame* frame) {
    // A queued frame is skipped, since Repaint rebuilds and places its models anyway.
    if (!frame->content.dirty.link.IsLinked())
        Place(frame);
}

void FrameContentPlaceOnRoot(CIGrModel* model) {
    FrameLayoutSetTransforms(FrameTreeRoot(), s_near, s_far);
    GrModelSetFrustum(model);
    // The model's vertices are used as root coordinates, with no world transform of their own.
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(model, 0);
}

void FrameContentPaint(float nearDepth, float farDepth) {
    // New depths make the placing of each frame stale, so the whole tree is queued. Both start at
    // 0, so a first call with other depths does this too.
    if (nearDepth != s_near || farDepth != s_far) {
        s_near = nearDepth;
        s_far = farDepth;
        if (CFrame* root = FrameTreeRoot())
            QueueTree(root);
    }
    while (FrameContentNode* node = s_dirty.Head()) {
        // Unlinking first lets a handler queue the same frame again. The loop runs until the list
        // is empty, so frames queued while painting are repainted in this same call.
        node->link.Unlink();
        Repaint(node->frame);
    }
}

void FrameSystemPreRender(CIGrTexture* renderObject, float nearDepth, float farDepth, float stereoScale) {
    if (!renderObject)
        nearDepth = 1, farDepth = 2;
    if (renderObject != s_renderObject) {
        GrTextureRelease(s_renderObject);
        s_renderObject = renderObject;
        if (renderObject)
            GrTextureAddRef(renderObject);
    }
    GrDevApplySettings();
    FrameContentPaint(nearDepth, farDepth);
    FrameCursorUpdate();
    // The software cursor's ease would take stereoScale.
    static_cast<void>(stereoScale);
}

CIGrTexture* FrameContentRenderObject() {
    // Borrowed: no reference is added for the caller.
    return s_renderObject;
}

void FrameContentShutdown() {
    GrTextureRelease(s_renderObject);
    s_renderObject = nullptr;
    // Zero depths make the next paint pass with real depths queue the whole tree again.
    s_near = s_far = 0;
    FrameQuadPoolShutdown();
    FrameCacheShutdown();
}
