// Mip generation: the level loop over the format's shrinker, and the three
// ways to run it (inline, one job, band jobs per level).

#include "Engine/Gr/Img/ImgMip.h"

#include "Engine/Gr/Img/ImgCvt.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgSize.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"
#include "Services/JobManager/JobManager.h"

#include <algorithm>
#include <cstring>

namespace {

// Levels of a 32-bit side: the bound of the per-level arrays here.
constexpr unsigned IMG_MIP_MAX_LEVELS = 32;

// Band jobs serve these formats from this many pixels of the last provided
// level on.
constexpr uint64_t IMG_MIP_BAND_MIN_PIXELS = 4096;

bool ImgMipHasBandJobs(unsigned format) {
    return format == GR_FORMAT_DXT1 || format == GR_FORMAT_DXT5 || format == GR_FORMAT_DXTL ||
           format == GR_FORMAT_DXTN;
}

// The product is taken in 64 bits, since two 32-bit sides can overflow 32. The limit is inclusive:
// a last provided level of 64 x 64 (4096 pixels) takes band jobs, one of 32 x 32 does not.
bool ImgMipUsesBandJobs(unsigned format, ImgDims lastProvided) {
    return ImgMipHasBandJobs(format) && uint64_t{lastProvided.x} * lastProvided.y >= IMG_MIP_BAND_MIN_PIXELS;
}

// Counts the band jobs of callers that pass no done flag.
std::atomic<uint32_t> s_imgMipUnwatchedJobs;

// Null for tight pitches (none given, or a first entry of 0).
const uint32_t* ImgMipGivenPitches(const uint32_t* pitches) {
    // Only entry 0 decides, even when generation starts further down the chain, so an array with a
    // nonzero first entry must hold real pitches for the levels in use.
    return pitches && pitches[0] ? pitches : nullptr;
}

// Band jobs compute their own (tight) pitches.
bool ImgMipPitchesAreTight(const uint32_t* pitches, unsigned format, uint32_t width, unsigned firstLevel,
                           unsigned levelCount) {
    if (!pitches)
        return true;
    // Starts at the last provided level, because that one is read as the first source. Levels
    // above it are not touched, so their pitches do not matter. width is level 0's; ImgCalcPitch
    // scales it down by level.
    for (unsigned level = firstLevel; level < levelCount; ++level) {
        if (pitches[level] != ImgCalcPitch(format, width, level))
            return false;
    }
    return true;
}

// The single job's arguments.
struct ImgMipJobArgs {
    // Dims of level levelsProvided - 1, not of level 0: the level loop starts halving from here.
    ImgDims lastProvidedDims;
    // The caller's pointer array itself, not a copy of it. The array and the level buffers must
    // stay alive until the job has run, whereas the pitches below are copied and the caller's
    // pitch array may go earlier.
    uint8_t* const* bits;
    unsigned format;
    bool hasPitches;
    uint32_t pitches[IMG_MIP_MAX_LEVELS];
    unsigned levelsProvided;
    unsigned levelsRequested;
    std::atomic<uint32_t>* doneFlag;
};
static_assert(sizeof(ImgMipJobArgs) <= JM_JOB_DATA_BYTES, "mip job arguments fit a job record");

void ImgMipJobProc(JmJob* job) {
    CTelemetryZone zone("ImgGenMips");
    ImgMipJobArgs args;
    // Copying the bytes out mirrors the copy made when the job was queued and asks nothing of the
    // alignment of job->data. The struct must stay trivially copyable for both.
    std::memcpy(&args, job->data, sizeof(args));
    ImgMipGenerateLevels(args.format, args.levelsRequested, args.lastProvidedDims.x, args.lastProvidedDims.y,
                         args.bits, args.hasPitches ? args.pitches : nullptr, args.levelsProvided);
    // Counted after the last level is written. The release order lets a thread that reads the
    // count with acquire also see the pixels.
    if (args.doneFlag)
        args.doneFlag->fetch_add(1, std::memory_order_release);
}

void ImgMipPushSingleJob(const ImgMipJobArgs& args, JmGroup* group, JmJob** jobsOut, unsigned* jobCountOut) {
    CTelemetryZone zone("ImgMipGeneratePushSingleJob");
    JmJob* job = JobManagerJobCreate();
    JobManagerJobSetProc(job, ImgMipJobProc);
    // The arguments are in the record before the job joins the group, so it cannot start without
    // them.
    std::memcpy(job->data, &args, sizeof(args));
    JobManagerGroupAddJob(group, job);
    jobsOut[0] = job;
    *jobCountOut = 1;
}

// Band jobs level by level, a barrier between levels. Without the caller's
// group the call runs them in a group of its own and waits.
void ImgMipPushBandJobs(const ImgMipJobArgs& args, ImgDims dims, JmGroup* callerGroup, JmJob** jobsOut,
                        unsigned* jobCountOut) {
    CTelemetryZone zone("ImgMipGenerateMultiJob");
    unsigned perLevel[IMG_MIP_MAX_LEVELS] = {};
    // Also fills perLevel, indexed by absolute level number, which the push loop uses to hand each
    // level its share of jobs.
    const unsigned totalJobs =
        ImgDxtMipJobCount(args.levelsProvided, args.levelsRequested, dims.x, dims.y, perLevel);
    // With a caller's group the job pointers go to jobsOut, which the caller frees. Otherwise
    // jobsOut may be null, and this array keeps them until they are freed below.
    TFArray<JmJob*> ownJobs(MEM_ARENA_DEFAULT, callerGroup ? 0 : totalJobs);
    JmJob** jobs = callerGroup ? jobsOut : ownJobs.Ptr();
    for (unsigned i = 0; i < totalJobs; ++i)
        jobs[i] = JobManagerJobCreate();
    JmGroup* group = callerGroup ? callerGroup : JobManagerGroupCreate();
    std::atomic<uint32_t>* completed = args.doneFlag ? args.doneFlag : &s_imgMipUnwatchedJobs;
    JmJob** currJobs = jobs;
    for (unsigned level = args.levelsProvided; level < args.levelsRequested; ++level) {
        // Each level is shrunk from the one before it, so all bands of that level must finish
        // first. The first generated level needs no barrier: its source was provided.
        if (level > args.levelsProvided && group)
            JobManagerGroupBarrier(group);
        const ImgDims levelDims = ImgLevelDims(dims, level);
        currJobs += ImgDxtMipPush(args.bits, args.format, levelDims.x, levelDims.y, level, group, currJobs,
                                  perLevel[level], completed);
    }
    // Each push advances currJobs by the jobs it used, so the pushes must use up exactly the
    // number counted in advance.
    ASSERT(currJobs == (jobs + totalJobs));
    if (callerGroup) {
        *jobCountOut = totalJobs;
        return;
    }
    CTelemetryZone waitZone("ImgMipGenerateBlocking");
    if (group) {
        JobManagerGroupSync(group);
        JobManagerGroupDestroy(group);
    }
    // The jobs are freed only after the sync, when none of them can still be running.
    for (unsigned i = 0; i < totalJobs; ++i)
        JobManagerJobFree(jobs[i]);
}

}  // namespace

// Tracks the dims itself, from the last provided level down: 8 x 2 goes to 4 x 1 with ShrinkXY,
// then to 2 x 1 and 1 x 1 with ShrinkX. levelsProvided must be at least 1, as the first source is
// bits[levelsProvided - 1].
void ImgMipGenerateLevels(unsigned format, unsigned levelsRequested, uint32_t width, uint32_t height,
                          uint8_t* const* bits, const uint32_t* pitches, unsigned levelsProvided) {
    const CShrinkInterface* shrink = ImgCvtFindShrink(format);
    ASSERT(shrink);
    if (!shrink)
        return;
    pitches = ImgMipGivenPitches(pitches);
    ImgDims prevDims{width, height};
    for (unsigned level = levelsProvided; level < levelsRequested; ++level) {
        // A side must be even or already 1. 6 x 4 halves to 3 x 2, and the next step asserts on
        // the 3.
        ASSERT((prevDims.x == 1) || !(prevDims.x & 1));
        ASSERT((prevDims.y == 1) || !(prevDims.y & 1));
        const ImgDims nextDims{std::max<uint32_t>(prevDims.x / 2, 1), std::max<uint32_t>(prevDims.y / 2, 1)};
        uint8_t* dest = bits[level];
        const uint32_t destPitch = pitches ? pitches[level] : 0;
        const uint8_t* source = bits[level - 1];
        const uint32_t sourcePitch = pitches ? pitches[level - 1] : 0;
        if (nextDims.x < prevDims.x && nextDims.y < prevDims.y) {
            shrink->ShrinkXY(dest, destPitch, nextDims, source, sourcePitch);
        } else if (nextDims.x < prevDims.x) {
            shrink->ShrinkX(dest, destPitch, nextDims, source, sourcePitch);
        } else {
            // A 1x1 level has nothing below it.
            ASSERT(prevDims.y > nextDims.y);
            // Neither side shrank, so the previous level was 1 x 1. Returning here leaves the
            // remaining destinations untouched; their pointers may even be null.
            if (prevDims.y <= nextDims.y)
                return;
            shrink->ShrinkY(dest, destPitch, nextDims, source, sourcePitch);
        }
        prevDims = nextDims;
    }
}

unsigned ImgMipCountJobs(unsigned format, unsigned levelsProvided, uint32_t width, uint32_t height,
                         unsigned levelsRequested) {
    // Zero provided levels are sorted out before levelsProvided - 1 can wrap. Pitches are not
    // considered: a 64 x 64 "DXT5" chain of 5 levels counts 5 here, though wide pitches make
    // ImgMipGenerate create a single job.
    if (!levelsProvided || !ImgMipUsesBandJobs(format, ImgLevelDims({width, height}, levelsProvided - 1)))
        return 1;
    return ImgDxtMipJobCount(levelsProvided, levelsRequested, width, height, nullptr);
}

void ImgMipGenerate(unsigned levelsProvided, uint8_t* const* bits, unsigned format, ImgDims dims,
                    const uint32_t* pitches, unsigned levelsRequested, JmGroup* group, JmJob** jobsOut,
                    unsigned* jobCountOut, std::atomic<uint32_t>* doneFlag) {
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    ASSERT(levelsProvided);
    ASSERT(levelsProvided <= levelsRequested);
    ASSERT(levelsRequested <= IMG_MIP_MAX_LEVELS);
    if (jobCountOut)
        *jobCountOut = 0;
    // Repeats the asserted level limits, so that a call that continues past a failed assert stops
    // before levelsProvided - 1 wraps or the pitch copy overruns args.pitches.
    if (!levelsProvided || levelsProvided > levelsRequested || levelsRequested > IMG_MIP_MAX_LEVELS)
        return;
    pitches = ImgMipGivenPitches(pitches);

    ImgMipJobArgs args{};
    args.lastProvidedDims = ImgLevelDims(dims, levelsProvided - 1);
    args.bits = bits;
    args.format = format;
    args.hasPitches = pitches != nullptr;
    // Reads levelsRequested entries from the start, so the caller's array needs one for every
    // level, provided ones included.
    if (pitches)
        std::copy(pitches, pitches + levelsRequested, args.pitches);
    args.levelsProvided = levelsProvided;
    args.levelsRequested = levelsRequested;
    args.doneFlag = doneFlag;

    // Tested before the group, so a call without a group also spreads a large block image over
    // jobs and waits for them.
    if (ImgMipUsesBandJobs(format, args.lastProvidedDims) &&
        ImgMipPitchesAreTight(pitches, format, dims.x, levelsProvided - 1, levelsRequested)) {
        ImgMipPushBandJobs(args, dims, group, jobsOut, jobCountOut);
    } else if (group) {
        ImgMipPushSingleJob(args, group, jobsOut, jobCountOut);
    } else {
        CTelemetryZone zone("ImgMipGenerateBlockingNoJobs");
        ImgMipGenerateLevels(format, levelsRequested, args.lastProvidedDims.x, args.lastProvidedDims.y, bits,
                             pitches, levelsProvided);
    }
}

void ImgMipGenerateBlocking(uint8_t* const* bits, unsigned format, ImgDims dims, const uint32_t* pitches,
                            unsigned levelsProvided, unsigned levelsRequested) {
    ImgMipGenerate(levelsProvided, bits, format, dims, pitches, levelsRequested, nullptr, nullptr, nullptr,
                   nullptr);
}

void ImgMipGenerateJobs(uint8_t* const* bits, unsigned format, ImgDims dims, const uint32_t* pitches,
                        unsigned levelsProvided, unsigned levelsRequested, JmGroup* group, JmJob** jobsOut,
                        unsigned* jobCountOut, std::atomic<uint32_t>* doneFlag) {
    // ImgMipGenerate takes a null group as a request to block; here it is refused instead.
    ASSERT(group);
    ASSERT(jobsOut);
    ASSERT(jobCountOut);
    if (!group || !jobsOut || !jobCountOut)
        return;
    // Must precede the queueing, or jobs that finish early would have their counts wiped. Relaxed
    // is enough, as the flag announces no pixels yet.
    if (doneFlag)
        doneFlag->store(0, std::memory_order_relaxed);
    ImgMipGenerate(levelsProvided, bits, format, dims, pitches, levelsRequested, group, jobsOut, jobCountOut,
                   doneFlag);
}
