#pragma once
// The star dome: a model of star quads facing the camera from a sphere
// around it, read from the "STAR" chunk of the global environment's star
// file and faded by the star density of the time of day. Client context
// thread only.

#include "Core/Basics/Math.h"
#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>
#include <span>

class CIGrModel;
class IPackFile;

namespace NMap::IEnv {

class IEnvSkyHost;
struct MapEnvSky;

inline constexpr uint32_t ENV_STAR_FOURCC = 0x52415453;  // "STAR"
inline constexpr uint32_t ENV_STAR_VERSION = 0;
// Four vertices a star keep the indices within 16 bits.
inline constexpr uint32_t ENV_STARS_MAX = 16384;
// Each star's corner colours repeat the draws of this seed.
inline constexpr uint32_t ENV_STAR_COLOR_SEED = 1337;
// A star's half extents per unit of texture rectangle and scale.
inline constexpr float ENV_STAR_SIZE_SCALE = 2500.0f;
// Stars of a large texture area (500 x scale^2 x area) lose their alpha.
inline constexpr float ENV_STAR_AREA_FADE = 500.0f;
inline constexpr float ENV_STAR_ALPHA_MAX = 128.0f;

#pragma pack(push, 1)
// Azimuth and elevation in radians, then the texture rectangle.
struct PackEnvStar {
    float azimuth;
    float elevation;
    float uMin;
    float uMax;
    float vMin;
    float vMax;
};

struct PackEnvStarFile {
    float scale;
    NPackFile::TPackArray<PackEnvStar> stars;
    // Relative to the star file's folder.
    NPackFile::TPackPtr<char16_t> texture;
};
#pragma pack(pop)
static_assert(sizeof(PackEnvStar) == 24);
static_assert(sizeof(PackEnvStarFile) == 16);

extern const NPackFile::PackTypeDef g_packEnvStarDef[];
extern const NPackFile::PackTypeDef g_packEnvStarFileDef[];

// A star vertex: position, ARGB colour, the texture corner in halves.
#pragma pack(push, 1)
struct EnvStarVertex {
    float position[3];
    uint32_t color;
    uint16_t uv[2];
};
#pragma pack(pop)
static_assert(sizeof(EnvStarVertex) == 20);
uint32_t EnvStarVertexFvf();

// The four corner colours every star of this scale and rectangle gets.
void EnvStarCornerColors(float scale, const PackEnvStar& star, uint32_t out[4]);
// Four vertices and six indices per star at the radius, up to
// ENV_STARS_MAX stars; the vertex and index arrays hold 4 and 6 per star.
void EnvStarBuildQuads(float scale, std::span<const PackEnvStar> stars, float radius, EnvStarVertex* vertices,
                       uint16_t* indices);

// The star file's chunk, locked in its pack file (not found without a
// chunk that passes the check, so that its stars lie inside it): its scale,
// the stars it holds, at most ENV_STARS_MAX (an Error line for more), and
// its texture name.
inline constexpr uint32_t ENV_STAR_NAME_CHARS = 260;
struct EnvStarChunk {
    bool found = false;
    float scale = 0.0f;
    std::span<const PackEnvStar> stars;
    char16_t texture[ENV_STAR_NAME_CHARS] = {};
};
// Unlock the chunk with UnlockChunk(ENV_STAR_FOURCC) when found.
void EnvStarReadChunk(IPackFile* packFile, EnvStarChunk* out);

class CEnvStars {
public:
    CEnvStars() = default;
    ~CEnvStars();
    CEnvStars(const CEnvStars&) = delete;
    CEnvStars& operator=(const CEnvStars&) = delete;

    void Init(IEnvSkyHost* host) { m_host = host; }
    void SetRadius(float radius) { m_radius = radius; }
    float GetRadius() const { return m_radius; }
    // Loads the star file on the first call with a device (and the first
    // after Reload).
    void Update(const MapEnvSky& sky, const Vec3& cameraPos);
    // The next Update reads the star file again.
    void Reload() { m_loaded = false; }
    void Release();

    CIGrModel* GetModel() const { return m_model; }
    bool IsShown() const { return m_shown; }
    float GetLastTime() const { return m_lastTime; }

private:
    void Load();

    IEnvSkyHost* m_host = nullptr;
    float m_radius = 0.0f;
    bool m_loaded = false;
    bool m_shown = false;
    CIGrModel* m_model = nullptr;
    float m_lastTime = 0.0f;
};

}  // namespace NMap::IEnv
