// Cube-map sample instances: file names, reads through the asset service,
// decoding, references.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Map/CubeMap/CubeMapManager.h"
#include "Engine/Map/MapObject.h"
#include "Services/Asset/Asset.h"
#include "Services/SerialLoader/SerialLoader.h"

namespace {

// The blend kernels step through four bytes per pixel, so images of other formats must be turned
// away before they get there.
bool CubeInstIsPixelFormat(unsigned format) {
    return format == GR_FORMAT_ARGB_8888 || format == GR_FORMAT_XRGB_8888;
}

// Waits at most CUBE_MAP_LOAD_WAIT_MS for a read; true when it ended.
bool CubeInstWait(ILoadHandle* asset) {
    // Counts sleeps of one millisecond, not clock time, so sleeps that overrun make the wait
    // longer. After the last sleep the read is tested once more before giving up.
    for (uint32_t waited = 0; !asset->IsReady(); ++waited) {
        if (waited >= CUBE_MAP_LOAD_WAIT_MS)
            return false;
        ThreadSleep(1);
    }
    return true;
}

}  // namespace

// Only copies the names; an absent one stays an empty string. No read starts until GetSample asks
// for an image.
CCubeMapInst::CCubeMapInst(const CubeMapSampleDesc& desc) : m_position(desc.position), m_envId(desc.envId) {
    for (unsigned type = 0; type < CUBE_MAP_SAMPLE_COUNT; ++type)
        if (desc.filenames[type])
            m_filenames[type] = desc.filenames[type];
}

// Release leaves a pending read running, so it is ended here, before its record goes away.
CCubeMapInst::~CCubeMapInst() {
    ASSERTMSG(m_refCount == 0, "m_refCount == 0");
    for (CubeMapSampleRecord& sample : m_samples) {
        EndRead(sample);
        GrImageFree(sample.image.bits);
        sample.image.bits = nullptr;
    }
}

bool CCubeMapInst::HasSample(unsigned type) const {
    ASSERTMSG(type < CUBE_MAP_SAMPLE_COUNT, "type < arrsize(m_data.filenames)");
    return type < CUBE_MAP_SAMPLE_COUNT && (!m_filenames[type].empty() || m_samples[type].image.bits);
}

// Drives loading by being called again: each call starts or advances the read. The record is also
// returned while its image is still missing, so callers must check ready. Once the sample is
// unusable, no further read is tried.
const CubeMapSampleRecord* CCubeMapInst::GetSample(unsigned type) {
    ASSERTMSG(type < CUBE_MAP_SAMPLE_COUNT, "type < CUBE_MAP_SAMPLE_COUNT");
    if (type >= CUBE_MAP_SAMPLE_COUNT)
        return nullptr;
    CubeMapSampleRecord& sample = m_samples[type];
    if (!sample.image.bits && m_usable) {
        ASSERTMSG(!m_filenames[type].empty(), "filename != NULL");
        if (m_filenames[type].empty())
            return nullptr;
        Poll(sample, type);
    }
    return &sample;
}

// Starts the read when none is pending, and decodes it once it has ended.
void CCubeMapInst::Poll(CubeMapSampleRecord& sample, unsigned type) {
    const char16_t* path = m_filenames[type].c_str();
    if (!sample.asset) {
        uint32_t bytes = 0;
        if (!MapFileNameAllowed(path) || !AssetGetInfo(path, &bytes) || !bytes) {
            MarkUnusable(type, "file not found");
            return;
        }
        // The read writes into this buffer, so it must live until the read has ended. It is stored
        // in the record before AssetLoad so that EndRead can free it if the read does not start.
        sample.buffer = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_ENVIRONMENT, bytes, CUBE_MAP_MEM_CATEGORY));
        sample.bytes = bytes;
        AssetLoad(path, bytes, sample.buffer, nullptr, &sample.asset);
        if (!sample.asset) {
            EndRead(sample);
            MarkUnusable(type, "its read did not start");
            return;
        }
    }
    if (sample.asset->IsReady())
        Decode(sample, type);
}

void CCubeMapInst::Decode(CubeMapSampleRecord& sample, unsigned type) {
    ImgCube* bits = nullptr;
    unsigned format = CUBE_MAP_NO_FORMAT;
    ImgDims dims = {0, 0};
    unsigned levels = 0;
    const bool decoded = GrImageDecodeCube(sample.bytes, sample.buffer, &bits, &format, &dims, &levels,
                                           GR_IMAGE_MEM_CATEGORY);
    // The file bytes are no longer needed after decoding, whether it worked or not.
    EndRead(sample);
    // The order matters: size and format are looked at only after a successful decode. Faces of 0
    // x 0 count as not square.
    const char* why = !decoded                        ? "it does not decode as a cube"
                      : dims.x != dims.y || !dims.x   ? "its faces are not square"
                      : !CubeInstIsPixelFormat(format) ? "its pixels are not of 32 bits"
                                                       : nullptr;
    if (why) {
        GrImageFree(bits);
        MarkUnusable(type, why);
        return;
    }
    sample.image = {bits, format, dims.x, levels};
    sample.ready = true;
}

// Tries the cheap ways first: a read that has ended needs nothing, then cancelling, and only then
// a bounded wait.
void CCubeMapInst::EndRead(CubeMapSampleRecord& sample) {
    if (sample.asset) {
        if (!sample.asset->IsReady() && !sample.asset->Cancel() && !CubeInstWait(sample.asset)) {
            // Freeing the buffer under a running read would let it write
            // into freed memory: the buffer stays allocated.
            LogMsg(LOG_SEVERITY_ERROR, "CubeMap: a sample read did not end; its buffer is kept");
            // The MemFree below then gets null instead of the buffer still being written to.
            sample.buffer = nullptr;
        }
        sample.asset->Release();
        sample.asset = nullptr;
    }
    MemFree(sample.buffer);
    sample.buffer = nullptr;
    sample.bytes = 0;
}

// One bad image rules out the whole sample, day and night alike. Only the first failure is logged,
// and Release does not lift the mark.
void CCubeMapInst::MarkUnusable(unsigned type, const char* why) {
    if (m_usable)
        LogMsg(LOG_SEVERITY_ERROR, "CubeMap: sample '%S' cannot be used (%s); the sample is left out",
               m_filenames[type].c_str(), why);
    m_usable = false;
}

// The script image is used only if the sample has one, so with just a day script image, night
// stays on its default.
unsigned CCubeMapInst::PickType(unsigned defaultType, unsigned scriptType) const {
    return m_scriptFlag && HasSample(scriptType) ? scriptType : defaultType;
}

bool CCubeMapInst::GetSamples(const CubeMapImage** day, const CubeMapImage** night) {
    // Both samples are requested before either is tested, so the day and night reads run side by
    // side.
    const CubeMapSampleRecord* daySample = GetSample(PickType(CUBE_MAP_DAY_DEFAULT, CUBE_MAP_DAY_SCRIPT));
    const CubeMapSampleRecord* nightSample = GetSample(PickType(CUBE_MAP_NIGHT_DEFAULT, CUBE_MAP_NIGHT_SCRIPT));
    *day = daySample ? &daySample->image : nullptr;
    *night = nightSample ? &nightSample->image : nullptr;
    ASSERTMSG((*day == nullptr) == (*night == nullptr), "(*sampleDay == NULL) == (*sampleNight == NULL)");
    // False also means "still loading"; the two pointers may then lead to images without bits, so
    // use them only on true.
    return m_usable && daySample && nightSample && daySample->ready && nightSample->ready;
}

void CCubeMapInst::Release() {
    ASSERTMSG(m_refCount > 0, "m_refCount > 0");
    if (!m_refCount || --m_refCount)
        return;
    // The last reference frees the pixels but keeps the file names. With bits null again, a later
    // GetSample reads the file anew, and the destructor does not free the same pixels twice.
    for (CubeMapSampleRecord& sample : m_samples) {
        GrImageFree(sample.image.bits);
        sample.image = {nullptr, CUBE_MAP_NO_FORMAT, 0, 0};
        sample.ready = false;
    }
}
