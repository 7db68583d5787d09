// A composite as a job: its arguments packed into the job record.

#include "Engine/Gr/Img/ImgComposite.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"
#include "Services/JobManager/JobManager.h"

#include <initializer_list>
#include <new>
#include <type_traits>

namespace {

// Sizes and coordinates in 16 bits keep the record within the job's bytes.
struct ImgCompositeJobArgs {
    // The record holds pointers only. The images, the masks and the flag behind done must stay
    // alive until the job has finished.
    uint8_t* destBits;
    const uint8_t* sourceBits;
    std::atomic<uint32_t>* done;
    const uint8_t* maskBits[IMG_COMPOSITE_MAX_PASS_COUNT];
    ImgCompositePass passes[IMG_COMPOSITE_MAX_PASS_COUNT];
    uint32_t passCodes[IMG_COMPOSITE_MAX_PASS_COUNT];
    uint16_t destDims[2];
    uint16_t sourceDims[2];
    uint16_t destPoint[2];
    uint16_t sourceRect[4];
    uint32_t passCount;
};
// The record is built by placement new inside job->data, so a larger one would write past the
// job's bytes.
static_assert(sizeof(ImgCompositeJobArgs) <= JM_JOB_DATA_BYTES, "the composite's arguments fit the job record");
static_assert(std::is_trivially_copyable_v<ImgCompositeJobArgs>);

bool ImgCompositeFits16(std::initializer_list<uint32_t> values) {
    for (uint32_t value : values) {
        if (value > UINT16_MAX)
            return false;
    }
    return true;
}

// Cuts without a check, so 65536 would become 0; it is called only on values ImgCompositeFits16
// has passed.
uint16_t ImgCompositeU16(uint32_t value) {
    return static_cast<uint16_t>(value);
}

}  // namespace

bool ImgProcessCompositeQueueJob(JmGroup* group, JmJob* job, const ImgCompositeParams& params,
                                 std::atomic<uint32_t>* done) {
    const ImgCompositeRect& rect = params.sourceRect;
    // The pass count is tested here as well, because the copy loop below indexes arrays of five
    // with it.
    const bool fits = ImgCompositeFits16({params.destDims.x, params.destDims.y, params.sourceDims.x,
                                          params.sourceDims.y, params.destPoint.x, params.destPoint.y, rect.x0,
                                          rect.y0, rect.x1, rect.y1}) &&
                      params.passCount <= IMG_COMPOSITE_MAX_PASS_COUNT;
    ASSERT(fits && job);
    if (!fits || !job)
        return false;
    // Zeroing matters: the loop below fills only passCount slots, but ImgProcessCompositeJobMain
    // copies back all five, so unused slots arrive as null masks and zero codes.
    ImgCompositeJobArgs args{};
    args.destBits = params.destBits;
    args.sourceBits = params.sourceBits;
    args.done = done;
    for (unsigned pass = 0; pass < params.passCount; ++pass) {
        args.maskBits[pass] = params.maskBits[pass];
        args.passes[pass] = params.passes[pass];
        args.passCodes[pass] = params.passCodes[pass];
    }
    args.destDims[0] = ImgCompositeU16(params.destDims.x);
    args.destDims[1] = ImgCompositeU16(params.destDims.y);
    args.sourceDims[0] = ImgCompositeU16(params.sourceDims.x);
    args.sourceDims[1] = ImgCompositeU16(params.sourceDims.y);
    args.destPoint[0] = ImgCompositeU16(params.destPoint.x);
    args.destPoint[1] = ImgCompositeU16(params.destPoint.y);
    args.sourceRect[0] = ImgCompositeU16(rect.x0);
    args.sourceRect[1] = ImgCompositeU16(rect.y0);
    args.sourceRect[2] = ImgCompositeU16(rect.x1);
    args.sourceRect[3] = ImgCompositeU16(rect.y1);
    args.passCount = params.passCount;
    // Cleared before the job is handed over. A worker may finish at once, and a later store of 0
    // would wipe out its 1.
    if (done)
        done->store(0);
    JobManagerJobSetProc(job, ImgProcessCompositeJobMain);
    new (job->data) ImgCompositeJobArgs(args);
    // Without a group the composite runs on the calling thread, so done is already 1 when this
    // returns.
    if (group)
        JobManagerGroupAddJob(group, job);
    else
        ImgProcessCompositeJobMain(job);
    return true;
}

void ImgProcessCompositeJobMain(JmJob* job) {
    CTelemetryZone zone("ImgProcessCompositeJobMain");
    // std::launder yields a pointer to the object that placement new made in the raw bytes.
    const auto* args = std::launder(reinterpret_cast<const ImgCompositeJobArgs*>(job->data));
    ImgCompositeParams params{};
    params.destBits = args->destBits;
    params.sourceBits = args->sourceBits;
    params.destDims = {args->destDims[0], args->destDims[1]};
    params.sourceDims = {args->sourceDims[0], args->sourceDims[1]};
    params.destPoint = {args->destPoint[0], args->destPoint[1]};
    params.sourceRect = {args->sourceRect[0], args->sourceRect[1], args->sourceRect[2], args->sourceRect[3]};
    params.passCount = args->passCount;
    for (unsigned pass = 0; pass < IMG_COMPOSITE_MAX_PASS_COUNT; ++pass) {
        params.maskBits[pass] = args->maskBits[pass];
        params.passes[pass] = args->passes[pass];
        params.passCodes[pass] = args->passCodes[pass];
    }
    // The result is dropped, so done tells that the job has ended, not that anything was written.
    ImgProcessComposite(params);
    // Stored last and with the default sequentially consistent order, so a thread that reads 1
    // also sees the finished destination.
    if (args->done)
        args->done->store(1);
}
