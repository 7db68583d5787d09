// The sky-card system of one environment: a model per card, its material by
// the time of day, its placement and shader values every frame, and the
// sun's screen position for post-processing.

#include "Engine/Map/Environment/EnvSkyCard.h"

#include "Core/Basics/MathHalf.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvEnvironment.h"
#include "Engine/Map/Environment/EnvSystemLive.h"
#include "Engine/PostProc/PostProc.h"
#include "EnvSkyCardPacks.h"

#include <cmath>
#include <iterator>

namespace NMap::IEnv {

namespace {

constexpr float kSkyCardHalfPi = 1.570796f;

struct EnvSkyCardPackBytes {
    const uint8_t* data;
    uint32_t bytes;
};

// The array is taken by reference so that N is its size in bytes; a plain pointer would not match,
// which keeps the data and its length together.
template <size_t N>
constexpr EnvSkyCardPackBytes EnvSkyCardBytesOf(const uint8_t (&pack)[N]) {
    return {pack, uint32_t(N)};
}

// By kind, for other maps and for client maps.
const EnvSkyCardPackBytes s_envSkyCardPacks[ENV_SKY_CARD_PACK_KINDS][2] = {
    {EnvSkyCardBytesOf(ENV_SKY_CARD_PACK_SKY_CARD_DAY), EnvSkyCardBytesOf(ENV_SKY_CARD_PACK_SKY_CARD_DAY_CLIENT)},
    {EnvSkyCardBytesOf(ENV_SKY_CARD_PACK_SKY_CARD_NIGHT),
     EnvSkyCardBytesOf(ENV_SKY_CARD_PACK_SKY_CARD_NIGHT_CLIENT)},
    {EnvSkyCardBytesOf(ENV_SKY_CARD_PACK_SKY_CARD_BLEND),
     EnvSkyCardBytesOf(ENV_SKY_CARD_PACK_SKY_CARD_BLEND_CLIENT)},
};

bool EnvSkyCardFinite(const float* values, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]))
            return false;
    }
    return true;
}

// Non-finite components become 0: the device never sees them.
GrVec4A EnvSkyCardConstant(float x, float y, float z, float w) {
    GrVec4A value = {{x, y, z, w}};
    for (float& v : value.v) {
        if (!std::isfinite(v))
            v = 0.0f;
    }
    return value;
}

// The stored attribute set in the order of the item's values.
void EnvSkyCardCopyValues(const MapEnvSkyCardAttributes& a, float out[ENV_SKY_CARD_VALUES]) {
    out[ENV_SKY_CARD_AZIMUTH] = a.azimuth;
    out[ENV_SKY_CARD_BRIGHTNESS] = a.brightness;
    out[ENV_SKY_CARD_DENSITY] = a.density;
    out[ENV_SKY_CARD_HAZE_DENSITY] = a.hazeDensity;
    // The one value converted on the way in: a stored latitude of 0.5 becomes about 0.785 radians,
    // so everything after this works in radians.
    out[ENV_SKY_CARD_LATITUDE] = a.latitude * kSkyCardHalfPi;
    out[ENV_SKY_CARD_LIGHT_INTENSITY] = a.lightIntensity;
    out[ENV_SKY_CARD_MIN_HAZE] = a.minHaze;
    out[ENV_SKY_CARD_SCALE_X] = a.scale.x;
    out[ENV_SKY_CARD_SCALE_Y] = a.scale.y;
    out[ENV_SKY_CARD_SPEED] = a.speed;
}

// An owned copy of a texture name; null for none, and for a name too long
// to be a file name (reported).
char16_t* EnvSkyCardCopyName(const char16_t* name, unsigned card) {
    if (!name || !name[0])
        return nullptr;
    unsigned length = 0;
    // The scan stops at the limit, so a name without a terminator is not read beyond it. The
    // longest name kept has 259 characters, and the copy below adds one for the terminator.
    while (length < ENV_SKY_CARD_NAME_MAX && name[length])
        ++length;
    if (length == ENV_SKY_CARD_NAME_MAX) {
        LogMsg(LOG_SEVERITY_ERROR, "Sky card %u: a texture name of %u characters or more left out", card,
               ENV_SKY_CARD_NAME_MAX);
        return nullptr;
    }
    return static_cast<char16_t*>(MemDup(MEM_ARENA_ENVIRONMENT, name, (length + 1) * sizeof(char16_t), __FILE__,
                                         __LINE__, ENV_SKY_CARD_MEM_CATEGORY, 0));
}

// A uv that is not finite becomes the whole texture (reported).
Vec4 EnvSkyCardCheckedUv(const Vec4& uv, unsigned card) {
    const float values[4] = {uv.x, uv.y, uv.z, uv.w};
    if (EnvSkyCardFinite(values, 4))
        return uv;
    LogMsg(LOG_SEVERITY_ERROR, "Sky card %u: texture coordinates that are not finite", card);
    return {0.0f, 1.0f, 0.0f, 1.0f};
}

// Frees what the item owns and clears those pointers so none is left dangling. The scroll pointer
// is left alone, since it comes from the context and is not the card's to free.
void EnvSkyCardReleaseItem(EnvSkyCardItem* item) {
    GrModelRelease(item->model);
    MemFree(item->dayTexture);
    MemFree(item->nightTexture);
    item->model = nullptr;
    item->dayTexture = item->nightTexture = nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Materials by the time of day

EnvSkyCardPhase EnvSkyCardPhaseOf(float timeOfDay) {
    if (timeOfDay == 1.0f)
        return ENV_SKY_CARD_PHASE_DAY;
    if (timeOfDay == 0.0f)
        return ENV_SKY_CARD_PHASE_NIGHT;
    if (timeOfDay > 0.0f && timeOfDay < 1.0f)
        return ENV_SKY_CARD_PHASE_BLEND;
    return ENV_SKY_CARD_PHASE_NONE;
}

bool EnvSkyCardNeedsSwitch(float timeOfDay, float lastTimeOfDay) {
    const EnvSkyCardPhase phase = EnvSkyCardPhaseOf(timeOfDay);
    return phase != ENV_SKY_CARD_PHASE_NONE && phase != EnvSkyCardPhaseOf(lastTimeOfDay);
}

// A card with one texture gets the transparent one for its missing side, so a day-only card blends
// with nothing at dusk and is drawn transparent at night. Only a card with neither texture takes
// the invalid one, in both slots for safety of the blend pack's count of two.
EnvSkyCardChoice EnvSkyCardChoose(EnvSkyCardPhase phase, bool hasDay, bool hasNight) {
    const EnvSkyCardSource day = hasDay ? ENV_SKY_CARD_SOURCE_DAY : ENV_SKY_CARD_SOURCE_TRANSPARENT;
    const EnvSkyCardSource night = hasNight ? ENV_SKY_CARD_SOURCE_NIGHT : ENV_SKY_CARD_SOURCE_TRANSPARENT;
    const EnvSkyCardSource none = ENV_SKY_CARD_SOURCE_INVALID;
    if (!hasDay && !hasNight)
        return {phase == ENV_SKY_CARD_PHASE_BLEND ? ENV_SKY_CARD_PACK_BLEND
                : phase == ENV_SKY_CARD_PHASE_DAY ? ENV_SKY_CARD_PACK_DAY
                                                  : ENV_SKY_CARD_PACK_NIGHT,
                {none, none}};
    switch (phase) {
    case ENV_SKY_CARD_PHASE_DAY:
        return {ENV_SKY_CARD_PACK_DAY, {day, none}};
    case ENV_SKY_CARD_PHASE_BLEND:
        return {ENV_SKY_CARD_PACK_BLEND, {day, night}};
    default:
        return {ENV_SKY_CARD_PACK_NIGHT, {night, none}};
    }
}

// ---------------------------------------------------------------------------
// Geometry and placement

void EnvSkyCardBuildQuad(float radius, const Vec4& uvA, const Vec4& uvB, EnvSkyCardQuad* out) {
    const float r = std::isfinite(radius) && radius > 0.0f ? radius : 1.0f;
    const float h = ENV_SKY_CARD_HALF_SIDE;
    const Vec3 corners[4] = {{r, h, -h}, {r, h, h}, {r, -h, -h}, {r, -h, h}};
    // The corners differ only in signs, so one length serves all four. With r = 10000 the length
    // is about 10099.5 and the scale 0.990, which moves a corner to about (9901.5, 990.1, 990.1),
    // at distance 10000 from the centre.
    const float length = MathLength(corners[0]);
    const float scale = r < length ? r / length : 1.0f;
    // (u index, v index) of each corner into (uFirst, uSecond) and (vFirst, vSecond).
    const unsigned uvPick[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    const float a[4] = {uvA.x, uvA.y, uvA.z, uvA.w};
    const float b[4] = {uvB.x, uvB.y, uvB.z, uvB.w};
    for (unsigned i = 0; i < 4; ++i) {
        EnvSkyCardVertex& v = out->vertices[i];
        const Vec3 p = corners[i] * scale;
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.position[2] = p.z;
        const unsigned u = uvPick[i][0];
        const unsigned w = 2 + uvPick[i][1];
        v.uv0[0] = uint16_t(MathFloatToHalf(a[u]));
        // The v coordinate is flipped: for a uv of (0, 1, 0, 1), corner 0 gets (0, 1) and corner 3
        // gets (1, 0). The index w starts at 2 because the two v values follow the two u values.
        v.uv0[1] = uint16_t(MathFloatToHalf(1.0f - a[w]));
        v.uv1[0] = uint16_t(MathFloatToHalf(b[u]));
        v.uv1[1] = uint16_t(MathFloatToHalf(1.0f - b[w]));
    }
    const uint16_t indices[6] = {0, 1, 2, 1, 2, 3};
    std::copy(std::begin(indices), std::end(indices), out->indices);
}

EnvSkyCardSkyTerms EnvSkyCardSkyTermsOf(const MapEnvSky& sky, float td) {
    const auto lerp = [](float night, float day, float t) { return night + (day - night) * t; };
    // The falloff uses a curved time that agrees with td at 0 and 1 but lags between them: td 0.36
    // gives 0.2. The max keeps the root real for a td above 1.
    const float falloffTime = 1.0f - std::sqrt(std::max(0.0f, 1.0f - td));
    return {lerp(sky.nightHazeBottom, sky.dayHazeBottom, td),
            lerp(sky.nightHazeFalloff, sky.dayHazeFalloff, falloffTime),
            lerp(sky.nightHazeDensity, sky.dayHazeDensity, td),
            lerp(sky.nightLightIntensity, sky.dayLightIntensity, td)};
}

bool EnvSkyCardSunScreenPos(const Vec3& focus, float azimuth, float latitude, Vec2* out) {
    const float cosL = std::cos(latitude);
    // The offset is a unit direction times the sun distance. Azimuth 0 and latitude 0 lie along
    // +x, and a positive latitude lowers z.
    Vec3 p = focus + Vec3{std::cos(azimuth) * cosL, std::sin(azimuth) * cosL, -std::sin(latitude)} *
                         ENV_SKY_CARD_SUN_DISTANCE;
    GrTransTransformPoints(GR_TRANSFORM_VIEW, false, 1, &p);
    Vec4 q = {p.x, p.y, p.z, 1.0f};
    GrTransProjectPoints(1, &q);
    // Written as a negated test so that a NaN depth is rejected along with zero and negative ones.
    // The w test keeps the divisions below from dividing by zero.
    if (!(q.z > 0.0f) || q.w == 0.0f)
        return false;
    // Maps -1..1 to 0..1 and turns y downwards: x/w = 0.5 and y/w = 0.5 give (0.75, 0.25). A point
    // outside the view gives values outside 0..1 and still counts as a success.
    const Vec2 screen = {q.x / q.w * 0.5f + 0.5f, 1.0f - (q.y / q.w * 0.5f + 0.5f)};
    if (!std::isfinite(screen.x) || !std::isfinite(screen.y))
        return false;
    *out = screen;
    return true;
}

// ---------------------------------------------------------------------------
// The system

CEnvSkyCardInst::CEnvSkyCardInst() : m_cards(MEM_ARENA_ENVIRONMENT) {
    m_cards.SetGrowSize(1);
}

CEnvSkyCardInst::~CEnvSkyCardInst() {
    Destroy();
}

void* CEnvSkyCardInst::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_ENVIRONMENT, unsigned(bytes), 0, false, __FILE__, __LINE__,
                    ENV_SKY_CARD_MEM_CATEGORY, 0);
}

void CEnvSkyCardInst::operator delete(void* memory) {
    MemFree(memory);
}

// Only prepares the system; the cards wait for the first Update. The context must be set before
// the fallback textures are asked for, and m_initialised comes last because Update does nothing
// until it is set.
void CEnvSkyCardInst::Init(CIGrScene* scene, const CIEnvironment* environment, CEnvContext* context) {
    m_scene = scene;
    m_environment = environment;
    m_context = context;
    m_lastTimeOfDay = -1.0f;
    m_built = 0;
    ReleaseCards();
    m_context->AcquireFallbackTextures(&m_invalidTexture, &m_transparentTexture);
    m_initialised = true;
}

// The flag ties the release of the fallback textures to the Init that acquired them, so the
// destructor running after an explicit Destroy does not give them back twice. The context must
// still exist at that point.
void CEnvSkyCardInst::Destroy() {
    ReleaseCards();
    m_cards.Free();
    if (m_initialised)
        m_context->ReleaseFallbackTextures();
    m_initialised = false;
    m_invalidTexture = m_transparentTexture = nullptr;
}

// Items hold raw pointers and have no destructor, so each must be released before Trim drops it,
// or its model and names would leak.
void CEnvSkyCardInst::ReleaseCards() {
    for (EnvSkyCardItem& card : m_cards)
        EnvSkyCardReleaseItem(&card);
    m_cards.Trim(0);
}

// The item must be an element of m_cards, as its index for error reports comes from the pointer
// difference. It is overwritten without freeing, so it must not own anything yet; BuildCards
// releases the old cards first.
void CEnvSkyCardInst::CopyCard(const MapEnvSkyCard& record, EnvSkyCardItem* item) {
    const unsigned k = unsigned(item - m_cards.Ptr());
    *item = {};
    item->flags = record.flags;
    EnvSkyCardCopyValues(record.attributes[MAP_ENV_GROUP_DAY], item->day);
    EnvSkyCardCopyValues(record.attributes[MAP_ENV_GROUP_NIGHT], item->night);
    item->dayTexture = EnvSkyCardCopyName(record.attributes[MAP_ENV_GROUP_DAY].texture, k);
    item->nightTexture = EnvSkyCardCopyName(record.attributes[MAP_ENV_GROUP_NIGHT].texture, k);
}

void CEnvSkyCardInst::BuildCards() {
    ReleaseCards();
    const TFArray<MapEnvSkyCard>& records = *m_environment->GetSkyCards();
    unsigned count = records.Count();
    if (count > ENV_SKY_CARDS_MAX) {
        LogMsg(LOG_SEVERITY_ERROR, "Environment %llu: %u sky cards, the first %u kept",
               static_cast<unsigned long long>(m_environment->GetId()), count, ENV_SKY_CARDS_MAX);
        count = ENV_SKY_CARDS_MAX;
    }
    m_cards.SetCount(count);
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    for (unsigned k = 0; k < count; ++k) {
        const MapEnvSkyCard& record = records[k];
        EnvSkyCardItem* card = &m_cards[k];
        CopyCard(record, card);
        const Vec4 uvNight = EnvSkyCardCheckedUv(record.attributes[MAP_ENV_GROUP_NIGHT].textureUV, k);
        const Vec4 uvDay = EnvSkyCardCheckedUv(record.attributes[MAP_ENV_GROUP_DAY].textureUV, k);
        CIGrGeoset* geoset = BuildCardGeoset(uvNight, uvDay);
        // A placeholder to create the model with. The reset of m_lastTimeOfDay at the end of
        // BuildCards makes SwitchTextures put the real material on in the same Update, provided
        // the time of day is within 0..1.
        CIGrMaterial* material = CreateMaterial(ENV_SKY_CARD_PACK_NIGHT, 1, &m_invalidTexture);
        CIGrGeometry* geometry = geoset;
        card->model = geoset && material ? GrModelCreate(1, &geometry, &material, 1, nullptr, nullptr) : nullptr;
        GrMaterialRelease(material);
        GrGeoRelease(geoset);
        // A card whose model could not be made stays in the array, so indices keep matching the
        // records; SwitchTextures and Update pass over it.
        if (!card->model)
            continue;
        GrModelSetUserFlags(card->model, card->flags & ENV_SKY_CARD_SUN ? ENV_SKY_CARD_SUN_RENDER_VALUE : 0);
        GrModelSetTransform(card->model, 0);
        GrModelSetPassFlags(card->model, 1);
        GrModelSetGroup(card->model, ENV_SKY_CARD_GROUP);
        GrModelSetScene(card->model, m_scene);
        // Runs from 2 for the first card to 128 for the last one allowed, so each card has its own
        // even value.
        GrModelSetSubmodelValue(card->model, 0, 2 * k + 2);
        if (card->flags & ENV_SKY_CARD_FLAT) {
            GrModelSetShaderKey(card->model, ENV_SKY_CARD_FLAT_KEY);
            GrModelSetColor(card->model, 0xFFFFFFFF);
        }
    }
    m_lastTimeOfDay = -1.0f;
}

// The view distance is read once, when the cards are built. A later change of it does not resize
// the quads until Init leads to another build.
CIGrGeoset* CEnvSkyCardInst::BuildCardGeoset(const Vec4& uvA, const Vec4& uvB) {
    EnvSkyCardQuad quad = {};
    EnvSkyCardBuildQuad(m_context->GetViewDistance(), uvA, uvB, &quad);
    const uint32_t fvf = ENV_SKY_CARD_FVF;
    return GrGeoCreateMulti(1, &fvf, 4, fvf, quad.vertices, 6, quad.indices, ENV_SKY_CARD_GEOSET_CATEGORY,
                            MEM_ARENA_ENVIRONMENT);
}

// The count must suit the pack: two textures for the blend, one for day or night. Each pack has a
// separate form for client maps, chosen here for the placeholder and for later switches alike.
CIGrMaterial* CEnvSkyCardInst::CreateMaterial(EnvSkyCardPack pack, uint32_t count, CIGrTexture* const* textures) {
    const EnvSkyCardPackBytes& bytes = s_envSkyCardPacks[pack][m_context->IsClientMap() ? 1 : 0];
    return GrMaterialCreateFromData(bytes.bytes, bytes.data, count, textures, ENV_SKY_CARD_MATERIAL_FLAGS,
                                    ENV_SKY_CARD_SORT_ORDER);
}

// With a reference for the caller.
CIGrTexture* CEnvSkyCardInst::AcquireTexture(const EnvSkyCardItem& card, EnvSkyCardSource source) {
    switch (source) {
    case ENV_SKY_CARD_SOURCE_DAY:
        return GrTextureCreateFromFile(card.dayTexture, ENV_SKY_CARD_TEXTURE_FLAGS, ENV_SKY_CARD_TEXTURE_CATEGORY,
                                       MEM_ARENA_ENVIRONMENT);
    case ENV_SKY_CARD_SOURCE_NIGHT:
        return GrTextureCreateFromFile(card.nightTexture, ENV_SKY_CARD_TEXTURE_FLAGS,
                                       ENV_SKY_CARD_TEXTURE_CATEGORY, MEM_ARENA_ENVIRONMENT);
    case ENV_SKY_CARD_SOURCE_TRANSPARENT:
        if (m_transparentTexture)
            m_transparentTexture->IncRef();
        return m_transparentTexture;
    // The shared fallbacks gain a reference before they are returned, so SwitchTextures can
    // release whatever it got in the same way. Without it, each switch would use up a reference
    // held for the whole system.
    default:
        if (m_invalidTexture)
            m_invalidTexture->IncRef();
        return m_invalidTexture;
    }
}

// Runs each frame but does work only when the phase changes, since it loads textures and creates
// materials. It must run before Update stores the new time, or the change would not be seen.
void CEnvSkyCardInst::SwitchTextures(float td) {
    if (!EnvSkyCardNeedsSwitch(td, m_lastTimeOfDay))
        return;
    const EnvSkyCardPhase phase = EnvSkyCardPhaseOf(td);
    for (EnvSkyCardItem& card : m_cards) {
        if (!card.model)
            continue;
        const EnvSkyCardChoice choice = EnvSkyCardChoose(phase, card.HasDay(), card.HasNight());
        const uint32_t count = choice.pack == ENV_SKY_CARD_PACK_BLEND ? 2 : 1;
        CIGrTexture* textures[2] = {};
        for (uint32_t i = 0; i < count; ++i)
            textures[i] = AcquireTexture(card, choice.textures[i]);
        CIGrMaterial* material = CreateMaterial(choice.pack, count, textures);
        // If no material could be created, the card keeps the one it has. The references taken for
        // this switch are given back below in either case.
        if (material)
            GrModelSetMaterial(card.model, material);
        GrMaterialRelease(material);
        for (uint32_t i = 0; i < count; ++i) {
            if (textures[i])
                GrTextureRelease(textures[i]);
        }
    }
}

void CEnvSkyCardInst::Update(float, const MapEnvSky& sky, float weight, const Vec3& sunDirection,
                             const Vec3& sunColour, const Vec3& focusPos) {
    if (!m_initialised)
        return;
    if (!m_built) {
        // Set before building, so the build is tried once per Init even when some models fail.
        m_built = 1;
        BuildCards();
    }
    const float td = m_context->GetTimeOfDay();
    SwitchTextures(td);
    const EnvSkyCardSkyTerms terms = EnvSkyCardSkyTermsOf(sky, td);
    Vec3 direction = sunDirection;
    MathNormalizeSafeInPlace(&direction, 1e-6f);
    // Cleared every frame before the cards are updated, so an old position does not linger when no
    // sun card reports one. If several do, the last in the array wins.
    PostProcSetSunPosition(-1.0f, -1.0f);
    const bool hideSun = PostProcGetStateFlag() != 0;
    for (EnvSkyCardItem& card : m_cards) {
        if (card.model)
            UpdateCard(&card, td, weight, terms, direction, sunColour, focusPos, hideSun);
    }
    m_lastTimeOfDay = td;
}

void CEnvSkyCardInst::UpdateCard(EnvSkyCardItem* card, float td, float weight, const EnvSkyCardSkyTerms& terms,
                                 const Vec3& sunDirection, const Vec3& sunColour, const Vec3& focusPos,
                                 bool hideSun) {
    const bool sun = (card->flags & ENV_SKY_CARD_SUN) != 0;
    if (sun && hideSun) {
        GrModelSetEnabled(card->model, false);
        return;
    }
    // The pointer is kept but its value is read anew each frame, so the scroll moves on without
    // another lookup.
    if (!card->scroll)
        card->scroll = m_context->GetScrollValue(card->night[ENV_SKY_CARD_SPEED], card->day[ENV_SKY_CARD_SPEED]);
    const float azimuth = card->Blend(ENV_SKY_CARD_AZIMUTH, td);
    const float latitude = card->Blend(ENV_SKY_CARD_LATITUDE, td);
    const float density = card->Blend(ENV_SKY_CARD_DENSITY, td) * weight;
    // The minimum keeps a zero or negative scale from flattening or mirroring the card. A NaN
    // passes through std::max, because its comparison is false, and is caught by the finite check
    // below.
    const float scaleX = std::max(card->Blend(ENV_SKY_CARD_SCALE_X, td), ENV_SKY_CARD_MIN_SCALE);
    const float scaleY = std::max(card->Blend(ENV_SKY_CARD_SCALE_Y, td), ENV_SKY_CARD_MIN_SCALE);
    const float placement[] = {azimuth, latitude, *card->scroll, scaleX, scaleY, focusPos.x, focusPos.y,
                               focusPos.z};
    // A placement that is not finite would reach the device as a matrix:
    // the card stays hidden (reported once).
    if (!EnvSkyCardFinite(placement, uint32_t(std::size(placement)))) {
        if (!card->reported)
            LogMsg(LOG_SEVERITY_ERROR, "Sky card %u: a placement that is not finite, hidden",
                   unsigned(card - m_cards.Ptr()));
        card->reported = true;
        GrModelSetEnabled(card->model, false);
        return;
    }
    // Needed every frame, because an earlier one may have hidden the card for its placement or for
    // the post-processing state.
    GrModelSetEnabled(card->model, true);
    Vec2 screen = {};
    if (sun && PostProcIsEnabled(ENV_SKY_CARD_SUN_POST_BIT) && density > 0.0f &&
        EnvSkyCardSunScreenPos(focusPos, azimuth, latitude, &screen))
        PostProcSetSunPosition(screen.x, screen.y);
    // Starts from identity because the world transform still holds the previous card's placement.
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransTranslate(GR_TRANSFORM_WORLD, focusPos);
    GrTransRotate(GR_TRANSFORM_WORLD, {0.0f, 0.0f, -1.0f}, azimuth + *card->scroll);
    GrTransRotate(GR_TRANSFORM_WORLD, {0.0f, -1.0f, 0.0f}, latitude);
    // The quad faces the centre from along x, so a factor of 1 there leaves its distance alone,
    // while scaleX stretches it along y and scaleY along z.
    GrTransScale(GR_TRANSFORM_WORLD, {1.0f, scaleX, scaleY});
    GrModelSetTransform(card->model, 0);
    // The card's haze density multiplies the sky's, so 0.5 on the card and 0.4 in the sky give
    // 0.2; the light intensity below works the same way. The minimum haze is the card's alone.
    GrModelSetConstant(card->model, ENV_SKY_CARD_CONSTANT_HAZE,
                       EnvSkyCardConstant(terms.hazeBottom, terms.hazeFalloff,
                                          card->Blend(ENV_SKY_CARD_HAZE_DENSITY, td) * terms.hazeDensity,
                                          card->Blend(ENV_SKY_CARD_MIN_HAZE, td)));
    GrModelSetConstant(card->model, ENV_SKY_CARD_CONSTANT_LOOK,
                       EnvSkyCardConstant(density, card->Blend(ENV_SKY_CARD_BRIGHTNESS, td), 0.0f, 0.0f));
    GrModelSetConstant(card->model, ENV_SKY_CARD_CONSTANT_SUN_DIR,
                       EnvSkyCardConstant(sunDirection.x, sunDirection.y, sunDirection.z, 0.0f));
    GrModelSetConstant(card->model, ENV_SKY_CARD_CONSTANT_SUN,
                       EnvSkyCardConstant(sunColour.x, sunColour.y, sunColour.z,
                                          card->Blend(ENV_SKY_CARD_LIGHT_INTENSITY, td) * terms.lightIntensity));
}

// ---------------------------------------------------------------------------
// The environment's system

void EnvSkyCardSetLive(CEnvSkyCardInst** inst, bool live, const CIEnvironment* environment, IEnvOwner* owner) {
    // The card count is looked at on each call and passed on as a yes or no. The pointer behind
    // inst may change during the call, so callers should read it again afterwards.
    EnvSystemSetLive(inst, live, environment->GetSkyCards()->Count() != 0, environment, owner);
}

}  // namespace NMap::IEnv
