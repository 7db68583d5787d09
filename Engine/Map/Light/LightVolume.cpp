// Volume lights: a box that carries four images, textures made while the
// light is near the focus.
#include "Engine/Map/Light/Light.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Map/Light/LightContext.h"
#include "Engine/Map/Light/LightInt.h"
#include "Engine/Map/MapObject.h"

#include <algorithm>
#include <cmath>

namespace MapLightNs {

namespace {

// The largest half size of a volume box on any axis.
constexpr float LIGHT_VOLUME_HALF_MAX = 4608.0f;
constexpr uint32_t LIGHT_FORMAT_UNKNOWN = UINT32_MAX;
constexpr uint32_t LIGHT_NAME_CHARS = 260;

// Finiteness is tested first, since infinite corners could pass the comparisons below. A box with
// no thickness on an axis is valid; one with swapped corners is not.
bool LightBoxIsValid(const CVolumeBox& box) {
    const float values[] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    for (const float value : values) {
        if (!std::isfinite(value))
            return false;
    }
    return box.max.x >= box.min.x && box.max.y >= box.min.y && box.max.z >= box.min.z;
}

}  // namespace

// The caller compares this result with the format the decoder reports, so a new stored format
// needs a case here before its images are accepted.
uint32_t LightFormatFromPack(uint32_t format) {
    switch (format) {
    case MAP_VOLUME_FORMAT_L8:
        return GR_FORMAT_L_8;
    case MAP_VOLUME_FORMAT_DXT1:
        return GR_FORMAT_DXT1;
    case MAP_VOLUME_FORMAT_DXT5:
        return GR_FORMAT_DXT5;
    case MAP_VOLUME_FORMAT_RGBA:
        return GR_FORMAT_ARGB_8888;
    default:
        return LIGHT_FORMAT_UNKNOWN;
    }
}

// Textures go first, then the decoded bits that AcquireResources makes them from. The renderer
// light leaves its scene before its reference is dropped.
CVolumeLight::~CVolumeLight() {
    ReleaseResources();
    for (CVolumeImage& image : m_images)
        GrImageFree(image.bits);
    if (m_light) {
        m_light->SetScene(nullptr);
        m_light->Release();
    }
}

// Checks the image count and the box before creating anything, so a refused record leaves no
// renderer light behind. The images are read last and cannot fail the light.
bool CVolumeLight::Init(const PackMapVolumeLight& record, CLightInitialValues* values) {
    const uint32_t imageCount = record.images.Count();
    if (imageCount != MAP_VOLUME_IMAGE_TYPES || !record.images.Data()) {
        LogMsg(LOG_SEVERITY_ERROR, "Light: volume light %llu has %u images, not %u; it is left out",
               (unsigned long long)m_guid, imageCount, MAP_VOLUME_IMAGE_TYPES);
        return false;
    }
    m_broadphaseId = record.broadId;
    const Vec3 position = LightVec3(record.position);
    const Vec3 extents = LightVec3(record.extents);
    CVolumeBox box;
    // The extents are half sizes: position 100 with extent 20 spans 80 to 120. A negative extent
    // swaps the corners, and LightBoxIsValid then refuses the box.
    box.min = position - extents;
    box.max = position + extents;
    std::memcpy(box.pack, record.pack, sizeof(box.pack));
    std::memcpy(box.intensities, record.intensities, sizeof(box.intensities));
    if (!LightBoxIsValid(box)) {
        LogMsg(LOG_SEVERITY_ERROR, "Light: volume light %llu has no valid box; it is left out",
               (unsigned long long)m_guid);
        return false;
    }
    m_box = box;
    m_flags = FlagsFromFile(record.flags, 1);
    std::copy(std::begin(box.intensities), std::end(box.intensities), values->intensities);
    // The result is ignored on purpose of the fallback: a slot whose image is left out gets a
    // plain colour texture in AcquireResources.
    for (uint32_t i = 0; i < MAP_VOLUME_IMAGE_TYPES; ++i)
        ReadImage(record.images.Data()[i], i);
    CreateRendererLight();
    return true;
}

// Fills one image slot from embedded data or, without any, from a file name. Nothing is stored in
// the slot unless the image is accepted.
bool CVolumeLight::ReadImage(const PackMapVolumeImage& source, uint32_t index) {
    const uint32_t width = source.dims[0];
    const uint32_t height = source.dims[1];
    const uint32_t format = LightFormatFromPack(source.format);
    CVolumeImage image;
    image.width = width;
    image.height = height;
    const uint32_t bytes = source.image.Data() ? source.image.Count() : 0;
    char16_t name[LIGHT_NAME_CHARS];
    const bool named = NPackFile::PackReadString(source.filename, name, LIGHT_NAME_CHARS) && name[0];
    // A record with neither data nor name is an empty slot, not an error, so nothing is logged.
    if (!bytes && !named)
        return false;
    bool fits = format != LIGHT_FORMAT_UNKNOWN;
    if (fits && bytes) {
        ImgDims dims = {};
        unsigned decodedFormat = 0;
        // The decoded size and format must equal the record's, because AcquireResources creates
        // the texture from the record's numbers. A 64 x 64 image under a record of 128 x 64 is
        // refused.
        fits = GrImageDecodeDefault(bytes, source.image.Data(), &image.bits, &decodedFormat, &dims, nullptr) &&
               dims.x == width && dims.y == height && decodedFormat == format;
    }
    if (!fits) {
        LogMsg(LOG_SEVERITY_ERROR, "Light: image %u of volume light %llu is not a %u x %u image of its format; it is left out",
               index, (unsigned long long)m_guid, width, height);
        // Decoding may have succeeded before the comparison failed, so the bits are freed here;
        // m_images never received them.
        GrImageFree(image.bits);
        return false;
    }
    image.format = format;
    // From here m_images owns the bits, and the destructor frees them.
    m_images[index] = image;
    // A file name is kept only without embedded data. It is the resolved name where the file table
    // knows one, else the name as stored.
    if (!bytes) {
        const char16_t* resolved = MapFileTableExists() ? MapFileTableResolve(name) : name;
        m_files[index] = resolved ? resolved : name;
    }
    return true;
}

// Creates the light once; later calls return at once, so methods that need it may call this
// freely.
void CVolumeLight::CreateRendererLight() {
    if (m_light)
        return;
    m_light = GrLightVolumeCreate();
    ApplyFlags();
}

void CVolumeLight::GetGroup(CLightGroup* out, uint32_t group) const {
    *out = {};
    std::memset(out->color, 0, sizeof(out->color));
    out->nearDistance = out->farDistance = 0.0f;
    out->kind = LIGHT_KIND_VOLUME;
    out->position = GetPosition();
    out->intensity = m_box.intensities[group & 1];
}

void CVolumeLight::GetVolumeBox(CVolumeBox* out) const {
    *out = m_box;
}

BroadphaseRect CVolumeLight::GetBounds2D() const {
    return {m_box.min.x, m_box.min.y, m_box.max.x, m_box.max.y};
}

void CVolumeLight::SetInitialValues(const CLightInitialValues& values) {
    std::copy(std::begin(values.intensities), std::end(values.intensities), m_box.intensities);
}

// Both corners move by the same shift, so the box keeps its size: from position 100 to 130, each
// corner gains 30. The two groups share the one box, so either index moves it; only the intensity
// is per group.
void CVolumeLight::SetGroup(const CLightGroup& group, uint32_t index) {
    const Vec3 shift = LightSafePosition(group.position) - GetPosition();
    m_box.min = m_box.min + shift;
    m_box.max = m_box.max + shift;
    m_box.intensities[index & 1] = group.intensity;
    CreateRendererLight();
    // Comes after the box has moved, since GetBounds2D reads m_box.
    m_context->UpdateLightBroadphase(this);
}

void CVolumeLight::Update(const Vec3&, float dt, float blend) {
    if (dt == 0.0f || !m_light)
        return;
    // A blend of 1 takes the day intensity and 0 the night one: with 2 and 4, blend 0.25 gives
    // 3.5.
    m_light->SetScale(MathLerp(m_box.intensities[0], m_box.intensities[1], 1.0f - blend));
}

// Makes the textures that are not there yet, then hands the volume to the renderer and joins the
// scene. Repeated calls keep the existing textures.
void CVolumeLight::AcquireResources() {
    for (uint32_t i = 0; i < MAP_VOLUME_IMAGE_TYPES; ++i) {
        if (m_textures[i])
            continue;
        const CVolumeImage& image = m_images[i];
        // Embedded images keep their decoded bits for the next time.
        if (image.bits)
            m_textures[i] = GrTextureCreate(image.bits, image.format, {image.width, image.height}, 1, 0,
                                            GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        else if (!m_files[i].empty())
            m_textures[i] = GrTextureCreateFromFile(m_files[i].c_str(), 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        // White stands in for an empty slot or a texture that could not be made, as ApplyVolume
        // sets nothing while one of the four is null.
        if (!m_textures[i])
            m_textures[i] = GrBuildColorTexture(0xFFFFFFFF, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    }
    CreateRendererLight();
    ApplyVolume();
    // Full scale holds until the next Update with a nonzero step sets the blended intensity.
    m_light->SetScale(1.0f);
    m_light->SetScene(m_context->GetScene());
}

// Each image index has a fixed role: 0 is rgbm, 1 sh, 2 offset and 3 sparse. The counts are taken
// from the image sizes in the records, not from the textures.
void CVolumeLight::ApplyVolume() {
    for (CIGrTexture* texture : m_textures) {
        // The renderer draws a volume only with all four.
        if (!texture)
            return;
    }
    GrLightVolumeDesc desc = {};
    desc.mins = m_box.min;
    desc.maxs = m_box.max;
    std::copy(std::begin(m_box.pack), std::end(m_box.pack), desc.params);
    desc.firstCount = m_images[0].width;
    desc.rgbm = m_textures[0];
    desc.sh = m_textures[1];
    desc.secondCount = m_images[2].width;
    desc.offset = m_textures[2];
    desc.pair[0] = m_images[3].width;
    desc.pair[1] = m_images[3].height;
    desc.sparse = m_textures[3];
    m_light->SetVolume(desc);
}

void CVolumeLight::ReleaseResources() {
    // Iterating by reference clears the members themselves, so a second call releases nothing
    // twice and AcquireResources sees empty slots.
    for (CIGrTexture*& texture : m_textures) {
        if (texture)
            GrTextureRelease(texture);
        texture = nullptr;
    }
}

void CVolumeLight::AttachToScene(CIGrScene* scene) {
    // A volume light joins a scene once its textures are set.
    if (m_light && m_textures[0])
        m_light->SetScene(scene);
}

// Replaces the whole box, its pack values and intensities included. An invalid box changes
// nothing; one that is too large is cut down around its centre.
void CVolumeLight::SetVolumeBox(const CVolumeBox& box) {
    CreateRendererLight();
    if (!LightBoxIsValid(box)) {
        LogMsg(LOG_SEVERITY_ERROR, "Light: volume light %llu is given no valid box; it keeps its box",
               (unsigned long long)m_guid);
        return;
    }
    m_box = box;
    const Vec3 half = (box.max - box.min) * 0.5f;
    if (half.x > LIGHT_VOLUME_HALF_MAX || half.y > LIGHT_VOLUME_HALF_MAX || half.z > LIGHT_VOLUME_HALF_MAX) {
        const Vec3 centre = (box.max + box.min) * 0.5f;
        // Each axis is held separately, so only the long ones shrink: x from 0 to 10000 has half
        // size 5000 and centre 5000, and becomes 392 to 9608.
        const Vec3 clamped = {std::min(half.x, LIGHT_VOLUME_HALF_MAX), std::min(half.y, LIGHT_VOLUME_HALF_MAX),
                              std::min(half.z, LIGHT_VOLUME_HALF_MAX)};
        m_box.min = centre - clamped;
        m_box.max = centre + clamped;
        LogMsg(LOG_SEVERITY_ERROR,
               "Light Volume too large, extents size clamped. Was x=%f, y=%f, z=%f, Now Is x=%f, y=%f, z=%f",
               double(half.x), double(half.y), double(half.z), double(clamped.x), double(clamped.y),
               double(clamped.z));
    }
    // Has no effect while textures are missing; AcquireResources passes the new box on once it has
    // made them.
    ApplyVolume();
    m_context->UpdateLightBroadphase(this);
}

void CVolumeLight::ApplyFlags() {
    // The renderer keeps its offline bit to itself.
    if (m_light)
        m_light->SetFlags(GetMask() & ~GR_LIGHT_FLAG_OFFLINE);
}

}  // namespace MapLightNs
