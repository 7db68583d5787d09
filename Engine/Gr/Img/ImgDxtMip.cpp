// Mip levels of block images built on job threads: each job rebuilds up to
// four block rows of a level from the level above.

#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgDxtInt.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Gr/Img/ImgSize.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"
#include "Services/JobManager/JobManager.h"

#include <cstring>
#include <new>
#include <type_traits>

namespace {

// ImgDxtMipJobCount and ImgDxtMipPush both split by this value, so a caller who counts jobs with
// the first has enough for the second.
constexpr uint32_t DXT_MIP_ROWS_PER_JOB = 4;

// One job's arguments, kept in the job record.
struct ImgDxtMipJobArgs {
    const uint8_t* source;  // row 0 of the level above
    uint8_t* dest;          // row 0 of the level built
    // Pitches are bytes per row of blocks, not per row of pixels, with no padding between rows.
    uint32_t sourcePitch;
    uint32_t destPitch;
    uint32_t sourceBlocksX;
    uint32_t sourceBlocksY;
    uint32_t destBlocksX;
    uint32_t firstRow;
    uint32_t rowCount;
    uint32_t blockBytes;
    uint32_t alphaEnc;
    // Shared by the jobs and not owned by them; it has to outlive the last one.
    std::atomic<uint32_t>* completed;
};
static_assert(sizeof(ImgDxtMipJobArgs) <= JM_JOB_DATA_BYTES, "the mip job's arguments fit the job record");
// The struct is built in the record's raw bytes and no destructor is run on it, so it must not
// need one.
static_assert(std::is_trivially_copyable_v<ImgDxtMipJobArgs>);

// The block alpha encoding the jobs code a format with; 0 for formats
// without mip jobs.
unsigned ImgDxtMipAlphaEnc(unsigned format) {
    // The 0 also serves as the refusal: ImgDxtMipPush takes it as an invalid format and starts
    // nothing.
    switch (format) {
    case GR_FORMAT_DXT1:
        return DXT_ALPHA_ONE_BIT;
    case GR_FORMAT_DXT5:
    case GR_FORMAT_DXTL:
    case GR_FORMAT_DXTN:
        return DXT_ALPHA_INTERPOLATED;
    default:
        return 0;
    }
}

uint32_t ImgDxtMipMin(uint32_t a, uint32_t b) {
    return a < b ? a : b;
}

// Destination block (x, y) from the 2 x 2 source blocks over the same area;
// a level above only one block wide or high repeats its last block.
void ImgDxtMipBuildBlock(const ImgDxtMipJobArgs& args, uint32_t x, uint32_t y) {
    uint32_t pixels[DXT_BLOCK_PIXELS];
    for (uint32_t quadrant = 0; quadrant < 4; ++quadrant) {
        const uint32_t qx = quadrant & 1;
        const uint32_t qy = quadrant >> 1;
        // The clamp keeps reads inside the level above. With one source block across, x = 0 and qx
        // = 1 ask for block 1 and get block 0 again.
        const uint32_t sx = ImgDxtMipMin(2 * x + qx, args.sourceBlocksX - 1);
        const uint32_t sy = ImgDxtMipMin(2 * y + qy, args.sourceBlocksY - 1);
        uint32_t source[DXT_BLOCK_PIXELS];
        ImgDxtDecodeBlock(source, args.source + size_t(sy) * args.sourcePitch + size_t(sx) * args.blockBytes,
                          args.alphaEnc, DXT_COLOR_PLAIN);
        for (uint32_t py = 0; py < 2; ++py) {
            for (uint32_t px = 0; px < 2; ++px) {
                // Top left of a 2 x 2 group in the decoded block: py = 1, px = 1 starts at pixel
                // 10 and takes 10, 11, 14 and 15.
                const uint32_t* top = source + 8 * py + 2 * px;
                // Each source block fills one 2 x 2 quarter of the result: quadrant 3 with py = 0,
                // px = 1 lands at (2 + 0) * 4 + 2 + 1 = 11.
                pixels[(2 * qy + py) * 4 + 2 * qx + px] = ImgDxtAverage2x2(top[0], top[1], top[4], top[5]);
            }
        }
    }
    uint32_t words[4];
    unsigned wordCount = 0;
    ImgDxtEncodeBlock(words, &wordCount, pixels, args.alphaEnc, DXT_COLOR_PLAIN);
    memcpy(args.dest + size_t(y) * args.destPitch + size_t(x) * args.blockBytes, words, wordCount * sizeof(uint32_t));
}

void ImgDxtMipJobProc(JmJob* job) {
    CTelemetryZone zone("ImgDxtMipJobProc");
    // The arguments were created in the record's bytes by placement new, hence the launder.
    const auto* args = std::launder(reinterpret_cast<const ImgDxtMipJobArgs*>(job->data));
    // Jobs of one level cover separate block rows, so they write to the same level without a lock.
    for (uint32_t row = args->firstRow; row < args->firstRow + args->rowCount; ++row) {
        for (uint32_t x = 0; x < args->destBlocksX; ++x)
            ImgDxtMipBuildBlock(*args, x, row);
    }
    // Comes after the last block is written: a thread that reads the raised count also sees this
    // job's blocks.
    args->completed->fetch_add(1);
}

uint32_t ImgDxtMipBlockRows(uint32_t height) {
    // Rounds up, so a level 2 pixels high still has one block row and one 44 high has 11.
    return (height + DXT_BLOCK_CY - 1) / DXT_BLOCK_CY;
}

uint32_t ImgDxtMipJobsForRows(uint32_t rows) {
    return (rows + DXT_MIP_ROWS_PER_JOB - 1) / DXT_MIP_ROWS_PER_JOB;
}

}  // namespace

// Averages four pixels, weighting colour by alpha so that transparent pixels don't tint the
// result. One pixel of red 200 and alpha 255 beside three of alpha 0 gives red 200 and alpha 63,
// where a plain mean would give red 50.
uint32_t ImgDxtAverage2x2(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
    const uint32_t pixels[4] = {p0, p1, p2, p3};
    const uint32_t alpha = ImgDxtAlpha(p0);
    bool sameAlpha = true;
    uint32_t alphaSum = 0;
    uint32_t plain[3] = {};
    uint32_t weighted[3] = {};
    for (uint32_t pixel : pixels) {
        const uint32_t pixelAlpha = ImgDxtAlpha(pixel);
        sameAlpha = sameAlpha && pixelAlpha == alpha;
        alphaSum += pixelAlpha;
        const uint32_t channels[3] = {ImgDxtRed(pixel), ImgDxtGreen(pixel), ImgDxtBlue(pixel)};
        for (unsigned c = 0; c < 3; ++c) {
            plain[c] += channels[c];
            weighted[c] += channels[c] * pixelAlpha;
        }
    }
    // Equal weights cancel out, so the plain mean is enough, rounded to nearest. This also takes
    // the case of four alphas of 0, where the weighted path would divide by 0.
    if (sameAlpha)
        return ImgDxtPack(alpha, (plain[0] + 2) / 4, (plain[1] + 2) / 4, (plain[2] + 2) / 4);
    // Alphas differ, so their sum is not 0.
    ASSERT(alphaSum);
    if (!alphaSum)
        return 0;
    // These divisions round down, unlike those above: an alpha sum of 510 gives 127.
    return ImgDxtPack(alphaSum / 4, weighted[0] / alphaSum, weighted[1] / alphaSum, weighted[2] / alphaSum);
}

unsigned ImgDxtMipJobCount(unsigned firstLevel, unsigned levelCount, uint32_t width, uint32_t height,
                           unsigned* perLevel) {
    (void)width;  // jobs split block rows only
    unsigned total = 0;
    // levelCount is the end of the range, not a number of levels to visit: 1 and 4 cover levels 1,
    // 2 and 3. perLevel is indexed by level, so it needs levelCount entries and those below
    // firstLevel stay untouched.
    for (unsigned level = firstLevel; level < levelCount; ++level) {
        const unsigned jobs = ImgDxtMipJobsForRows(ImgDxtMipBlockRows(ImgLevelExtent(height, level)));
        if (perLevel)
            perLevel[level] = jobs;
        total += jobs;
    }
    return total;
}

// Sets up the jobs for one level and returns how many of the given ones it used, 0 when it
// refuses. The width and height are those of the level built. With a group the source, destination
// and counter must stay valid until its jobs are done; without one the work is finished on return.
unsigned ImgDxtMipPush(uint8_t* const* bits, unsigned format, uint32_t destWidth, uint32_t destHeight,
                       unsigned destLevel, JmGroup* group, JmJob* const* jobs, unsigned jobCount,
                       std::atomic<uint32_t>* completed) {
    CTelemetryZone zone("ImgDxtMipPush");
    const unsigned alphaEnc = ImgDxtMipAlphaEnc(format);
    const uint32_t rows = ImgDxtMipBlockRows(destHeight);
    const unsigned needed = ImgDxtMipJobsForRows(rows);
    // Level 0 is refused because it has no level above to read.
    const bool valid = alphaEnc && bits && destLevel && destWidth && destHeight && completed;
    ASSERT(valid);
    ASSERT(jobCount >= needed);
    // Returns before any job is touched, so a refusal writes no blocks and leaves the counter as
    // it was.
    if (!valid || jobCount < needed)
        return 0;
    // 16 pixels a block over 8 bits a byte leaves a factor of 2: 4 bits per pixel make 8 bytes.
    const uint32_t blockBytes = ImgFmtGetBitsPerPixel(format) * 2;
    const uint32_t destBlocksX = (destWidth + DXT_BLOCK_CX - 1) / DXT_BLOCK_CX;
    // The level above is twice as large, or one block when it is that small.
    const uint32_t sourceBlocksX = (destWidth + 1) / 2;
    // Twice the height in blocks, rounded up, is (2 * h + 3) / 4, which equals this: 44 gives 22
    // and 2 gives 1.
    const uint32_t sourceBlocksY = (destHeight + 1) / 2;
    ImgDxtMipJobArgs args{bits[destLevel - 1], bits[destLevel], sourceBlocksX * blockBytes, destBlocksX * blockBytes,
                          sourceBlocksX, sourceBlocksY, destBlocksX, 0, 0, blockBytes, alphaEnc, completed};
    for (unsigned i = 0; i < needed; ++i) {
        args.firstRow = i * DXT_MIP_ROWS_PER_JOB;
        // The last job takes what is left: of 11 rows, job 2 starts at row 8 and gets 3.
        args.rowCount = ImgDxtMipMin(DXT_MIP_ROWS_PER_JOB, rows - args.firstRow);
        JobManagerJobSetProc(jobs[i], ImgDxtMipJobProc);
        // Each job gets its own copy, so the next turn can change args while this job runs. The
        // copy must be in place before the job is handed over.
        new (jobs[i]->data) ImgDxtMipJobArgs(args);
        if (group)
            JobManagerGroupAddJob(group, jobs[i]);
        else
            ImgDxtMipJobProc(jobs[i]);
    }
    return needed;
}
