#pragma once
// Sky cards: large textured quads on the sky around the weighting position,
// one renderer model each. A card's material follows the time of day (its
// day texture, its night texture, or a cross-fade of both), its placement
// its azimuth, latitude and a time-driven scroll; the sun card also tells
// post-processing where the sun is on the screen. An environment owns one
// live system while its sky-card weight is positive. Client context thread
// only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/Environment/EnvSettings.h"

#include <cstdint>

class CIGrGeoset;
class CIGrMaterial;
class CIGrModel;
class CIGrScene;
class CIGrTexture;

namespace NMap::IEnv {

class CEnvContext;
class CIEnvironment;
class IEnvOwner;

// Card flags.
enum : uint32_t {
    ENV_SKY_CARD_FLAT = 0x1,  // shader key 0x1081 and a white colour
    ENV_SKY_CARD_SUN = 0x2,   // render value 8, hidden by the post-processing state, reports its position
};

// The blended values of a card, in the order of its attribute set.
enum : unsigned {
    ENV_SKY_CARD_AZIMUTH,
    ENV_SKY_CARD_BRIGHTNESS,
    ENV_SKY_CARD_DENSITY,
    ENV_SKY_CARD_HAZE_DENSITY,
    ENV_SKY_CARD_LATITUDE,  // radians: the stored value x pi / 2
    ENV_SKY_CARD_LIGHT_INTENSITY,
    ENV_SKY_CARD_MIN_HAZE,
    ENV_SKY_CARD_SCALE_X,
    ENV_SKY_CARD_SCALE_Y,
    ENV_SKY_CARD_SPEED,
    ENV_SKY_CARD_VALUES,
};

// Shader constants set on each card's model every frame.
inline constexpr uint32_t ENV_SKY_CARD_CONSTANT_HAZE = 0x36262728;   // bottom, falloff, density, min
inline constexpr uint32_t ENV_SKY_CARD_CONSTANT_LOOK = 0x3EF90059;   // density x weight, brightness
inline constexpr uint32_t ENV_SKY_CARD_CONSTANT_SUN_DIR = 0x3045E8DA;
inline constexpr uint32_t ENV_SKY_CARD_CONSTANT_SUN = 0x304647E8;    // colour, light intensity
// Card vertex: float3 position, half2 coordinates of sets 0 and 1.
inline constexpr uint32_t ENV_SKY_CARD_FVF = 0x30001;
inline constexpr uint64_t ENV_SKY_CARD_FLAT_KEY = 0x1081;
inline constexpr uint32_t ENV_SKY_CARD_SUN_RENDER_VALUE = 8;
inline constexpr uint32_t ENV_SKY_CARD_GROUP = 7;
// The cards lie at the view distance, at or past the far plane: never culled
// (GR_MODEL_MATERIAL_NEVER_CULLED), their packs draw them just short of it.
inline constexpr uint32_t ENV_SKY_CARD_MATERIAL_FLAGS = 0x810C000;
inline constexpr uint32_t ENV_SKY_CARD_SORT_ORDER = 3;
inline constexpr uint32_t ENV_SKY_CARD_TEXTURE_FLAGS = 96;
inline constexpr unsigned ENV_SKY_CARD_TEXTURE_CATEGORY = 107;
inline constexpr unsigned ENV_SKY_CARD_GEOSET_CATEGORY = 106;
inline constexpr unsigned ENV_SKY_CARD_MEM_CATEGORY = 59;
// Half the side of a card before it is laid on the sphere of the view distance.
inline constexpr float ENV_SKY_CARD_HALF_SIDE = 1000.0f;
// The distance of the sun's point from the weighting position.
inline constexpr float ENV_SKY_CARD_SUN_DISTANCE = 50000.0f;
inline constexpr float ENV_SKY_CARD_MIN_SCALE = 1e-6f;
// Post-processing's light shafts: the sun position is reported while they are on.
inline constexpr uint32_t ENV_SKY_CARD_SUN_POST_BIT = 512;
// More cards than this are left out (reported): each card's submodel value is 2k + 2.
inline constexpr unsigned ENV_SKY_CARDS_MAX = 64;
// Texture names this long or longer are left out (reported).
inline constexpr unsigned ENV_SKY_CARD_NAME_MAX = 260;

// The material a card shows: the pack and the textures it takes.
enum EnvSkyCardPack : uint32_t {
    ENV_SKY_CARD_PACK_DAY,    // one texture
    ENV_SKY_CARD_PACK_NIGHT,  // one texture
    ENV_SKY_CARD_PACK_BLEND,  // the day side, then the night side
    ENV_SKY_CARD_PACK_KINDS,
};
enum EnvSkyCardSource : uint32_t {
    ENV_SKY_CARD_SOURCE_DAY,
    ENV_SKY_CARD_SOURCE_NIGHT,
    ENV_SKY_CARD_SOURCE_TRANSPARENT,
    ENV_SKY_CARD_SOURCE_INVALID,
};
struct EnvSkyCardChoice {
    EnvSkyCardPack pack;
    EnvSkyCardSource textures[2];  // the second only for the blend pack
};

// The phase of a time of day: full day (1), full night (0), between, or
// none for a value outside 0..1 (and NaN).
enum EnvSkyCardPhase : uint32_t {
    ENV_SKY_CARD_PHASE_DAY,
    ENV_SKY_CARD_PHASE_NIGHT,
    ENV_SKY_CARD_PHASE_BLEND,
    ENV_SKY_CARD_PHASE_NONE,
};
EnvSkyCardPhase EnvSkyCardPhaseOf(float timeOfDay);
// Whether the materials change when the time goes from last to timeOfDay.
bool EnvSkyCardNeedsSwitch(float timeOfDay, float lastTimeOfDay);
// The material of a card with or without its day and night textures in a
// phase other than none.
EnvSkyCardChoice EnvSkyCardChoose(EnvSkyCardPhase phase, bool hasDay, bool hasNight);

#pragma pack(push, 1)
struct EnvSkyCardVertex {
    float position[3];
    uint16_t uv0[2];
    uint16_t uv1[2];
};
#pragma pack(pop)
static_assert(sizeof(EnvSkyCardVertex) == 20);

struct EnvSkyCardQuad {
    EnvSkyCardVertex vertices[4];
    uint16_t indices[6];
};
// The quad at x = radius with the corners laid on the sphere of that
// radius; each uv is (uFirst, uSecond, vFirst, vSecond), set 0 from uvA.
// A radius that is not finite or not positive gives a quad of radius 1.
void EnvSkyCardBuildQuad(float radius, const Vec4& uvA, const Vec4& uvB, EnvSkyCardQuad* out);

// The frame's sky values the cards use, blended by the time of day.
struct EnvSkyCardSkyTerms {
    float hazeBottom;
    float hazeFalloff;
    float hazeDensity;
    float lightIntensity;
};
EnvSkyCardSkyTerms EnvSkyCardSkyTermsOf(const MapEnvSky& sky, float timeOfDay);

// The sun's screen position (0..1 each, y down) of a point on the sky at
// azimuth and latitude (radians) from focus, through the current view and
// projection; false when it is behind the eye or not finite.
bool EnvSkyCardSunScreenPos(const Vec3& focus, float azimuth, float latitude, Vec2* out);

// Texture names are owned copies (null for none), freed by the system.
struct EnvSkyCardItem {
    uint32_t flags;
    float day[ENV_SKY_CARD_VALUES];
    char16_t* dayTexture;
    float night[ENV_SKY_CARD_VALUES];
    char16_t* nightTexture;
    CIGrModel* model;
    float* scroll;  // the context's value for (night speed, day speed), fetched on first use
    bool reported;  // a value that is not finite was reported once

    bool HasDay() const { return dayTexture != nullptr; }
    bool HasNight() const { return nightTexture != nullptr; }
    // lerp(night, day, t) of one value.
    float Blend(unsigned value, float t) const { return night[value] + (day[value] - night[value]) * t; }
};

class CEnvSkyCardInst {
public:
    CEnvSkyCardInst();
    ~CEnvSkyCardInst();
    CEnvSkyCardInst(const CEnvSkyCardInst&) = delete;
    CEnvSkyCardInst& operator=(const CEnvSkyCardInst&) = delete;

    // In the "Environment" arena.
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    // Takes the context's fallback textures (released by Destroy).
    void Init(CIGrScene* scene, const CIEnvironment* environment, CEnvContext* context);
    // Once per frame; the models are built on the first call. dt is not used.
    void Update(float dt, const MapEnvSky& sky, float weight, const Vec3& sunDirection, const Vec3& sunColour,
                const Vec3& focusPos);
    void Destroy();

    const TFArray<EnvSkyCardItem>& GetCards() const { return m_cards; }
    bool IsBuilt() const { return m_built != 0; }

private:
    void BuildCards();
    void ReleaseCards();
    void CopyCard(const MapEnvSkyCard& record, EnvSkyCardItem* item);
    CIGrGeoset* BuildCardGeoset(const Vec4& uvA, const Vec4& uvB);
    void SwitchTextures(float timeOfDay);
    CIGrTexture* AcquireTexture(const EnvSkyCardItem& card, EnvSkyCardSource source);
    CIGrMaterial* CreateMaterial(EnvSkyCardPack pack, uint32_t count, CIGrTexture* const* textures);
    void UpdateCard(EnvSkyCardItem* card, float td, float weight, const EnvSkyCardSkyTerms& terms,
                    const Vec3& sunDirection, const Vec3& sunColour, const Vec3& focusPos, bool hideSun);

    CEnvContext* m_context = nullptr;
    const CIEnvironment* m_environment = nullptr;
    uint32_t m_built = 0;
    float m_lastTimeOfDay = -1.0f;
    CIGrScene* m_scene = nullptr;
    TFArray<EnvSkyCardItem> m_cards;
    CIGrTexture* m_invalidTexture = nullptr;
    CIGrTexture* m_transparentTexture = nullptr;
    bool m_initialised = false;
};

// The environment's system: made when live and missing (for an owner that
// is an environment context with a non-empty array, while a device is
// available), destroyed when not live.
void EnvSkyCardSetLive(CEnvSkyCardInst** inst, bool live, const CIEnvironment* environment, IEnvOwner* owner);

}  // namespace NMap::IEnv
