// RLE levels of texture files: four common 8-byte blocks per half, then
// byte codes that fill each half with common blocks or literal bytes. The
// bytes come in 32-bit little-endian words, most significant byte first.
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgQtexInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Services/JobManager/JobManager.h"

namespace {

// Example: 0x79 has RLE_HALF, common block 3 and RLE_LONG with value 1, so it fills the second
// half of 1 << 4 = 16 blocks.
enum : uint32_t {
    RLE_LITERAL     = 0x80,
    RLE_HALF        = 0x40,
    RLE_COMMON_MASK = 0x30,
    RLE_LONG        = 0x08,
    RLE_VALUE_MASK  = 0x07,
    RLE_INVALID     = 0xFF,
};

// Travels as raw bytes in the job's data, so it must stay trivially copyable and within the size
// asserted below.
struct QtexRleJobArgs {
    ImgDecoder* decoder;
};
static_assert(sizeof(QtexRleJobArgs) <= JM_JOB_DATA_BYTES);

// The next byte of the stream: the four bytes of each word are handed out
// last first.
bool ImgQtexRleReadByte(ImgDecoder* decoder, uint8_t* byte) {
    ImgQtexDetail* detail = ImgQtexGetDetail(decoder);
    // The place in the word is kept in the detail, so decoding resumes at the same byte. When the
    // read fails, rleWordLeft stays 0 and the next call asks for the word again.
    if (!detail->rleWordLeft) {
        if (!ImgDecoderReadBytes(decoder, detail->fieldBytes, 4))
            return false;
        detail->rleWordLeft = 4;
    }
    *byte = detail->fieldBytes[--detail->rleWordLeft];
    return true;
}

// Reads the rest of the rleByteCount bytes that end at dest + total.
bool ImgQtexRleReadInto(ImgDecoder* decoder, uint8_t* dest, uint32_t total) {
    ImgQtexDetail* detail = ImgQtexGetDetail(decoder);
    // The target follows from what is still missing: with total 32 and 30 bytes left, the next
    // goes to dest + 2. On resuming, the caller must pass the same dest and total.
    for (; detail->rleByteCount; --detail->rleByteCount) {
        if (!ImgQtexRleReadByte(decoder, dest + total - detail->rleByteCount))
            return false;
    }
    return true;
}

// Where the given half is filled next. With 16-byte blocks and three filled, half 1 gives offset 3
// * 16 + 8 = 56.
uint8_t* ImgQtexRleHalf(ImgDecoder* decoder, uint32_t half) {
    const ImgQtexDetail* detail = ImgQtexGetDetail(decoder);
    return decoder->levelBits[decoder->level] + uint64_t(detail->rleBlockCount[half]) * decoder->blockBytes +
           half * DXT_HALF_BLOCK_BYTES;
}

// The halves advance independently, so one may be full while codes for the other still follow.
bool ImgQtexRleComplete(const ImgQtexDetail* detail) {
    return detail->rleBlockCount[0] >= detail->blockCount && detail->rleBlockCount[1] >= detail->blockCount;
}

// Takes one code: a common run is applied at once, a literal run moves to
// QTEX_RLE_LITERAL. False when the code is invalid or the run would carry
// its half past the level.
bool ImgQtexRleStartRun(ImgDecoder* decoder, uint8_t rleCode) {
    ImgQtexDetail* detail = ImgQtexGetDetail(decoder);
    ASSERT(rleCode < 0xff);
    // Tested as a whole value, because its bits would otherwise read as a literal run of 1024
    // blocks.
    if (rleCode == RLE_INVALID)
        return false;
    const uint32_t value = rleCode & RLE_VALUE_MASK;
    // Short runs cover 1 to 8 blocks; long ones are powers of two from 8 to 1024.
    detail->rleLength = (rleCode & RLE_LONG) ? 1u << (value + 3) : value + 1;
    ASSERT(detail->rleLength <= detail->blockCount);
    detail->rleBlockIndex = (rleCode & RLE_HALF) ? 1 : 0;
    const uint32_t filled = detail->rleBlockCount[detail->rleBlockIndex];
    ASSERT((detail->rleBlockCount[detail->rleBlockIndex] + detail->rleLength) <= detail->blockCount);
    // Decided before anything is written. filled never exceeds blockCount, so the subtraction
    // cannot wrap.
    if (detail->rleLength > detail->blockCount - filled)
        return false;
    if (rleCode & RLE_LITERAL) {
        ASSERT((rleCode & RLE_COMMON_MASK) == 0);
        detail->rleByteCount = DXT_HALF_BLOCK_BYTES;
        detail->rleState = QTEX_RLE_LITERAL;
        return true;
    }
    const uint8_t* common =
        detail->rleCommon[detail->rleBlockIndex] + ((rleCode >> 4) & 3) * DXT_HALF_BLOCK_BYTES;
    // The target is computed from the block count, so the count goes up only after the copy.
    for (; detail->rleLength; --detail->rleLength) {
        MemCopy(ImgQtexRleHalf(decoder, detail->rleBlockIndex), common, DXT_HALF_BLOCK_BYTES);
        ++detail->rleBlockCount[detail->rleBlockIndex];
        ASSERT(detail->rleBlockCount[detail->rleBlockIndex] <= detail->blockCount);
    }
    return true;
}

// Runs the level's states until the level is complete or input runs out.
void ImgQtexRleProcess(ImgDecoder* decoder) {
    ImgQtexDetail* detail = ImgQtexGetDetail(decoder);
    for (;;) {
        switch (detail->rleState) {
            case QTEX_RLE_COMMON_FIRST:
            case QTEX_RLE_COMMON_SECOND: {
                // Relies on the two common states having consecutive values.
                const uint32_t half = detail->rleState - QTEX_RLE_COMMON_FIRST;
                if (!ImgQtexRleReadInto(decoder, detail->rleCommon[half], QTEX_RLE_COMMON_BYTES))
                    return;
                // Reloads the counter for the second table; a literal run sets its own.
                detail->rleByteCount = QTEX_RLE_COMMON_BYTES;
                detail->rleState = half == 0 && decoder->blockBytes > DXT_HALF_BLOCK_BYTES ? QTEX_RLE_COMMON_SECOND
                                                                                         : QTEX_RLE_CODES;
                // Blocks of 8 bytes have no second half. Marking it full lets the first half alone
                // complete the level and makes any run for the second one fail.
                if (decoder->blockBytes <= DXT_HALF_BLOCK_BYTES)
                    detail->rleBlockCount[1] = detail->blockCount;
                break;
            }
            case QTEX_RLE_CODES: {
                // Checked before reading, so no byte beyond the last needed run is taken as a
                // code.
                if (ImgQtexRleComplete(detail)) {
                    detail->rleWordLeft = 0;  // the rest of the word pads the stream
                    detail->rleState = QTEX_RLE_DONE;
                    break;
                }
                uint8_t rleCode;
                if (!ImgQtexRleReadByte(decoder, &rleCode))
                    return;
                if (!ImgQtexRleStartRun(decoder, rleCode)) {
                    ImgQtexFail(decoder, rleCode == RLE_INVALID ? "invalid RLE code"
                                                                : "RLE run past the end of the level");
                    return;
                }
                break;
            }
            case QTEX_RLE_LITERAL:
                // The counts move only after a whole half block, so a stop for input resumes in
                // the same one with rleByteCount intact.
                for (; detail->rleLength; --detail->rleLength) {
                    if (!ImgQtexRleReadInto(decoder, ImgQtexRleHalf(decoder, detail->rleBlockIndex),
                                            DXT_HALF_BLOCK_BYTES))
                        return;
                    ++detail->rleBlockCount[detail->rleBlockIndex];
                    ASSERT(detail->rleBlockCount[detail->rleBlockIndex] <= detail->blockCount);
                    detail->rleByteCount = DXT_HALF_BLOCK_BYTES;
                }
                detail->rleState = QTEX_RLE_CODES;
                break;
            case QTEX_RLE_DONE:
                detail->state = QTEX_STATE_LEVEL_DONE;
                return;
            default:
                ASSERT_SWITCH_DEFAULT(detail->rleState);
                ImgQtexFail(decoder, "invalid reader state");
                return;
        }
    }
}

void ImgQtexRleJobProc(JmJob* job) {
    QtexRleJobArgs args;
    MemCopy(&args, job->data, sizeof(args));
    CTelemetryZone zone("ImgProcessQtex");
    ImgQtexRleProcess(args.decoder);
}

}  // namespace

// Has to run before the first ImgQtexRleDecode of each level, as later calls carry on from these
// fields.
void ImgQtexRleSetup(ImgDecoder* decoder) {
    ImgQtexDetail* detail = ImgQtexGetDetail(decoder);
    detail->rleBlockCount[0] = 0;
    detail->rleBlockCount[1] = 0;
    detail->rleBlockIndex = 0;
    detail->rleByteCount = QTEX_RLE_COMMON_BYTES;
    detail->rleWordLeft = 0;
    detail->rleState = QTEX_RLE_COMMON_FIRST;
}

// Can be called again with more input. IMG_DECODE_NEED_INPUT is also the answer when the level is
// complete; only the detail's state, QTEX_STATE_LEVEL_DONE, tells the two apart.
unsigned ImgQtexRleDecode(ImgDecoder* decoder) {
    JmGroup* group = JobManagerGroupCreate();
    if (!group)
        return ImgQtexFail(decoder, "no job workers");
    JmJob* job = JobManagerJobCreate();
    JobManagerJobSetProc(job, ImgQtexRleJobProc);
    const QtexRleJobArgs args = {decoder};
    MemCopy(job->data, &args, sizeof(args));
    JobManagerGroupAddJob(group, job);
    {
        CTelemetryZone zone("ImgRleUpdateJob");
        // The job works on the caller's decoder, so its state is read only after this wait, and
        // job and group are released after it too.
        JobManagerGroupSync(group);
    }
    JobManagerJobFree(job);
    JobManagerGroupDestroy(group);
    return ImgQtexGetDetail(decoder)->state == QTEX_STATE_ERROR ? IMG_DECODE_FAILED : IMG_DECODE_NEED_INPUT;
}
