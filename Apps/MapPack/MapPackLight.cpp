// The light statements of a map description and chunk "lght": point
// lights with their day and night groups and their intensity curve, portal
// polygons and volume boxes with their images, and the static broadphase
// of their boxes under ids 1, 2, ... in chunk order.
//
//   lightpoint <guid> <x> <y> <z> <flags> <day r g b> <intensity> <near> <far>
//              <night r g b> <intensity> <near> <far>
//   lightcurve <curve 0-17> <gust> <gust frequency> <noise> <phase> <offset> <amplitude> [noise]
//                                             (of the point light above)
//   lightportal <guid> <day fade camera> <fade light> <lighten> <darken>
//               <night fade camera> <fade light> <lighten> <darken> <x> <y> <z> [<x> <y> <z>]...
//   lightvolume <guid> <x> <y> <z> <half x> <half y> <half z> <day intensity> <night intensity>
//   lightvolumeimage <index 0-3> embedded <width> <height>
//   lightvolumeimage <index 0-3> file <name> <width> <height>     (of the volume above)
// Colours are bytes.

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrImage.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cstring>

using NPackFile::CRecordHeap;

namespace {

// Records the fault text and always returns false, so a reader can end with "return
// MpkLightFail(...)" or chain it after a failed test.
bool MpkLightFail(std::string* reason, const char* text) {
    *reason = text;
    return false;
}

// Reads red, green and blue but stores them in reverse, with blue at byte 0. The words "255 128 0"
// become the bytes 0, 128, 255. All three are read before any is stored, so a bad number leaves
// the colour untouched.
bool MpkLightColor(CMpkWords& words, uint8_t color[3]) {
    uint32_t rgb[3];
    for (uint32_t& value : rgb) {
        if (!words.Number(255, &value))
            return false;
    }
    color[0] = uint8_t(rgb[2]);
    color[1] = uint8_t(rgb[1]);
    color[2] = uint8_t(rgb[0]);
    return true;
}

// The && chain fixes the word order: colour, intensity, near, far. It stops at the first word that
// does not read, so the later fields then keep their earlier values.
bool MpkLightGroup(CMpkWords& words, PackMapLight* group) {
    return MpkLightColor(words, group->color) && words.Float(&group->intensity) &&
           words.Float(&group->nearDistance) && words.Float(&group->farDistance);
}

// Builds the light in a local and appends it once both groups have been read, so a bad group adds
// nothing to the description.
bool MpkLightPoint(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackLight light;
    light.kind = MPK_LIGHT_POINT;
    Vec3 position;
    uint32_t flags = 0;
    if (!words.Token(&light.guid) || !words.Vec(&position) || !words.Number(0xFF, &flags))
        return MpkLightFail(reason, "lightpoint needs a guid, a position and flags");
    // The first pass reads the day group and the second the night group. The statement gives
    // position and flags once, but each stored group carries its own copy.
    for (PackMapLight& group : light.groups) {
        if (!MpkLightGroup(words, &group))
            return MpkLightFail(reason, "lightpoint needs a colour, intensity, near and far by day and by night");
        std::memcpy(group.position, &position, sizeof(position));
        group.flags = flags;
    }
    desc->lights.lights.push_back(light);
    return words.AtEnd() || MpkLightFail(reason, "lightpoint has words past its night group");
}

// Fills the curve of the last light in the list, so the statement has to come after its lightpoint
// with no other light in between. The empty test must come first because back() needs an element.
bool MpkLightCurve(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (desc->lights.lights.empty() || desc->lights.lights.back().kind != MPK_LIGHT_POINT)
        return MpkLightFail(reason, "lightcurve follows no lightpoint");
    PackMapCurve& curve = desc->lights.lights.back().curve;
    uint32_t index = 0;
    if (!words.Number(17, &index) || !words.Float(&curve.gust) || !words.Float(&curve.gustFreq) ||
        !words.Float(&curve.noise) || !words.Float(&curve.phase) || !words.Float(&curve.offset) ||
        !words.Float(&curve.amplitude))
        return MpkLightFail(reason, "lightcurve needs a curve, gust, gust frequency, noise, phase, offset, amplitude");
    std::string word;
    const bool noise = words.Word(&word);
    if (noise && word != "noise")
        return MpkLightFail(reason, "lightcurve ends in 'noise' or nothing");
    // The curve index becomes a single bit, and the noise flag is added to it: curve 3 gives 1 <<
    // 3 = 8, and "3 ... noise" gives 8 | MAP_CURVE_TYPE_NOISE. The limit of 17 keeps the shift
    // well inside 32 bits.
    curve.curveType = (1u << index) | (noise ? MAP_CURVE_TYPE_NOISE : 0);
    return true;
}

// Reads the four day fades, then the four night fades, then takes the whole rest of the line as
// points. The light joins the description only when everything was read.
bool MpkLightPortal(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackLight light;
    light.kind = MPK_LIGHT_PORTAL;
    if (!words.Token(&light.guid))
        return MpkLightFail(reason, "lightportal needs a guid");
    for (PackMapPortalData& data : light.portal) {
        if (!words.Float(&data.fadeCamera) || !words.Float(&data.fadeLight) || !words.Float(&data.lighten) ||
            !words.Float(&data.darken))
            return MpkLightFail(reason, "lightportal needs four fades by day and by night");
    }
    // Runs until no words are left, so no separate end check is needed. A leftover of one or two
    // numbers fails as an incomplete point.
    while (words.More()) {
        Vec3 point;
        if (!words.Vec(&point))
            return MpkLightFail(reason, "lightportal's points are three numbers each");
        light.points.push_back(point);
    }
    // MapPackLightBox reads points[0] without a check, so it relies on this minimum for portals.
    if (light.points.size() < 3)
        return MpkLightFail(reason, "lightportal needs three points at least");
    desc->lights.lights.push_back(light);
    return true;
}

bool MpkLightVolume(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackLight light;
    light.kind = MPK_LIGHT_VOLUME;
    if (!words.Token(&light.guid) || !words.Vec(&light.position) || !words.Vec(&light.extents) ||
        !words.Floats(light.intensities, MAP_LIGHT_GROUPS) || !words.AtEnd())
        return MpkLightFail(reason, "lightvolume needs a guid, a centre, half sizes and two intensities");
    desc->lights.lights.push_back(light);
    return true;
}

// Sets one image slot of the last light, which must be a volume. Slots that no statement names
// keep the defaults of SMapPackLightImage.
bool MpkLightVolumeImage(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (desc->lights.lights.empty() || desc->lights.lights.back().kind != MPK_LIGHT_VOLUME)
        return MpkLightFail(reason, "lightvolumeimage follows no lightvolume");
    uint32_t index = 0;
    std::string kind;
    if (!words.Number(MAP_VOLUME_IMAGE_TYPES - 1, &index) || !words.Word(&kind))
        return MpkLightFail(reason, "lightvolumeimage needs an index and 'embedded' or 'file'");
    SMapPackLightImage& image = desc->lights.lights.back().images[index];
    image.embedded = kind == "embedded";
    // For "embedded" the test stops at once and no name is read, so the width comes next. Any
    // other word must be "file" and be followed by a name.
    if (!image.embedded && (kind != "file" || !words.Word(&image.file)))
        return MpkLightFail(reason, "lightvolumeimage file needs a name");
    // Number only bounds the value from above, so zero is refused separately.
    if (!words.Number(4096, &image.dims[0]) || !words.Number(4096, &image.dims[1]) || !image.dims[0] ||
        !image.dims[1] || !words.AtEnd())
        return MpkLightFail(reason, "lightvolumeimage needs a width and height of 1 to 4096");
    return true;
}

char16_t* MpkLightWide(CRecordHeap* heap, const std::string& text) {
    std::u16string wide(text.begin(), text.end());
    return heap->StrDup(wide.c_str());
}

// A grey ramp of the image's size as an "L 8" image file.
bool MpkLightEmbed(const SMapPackLightImage& image, CRecordHeap* heap, PackMapVolumeImage* out) {
    const ImgDims dims = {image.dims[0], image.dims[1]};
    uint8_t** bits = GrImageAlloc(GR_FORMAT_L_8, dims, 1);
    if (!bits)
        return false;
    // The value runs from 0 to 255 across a row, and each row is shifted by 64, wrapping at 256.
    // With a width of 5, x = 2 gives 2 * 255 / 4 = 127 in row 0, 191 in row 1 and (127 + 192) &
    // 0xFF = 63 in row 3. The max keeps a width of 1 from dividing by zero.
    for (uint32_t y = 0; y < dims.y; ++y) {
        for (uint32_t x = 0; x < dims.x; ++x)
            bits[0][y * dims.x + x] = uint8_t((x * 255 / std::max(dims.x - 1, 1u) + y * 64) & 0xFF);
    }
    TFArray<uint8_t> file;
    const bool written = GrImageEncode(&file, u"volume.dds", bits, GR_FORMAT_L_8, dims, 1, TARGET_PLATFORM_WIN32, 0);
    // The texels are freed before the result is tested, so they are released whether or not the
    // encoding worked.
    GrImageFree(bits);
    if (!written)
        return false;
    // The encoded file lives in a local array, so its bytes are copied into the record heap, where
    // the stored record can keep pointing at them.
    auto* bytes = MpkNew<uint8_t>(heap, file.Count());
    MemCopy(bytes, file.Ptr(), file.Count());
    out->image.Set(bytes, file.Count());
    return true;
}

// Allocates one kind's records and hooks them into the root; the caller fills them in afterwards.
// A kind without lights gets a count of 0 but still a real address, because MpkNew allocates at
// least one record.
template <class TRecord>
TRecord* MpkLightArray(CRecordHeap* heap, const std::vector<const SMapPackLight*>& lights,
                       NPackFile::TPackArray<TRecord>* array) {
    auto* records = MpkNew<TRecord>(heap, lights.size());
    array->Set(records, uint32_t(lights.size()));
    return records;
}

}  // namespace

// The box a light of the chunk is found by, as the light module gives it.
BroadphaseRect MapPackLightBox(const SMapPackLight& light) {
    if (light.kind == MPK_LIGHT_VOLUME)
        return {light.position.x - light.extents.x, light.position.y - light.extents.y,
                light.position.x + light.extents.x, light.position.y + light.extents.y};
    if (light.kind == MPK_LIGHT_PORTAL) {
        // Starts from the first corner and grows over the others; only x and y count, not height.
        BroadphaseRect box = {light.points[0].x, light.points[0].y, light.points[0].x, light.points[0].y};
        for (const Vec3& point : light.points)
            box = {std::min(box.minX, point.x), std::min(box.minY, point.y), std::max(box.maxX, point.x),
                   std::max(box.maxY, point.y)};
        // A portal seen from above can be a mere line. Each side is widened to at least 10 units,
        // towards the maximum only: x from 5 to 5 becomes 5 to 15.
        box.maxX = std::max(box.maxX, box.minX + 10.0f);
        box.maxY = std::max(box.maxY, box.minY + 10.0f);
        return box;
    }
    // What remains is a point light. Its box is a square around the position, reaching the far
    // distance of group 0, the day group, and at least 1 unit each way.
    Vec3 position;
    std::memcpy(&position, light.groups[0].position, sizeof(position));
    float farDistance;
    std::memcpy(&farDistance, &light.groups[0].farDistance, sizeof(farDistance));
    const float far = std::max(farDistance, 1.0f);
    return {position.x - far, position.y - far, position.x + far, position.y + far};
}

// Size and format are written for every image. The name is set only when there is one, and texels
// are made only for an embedded image, so a slot with neither still succeeds.
bool MapPackLightImage(const SMapPackLightImage& image, CRecordHeap* heap, PackMapVolumeImage* out) {
    MemCopy(out->dims, image.dims, sizeof(image.dims));
    out->format = image.format;
    if (!image.file.empty())
        out->filename.Set(MpkLightWide(heap, image.file));
    return !image.embedded || MpkLightEmbed(image, heap, out);
}

// Expects a keyword that MapPackLightKnows accepts: whatever matches none of the four tests is
// read as a lightvolumeimage. A new keyword has to be added in both functions.
bool MapPackLightParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (keyword == "lightpoint")
        return MpkLightPoint(words, desc, reason);
    if (keyword == "lightcurve")
        return MpkLightCurve(words, desc, reason);
    if (keyword == "lightportal")
        return MpkLightPortal(words, desc, reason);
    if (keyword == "lightvolume")
        return MpkLightVolume(words, desc, reason);
    return MpkLightVolumeImage(words, desc, reason);
}

bool MapPackLightKnows(const std::string& keyword) {
    return keyword == "lightpoint" || keyword == "lightcurve" || keyword == "lightportal" ||
           keyword == "lightvolume" || keyword == "lightvolumeimage";
}

bool MapPackHasLights(const SMapPackDesc& desc) {
    return !desc.lights.lights.empty();
}

void* MapPackBuildLights(const SMapPackDesc& desc, CRecordHeap* heap) {
    // Sorts the lights by kind, keeping the description's order within each. The kind is used
    // directly as an index, so its values must stay below 4. The pointers refer into desc, which
    // is not changed here.
    std::vector<const SMapPackLight*> byKind[4];
    for (const SMapPackLight& light : desc.lights.lights)
        byKind[light.kind].push_back(&light);
    auto* root = MpkNew<PackMapLights>(heap, 1);
    IBroadphase* broadphase = BroadphaseCreateStatic();
    IBroadphaseBatch* batch = broadphase->CreateBatch();
    // One counter runs through all three kinds, and each record's broadId must equal the id its
    // box is added under. Two points, one portal and one volume get 1 and 2, then 3, then 4.
    uint16_t nextId = 1;
    auto* points = MpkLightArray(heap, byKind[MPK_LIGHT_POINT], &root->pointLights);
    for (size_t i = 0; i < byKind[MPK_LIGHT_POINT].size(); ++i) {
        const SMapPackLight& light = *byKind[MPK_LIGHT_POINT][i];
        points[i].guid = light.guid;
        auto* groups = MpkNew<PackMapLight>(heap, MAP_LIGHT_GROUPS);
        MemCopy(groups, light.groups, sizeof(light.groups));
        points[i].lights.Set(groups, MAP_LIGHT_GROUPS);
        // Each point light gets exactly one curve record, whether or not a lightcurve statement
        // followed it.
        auto* curve = MpkNew<PackMapCurve>(heap, 1);
        MemCopy(curve, &light.curve, sizeof(light.curve));
        points[i].curves.Set(curve, 1);
        points[i].broadId = nextId;
        batch->AddBox(nextId++, MapPackLightBox(light));
    }
    auto* portals = MpkLightArray(heap, byKind[MPK_LIGHT_PORTAL], &root->portalLights);
    for (size_t i = 0; i < byKind[MPK_LIGHT_PORTAL].size(); ++i) {
        const SMapPackLight& light = *byKind[MPK_LIGHT_PORTAL][i];
        portals[i].guid = light.guid;
        auto* corners = MpkNew<float[3]>(heap, light.points.size());
        // Copies the points as raw bytes, which relies on Vec3 being exactly three floats, the
        // size of one corner.
        MemCopy(corners, light.points.data(), light.points.size() * sizeof(Vec3));
        portals[i].points.Set(corners, uint32_t(light.points.size()));
        auto* data = MpkNew<PackMapPortalData>(heap, MAP_LIGHT_GROUPS);
        MemCopy(data, light.portal, sizeof(light.portal));
        portals[i].portalData.Set(data, MAP_LIGHT_GROUPS);
        portals[i].broadId = nextId;
        batch->AddBox(nextId++, MapPackLightBox(light));
    }
    auto* volumes = MpkLightArray(heap, byKind[MPK_LIGHT_VOLUME], &root->volumeLights);
    for (size_t i = 0; i < byKind[MPK_LIGHT_VOLUME].size(); ++i) {
        const SMapPackLight& light = *byKind[MPK_LIGHT_VOLUME][i];
        PackMapVolumeLight& record = volumes[i];
        record.guid = light.guid;
        MemCopy(record.position, &light.position, sizeof(Vec3));
        MemCopy(record.extents, &light.extents, sizeof(Vec3));
        MemCopy(record.intensities, light.intensities, sizeof(light.intensities));
        auto* images = MpkNew<PackMapVolumeImage>(heap, MAP_VOLUME_IMAGE_TYPES);
        for (uint32_t k = 0; k < MAP_VOLUME_IMAGE_TYPES; ++k) {
            if (!MapPackLightImage(light.images[k], heap, &images[k]))
                return nullptr;
        }
        record.images.Set(images, MAP_VOLUME_IMAGE_TYPES);
        record.broadId = nextId;
        batch->AddBox(nextId++, MapPackLightBox(light));
    }
    // The order matters: the boxes are committed before the broadphase is saved, and it is
    // destroyed only after its data is in the blob.
    batch->Commit();
    TFArray<uint8_t> blob;
    broadphase->Save(blob);
    broadphase->Destroy();
    auto* bytes = MpkNew<uint8_t>(heap, blob.Count());
    MemCopy(bytes, blob.Ptr(), blob.Count());
    root->broadPhase.Set(bytes, blob.Count());
    // One past the last id given out: 5 after four lights.
    root->maxBroadId = nextId;
    return root;
}
