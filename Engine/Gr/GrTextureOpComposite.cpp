// Composites of a "DXT5" source into a "DXT5" CPU texture through up to five
// masked passes, deferred until the source and every mask are ready and run
// as a job.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Engine/Gr/Img/ImgComposite.h"

#include <algorithm>

namespace {

// Counted in char16_t units, not bytes, as GrTextureOpFileName is given it.
enum : unsigned { GR_TEX_COMPOSITE_NAME_CHARS = 260 };

// What a composite reads and writes, with the passes kept.
struct GrTexCompositeArgs {
    ImgDims origin;
    ImgRect rect;
    // Number of passes kept, not passed in. Only the first passCount entries of the three arrays
    // below mean anything, and entry i of each belongs to the same pass.
    unsigned passCount;
    // Null only in entry 0, for a first pass that runs without a mask.
    CIGrTexture2dData* masks[IMG_COMPOSITE_MAX_PASS_COUNT];
    ImgCompositePass colorShifts[IMG_COMPOSITE_MAX_PASS_COUNT];
    uint32_t passFlags[IMG_COMPOSITE_MAX_PASS_COUNT];
    unsigned category;
};

// Raises a zero side to 1, so {0, 8} becomes {1, 8}; other sizes pass unchanged.
ImgDims GrTexCompositeSize(ImgDims dims) {
    return {std::max(dims.x, 1u), std::max(dims.y, 1u)};
}

// A mask the pass can read: ready "DXTA" bits no smaller than the source.
// Anything else is reported and makes the composite do nothing.
bool GrTexCompositeCheckMask(const CIGrTexture2dData& mask, const CIGrTexture2dData& source) {
    ASSERTMSG(mask.m_bits, "currMaskData->m_bits");
    ASSERTMSG(mask.IsReady(), "currMaskData->IsReady()");
    ASSERTMSG(mask.m_format == IMG_COMPOSITE_MASK_FORMAT, "currMaskData->m_format == IMG_COMPOSITE_MASK_FORMAT");
    ASSERTMSG(mask.m_levels, "currMaskData->m_levels");
    // These conditions end the check without a log line; the assertions above have already named
    // them. The format is left for its own test below, which logs both format numbers.
    if (!mask.m_bits || !mask.IsReady() || !mask.m_levels)
        return false;
    char16_t maskName[GR_TEX_COMPOSITE_NAME_CHARS];
    GrTextureOpFileName(mask, maskName, GR_TEX_COMPOSITE_NAME_CHARS);
    if (mask.m_format != IMG_COMPOSITE_MASK_FORMAT) {
        LogMsg(LOG_SEVERITY_ERROR, "ProcessComposite(): Mask %S is of format %u, not %u", maskName, mask.m_format,
               IMG_COMPOSITE_MASK_FORMAT);
        return false;
    }
    // Both sides must be large enough, and a larger mask is fine. A 4x8 mask for an 8x8 source has
    // the height but fails on the width.
    if (mask.m_dims.x >= source.m_dims.x && mask.m_dims.y >= source.m_dims.y)
        return true;
    char16_t sourceName[GR_TEX_COMPOSITE_NAME_CHARS];
    GrTextureOpFileName(source, sourceName, GR_TEX_COMPOSITE_NAME_CHARS);
    LogMsg(LOG_SEVERITY_ERROR, "Texture Quality: %d", int(GrTextureGetQuality()));
    LogMsg(LOG_SEVERITY_ERROR, "Source: %S %dx%d flags:0x%x", sourceName, int(source.m_dims.x), int(source.m_dims.y),
           source.m_flags);
    LogMsg(LOG_SEVERITY_ERROR, "Mask: %S %dx%d flags:0x%x", maskName, int(mask.m_dims.x), int(mask.m_dims.y),
           mask.m_flags);
    // Raised after the log lines, so sizes and flags are already written when it is reported.
    ASSERT_ALWAYS("Composite mask smaller than source RGB texture");
    return false;
}

// Queues the composite as job's job, or runs it at once when job is null
// or there are no job workers; true when the job was started.
bool GrTexProcessComposite(CIGrTexture2dData& dest, CIGrTexture2dData& source, GrTexCompositeArgs args,
                           GrTextureOpJob* job) {
    // As with blits, args is a copy that the clip below may narrow while the operation keeps the
    // caller's values.
    if (!GrTextureOpPrepareDest(dest, args.rect, args.category))
        return false;
    ASSERTMSG(dest.m_format == IMG_COMPOSITE_DEST_AND_SOURCE_FORMAT,
              "m_format == IMG_COMPOSITE_DEST_AND_SOURCE_FORMAT");
    ASSERTMSG(source.m_format == IMG_COMPOSITE_DEST_AND_SOURCE_FORMAT,
              "source.m_format == IMG_COMPOSITE_DEST_AND_SOURCE_FORMAT");
    ASSERTMSG(!dest.IsDeviceTexture() && dest.m_bits, "!IsDeviceTexture() && m_bits");
    const bool sourceUsable = !source.IsDeviceTexture() && source.m_bits && source.IsReady();
    ASSERTMSG(sourceUsable, "!source.IsDeviceTexture() && source.m_bits && source.IsReady()");
    // The exact formats are enforced here, when the inputs are ready; GrTextureComposite only
    // asserts on them and lets GR_FORMATS through as well.
    if (dest.m_format != IMG_COMPOSITE_DEST_AND_SOURCE_FORMAT ||
        source.m_format != IMG_COMPOSITE_DEST_AND_SOURCE_FORMAT || dest.IsDeviceTexture() || !sourceUsable)
        return false;
    ImgCompositeParams params = {};
    for (unsigned i = 0; i < args.passCount; ++i) {
        const CIGrTexture2dData* mask = args.masks[i];
        ASSERTMSG(mask || i == 0u, "i == 0u");
        // All masks are checked before any pass runs, so one unreadable mask drops the whole
        // composite and not just its own pass.
        if (mask && !GrTexCompositeCheckMask(*mask, source))
            return false;
        params.maskBits[i] = mask ? mask->m_bits[0] : nullptr;
        params.passes[i] = args.colorShifts[i];
        params.passCodes[i] = args.passFlags[i];
    }
    // The raised sizes go to both the clip and the image library, so the rectangle is cut against
    // the same bounds the library is told.
    const ImgDims destDims = GrTexCompositeSize(dest.m_dims);
    const ImgDims sourceDims = GrTexCompositeSize(source.m_dims);
    if (!GrTextureOpClip(destDims, sourceDims, source,
                         "ProcessComposite(): Source rect entirely outside bounds of file %S", &args.origin,
                         &args.rect))
        return false;
    const ImgRect& rect = args.rect;
    // Only level 0 of the destination, source and masks takes part. Lower levels of the
    // destination are not written here, so a caller that needs them to match has to make them
    // again.
    params.destBits = dest.m_bits[0];
    params.sourceBits = source.m_bits[0];
    params.destDims = destDims;
    params.sourceDims = sourceDims;
    params.destPoint = args.origin;
    params.sourceRect = {rect.x0, rect.y0, rect.x1, rect.y1};
    params.passCount = args.passCount;
    // The order matters: Start is called only when there is a job. Without one, or when Start
    // fails, the composite is finished before returning.
    if (!job || !job->Start()) {
        ImgProcessComposite(params);
        return false;
    }
    if (ImgProcessCompositeQueueJob(job->group, job->job, params, &job->done))
        return true;
    // Start has succeeded by now although nothing was queued, so the job is closed again before
    // false reports that none is running.
    job->Finish("GrTexOpCompositeJobGroupDestroy");
    return false;
}

// A composite waiting for its source and masks, or running as a job.
class CGrTextureOpComposite final : public CGrTextureOp {
public:
    // The masks are held from m_args, which the destructor walks again with the same passCount.
    // m_args must therefore stay unchanged for the life of the operation, or holds and releases
    // would no longer match.
    CGrTextureOpComposite(CIGrTexture2dData* dest, CIGrTexture2dData* source, const GrTexCompositeArgs& args)
        : CGrTextureOp(dest), m_source(source), m_args(args) {
        HoldInput(source);
        for (unsigned i = 0; i < m_args.passCount; ++i)
            HoldInput(m_args.masks[i]);
    }
    ~CGrTextureOpComposite() override {
        // The job reads the source and the masks, so it is ended before either is let go.
        EndJob(m_job, "GrTexOpCompositeJobGroupDestroy");
        ReleaseInput(m_source);
        for (unsigned i = 0; i < m_args.passCount; ++i)
            ReleaseInput(m_args.masks[i]);
    }

    bool Execute() override {
        // Once the job runs, the inputs are not looked at again; asking them first could start a
        // second composite over the first.
        if (m_job.Running())
            return m_job.Done();
        // All inputs are looked at before waiting is acted on. With a source still loading and a
        // mask that has failed, the operation ends at once instead of waiting for a source it will
        // not use.
        bool waiting = false;
        if (InputFailed(m_source, &waiting))
            return true;
        for (unsigned i = 0; i < m_args.passCount; ++i) {
            if (InputFailed(m_args.masks[i], &waiting))
                return true;
        }
        if (waiting)
            return false;
        return StartedJob(GrTexProcessComposite(*m_dest, *m_source, m_args, &m_job));
    }
    // Lets go of the inputs only. A job that already runs is left to the destructor, which ends
    // it.
    void Cancel() override {
        ForgetSource(m_source);
        for (unsigned i = 0; i < m_args.passCount; ++i)
            ForgetSource(m_args.masks[i]);
    }
    bool Reads(const CIGrTexture2dData* data) const override {
        // Masks count as inputs as much as the source does; the search stops at passCount because
        // later entries are unused.
        return data == m_source || std::find(m_args.masks, m_args.masks + m_args.passCount, data) !=
                                       m_args.masks + m_args.passCount;
    }

private:
    // Whether an input's load failed; *waiting is set while one is not ready.
    static bool InputFailed(const CIGrTexture2dData* input, bool* waiting) {
        // A maskless first pass has no input to fail or to wait for.
        if (!input)
            return false;
        // Failure goes first, since a failed input may be not ready as well. Below, waiting only
        // ever turns from false to true, so a later ready input cannot hide an earlier one that is
        // not.
        if (input->m_loadFailed)
            return true;
        *waiting = *waiting || !input->IsReady();
        return false;
    }

    CIGrTexture2dData* m_source;
    // The caller's origin and rectangle before clipping, with the kept passes.
    GrTexCompositeArgs m_args;
    GrTextureOpJob m_job;
};

}  // namespace

void GrTextureComposite(CIGrTexture* destPtr, CIGrTexture* sourcePtr, ImgDims destOrigin, const ImgRect& sourceRect,
                        unsigned compositePassCount, const GrTextureCompositePass* passes, unsigned category) {
    // Rejects a count of 0, a count above the array size and a null pass list, which keeps the
    // loop below inside the arrays.
    const bool countValid = compositePassCount && (compositePassCount <= IMG_COMPOSITE_MAX_PASS_COUNT) && passes;
    ASSERTMSG(countValid, "compositePassCount && (compositePassCount <= IMG_COMPOSITE_MAX_PASS_COUNT)");
    CIGrTexture2dData* dest = GrTextureOpDataOf(destPtr, "destPtr", "IGrTextureGetType(*destPtr) == DDI_TEXTURE_2D");
    CIGrTexture2dData* source =
        GrTextureOpDataOf(sourcePtr, "sourcePtr", "IGrTextureGetType(*sourcePtr) == DDI_TEXTURE_2D");
    if (!countValid || !dest || !source)
        return;
    const unsigned destFormat = dest->GetFormat();
    const unsigned sourceFormat = source->GetFormat();
    ASSERTMSG(dest->GetFlags() & GR_TEXTURE_CPU_ONLY, "destData.GetFlags() & GR_TEXTURE_CPU_ONLY");
    ASSERTMSG((destFormat == GR_FORMATS) || (destFormat == IMG_COMPOSITE_DEST_AND_SOURCE_FORMAT),
              "(destFormat == GR_FORMATS) || (destFormat == IMG_COMPOSITE_DEST_AND_SOURCE_FORMAT)");
    ASSERTMSG((sourceFormat == GR_FORMATS) || (sourceFormat == IMG_COMPOSITE_DEST_AND_SOURCE_FORMAT),
              "(sourceFormat == GR_FORMATS) || (sourceFormat == IMG_COMPOSITE_DEST_AND_SOURCE_FORMAT)");
    // A destination that is its own source would wait for itself, so the request is dropped; the
    // same goes for a mask further down.
    if (!(dest->GetFlags() & GR_TEXTURE_CPU_ONLY) || dest == source)
        return;
    GrTexCompositeArgs args = {destOrigin, sourceRect, 0, {}, {}, {}, category};
    // Stays true only if the source and all kept masks are ready now.
    bool ready = source->IsReady();
    for (unsigned pass = 0; pass < compositePassCount; ++pass) {
        const GrTextureCompositePass& given = passes[pass];
        const bool passIsActiveButMaskless = (given.flags & GR_TEXTURE_COMPOSITE_MASKLESS) != 0;
        CIGrTexture2dData* maskData = nullptr;
        if (given.mask) {
            ASSERTMSG(!passIsActiveButMaskless, "!passIsActiveButMaskless");
            maskData = GrTextureOpDataOf(given.mask, "maskData", "IGrTextureGetType(*maskPtr) == DDI_TEXTURE_2D");
            // A mask that cannot be used cancels the whole request. Nothing has been queued yet,
            // so returning leaves no trace.
            if (!maskData || maskData == dest)
                return;
            const unsigned maskFormat = maskData->GetFormat();
            ASSERTMSG((maskFormat == GR_FORMATS) || (maskFormat == IMG_COMPOSITE_MASK_FORMAT),
                      "(maskFormat == GR_FORMATS) || (maskFormat == IMG_COMPOSITE_MASK_FORMAT)");
            ready = ready && maskData->IsReady();
        } else {
            // Only a first pass may run without a mask.
            ASSERTMSG(!passIsActiveButMaskless || (pass == 0u), "!passIsActiveButMaskless || (pass == 0u)");
            // The test uses the position in the caller's list, not the number kept. With an empty
            // pass followed by a maskless one, the first is skipped and the second is dropped too,
            // though it would have been the first one kept.
            if (!passIsActiveButMaskless || pass)
                continue;
        }
        // Stays zero unless the flag asks for a shift. The shift is copied by value, so the
        // caller's passes need not outlive this call.
        ImgCompositePass colorShift = {};
        if (given.flags & GR_TEXTURE_COMPOSITE_COLOR_SHIFT) {
            ASSERTMSG(given.colorShift, "colorShift");
            if (given.colorShift)
                colorShift = *given.colorShift;
        } else {
            ASSERTMSG(!given.colorShift, "!colorShift");
        }
        // passCount is the write position and closes the gaps left by skipped passes: an empty
        // pass followed by a masked one puts the masked one in entry 0.
        args.masks[args.passCount] = maskData;
        args.colorShifts[args.passCount] = colorShift;
        args.passFlags[args.passCount] = given.flags;
        ++args.passCount;
    }
    // With no pass left there is nothing to write, so no operation is made and dest does not
    // become busy.
    if (!args.passCount)
        return;
    // Read before the new operation is made, so it speaks only of earlier ones.
    const bool queued = dest->m_textureOp != nullptr;
    // Runs at once only if nothing has to be waited for. Otherwise the operation stays with dest
    // until the inputs are ready and the earlier operations are done.
    if (new CGrTextureOpComposite(dest, source, args) && ready && !queued)
        ExecuteTextureOps(dest);
}
