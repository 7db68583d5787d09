#pragma once
// Texture data: the objects behind the handles, shared by the texture
// module's files. Nothing outside Engine/Gr includes this.

#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrTexture.h"

#include <atomic>
#include <cstdint>

class CIGrTexture2dFile;
class CGrTextureOp;
struct JmGroup;
struct JmJob;

// The data base: an id of kind DDI_ID_TEXTURE_DATA, owners and the
// operations every kind answers.
class CIGrTextureData : public CIGrIdObject {
public:
    CIGrTextureData() : CIGrIdObject(DDI_ID_TEXTURE_DATA) {}

    // Adds a reference and counts an owner; a read-only owner becomes the
    // shared handle.
    virtual void AddOwner(CIGrTexture* texture, bool readOnly) = 0;
    virtual void RemoveOwner(CIGrTexture* texture) = 0;
    virtual ImgDims GetDims() const = 0;
    virtual unsigned GetFileName(char16_t* buffer, unsigned chars) const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual unsigned GetFormat() const = 0;
    virtual uint32_t GetType() const = 0;
    virtual bool IsReady() const = 0;
    virtual void* Lock(uint32_t* pitch, FGrTextureLockRelease release, void* context) = 0;
    virtual bool SaveToFile(const char16_t* path) = 0;
    virtual uint32_t EndLock() = 0;
    virtual void Unlock(uint32_t flags, const ImgRect* rect) = 0;
    // Kinds without rectangle uploads end the lock as a whole.
    virtual void UnlockRects(unsigned, const ImgRect*) { Unlock(0, nullptr); }

    CIGrTexture* ReadOnlyTexture() const { return m_readOnlyTexture; }

    // Objects of the arena and category their creator names.
    static void* operator new(size_t bytes, unsigned arena, unsigned category);
    static void operator delete(void* object);
    static void operator delete(void* object, unsigned arena, unsigned category);

protected:
    ~CIGrTextureData() override = default;

    // What AddOwner and RemoveOwner do for every kind: the owner's reference
    // and count, and the shared handle.
    void CountOwner(CIGrTexture* texture, bool readOnly);
    void UncountOwner(CIGrTexture* texture);

    uint32_t m_ownerCount = 0;
    CIGrTexture* m_readOnlyTexture = nullptr;
};

// Resolution states of streamed 2D data.
enum : uint32_t {
    GR_TEX_RES_NONE = 0,
    GR_TEX_RES_LOW = 1,
    GR_TEX_RES_HIGH_REQUESTED = 2,
    GR_TEX_RES_HIGH = 3,
    GR_TEX_RES_RELOAD = 4,
};

// 2D data: CPU bits, a device texture, or both for a moment.
class CIGrTexture2dData final : public CIGrTextureData {
public:
    explicit CIGrTexture2dData(uint32_t flags);

    void AddOwner(CIGrTexture* texture, bool readOnly) override;
    void RemoveOwner(CIGrTexture* texture) override;
    ImgDims GetDims() const override { return m_dims; }
    unsigned GetFileName(char16_t* buffer, unsigned chars) const override;
    uint32_t GetFlags() const override { return m_flags; }
    unsigned GetFormat() const override { return m_format; }
    uint32_t GetType() const override { return DDI_TEXTURE_2D; }
    bool IsReady() const override { return m_ready && !m_textureOp; }
    void* Lock(uint32_t* pitch, FGrTextureLockRelease release, void* context) override;
    bool SaveToFile(const char16_t* path) override;
    uint32_t EndLock() override;
    void Unlock(uint32_t flags, const ImgRect* rect) override;
    void UnlockRects(unsigned rectCount, const ImgRect* rects) override;

    // The data's flags for creation flags.
    static uint32_t ConvertTo2dDataFlags(uint32_t flags);
    // True when a side is below 4.
    static bool CheckDimsError(ImgDims dims) { return dims.x < 4 || dims.y < 4; }
    // The level count of the creation paths.
    static unsigned CreationLevels(uint32_t flags, unsigned format, ImgDims dims, unsigned levels);

    // Fills the empty data; answers the new ready flag. final is false only
    // for the low-resolution fill of a streamed file.
    bool SetData(uint8_t** bits, unsigned format, ImgDims dims, unsigned levelsProvided, unsigned levels,
                 bool transferOwnership, bool final, bool* rejected, unsigned category, unsigned arena);
    bool AllocCpuBits(unsigned format, ImgDims dims, unsigned levels, unsigned category, unsigned arena,
                      bool mayFail);
    // Attaches a device texture: registers it, marks the id bound, ready.
    void SetDeviceTexture(GrDdiTexture* texture);
    // Frees the device texture and its id binding.
    void ReleaseDeviceTexture();
    // Adopts the format, size and level count of a device texture.
    void AdoptDeviceTexture(GrDdiTexture* texture);
    void BlitDeviceTexture(CIGrTexture2dData& source, ImgDims destOrigin, ImgRect rect, int32_t levelOffset,
                           uint32_t bltFlags);
    // Completes the file reads at once; true when any advanced.
    bool CompleteRead(unsigned category);
    // The record that fills the data from now on: a high-resolution record
    // (TEXTURE_KEY_HIGH_RES) or the low-resolution one.
    void SetFile(CIGrTexture2dFile* file);
    // Reads the file again: the low-resolution record when there is one (the
    // high-resolution record goes to *detachedHighRes, or is deleted when it
    // is null), else the high-resolution one.
    void Reload(bool blocking, CIGrTexture2dFile** detachedHighRes);

    bool IsDeviceTexture() const { return m_deviceTexture != nullptr; }
    bool IsCpuData() const { return (m_flags & (GR_TEXTURE_CPU_ONLY | GR_TEXTURE_BLIT_SOURCE | GR_TEXTURE_CURSOR)) != 0; }

    GrDdiTexture* m_deviceTexture = nullptr;
    TFArray<CIGrTexture2dData*> m_dependents;
    uint8_t** m_bits = nullptr;
    ImgDims m_dims = {0, 0};
    bool m_loadFailed = false;
    CIGrTexture2dFile* m_fileLowRes = nullptr;
    CIGrTexture2dFile* m_fileHighRes = nullptr;
    uint32_t m_flags;
    unsigned m_format = GR_FORMATS;
    unsigned m_levels = 0;
    int32_t m_lodEntry = -1;
    bool m_ready = false;
    CGrTextureOp* m_textureOp = nullptr;
    FGrTextureLockRelease m_lockRelease = nullptr;
    void* m_lockContext = nullptr;
    uint32_t m_resState = GR_TEX_RES_NONE;
    TLink<CIGrTexture2dData> m_inFlightLink;
    TLink<CIGrTexture2dData> m_pendingOpLink;

    static unsigned s_textureCount;

private:
    ~CIGrTexture2dData() override;

    void SetCpuBits(uint8_t** bits, unsigned levelsProvided, bool transfer, bool* rejected, unsigned category,
                    unsigned arena);
    bool SetDeviceData(uint8_t** bits, unsigned levelsProvided, bool transferOwnership, bool final,
                       unsigned category, unsigned arena);
    bool JoinHighResLevel(uint8_t** bits, bool transferOwnership, unsigned format, ImgDims dims);
};

// The 2D data of a handle; asserts the handle and its kind (text names the
// caller's argument).
CIGrTexture2dData* GrTexture2dDataOf(const CIGrTexture* texture);

// A new device texture: null when the driver layer cannot make one.
// *levels is the count asked and comes back as the count made. With a
// separate top level, level 0 comes from it and level m from level m - 1 of
// bits; else the levels come from bits (generated where fewer were given).
GrDdiTexture* GrTextureCreateDeviceTexture(uint32_t flags, unsigned format, int32_t ddiId, ImgDims dims,
                                           unsigned* levels, const uint8_t* topLevel, uint8_t* const* bits,
                                           unsigned levelsProvided, unsigned category, unsigned arena);

// ---- Hooks of the file cache and deferred operations ----

// The file cache side of a destroyed 2D data object: its level-of-detail
// entry, both file records, its pending cursor.
void GrTexture2dFileDataDestroyed(CIGrTexture2dData* data);
// The high-resolution record's decoded bits, format and size, when its load
// is done and it holds them; null otherwise.
uint8_t** GrTexture2dFileDecodedBits(const CIGrTexture2dFile* file, unsigned* format, ImgDims* dims,
                                     unsigned* levels);
// Frees the decoded bits of a record.
void GrTexture2dFileFreeBits(CIGrTexture2dFile* file);
// The decoded size of a record whose load is done, else 0 by 0.
ImgDims GrTexture2dFileDims(const CIGrTexture2dFile* file);

unsigned GrTexture2dFileName(const CIGrTexture2dFile* file, char16_t* buffer, unsigned chars);
// The data left the level-of-detail manager's reload set.
void GrTextureLodLeaveReload(CIGrTexture2dData* data);

// Reloads every cached file texture without FULL_RES.
void GrTextureReloadAll();
// Makes the device front end hand display-mode metric 16 on.
void GrTextureInstallQuality();

// ---- Cube and volume data ----

class CIGrTextureCubeFile;

// What cube and volume data share: device-only data with one owner, filled
// once from bits or by the file record that loads it.
class CIGrTextureCubeKindData : public CIGrTextureData {
public:
    void AddOwner(CIGrTexture* texture, bool readOnly) override;
    void RemoveOwner(CIGrTexture* texture) override;
    unsigned GetFileName(char16_t* buffer, unsigned chars) const override;
    uint32_t GetFlags() const override { return m_flags; }
    unsigned GetFormat() const override { return m_format; }
    bool IsReady() const override { return m_ready; }
    void* Lock(uint32_t*, FGrTextureLockRelease, void*) override { return nullptr; }
    bool SaveToFile(const char16_t*) override { return false; }
    uint32_t EndLock() override { return 0; }
    void Unlock(uint32_t, const ImgRect*) override {}

    // The data's flags for creation flags.
    static uint32_t ConvertToCubeDataFlags(uint32_t flags);
    // The record that loads the data from now on (asserts "!m_file").
    void SetFile(CIGrTextureCubeFile* file);

    GrDdiTexture* m_deviceTexture = nullptr;
    CIGrTextureCubeFile* m_file = nullptr;
    uint32_t m_flags;
    unsigned m_format = GR_FORMATS;
    unsigned m_levels = 0;
    bool m_ready = false;

    // Live cube and volume data.
    static unsigned s_textureCubeCount;

protected:
    explicit CIGrTextureCubeKindData(uint32_t flags);
    ~CIGrTextureCubeKindData() override;

    // A device texture of the data's format, levels and flags; null without
    // a device. *levels comes back as the count that the upload may write.
    GrDdiTexture* CreateDeviceTexture(uint32_t type, uint32_t width, uint32_t height, uint32_t depth,
                                      unsigned category, unsigned* levels) const;
    // Attaches a device texture: registers it, marks the id bound, ready.
    void SetDeviceTexture(GrDdiTexture* texture);
    void ReleaseDeviceTexture();
};

// Six square faces.
class CIGrTextureCubeData final : public CIGrTextureCubeKindData {
public:
    explicit CIGrTextureCubeData(uint32_t flags) : CIGrTextureCubeKindData(flags) {}

    ImgDims GetDims() const override { return m_dims; }
    uint32_t GetType() const override { return DDI_TEXTURE_CUBE; }

    // True for faces that are not square, a side below 4 or a side that is
    // not a power of two.
    static bool CheckDimsError(ImgDims dims);
    // Fills the data from faces of levelsProvided levels (levels wanted);
    // with transfer the faces are the data's to free.
    void SetCubeData(ImgCube* faces, unsigned format, ImgDims dims, unsigned levelsProvided, unsigned levels,
                     bool transfer, unsigned category);
    // Uploads the faces in faceMask (bit f: face f) of the data's format,
    // size and level count.
    void UploadFaces(const ImgCube* faces, uint32_t faceMask);

    ImgDims m_dims = {0, 0};

private:
    ~CIGrTextureCubeData() override = default;
};

// A volume: slices of one size, each a 2D chain (ImgMemAllocSlices).
class CIGrTextureVolumeData final : public CIGrTextureCubeKindData {
public:
    explicit CIGrTextureVolumeData(uint32_t flags) : CIGrTextureCubeKindData(flags) {}

    ImgDims GetDims() const override { return {m_dims.x, m_dims.y}; }
    uint32_t GetType() const override { return DDI_TEXTURE_3D; }

    // True for a side of 0 or a side that is not a power of two.
    static bool CheckDimsError(ImgDims3 dims);
    void SetVolumeData(uint8_t*** slices, unsigned format, ImgDims3 dims, unsigned levelsProvided,
                       unsigned levels, bool transfer, unsigned category);

    uint8_t*** m_bits = nullptr;  // never set: volume data keeps no CPU bits
    ImgDims3 m_dims = {0, 0, 0};

private:
    ~CIGrTextureVolumeData() override = default;
};

// The device texture of cube or volume data (null for other kinds).
GrDdiTexture* GrTextureCubeKindDeviceTexture(const CIGrTextureData* data);

// ---- Cube and volume files ----

// Deletes a record: releases its file (the file service ends a read in
// flight before it returns), leaves the pending list and the cache.
void GrTextureCubeFileDelete(CIGrTextureCubeFile* file);
unsigned GrTextureCubeFileName(const CIGrTextureCubeFile* file, char16_t* buffer, unsigned chars);
// A volume texture of an image file, loaded like a cube file. The front end
// has no caller of it yet.
CIGrTexture* GrTextureVolumeCreateFromFile(const char16_t* filename, uint32_t flags, unsigned category);
// The per-frame steps: volume files, then cube files.
void GrTextureCubeCheckPending();

// How messages name a file: "%#08x" of an archive file id, else the name.
void GrTextureFileDisplayName(const char16_t* name, char16_t* buffer, unsigned chars);
// Whether a file name from content may be opened: an archive file id, or a
// path inside the game's folder (PathIsConfined).
bool GrTextureFileNameAllowed(const char16_t* name);

// ---- Deferred operations ----

class CRollingTempHeap;

// The renderer's scratch heap of deferred operations.
CRollingTempHeap& GrTextureTempHeap();

// Objects of the scratch heap. new answers null when the heap cannot serve,
// and then no object is made.
class CGrTexture2dHeapObj {
public:
    virtual ~CGrTexture2dHeapObj() = default;

    static void* operator new(size_t bytes) noexcept;
    static void operator delete(void* object);
};

// One deferred operation in the chain of the 2D data it writes (its
// destination), which it holds a reference of.
class CGrTextureOp : public CGrTexture2dHeapObj {
public:
    // Releases the destination.
    ~CGrTextureOp() override;

    // Tries to make progress; true once the operation is finished.
    virtual bool Execute() = 0;
    // Before the operation is deleted: takes the destination out of the
    // dependents of every input that no other operation of its chain reads.
    virtual void Cancel() = 0;
    // Whether the operation reads data.
    virtual bool Reads(const CIGrTexture2dData* data) const = 0;

    CGrTextureOp* m_next = nullptr;
    CIGrTexture2dData* m_dest;

protected:
    // Takes a reference of dest, joins the end of its chain and moves dest
    // to the end of the list of data with pending operations.
    explicit CGrTextureOp(CIGrTexture2dData* dest);

    // Takes a reference of an input; the destination waits for it from now
    // on. ReleaseInput drops the reference.
    void HoldInput(CIGrTexture2dData* input);
    static void ReleaseInput(CIGrTexture2dData* input);
    // The Cancel of one input.
    void ForgetSource(CIGrTexture2dData* source);
    // The destination has jobs in flight, or no longer.
    void SetInFlight(bool inFlight);
    // After a start: true (finished) unless a job was started, which puts
    // the destination in flight.
    bool StartedJob(bool jobStarted);
    // Waits for a running job inside the profiler zone and takes the
    // destination out of flight.
    void EndJob(struct GrTextureOpJob& job, const char* zone);
};

// Jobs of a running blit or composite: one group and one job, and the done
// word the job sets.
struct GrTextureOpJob {
    JmGroup* group = nullptr;
    JmJob* job = nullptr;
    std::atomic<uint32_t> done{0};

    bool Running() const { return job != nullptr; }
    bool Done() const { return done.load(std::memory_order_acquire) != 0; }
    // A new group and job; false (nothing made) without job workers.
    bool Start();
    // Waits for the job inside the profiler zone, then frees group and job.
    void Finish(const char* zone);
};

// The 2D data of a handle; asserts the handle, its kind and the data with
// the caller's argument name (texturePtr, destPtr, ...).
CIGrTexture2dData* GrTextureOpDataOf(const CIGrTexture* texture, const char* nameText, const char* typeText);
// The data's file name as messages show it; empty without a file.
void GrTextureOpFileName(const CIGrTexture2dData& data, char16_t* buffer, unsigned chars);
// Clips the origin to destDims and rect to sourceDims and to what fits at
// the origin. An empty rectangle logs message (a format taking the
// source's file name) as an error and answers false.
bool GrTextureOpClip(ImgDims destDims, ImgDims sourceDims, const CIGrTexture2dData& source, const char* message,
                     ImgDims* origin, ImgRect* rect);
// A destination without bits gets them (cleared unless the rectangle
// covers it); false when it has none afterwards.
bool GrTextureOpPrepareDest(CIGrTexture2dData& dest, const ImgRect& rect, unsigned category);
// Runs the data's chain while its first operation finishes; false when one
// is still running or waiting. The data may be gone when it returns true.
bool ExecuteTextureOps(CIGrTexture2dData* data);
// The data was filled (or its load failed): runs its own chain, then the
// chains of the data waiting for it as their source. The file loads call it.
void GrTextureOpDataFilled(CIGrTexture2dData* data);
// Runs the chains of the data whose operations have jobs in flight.
void GrTextureOpExecuteInFlight();
// The deferred-operation side of a destroyed 2D data object: cancels and
// deletes what is left of its chain.
void GrTextureOpDataDestroyed(CIGrTexture2dData* data);
