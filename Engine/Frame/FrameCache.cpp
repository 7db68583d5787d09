// The render cache's draw commands: built over the ordered frame list,
// merging the layers of frames of one paint level and clip rectangle batch
// by batch, and replayed every video frame.

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>

namespace {

std::vector<FrameCacheCommand> s_commands;
std::vector<CIGrModel*> s_models;  // not referenced
std::vector<std::vector<CIGrModel*>> s_batches;
// Counts the emptyings of the commands, so that a replay stops when a
// frame's handler changed what it walks.
uint64_t s_generation;

bool SameClip(const FrameRect& a, const FrameRect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

std::vector<CIGrModel*>& Batch(size_t b) {
    if (s_batches.size() <= b)
        s_batches.resize(b + 1);
    return s_batches[b];
}

// Appends a model to a batch. The renderer sorts a batch's models by their
// caller value first: the model's place in the batch keeps the frames'
// order, so that where two frames of one level overlap the later one is
// drawn over the earlier, whatever their geometry and materials.
void BatchAppend(size_t b, CIGrModel* model) {
    std::vector<CIGrModel*>& batch = Batch(b);
    GrModelSetValue(model, uint32_t(batch.size()));
    batch.push_back(model);
}

void Flush() {
    for (auto& batch : s_batches) {
        if (batch.empty())
            continue;
        s_commands.push_back({FRAME_CACHE_DRAW, uint32_t(s_models.size()), uint32_t(batch.size())});
        s_models.insert(s_models.end(), batch.begin(), batch.end());
        batch.clear();
    }
}

// A frame's non-empty layers go to consecutive batches from 0; the
// backdrop goes first into batch 0.
void Gather(const CFrame* frame) {
    size_t b = 0;
    bool appended = false;
    if (frame->content.backdrop && frame->content.backdrop->model) {
        BatchAppend(b, frame->content.backdrop->model);
        appended = true;
    }
    for (const auto& layer : frame->content.layers) {
        for (const FrameLayerEntry& entry : layer)
            BatchAppend(b, entry.model);
        if (appended || !layer.empty())
            ++b;
        appended = false;
    }
}

void Build() {
    s_commands.clear();
    s_models.clear();
    const std::vector<CFrame*>& order = FrameCacheGetOrder();
    FrameRect clip{0, 0, 0, 0};
    uint32_t level = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const CFrame* frame = order[i];
        if (frame->state & FRAME_STATE_INVISIBLE)
            continue;
        const FrameRect& frameClip = frame->layout.clip;
        const bool clipChanged = !SameClip(frameClip, clip);
        const bool self = frame->state & FRAME_STATE_SELF_RENDER;
        if (frame->paintLevel != level || clipChanged || self) {
            Flush();
            if (clipChanged)
                s_commands.push_back({FRAME_CACHE_VIEWPORT, uint32_t(i), 1});
            if (self)
                s_commands.push_back({FRAME_CACHE_SELF_RENDER, uint32_t(i), 1});
        }
        Gather(frame);
        level = frame->paintLevel;
        clip = frameClip;
    }
    Flush();
}

// The frame's clip rectangle as a share of the screen.
GrViewport Viewport(const CFrame* frame) {
    const FrameRect& c = frame->layout.clip;
    const Vec2 screen = FrameGetScreenSize();
    return {std::max(0.0f, c.x0 / screen.x), std::max(0.0f, c.y0 / screen.y), std::min(1.0f, c.x1 / screen.x),
            std::min(1.0f, c.y1 / screen.y)};
}

void SetViewport(const GrViewport& v) {
    if (v.x0 <= v.x1 && v.y0 <= v.y1)
        GrDevSetViewport(v);
    else
        LogMsg(LOG_SEVERITY_PERF, "FrCache: ignored invalid viewport rect (%0.0f,%0.0f,%0.0f,%0.0f)", double(v.x0),
               double(v.y0), double(v.x1), double(v.y1));
}

void Replay(const FrameCacheCommand& command, CIGrTexture* renderObject, GrViewport* current) {
    const std::vector<CFrame*>& order = FrameCacheGetOrder();
    switch (command.type) {
    case FRAME_CACHE_VIEWPORT:
        *current = Viewport(order[command.index]);
        SetViewport(*current);
        break;
    case FRAME_CACHE_DRAW:
        ASSERTMSG(command.count, "count");
        GrDevDrawModels(command.count, s_models.data() + command.index, renderObject, 0);
        break;
    case FRAME_CACHE_SELF_RENDER: {
        float viewport[4] = {current->x0, current->y0, current->x1, current->y1};
        FrameDeliver(order[command.index], FRAME_MSG_CACHE_RENDER, viewport, nullptr);
        break;
    }
    default: ASSERT_SWITCH_DEFAULT(command.type); break;
    }
}

}  // namespace

void FrameCacheInvalidateCommands() {
    s_commands.clear();
    ++s_generation;
}

const std::vector<FrameCacheCommand>& FrameCacheGetCommands() {
    FrameCacheGetOrder();
    if (s_commands.empty())
        Build();
    return s_commands;
}

const std::vector<CIGrModel*>& FrameCacheGetModels() {
    return s_models;
}

void FrameCacheRender(CIGrTexture* renderObject) {
    FrameCacheGetCommands();
    const uint64_t generation = s_generation;
    GrViewport current{0, 0, 0, 0};
    // A self-rendering frame's handler may change the layers or the tree:
    // the commands it leaves behind are not replayed.
    for (size_t i = 0; i < s_commands.size() && generation == s_generation; ++i)
        Replay(s_commands[i], renderObject, &current);
    GrDevSetViewport({0, 0, 1, 1});
}

void FrameCacheShutdown() {
    FrameCacheInvalidateCommands();
    s_commands.shrink_to_fit();
    s_models = {};
    s_batches = {};
}
