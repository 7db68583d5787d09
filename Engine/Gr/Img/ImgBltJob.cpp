// A sub-rectangle blit as a job: its arguments stored in the job record.

#include "Engine/Gr/Img/ImgBlt.h"

#include "Core/Common/Assert.h"
#include "Services/JobManager/JobManager.h"

#include <new>
#include <type_traits>

namespace {

// The blit's parameters are held by value, so the caller's params may go once the job is queued;
// the pixel buffers they point to must live until the blit has run.
struct ImgBltJobArgs {
    ImgBltSubrectParams params;
    std::atomic<uint32_t>* done;
};
static_assert(sizeof(ImgBltJobArgs) <= JM_JOB_DATA_BYTES, "the blit's arguments fit the job record");
static_assert(std::is_trivially_copyable_v<ImgBltJobArgs>);

}  // namespace

void ImgBltSubrectQueueJob(JmGroup* group, JmJob* job, const ImgBltSubrectParams& params,
                           std::atomic<uint32_t>* done) {
    ASSERT(job);
    if (!job)
        return;
    // Cleared before the job is handed over; a later clear could overwrite the 1 that
    // ImgBltJobMain stores.
    if (done)
        done->store(0);
    JobManagerJobSetProc(job, ImgBltJobMain);
    new (job->data) ImgBltJobArgs{params, done};
    // Without a group the blit runs right here, so done already reads 1 on return.
    if (group)
        JobManagerGroupAddJob(group, job);
    else
        ImgBltJobMain(job);
}

void ImgBltJobMain(JmJob* job) {
    const auto* args = std::launder(reinterpret_cast<const ImgBltJobArgs*>(job->data));
    const ImgBltSubrectParams& params = args->params;
    ImgBltSubrect(params.destBits, params.destFormat, params.destPos, params.destDims, nullptr, params.sourceBits,
                  params.sourceFormat, params.sourceRect, params.sourceDims, nullptr, params.levels,
                  params.bltFlags, nullptr);
    // Stored after the blit, so 1 means the pixels are written.
    if (args->done)
        args->done->store(1);
}
