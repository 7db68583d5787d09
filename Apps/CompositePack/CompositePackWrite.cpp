// Writing the composite data: the records of every race in a record heap,
// serialised as chunk 'comp' of a pack file, and the files the records name
// (a skeleton per race, meshes and textures per part) at consecutive file
// ids from the description's first.

#include "Apps/CompositePack/CompositePack.h"
#include "Apps/ArtPack/ArtPack.h"
#include "Apps/ModelPack/ModelPack.h"

#include "Engine/Gr/Img/ImgFmt.h"
#include "Game/Char/Composite.h"
#include "Game/Char/CompositeData.h"
#include "Game/Char/CompositeTexture.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

constexpr unsigned kCpkGrid = 4;  // cells a side
// The composite texture's side; the grid of regions fills its top left.
constexpr unsigned kCpkSize = 1024;
constexpr uint64_t kCpkSlotColor = 0x0002CC22ull;
constexpr uint64_t kCpkSlotNormal = (0x100Bull << 32) | 0x5816C9EEull;

// The body is described in metres, y up and facing +z, and written in game
// units on the world's axes: z down, facing -y (a turn about x and y, so the
// faces keep their winding); about 72 units tall, the characters' collision
// height (a unit is about an inch).
constexpr float kCpkUnitsPerMetre = 36.0f;

void CpkToModelAxes(const float described[3], float scale, float out[3]) {
    out[0] = -described[0] * scale;
    out[1] = -described[2] * scale;
    out[2] = -described[1] * scale;
}

// Where each composite type's box sits on the body, as described: centre,
// size and bone.
struct CpkBox {
    float centre[3];
    float size[3];
    const char* bone;
};
constexpr CpkBox kCpkBoxes[15] = {
    {{0, 1.30f, 0}, {0.40f, 0.50f, 0.20f}, "Chest"},   {{0, 0.05f, 0.05f}, {0.35f, 0.10f, 0.25f}, "Root"},
    {{0, 1.00f, 0}, {0.80f, 0.10f, 0.10f}, "Pelvis"},  {{0, 0.55f, 0}, {0.30f, 0.90f, 0.18f}, "Pelvis"},
    {{0, 1.62f, 0.12f}, {0.15f, 0.10f, 0.05f}, "Head"}, {{0, 1.75f, 0}, {0.22f, 0.28f, 0.22f}, "Head"},
    {{0, 1.92f, -0.02f}, {0.25f, 0.10f, 0.25f}, "Head"}, {{0, 1.75f, 0}, {0.30f, 0.08f, 0.04f}, "Head"},
    {{0, 0.55f, 0}, {0.34f, 0.92f, 0.22f}, "Pelvis"},  {{0, 1.30f, 0}, {0.46f, 0.55f, 0.26f}, "Chest"},
    {{0, 0.06f, 0.05f}, {0.38f, 0.13f, 0.28f}, "Root"}, {{0, 1.85f, 0}, {0.30f, 0.30f, 0.30f}, "Head"},
    {{0, 1.00f, 0}, {0.84f, 0.13f, 0.13f}, "Pelvis"},  {{0, 1.52f, 0}, {0.60f, 0.10f, 0.30f}, "Chest"},
    {{0, 1.05f, 0}, {0.45f, 0.10f, 0.27f}, "Pelvis"},
};

// The races' skeleton on the model's axes (the bones' rest offsets are 1,
// 0.3 and 0.45 metres up), with the points the appearance portraits frame
// by: the whole body from 180 units ahead, the face from 56 and head and
// shoulders from 75, each eye looking level at its aim; and the eight points
// the visual character hangs equipment on (docs/visual-character-extras.md):
// three on the back (+y, the character faces -y), the two hands' grips and
// the shield's beside the hips, and the two stow points at the hips. The
// equipment page's paper doll holds its weapons at six more: the shield's
// and the two long weapons' on the back (centre, left, right), the two
// one-handed weapons' at the hips and the gathering tool's in the right
// hand (+x; the left hand is at -x).
constexpr const char* kCpkSkeleton =
    "skeleton Body\n"
    "bone Root - 0 0 0\n"
    "bone Pelvis Root 0 0 -36\n"
    "bone Chest Pelvis 0 0 -10.8\n"
    "bone Head Chest 0 0 -16.2\n"
    "bone bodycam Root 0 -180 -38\n"
    "bone bodyaim Root 0 0 -38\n"
    "bone facecam Root 0 -56 -63\n"
    "bone faceaim Root 0 0 -63\n"
    "bone portraitcaml Root 0 -75 -58\n"
    "bone portraitaiml Root 0 0 -58\n"
    "bone attachback Chest 0 8 -6\n"
    "bone attachlong Chest 0 9 -6\n"
    "bone attachwide Chest 0 9 -2\n"
    "bone gripoff Pelvis -14 -6 0\n"
    "bone gripmain Pelvis 14 -6 0\n"
    "bone gripshield Pelvis -14 -8 -2\n"
    "bone stowmain Pelvis 10 4 2\n"
    "bone stowoff Pelvis -10 4 2\n"
    "bone cholsterback Chest 0 8 -6\n"
    "bone lholsterback Chest -5 9 -6\n"
    "bone rholsterback Chest 5 9 -6\n"
    "bone lholsterhip Pelvis -10 2 2\n"
    "bone rholsterhip Pelvis 10 2 2\n"
    "bone righthand Pelvis 14 -6 0\n";

std::u16string CpkPath(uint32_t fileId) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(fileId, path);
    return path;
}

std::string CpkTokenText(uint64_t token) {
    char text[64];
    Token64ToStr(token, text, sizeof(text));
    return text;
}

// The cell of a region and the bounding rectangle of a set of regions.
ImgRect CpkCell(unsigned region) {
    const uint32_t x = (region % kCpkGrid) * COMPOSITE_PACK_CELL;
    const uint32_t y = (region / kCpkGrid) * COMPOSITE_PACK_CELL;
    return ImgRect{x, y, x + COMPOSITE_PACK_CELL, y + COMPOSITE_PACK_CELL};
}

ImgRect CpkBounds(CpsRegionMask regions) {
    ImgRect bounds{kCpkSize, kCpkSize, 0, 0};
    for (unsigned region = 0; region < COMPOSITE_TEXTURE_REGIONS; ++region) {
        if (!(regions & (1u << region)))
            continue;
        const ImgRect cell = CpkCell(region);
        bounds = ImgRect{std::min(bounds.x0, cell.x0), std::min(bounds.y0, cell.y0), std::max(bounds.x1, cell.x1),
                         std::max(bounds.y1, cell.y1)};
    }
    return bounds.x1 > bounds.x0 ? bounds : ImgRect{0, 0, COMPOSITE_PACK_CELL, COMPOSITE_PACK_CELL};
}

uint32_t CpkPowerOfTwo(uint32_t side) {
    uint32_t power = 4;
    while (power < side)
        power *= 2;
    return power;
}

uint32_t CpkShade(uint32_t color, int delta) {
    uint32_t out = color & 0xFF000000u;
    for (unsigned shift = 0; shift < 24; shift += 8) {
        const int channel = std::clamp(int((color >> shift) & 0xFF) + delta, 0, 255);
        out |= uint32_t(channel) << shift;
    }
    return out;
}

// One box of 24 vertices (four a face, each face its own normal), its
// coordinates over the cell of the part's first region.
std::string CpkBoxMesh(const std::string& name, const CpkBox& box, float grow, const ImgRect& cell) {
    std::string text = "mesh " + name + " skinned material 0\nbind " + box.bone + "\n";
    const float u0 = float(cell.x0) / kCpkSize, u1 = float(cell.x1) / kCpkSize;
    const float v0 = float(cell.y0) / kCpkSize, v1 = float(cell.y1) / kCpkSize;
    char line[256];
    for (unsigned axis = 0; axis < 3; ++axis)
        for (int side = -1; side <= 1; side += 2) {
            const unsigned a = (axis + 1) % 3, b = (axis + 2) % 3;
            for (unsigned corner = 0; corner < 4; ++corner) {
                float described[3], facing[3] = {0, 0, 0}, position[3], normal[3];
                const float ca = (corner & 1) ? 1.0f : -1.0f, cb = (corner & 2) ? 1.0f : -1.0f;
                described[axis] = box.centre[axis] + side * (box.size[axis] * 0.5f + grow);
                described[a] = box.centre[a] + ca * (box.size[a] * 0.5f + grow);
                described[b] = box.centre[b] + cb * (box.size[b] * 0.5f + grow);
                facing[axis] = float(side);
                CpkToModelAxes(described, kCpkUnitsPerMetre, position);
                CpkToModelAxes(facing, 1.0f, normal);
                std::snprintf(line, sizeof(line), "vertex %g %g %g %g %g %g %g %g 0 1\n", position[0], position[1],
                              position[2], normal[0], normal[1], normal[2], (corner & 1) ? u1 : u0,
                              (corner & 2) ? v1 : v0);
                text += line;
            }
        }
    text += "tri";
    for (unsigned face = 0; face < 6; ++face) {
        const unsigned base = face * 4;
        const bool flip = face % 2 == 0;
        const unsigned order[6] = {0, flip ? 2u : 1u, flip ? 1u : 2u, 1, flip ? 2u : 3u, flip ? 3u : 2u};
        for (unsigned index : order)
            text += " " + std::to_string(base + index);
    }
    return text + "\n";
}

// The model file of a part's mesh (or its overlap) on the bones of the
// races' skeleton, its material (the parts' material pack) showing the
// composite's two textures.
bool CpkMeshFile(const std::string& name, const CpkBox& box, float grow, const ImgRect& cell,
                 std::vector<uint8_t>* bytes, std::string* error) {
    const std::string text = std::string(kCpkSkeleton) + CpkBoxMesh(name, box, grow, cell) +
                             "permutation Default\nmaterial Skin " +
                             std::to_string(COMPOSITE_PACK_PART_MATERIAL_FILE_ID) + " id 0 sort 1\n" +
                             "texture - blit " + CpkTokenText(kCpkSlotColor) + "\ntexture - blit " +
                             CpkTokenText(kCpkSlotNormal) + "\n";
    SModelPackDesc desc;
    return ModelPackParse(text, &desc, error) && ModelPackBuild(desc, bytes, error);
}

// An image of side x side: the drawn shapes over a transparent ground.
bool CpkTexture(uint32_t width, uint32_t height, const std::vector<SArtPackShape>& shapes, unsigned format,
                std::vector<uint8_t>* bytes, std::string* error) {
    SArtPackImage image;
    image.width = width;
    image.height = height;
    image.shapes = shapes;
    std::vector<uint32_t> pixels;
    ArtPackDraw(image, &pixels);
    return CompositePackEncodeTexture(pixels, width, height, format, bytes, error);
}

SArtPackShape CpkRect(float x, float y, float width, float height, uint32_t color) {
    SArtPackShape shape;
    shape.kind = ARTPACK_SHAPE_RECT;
    shape.x = x;
    shape.y = y;
    shape.width = width;
    shape.height = height;
    shape.colors[0] = color;
    return shape;
}

SArtPackShape CpkDisc(float x, float y, float radius, uint32_t color) {
    SArtPackShape shape;
    shape.kind = ARTPACK_SHAPE_DISC;
    shape.x = x;
    shape.y = y;
    shape.radius = radius;
    shape.colors[0] = color;
    return shape;
}

class CCpkWriter {
public:
    CCpkWriter(const SCompositePackDesc& desc, std::vector<SCompositePackFile>* files)
        : m_desc(desc), m_files(files), m_heap(16u << 20), m_nextId(desc.firstFileId) {}

    bool Build(uint32_t version, std::string* error) {
        m_root = New<PackCompositeV14>(1);
        BlitSet();
        auto* races = New<PackCompositeRaceDataV14>(unsigned(m_desc.races.size()));
        m_root->raceSexData.Set(races, unsigned(m_desc.races.size()));
        m_files->push_back({COMPOSITE_PACK_DATA_FILE_ID, "CompositeData.pack", {}});
        for (size_t r = 0; r < m_desc.races.size(); ++r)
            if (!Race(m_desc.races[r], &races[r], error))
                return false;
        IPackFile* file = PackFileCreateEmpty(PackFourcc('c', 'o', 'm', 'p'));
        file->WriteChunk(COMPOSITE_DATA_FOURCC, version, g_packCompositeV14Def, m_root);
        TFArray<uint8_t> bytes;
        file->Save(&bytes);
        file->Release();
        (*m_files)[0].bytes.assign(bytes.begin(), bytes.end());
        return true;
    }

private:
    template <class T>
    T* New(unsigned count) {
        return static_cast<T*>(m_heap.Alloc(unsigned(sizeof(T) * (count ? count : 1))));
    }
    const char16_t* Text(const std::u16string& text) { return m_heap.StrDup(text.c_str()); }
    uint32_t Add(const std::string& name, std::vector<uint8_t> bytes) {
        m_files->push_back({m_nextId, name, std::move(bytes)});
        return m_nextId++;
    }

    // One set: region r is cell r of the grid.
    void BlitSet() {
        auto* set = New<PackCompositeBlitRectSetV14>(1);
        set->name.Set(Text(u"body"));
        set->size[0] = set->size[1] = kCpkSize;
        auto* index = New<uint8_t>(COMPOSITE_TEXTURE_REGIONS);
        auto* rects = New<uint32_t[4]>(COMPOSITE_TEXTURE_REGIONS);
        for (unsigned region = 0; region < COMPOSITE_TEXTURE_REGIONS; ++region) {
            index[region] = uint8_t(region);
            const ImgRect cell = CpkCell(region);
            const uint32_t rect[4] = {cell.x0, cell.y0, cell.x1, cell.y1};
            std::memcpy(rects[region], rect, sizeof(rect));
        }
        set->rectIndex.Set(index, COMPOSITE_TEXTURE_REGIONS);
        set->rectArray.Set(rects, COMPOSITE_TEXTURE_REGIONS);
        m_root->blitRects.Set(set, 1);
    }

    void Tokens(const SCompositePackRace& race, unsigned type, NPackFile::TPackArray<uint64_t>* array) {
        std::vector<uint64_t> tokens;
        for (const SCompositePackPart& part : race.parts)
            if (part.type == type)
                tokens.push_back(Token64FromStr(part.token.c_str()));
        if (tokens.empty())
            return;
        auto* stored = New<uint64_t>(unsigned(tokens.size()));
        std::copy(tokens.begin(), tokens.end(), stored);
        array->Set(stored, unsigned(tokens.size()));
    }

    bool Race(const SCompositePackRace& race, PackCompositeRaceDataV14* record, std::string* error) {
        record->name.Set(Text(std::u16string(race.name.begin(), race.name.end())));
        record->nameToken = Token64FromStr(race.token.c_str());
        record->skinStyleCount = 1;
        uint32_t skeletonId = 0;
        if (!Shared("Skeleton.modl", &skeletonId, error, [this](std::vector<uint8_t>* bytes, std::string* fault) {
                SModelPackDesc skeleton;
                return ModelPackParse(kCpkSkeleton + m_desc.skeletonClips, &skeleton, fault) &&
                       ModelPackBuild(skeleton, bytes, fault);
            }))
            return false;
        record->skeletonFile.Set(Text(CpkPath(skeletonId)));
        if (!m_desc.palette.empty()) {
            const std::u16string palette(m_desc.palette.begin(), m_desc.palette.end());
            for (CpsPackString* name : {&record->skinColorPalette, &record->skinPatternPalette,
                                        &record->eyeColorPalette, &record->hairColorPalette})
                name->Set(Text(palette));
        }
        Tokens(race, COMPOSITE_TYPE_FACE, &record->faces);
        Tokens(race, COMPOSITE_TYPE_HAIR, &record->hairStyles);
        Tokens(race, COMPOSITE_TYPE_EARS, &record->ears);
        Tokens(race, COMPOSITE_TYPE_BEARD, &record->beard);
        auto* parts = New<PackCompositeFileDataV14>(unsigned(race.parts.size()));
        record->fileData.Set(parts, unsigned(race.parts.size()));
        for (size_t i = 0; i < race.parts.size(); ++i)
            if (!Part(race.parts[i], &parts[i], error))
                return false;
        Variants(race, record);
        return true;
    }

    bool Part(const SCompositePackPart& part, PackCompositeFileDataV14* record, std::string* error) {
        record->name = Token64FromStr(part.token.c_str());
        record->type = uint8_t(part.type);
        record->hideFlags = part.hideFlags;
        record->blitRectIndex = 0;
        // Channel n dyed by mask n, mode 1.
        for (unsigned n = 0; n < part.dyes; ++n)
            record->dyeFlags |= 1u << (2 * n);
        if (!part.dyes)
            record->flags |= COMPOSITE_FILE_FLAG_NO_DYES;
        // Which files the part has decides its plan, and the plan the
        // textures' extent: named for the plan first, then for real.
        CpsPackFile* masks[4] = {&record->maskDye1, &record->maskDye2, &record->maskDye3, &record->maskDye4};
        const char16_t* pending = Text(u"pending");
        record->textureBase.Set(pending);
        record->textureNormal.Set(pending);
        for (unsigned n = 0; n < part.dyes; ++n)
            masks[n]->Set(pending);
        if (part.overlap)
            record->meshOverlap.Set(pending);
        CpsPaintInput input;
        input.m_hideFlags = part.hideFlags;
        input.m_overlapShown = part.overlap;
        TFArray<CpsPaintStep> steps;
        CpsComponentPlan(*record, input, &steps);
        const CpsRegionMask own = CpsTexBaseRegions(part.type, part.hideFlags, part.overlap);
        CpsRegionMask regions = own;
        for (const CpsPaintStep& step : steps)
            regions |= step.m_regions | step.m_originRegions;
        const ImgRect bounds = CpkBounds(regions);
        const uint32_t width = CpkPowerOfTwo(bounds.x1 - bounds.x0);
        const uint32_t height = CpkPowerOfTwo(bounds.y1 - bounds.y0);
        uint32_t ids[4 + 4] = {};
        if (!Mesh(part, 0.0f, CpkBounds(own), &ids[0], error) ||
            (part.overlap && !Mesh(part, 0.02f, CpkBounds(own), &ids[1], error)) ||
            !Textures(part, width, height, &ids[2], error))
            return false;
        record->meshBase.Set(Text(CpkPath(ids[0])));
        if (part.overlap)
            record->meshOverlap.Set(Text(CpkPath(ids[1])));
        record->textureBase.Set(Text(CpkPath(ids[2])));
        record->textureNormal.Set(Text(CpkPath(ids[3])));
        for (unsigned n = 0; n < part.dyes; ++n)
            masks[n]->Set(Text(CpkPath(ids[4 + n])));
        return true;
    }

    // A file made once for every part that asks for the same one.
    template <class FMake>
    bool Shared(const std::string& key, uint32_t* id, std::string* error, FMake make) {
        const auto found = m_made.find(key);
        if (found != m_made.end()) {
            *id = found->second;
            return true;
        }
        std::vector<uint8_t> bytes;
        if (!make(&bytes, error))
            return false;
        *id = Add(key, std::move(bytes));
        m_made[key] = *id;
        return true;
    }

    bool Mesh(const SCompositePackPart& part, float grow, const ImgRect& cell, uint32_t* id, std::string* error) {
        const std::string name = "type" + std::to_string(part.type) + (grow > 0 ? "ov" : "");
        return Shared("Mesh-" + name + ".modl", id, error,
                      [&](std::vector<uint8_t>* bytes, std::string* fault) {
                          return CpkMeshFile(name, kCpkBoxes[part.type], grow, cell, bytes, fault);
                      });
    }

    // Mask n covers the n-th quarter of the image's rows.
    static SArtPackShape DyeRows(unsigned n, float w, float h, uint32_t color) {
        return CpkRect(0, h * n / 4.0f, w, h / 4.0f, color);
    }

    // ids: colour, normal, then one dye mask a dyed channel. With a dye
    // ground the dyed rows of the colour texture are painted in it.
    bool Textures(const SCompositePackPart& part, uint32_t width, uint32_t height, uint32_t* ids, std::string* error) {
        const float w = float(width), h = float(height);
        const std::string size = std::to_string(width) + "x" + std::to_string(height) + ".qtex";
        const unsigned grounded = m_desc.dyeGround ? part.dyes : 0;
        char color[40];
        if (grounded)
            std::snprintf(color, sizeof(color), "%08X-Dyes%u-%08X", part.color, grounded, m_desc.dyeGround);
        else
            std::snprintf(color, sizeof(color), "%08X", part.color);
        std::vector<SArtPackShape> base = {
            CpkRect(0, 0, w, h, part.color), CpkRect(w * 0.1f, h * 0.1f, w * 0.8f, h * 0.15f, CpkShade(part.color, -48)),
            CpkDisc(w * 0.5f, h * 0.6f, std::min(w, h) * 0.2f, CpkShade(part.color, 48))};
        for (unsigned n = 0; n < grounded; ++n)
            base.push_back(DyeRows(n, w, h, m_desc.dyeGround));
        if (!Shared(std::string("Colour-") + color + "-" + size, &ids[0], error,
                    [&](std::vector<uint8_t>* bytes, std::string* fault) {
                        return CpkTexture(width, height, base, GR_FORMAT_DXT5, bytes, fault);
                    }) ||
            !Shared("Normal-" + size, &ids[1], error, [&](std::vector<uint8_t>* bytes, std::string* fault) {
                return CpkTexture(width, height, {CpkRect(0, 0, w, h, 0xFF8080FFu)}, GR_FORMAT_3DC, bytes, fault);
            }))
            return false;
        for (unsigned n = 0; n < part.dyes; ++n) {
            const std::vector<SArtPackShape> mask = {DyeRows(n, w, h, 0xFFFFFFFFu)};
            if (!Shared("DyeMask" + std::to_string(n + 1) + "-" + size, &ids[2 + n], error,
                        [&](std::vector<uint8_t>* bytes, std::string* fault) {
                            return CpkTexture(width, height, mask, GR_FORMAT_DXTA, bytes, fault);
                        }))
                return false;
        }
        return true;
    }

    // The stored colour that changes nothing, brightened by brighten / 128.
    static PackCompositeColorV14 Neutral(uint8_t brighten) {
        return PackCompositeColorV14{uint8_t(128 + brighten), 128, 0, 128, 128};
    }

    void Variants(const SCompositePackRace& race, PackCompositeRaceDataV14* record) {
        if (race.variants.empty())
            return;
        auto* variants = New<PackCompositeVariantV14>(unsigned(race.variants.size()));
        record->variants.Set(variants, unsigned(race.variants.size()));
        for (size_t v = 0; v < race.variants.size(); ++v) {
            const SCompositePackVariant& source = race.variants[v];
            PackCompositeVariantV14& variant = variants[v];
            variant.token = Token64FromStr(source.token.c_str());
            variant.boneScaleIndex = 0xFFFFFFFFu;
            variant.eyeColor = variant.hairColor = variant.hairColor2 = Neutral(0);
            variant.patternColor = variant.skinColor = Neutral(0);
            auto* components = New<PackCompositeVariantComponentV14>(unsigned(source.parts.size()));
            for (size_t c = 0; c < source.parts.size(); ++c) {
                components[c].nameToken = Token64FromStr(source.parts[c].c_str());
                // Each variant dyes its pieces a shade of its own.
                components[c].color0 = Neutral(uint8_t(std::min<size_t>(24 * v, 127)));
                components[c].color1 = components[c].color2 = components[c].color3 = Neutral(0);
            }
            if (!source.parts.empty())
                variant.components.Set(components, unsigned(source.parts.size()));
        }
    }

    const SCompositePackDesc& m_desc;
    std::vector<SCompositePackFile>* m_files;
    NPackFile::CRecordHeap m_heap;
    PackCompositeV14* m_root = nullptr;
    uint32_t m_nextId;
    std::map<std::string, uint32_t> m_made;
};

}  // namespace

bool CompositePackBuild(const SCompositePackDesc& desc, uint32_t version, std::vector<SCompositePackFile>* files,
                        std::string* error) {
    files->clear();
    CCpkWriter writer(desc, files);
    return writer.Build(version, error);
}
