#pragma once
// The cube-map context and its sample instances.

#include "Engine/Map/CubeMap/CubeMap.h"
#include "Engine/Map/CubeMap/CubeMapLerp.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class ILoadHandle;

// The format of a sample record without bits.
inline constexpr unsigned CUBE_MAP_NO_FORMAT = 32;
// How long an instance that goes waits for a read that cannot be cancelled.
inline constexpr uint32_t CUBE_MAP_LOAD_WAIT_MS = 2000;
// Memory category of the file buffers.
inline constexpr unsigned CUBE_MAP_MEM_CATEGORY = 46;

// One sample image: its read while pending, then its decoded bits.
struct CubeMapSampleRecord {
    ILoadHandle* asset = nullptr;
    uint8_t* buffer = nullptr;
    uint32_t bytes = 0;
    CubeMapImage image = {nullptr, CUBE_MAP_NO_FORMAT, 0, 0};
    bool ready = false;
};

// A placed sample. Its images load on demand and are kept while the
// instance holds references. A file that is missing, does not decode or is
// not a square cube of 32-bit pixels makes the instance unusable.
class CCubeMapInst {
public:
    explicit CCubeMapInst(const CubeMapSampleDesc& desc);
    ~CCubeMapInst();
    CCubeMapInst(const CCubeMapInst&) = delete;
    CCubeMapInst& operator=(const CCubeMapInst&) = delete;

    // The type has a file name or loaded bits.
    bool HasSample(unsigned type) const;
    // Starts or polls the load of the type; null for a type out of range or
    // without a file.
    const CubeMapSampleRecord* GetSample(unsigned type);
    // The images in use (the script ones when the flag is set and they
    // exist); true when both are ready.
    bool GetSamples(const CubeMapImage** day, const CubeMapImage** night);
    void AddRef() { ++m_refCount; }
    // The release to 0 frees the images.
    void Release();

    bool IsUsable() const { return m_usable; }
    const Vec3& GetPosition() const { return m_position; }
    uint64_t GetEnvId() const { return m_envId; }
    uint32_t GetRefCount() const { return m_refCount; }

    uint32_t m_scriptFlag = 0;

private:
    void Poll(CubeMapSampleRecord& sample, unsigned type);
    void Decode(CubeMapSampleRecord& sample, unsigned type);
    void EndRead(CubeMapSampleRecord& sample);
    void MarkUnusable(unsigned type, const char* why);
    unsigned PickType(unsigned defaultType, unsigned scriptType) const;

    std::u16string m_filenames[CUBE_MAP_SAMPLE_COUNT];
    Vec3 m_position;
    uint64_t m_envId;
    CubeMapSampleRecord m_samples[CUBE_MAP_SAMPLE_COUNT];
    uint32_t m_refCount = 0;
    bool m_usable = true;
};

class CCubeMapManager : public ICubeMapContext {
public:
    explicit CCubeMapManager(NMap::IMap* map);
    ~CCubeMapManager() override;
    CCubeMapManager(const CCubeMapManager&) = delete;
    CCubeMapManager& operator=(const CCubeMapManager&) = delete;

    // IMapCubeMap
    void Advance(const Vec3& eye, float range, float dt, float dayWeight) override;
    // ICubeMapContext
    CIGrTexture* GetCubeTexture() override;
    bool Load(IPackFile* packFile) override;
    uint32_t AddSample(const CubeMapSampleDesc& sample, uint32_t id) override;
    void Clear() override;
    void SetScriptInSphere(const Vec3& center, float radius, bool flag) override;
    void SetScriptInCylinder(const Vec3& center, float radius, float height, bool flag) override;
    bool SetScriptInPolygon(const Vec2* points, unsigned count, const NMap::MapShapeExtent& zRange, bool flag) override;

    // What the tests look at.
    const CCubeMapInst* GetCurrent() const { return m_current; }
    unsigned GetTransitionCount() const { return unsigned(m_transitions.size()); }
    float GetTransitionTimer(unsigned index) const { return m_transitions[index].timer; }
    const CubeMapImage& GetOutput() const { return m_output; }
    const std::vector<CCubeMapInst*>& GetCandidates() const { return m_candidates; }
    const CIGrTexture* GetMissingTexture() const { return m_missingTexture; }

protected:
    // The environment context's dominant environment id (0 without one).
    virtual uint64_t GetDominantEnvironmentId();
    // Binds a texture to the result's stage.
    virtual void Bind(const CIGrTexture* texture);

private:
    struct Transition {
        CCubeMapInst* instance;
        const CubeMapImage* day;
        const CubeMapImage* night;
        float timer;
    };
    struct Cell {
        int32_t x, y;
    };

    void DropState();
    void Gather(const Vec3& eye, float range);
    void AppendCell(int32_t x, int32_t y);
    CCubeMapInst* Select(const Vec3& eye);
    void SetCurrent(CCubeMapInst* instance, const CubeMapImage* day, const CubeMapImage* night);
    // Answers the faces rewritten.
    uint32_t Blend(const CubeMapImage& targetDay, const CubeMapImage& targetNight, float w, float dayWeight);
    void Upload(uint32_t faceMask);
    void BindOutput();
    // Calls visit for every instance of the cells the rectangle touches.
    template <class F>
    void ForCellsIn(float x0, float y0, float x1, float y1, F visit);

    NMap::IMap* m_map;
    CCubeMapInst* m_current = nullptr;
    const CubeMapImage* m_currentDay = nullptr;
    const CubeMapImage* m_currentNight = nullptr;
    CubeMapImage m_output;
    CIGrTexture* m_outputTexture = nullptr;
    float m_lastBlend = 0.0f;
    uint32_t m_currentScriptFlag = 0;
    // Faces of m_output not yet blended from the current images.
    uint32_t m_staleFaces = 0;
    std::vector<Transition> m_transitions;
    std::unordered_map<uint32_t, CCubeMapInst*> m_cubeMapDict;
    std::unordered_map<uint64_t, std::vector<CCubeMapInst*>> m_cells;
    std::vector<CCubeMapInst*> m_candidates;
    int32_t m_lastCellX = 0x7FFFFFFF;
    int32_t m_lastCellY = 0x7FFFFFFF;
    // Made when first bound.
    CIGrTexture* m_missingTexture = nullptr;
};

// The grid cell of a coordinate: the quotient by the cell size truncated
// toward zero, held to the 32-bit range (NaN gives 0).
int32_t CubeMapCellOf(float coordinate);
