// Blits between CPU textures, now or deferred until the source is ready and
// the destination's earlier operations have finished; large ones run as a
// job.

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgMip.h"

#include <algorithm>

namespace {

// What a blit copies.
struct GrTexBltArgs {
    // Where the top left corner of rect lands in the destination.
    ImgDims origin;
    // Source area with exclusive x1 and y1. It may reach past the source until GrTextureOpClip
    // cuts it.
    ImgRect rect;
    uint32_t bltFlags;
    unsigned category;
};

// Blits now, or with job (not null) as a job when the rectangle is large
// enough; true when the job was started.
bool GrTexProcessBlt(CIGrTexture2dData& dest, CIGrTexture2dData& source, GrTexBltArgs args, GrTextureOpJob* job) {
    ASSERTMSG(!dest.IsDeviceTexture(), "!IsDeviceTexture()");
    const bool sourceUsable = !source.IsDeviceTexture() && source.m_bits && source.IsReady();
    ASSERTMSG(sourceUsable, "!source.IsDeviceTexture() && source.m_bits && source.IsReady()");
    // Execution can go on after a reported assertion, so the same conditions are tested again
    // before any bits are touched.
    if (dest.IsDeviceTexture() || !sourceUsable || !GrTextureOpPrepareDest(dest, args.rect, args.category))
        return false;
    ASSERTMSG(dest.m_flags & GR_TEXTURE_CPU_ONLY, "m_flags & GR_TEXTURE_CPU_ONLY");
    ASSERTMSG(!(dest.m_flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH)),
              "!(m_flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH))");
    // Clipping narrows origin and rect in place, so args comes by value. On 128x128 textures,
    // origin {32, 16} with rect {8, 8, 120, 100} would end at x 144, 16 too far, so x1 becomes
    // 104; the 92 rows end at y 108 and stay.
    if (!GrTextureOpClip(dest.m_dims, source.m_dims, source,
                         "ProcessBlt(): Source rect entirely outside bounds of file %S", &args.origin, &args.rect))
        return false;
    const ImgRect& rect = args.rect;
    // Levels the source lacks are made from the destination's own.
    const unsigned levels = std::min(dest.m_levels, source.m_levels);
    // Widened before the multiplication: 65536 by 65536 would wrap to 0 in 32 bits.
    const uint64_t pixels = uint64_t(rect.x1 - rect.x0) * (rect.y1 - rect.y0);
    // Levels missing from the source are made below from the copied ones, which must be finished
    // by then, so such a blit stays on this thread. Start is asked last, so nothing is started
    // unless the other conditions hold; if it fails, the blit runs here.
    if (job && levels == dest.m_levels && pixels >= IMG_BLT_JOB_MIN_PIXELS && job->Start()) {
        const ImgBltSubrectParams params = {dest.m_bits, source.m_bits, dest.m_format, source.m_format,
                                            args.origin, dest.m_dims, rect, source.m_dims, levels, args.bltFlags};
        ImgBltSubrectQueueJob(job->group, job->job, params, &job->done);
        return true;
    }
    if (dest.m_dims == source.m_dims && args.origin == ImgDims{0, 0} &&
        rect == ImgRect{0, 0, source.m_dims.x, source.m_dims.y})
        ImgBltFull(dest.m_bits, dest.m_format, nullptr, source.m_bits, source.m_format, nullptr, dest.m_dims, levels,
                   args.bltFlags, nullptr);
    else
        ImgBltSubrect(dest.m_bits, dest.m_format, args.origin, dest.m_dims, nullptr, source.m_bits, source.m_format,
                      rect, source.m_dims, nullptr, levels, args.bltFlags, nullptr);
    // With 1 source level and 6 destination levels, level 0 is copied and levels 1 to 5 are made
    // here.
    if (levels < dest.m_levels)
        ImgMipGenerateBlocking(dest.m_bits, dest.m_format, dest.m_dims, nullptr, levels, dest.m_levels);
    return false;
}

// A blit waiting for its source, or running as a job.
class CGrTextureOpBlt final : public CGrTextureOp {
public:
    CGrTextureOpBlt(CIGrTexture2dData* dest, CIGrTexture2dData* source, const GrTexBltArgs& args)
        : CGrTextureOp(dest), m_source(source), m_args(args) {
        HoldInput(source);
    }
    // The job reads the source's bits, so it has to end before the source is released.
    ~CGrTextureOpBlt() override {
        EndJob(m_job, "GrTextureOpBlt::JobSync");
        ReleaseInput(m_source);
    }

    // Polled until it returns true, which means the operation is over. Once a job runs, only its
    // completion is asked for; going further would blit a second time.
    bool Execute() override {
        if (m_job.Running())
            return m_job.Done();
        // Asked before readiness, so a failed source ends the operation even if it never becomes
        // ready, and the destination keeps its bits.
        if (m_source->m_loadFailed)
            return true;
        if (!m_source->IsReady())
            return false;
        return StartedJob(GrTexProcessBlt(*m_dest, *m_source, m_args, &m_job));
    }
    void Cancel() override { ForgetSource(m_source); }
    bool Reads(const CIGrTexture2dData* data) const override { return data == m_source; }

private:
    CIGrTexture2dData* m_source;
    // Kept as the caller gave them; clipping waits until the source is ready and works on a copy.
    GrTexBltArgs m_args;
    GrTextureOpJob m_job;
};

}  // namespace

void GrTextureBlt(CIGrTexture* dstPtr, ImgDims destOrigin, CIGrTexture* srcPtr, const ImgRect& sourceRect,
                  uint32_t bltFlags, bool blocking, unsigned category) {
    CIGrTexture2dData* dest = GrTextureOpDataOf(dstPtr, "dstPtr", "IGrTextureGetType(*dstPtr) == DDI_TEXTURE_2D");
    CIGrTexture2dData* source = GrTextureOpDataOf(srcPtr, "srcPtr", "IGrTextureGetType(*srcPtr) == DDI_TEXTURE_2D");
    if (!dest || !source)
        return;
    ASSERTMSG(!dest->IsDeviceTexture(), "!dstData.IsDeviceTexture()");
    ASSERTMSG(dest->GetFlags() & GR_TEXTURE_CPU_ONLY, "dstData.GetFlags() & GR_TEXTURE_CPU_ONLY");
    ASSERTMSG((source->GetFlags() & GR_TEXTURE_CURSOR) || (source->GetFlags() & GR_TEXTURE_CPU_ONLY) != 0,
              "srcData.GetFlags() & GR_TEXTURE_CURSOR || (srcData.GetFlags() & GR_TEXTURE_CPU_ONLY) != 0");
    ASSERTMSG(source->GetFlags() & GR_TEXTURE_BLIT_SOURCE, "srcData.GetFlags() & GR_TEXTURE_BLIT_SOURCE");
    // A texture that waits for itself would never be ready again.
    ASSERT(dest != source);
    if (dest->IsDeviceTexture() || !(dest->GetFlags() & GR_TEXTURE_CPU_ONLY) || dest == source)
        return;
    if (blocking && !source->IsReady()) {
        source->CompleteRead(GR_TEXTURE_MEM_CATEGORY);
        if (source->m_loadFailed)
            return;
        ASSERTMSG(source->IsReady(), "srcData.IsReady()");
    }
    const GrTexBltArgs args = {destOrigin, sourceRect, bltFlags, category};
    // An earlier operation on dest queues this blit too, even a blocking one, because running it
    // now would break the order of writes. Blocking only waits for the source.
    const bool queued = !source->IsReady() || dest->m_textureOp;
    if (!queued && source->m_loadFailed)
        return;
    // A null job keeps even a large blit on this thread, so its pixels are in place on return.
    if (!queued && blocking) {
        GrTexProcessBlt(*dest, *source, args, nullptr);
        return;
    }
    // Not made when the scratch heap is out of room: a blit that could run
    // now runs at once instead.
    if (!new CGrTextureOpBlt(dest, source, args)) {
        if (!queued)
            GrTexProcessBlt(*dest, *source, args, nullptr);
        return;
    }
    if (!queued)
        ExecuteTextureOps(dest);
}

void GrTextureBltFull(CIGrTexture* dest, CIGrTexture* source, bool blocking, unsigned category) {
    // The oversized rectangle stands for the whole source, whatever its size: for a 128x128 source
    // it is clipped to {0, 0, 128, 128}.
    GrTextureBlt(dest, {0, 0}, source, {0, 0, 0xFFFFFFFF, 0xFFFFFFFF}, 0, blocking, category);
}
