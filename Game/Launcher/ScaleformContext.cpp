// The player context: the kit's memory, loader, renderer, log and movie
// sound, with the device-state record kept around each drawn frame.

#include "Game/Launcher/ScaleformInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dx9/DxDevice.h"

#include <atomic>
#include <cstring>

namespace NScaleform {

namespace {

constexpr char SCALEFORM_MEMORY_FILE[] = "Memory file";
constexpr uint32_t SCALEFORM_SOUND_MIN_VERSION = 0x00043806;
constexpr uint32_t SCALEFORM_SOUND_CHANNELS = 100;
constexpr uint32_t SCALEFORM_SOUND_RENDERER_OPTIONS = 0x3;

// A read-only file over bytes in memory; closing makes it invalid.
class CMemoryFile final : public IMovieFile {
public:
    // The bytes are not copied and must stay valid as long as the file is read.
    CMemoryFile(const uint8_t* data, int64_t bytes) : m_data(data), m_bytes(bytes) {}

    void AddRef() override { m_refCount.fetch_add(1); }
    void Release() override {
        // fetch_sub returns the count before the subtraction, so 1 means that this was the last
        // reference.
        if (m_refCount.fetch_sub(1) == 1)
            delete this;
    }
    bool IsValid() override { return m_valid; }
    bool IsWritable() override { return false; }
    int32_t Read(void* buffer, int32_t bytes) override {
        if (!m_valid || bytes < 0)
            return -1;
        // Cut to what is left: with 10 bytes and position 8, a read of 4 returns 2, and the next
        // one returns 0 rather than -1.
        const int64_t count = bytes < m_bytes - m_position ? bytes : m_bytes - m_position;
        memcpy(buffer, m_data + m_position, size_t(count));
        m_position += count;
        return int32_t(count);
    }
    // Returns the distance moved. A skip past either end fails as a whole and leaves the position
    // alone: from 8 of 10, skipping 5 gives -1.
    int32_t Skip(int32_t bytes) override {
        const int64_t from = m_position;
        return Seek(bytes, MOVIE_SEEK_CUR) < 0 ? -1 : int32_t(m_position - from);
    }
    int64_t Seek(int64_t offset, EMovieSeek origin) override {
        if (!m_valid)
            return -1;
        const int64_t base = origin == MOVIE_SEEK_SET ? 0 : origin == MOVIE_SEEK_CUR ? m_position : m_bytes;
        const int64_t position = base + offset;
        // A position equal to the length is allowed; that is the end of the file, where reads
        // return 0.
        if (position < 0 || position > m_bytes)
            return -1;
        m_position = position;
        return m_position;
    }
    int64_t Tell() override { return m_valid ? m_position : -1; }
    int64_t GetLength() override { return m_valid ? m_bytes : -1; }
    bool Close() override {
        m_valid = false;
        return true;
    }

private:
    ~CMemoryFile() = default;

    std::atomic<uint32_t> m_refCount{1};
    const uint8_t* m_data;
    int64_t m_bytes;
    int64_t m_position = 0;
    bool m_valid = true;
};

}  // namespace

// "Memory file" reads the bytes it is pointed at; every other name is a
// file on disk.
class SfMemoryFileOpener final : public IMovieFileOpener {
public:
    explicit SfMemoryFileOpener(IMovieKit* kit) : m_kit(kit) {}
    ~SfMemoryFileOpener() { SetLastFile(nullptr); }
    // A copy would release m_lastFile a second time.
    SfMemoryFileOpener(const SfMemoryFileOpener&) = delete;
    SfMemoryFileOpener& operator=(const SfMemoryFileOpener&) = delete;

    // Takes effect at the next OpenFile, so it has to come before the loader is asked for the
    // movie. Files that are already open keep the bytes they were made with.
    void Point(const void* data, uint32_t bytes) {
        m_data = static_cast<const uint8_t*>(data);
        m_bytes = bytes;
    }

    IMovieFile* OpenFile(const char* name) override {
        if (StrCmp(name, SCALEFORM_MEMORY_FILE))
            return m_kit->OpenDiskFile(name);
        // The file is born with one reference, which the opener keeps until the next open or its
        // own end; the AddRef below is the caller's.
        SetLastFile(new CMemoryFile(m_data, m_bytes));
        m_lastFile->AddRef();
        return m_lastFile;
    }

private:
    // Takes over the reference passed in and drops the one held before; null just drops it.
    void SetLastFile(IMovieFile* file) {
        if (m_lastFile)
            m_lastFile->Release();
        m_lastFile = file;
    }

    IMovieKit* m_kit;
    const uint8_t* m_data = nullptr;
    uint32_t m_bytes = 0;
    IMovieFile* m_lastFile = nullptr;
};

// Kit messages go to the program log; message ids of class 3 are errors.
class SfLog final : public IMovieLog {
public:
    void LogMessage(uint32_t messageId, const char* format, va_list args) override {
        // Only bits 16 to 19 decide: 0x30012 is an error, 0x20012 a debug message.
        const LogSeverity severity =
            (messageId & 0xF0000) == 0x30000 ? LOG_SEVERITY_ERROR : LOG_SEVERITY_DEBUG;
        LogMsgV(severity, format, args);
    }
};

// Owns the kit objects for the life of the player. The opener and the log are members whose
// addresses the loader holds, so the loader has to be released before they are destroyed.
class CContext {
public:
    CContext(IMovieKit* kit, bool noSound);
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    IMovieLoader* GetLoader() const { return m_loader; }
    void PointOpener(const void* data, uint32_t bytes) { m_opener.Point(data, bytes); }
    void RenderMovie(IMovieDisplayHandle* displayHandle);
    void OnDeviceLost();
    void OnDeviceReset();

private:
    void CreateStateBlock();
    void StartSound();
    bool InitSoundSystem();
    void StopSound();

    IMovieKit* m_kit;
    SfMemoryFileOpener m_opener;
    IMovieRenderer* m_renderer = nullptr;
    IMovieLoader* m_loader = nullptr;
    // Null between device loss and reset, or when its creation failed; RenderMovie then draws
    // nothing.
    IDirect3DStateBlock9* m_stateBlock = nullptr;
    IMovieSoundSystem* m_soundSystem = nullptr;
    IMovieSoundRenderer* m_soundRenderer = nullptr;
    SfLog m_log;
};

namespace {

CContext* s_context = nullptr;

// ScaleformShutdown does not withdraw the registered callbacks, so they can run without a context
// and must check for one.
void ScaleformOnDeviceLost() {
    if (s_context)
        s_context->OnDeviceLost();
}

void ScaleformOnDeviceReset() {
    if (s_context)
        s_context->OnDeviceReset();
}

}  // namespace

CContext::CContext(IMovieKit* kit, bool noSound) : m_kit(kit), m_opener(kit) {
    // Comes before anything else is made from the kit; the destructor shuts the memory down last
    // to match.
    m_kit->InitMemory({16, 0x4000, 0x4000, 0x40000, 1});
    m_loader = m_kit->CreateLoader(true);
    CreateStateBlock();
    m_loader->SetLog(&m_log);
    m_loader->SetFileOpener(&m_opener);
    m_loader->EnableScripts();
    for (EMovieImageKind kind : {MOVIE_IMAGE_JPEG, MOVIE_IMAGE_PNG, MOVIE_IMAGE_TGA, MOVIE_IMAGE_DDS})
        m_loader->AddImageReader(kind);
    m_renderer = m_kit->CreateRenderer();
    m_loader->SetRenderer(m_renderer);
    m_renderer->Init(GrDx9GetDevice());
    // Without sound both sound pointers stay null, which StopSound accepts.
    if (!noSound)
        StartSound();
}

CContext::~CContext() {
    // The loader goes first because it was given the renderer, the sound renderer, the opener and
    // the log.
    m_loader->Release();
    StopSound();
    m_renderer->Release();
    if (m_stateBlock)
        m_stateBlock->Release();
    m_kit->ShutdownMemory();
}

void CContext::CreateStateBlock() {
    IDirect3DDevice9* d3dDevice = GrDx9GetDevice();
    ASSERTMSG(d3dDevice, "d3dDevice");
    if (d3dDevice && FAILED(d3dDevice->CreateStateBlock(D3DSBT_ALL, &m_stateBlock)))
        m_stateBlock = nullptr;
}

void CContext::StartSound() {
    // A failure may leave the sound system or its renderer already made. StopSound releases
    // whatever exists, and the player carries on silent.
    if (!InitSoundSystem()) {
        StopSound();
        return;
    }
    m_loader->SetAudio({m_soundRenderer, 0.1f, 15, 2});
    m_soundSystem->SetMasterVolume(1.0f);
    m_soundSystem->SetMute(false);
}

// Speaker mode and buffer size are set before Init, and the sound renderer is made only on a
// system that has started. On false, the objects made so far stay in the members for StopSound.
bool CContext::InitSoundSystem() {
    m_soundSystem = m_kit->CreateSoundSystem();
    if (!m_soundSystem || m_soundSystem->GetVersion() < SCALEFORM_SOUND_MIN_VERSION)
        return false;
    uint32_t caps = 0;
    uint32_t speakerMode = 0;
    if (m_soundSystem->GetDriverCaps(0, &caps, &speakerMode) != MOVIE_SOUND_OK ||
        m_soundSystem->SetSpeakerMode(speakerMode) != MOVIE_SOUND_OK)
        return false;
    if ((caps & MOVIE_SOUND_CAPS_HARDWARE_EMULATED) &&
        m_soundSystem->SetDspBufferSize(1024, 10) != MOVIE_SOUND_OK)
        return false;
    uint32_t result = m_soundSystem->Init(SCALEFORM_SOUND_CHANNELS);
    // Only this error is worth a second try, in stereo; any other failure, or a failed second
    // Init, gives up on sound.
    if (result == MOVIE_SOUND_ERR_OUTPUT_CREATEBUFFER) {
        m_soundSystem->SetSpeakerMode(MOVIE_SOUND_SPEAKERS_STEREO);
        result = m_soundSystem->Init(SCALEFORM_SOUND_CHANNELS);
    }
    if (result != MOVIE_SOUND_OK)
        return false;
    m_soundRenderer = m_kit->CreateSoundRenderer();
    // Stored in the member before its Init, so a renderer that fails to start is still released.
    return m_soundRenderer && m_soundRenderer->Init(m_soundSystem, SCALEFORM_SOUND_RENDERER_OPTIONS);
}

// The renderer goes before the system it was initialized with. Clearing the pointers makes a
// second call harmless, as when the destructor runs after a failed start.
void CContext::StopSound() {
    if (m_soundRenderer)
        m_soundRenderer->Release();
    if (m_soundSystem)
        m_soundSystem->Release();
    m_soundRenderer = nullptr;
    m_soundSystem = nullptr;
}

// Takes over the caller's reference to the handle and releases it on both paths, drawn or not.
void CContext::RenderMovie(IMovieDisplayHandle* displayHandle) {
    GrDevFlush();
    if (m_stateBlock) {
        CTelemetryZone zone("CContext::RenderMovie");
        // Records the device's current state so that Apply can undo whatever the kit changes while
        // drawing; without the pair, the engine's next draws would run with the movie's states.
        m_stateBlock->Capture();
        m_renderer->BeginFrame();
        if (displayHandle->NextCapture())
            m_renderer->Draw(displayHandle);
        m_renderer->EndFrame();
        m_stateBlock->Apply();
    }
    displayHandle->Release();
}

void CContext::OnDeviceLost() {
    // Direct3D 9 refuses to reset a device while a state block on it still exists.
    if (m_stateBlock)
        m_stateBlock->Release();
    m_stateBlock = nullptr;
    m_renderer->OnDeviceLost();
}

void CContext::OnDeviceReset() {
    m_renderer->OnDeviceReset();
    // Makes the block again only if it was dropped, so a reset without a preceding loss does not
    // leak the one held.
    if (!m_stateBlock)
        CreateStateBlock();
}

}  // namespace NScaleform

bool ScaleformInit(bool noSound) {
    using NScaleform::s_context;
    IMovieKit* kit = MovieKitLoad();
    if (!kit)
        return false;
    ASSERT(!s_context);
    // Where the assertion does not stop a second call, the first context is kept, the new noSound
    // is ignored and the callbacks are not registered twice.
    if (s_context)
        return true;
    s_context = new NScaleform::CContext(kit, noSound);
    DxDevRegisterResetCallbacks(NScaleform::ScaleformOnDeviceLost, NScaleform::ScaleformOnDeviceReset);
    return true;
}

void ScaleformShutdown() {
    // Deleting null does nothing, so this may be called twice or without a successful
    // ScaleformInit.
    delete NScaleform::s_context;
    NScaleform::s_context = nullptr;
}

IMovieLoader* ScaleformGetLoader() {
    return NScaleform::s_context ? NScaleform::s_context->GetLoader() : nullptr;
}

void ScaleformPointOpener(const void* data, uint32_t bytes) {
    if (NScaleform::s_context)
        NScaleform::s_context->PointOpener(data, bytes);
}

// The handle's reference is consumed with or without a context, so callers never release it
// themselves.
void ScaleformRenderMovie(IMovieDisplayHandle* displayHandle) {
    if (NScaleform::s_context)
        NScaleform::s_context->RenderMovie(displayHandle);
    else
        displayHandle->Release();
}
