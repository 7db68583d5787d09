// The map pack writer's sky cards: the "envskycard" statement, the cards of
// a stored environment record, and the generated art they show.
//
//   envskycard <flags> <day side> <night side>
//   side: <art> <file id> <azimuth> <brightness> <density> <haze density> <latitude>
//         <light intensity> <minimum haze> <scale x> <scale y> <speed> <u0> <u1> <v0> <v1>
//
// art is "sun", "moon" or "none" (file id 0): the side's texture is the art
// generated at that archive file id. The latitude is in quarter turns
// (1 straight up); flags 2 makes a sun card. The art writer below also
// serves the particle fields' "mote".

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackWords.h"

#include "Apps/PagedImagePack/PagedImagePack.h"
#include "Services/File3/File.h"

#include <algorithm>
#include <cmath>

using NPackFile::CRecordHeap;

namespace {

constexpr uint32_t kMskArtSide = 64;
constexpr const char* kMskArts[] = {"none", "sun", "moon"};
constexpr float kMskTwoPi = 6.2831853f;

bool MskFail(std::string* reason, const char* text) {
    *reason = text;
    return false;
}

bool MskSide(CMpkWords& words, PackMapEnvDataSkyCardAttributes* side, std::string* art, uint32_t* fileId) {
    float values[10];
    if (!words.Word(art) || !words.Number(UINT32_MAX, fileId) || !words.Floats(values, 10) ||
        !words.Floats(side->textureUV, 4))
        return false;
    if (std::find(std::begin(kMskArts), std::end(kMskArts), *art) == std::end(kMskArts) ||
        (*art == "none") != (*fileId == 0))
        return false;
    side->azimuth = values[0];
    side->brightness = values[1];
    side->density = values[2];
    side->hazeDensity = values[3];
    side->latitude = values[4];
    side->lightIntensity = values[5];
    side->minHaze = values[6];
    side->scale[0] = values[7];
    side->scale[1] = values[8];
    side->speed = values[9];
    return true;
}

// A disc of the art's look, its edge fading out: the sun a white-hot core
// in a yellow glow, the moon a pale grey face with darker seas, a mote a
// pale warm speck whose alpha falls off softly from its centre; a cloud
// texture is soft white lumps over the whole side, tiling.
uint32_t MskArtTexel(const std::string& art, uint32_t x, uint32_t y) {
    const float half = 0.5f * float(kMskArtSide);
    const float dx = (float(x) + 0.5f - half) / half;
    const float dy = (float(y) + 0.5f - half) / half;
    const float r = std::sqrt(dx * dx + dy * dy);
    float rgb[3];
    float alpha;
    if (art == "sun") {
        const float core = std::clamp((0.45f - r) / 0.1f, 0.0f, 1.0f);
        alpha = std::clamp(1.0f - r, 0.0f, 1.0f);
        alpha *= alpha;
        rgb[0] = 1.0f;
        rgb[1] = 0.85f + 0.15f * core;
        rgb[2] = 0.45f + 0.55f * core;
        alpha = std::max(alpha, core);
    } else if (art == "moon") {
        alpha = std::clamp((0.8f - r) / 0.05f, 0.0f, 1.0f);
        const float sea = 0.5f + 0.5f * std::sin(7.0f * dx + 3.0f) * std::cos(5.0f * dy - 1.0f);
        const float grey = 0.85f - 0.25f * sea;
        rgb[0] = grey;
        rgb[1] = grey;
        rgb[2] = grey * 1.05f;
    } else if (art == "cloud") {
        // Lumps of whole periods across the side, so that the texture tiles.
        const float u = kMskTwoPi * (float(x) + 0.5f) / float(kMskArtSide);
        const float v = kMskTwoPi * (float(y) + 0.5f) / float(kMskArtSide);
        const float lumps = std::sin(u) * std::cos(v) + 0.5f * std::sin(2.0f * u + 1.0f) * std::sin(3.0f * v) +
                            0.25f * std::cos(5.0f * u - 2.0f * v);
        alpha = std::clamp(0.5f + 0.6f * lumps, 0.0f, 1.0f);
        rgb[0] = rgb[1] = rgb[2] = 0.9f + 0.1f * alpha;
    } else {
        alpha = std::exp(-4.0f * r * r) * std::clamp(1.0f - r, 0.0f, 1.0f);
        rgb[0] = 1.0f;
        rgb[1] = 0.97f;
        rgb[2] = 0.88f;
    }
    uint32_t texel = uint32_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f) << 24;
    for (unsigned c = 0; c < 3; ++c)
        texel |= uint32_t(std::clamp(rgb[c], 0.0f, 1.0f) * 255.0f + 0.5f) << (16 - 8 * c);
    return texel;
}

}  // namespace

char16_t* MapPackArtFileName(CRecordHeap* heap, uint32_t fileId) {
    if (!fileId)
        return nullptr;
    char16_t path[8] = {};
    MakeArchiveFileIdPath(fileId, path);
    return heap->StrDup(path);
}

bool MapPackOptionalArt(CMpkWords& words, const char* art, std::string* given, uint32_t* fileId) {
    if (!words.More())
        return true;
    return words.Word(given) && *given == art && words.Number(UINT32_MAX, fileId) && *fileId && words.AtEnd();
}

bool MapPackSkyCardParse(CMpkWords& words, SMapPackEnvRecord* record, std::string* reason) {
    SMapPackEnvSkyCard card;
    if (!words.Number(UINT32_MAX, &card.card.flags) ||
        !MskSide(words, &card.card.day, &card.art[0], &card.artFileId[0]) ||
        !MskSide(words, &card.card.night, &card.art[1], &card.artFileId[1]) || !words.AtEnd())
        return MskFail(reason, "envskycard is flags and two sides, each art (sun, moon or none with file id 0), "
                               "a file id and fourteen numbers");
    record->skyCards.push_back(card);
    return true;
}

void MapPackSkyCardsBuild(const SMapPackEnvRecord& record, CRecordHeap* heap, PackMapEnvDataCommon* stored) {
    if (record.skyCards.empty())
        return;
    const auto count = uint32_t(record.skyCards.size());
    auto* cards = MpkNew<PackMapEnvDataSkyCard>(heap, count);
    for (uint32_t i = 0; i < count; ++i) {
        const SMapPackEnvSkyCard& given = record.skyCards[i];
        cards[i] = given.card;
        cards[i].day.texture.Set(MapPackArtFileName(heap, given.artFileId[0]));
        cards[i].night.texture.Set(MapPackArtFileName(heap, given.artFileId[1]));
    }
    auto* array = MpkNew<PackMapEnvDataSkyCards>(heap, 1);
    array->cards.Set(cards, count);
    stored->skyCards.Set(array);
}

bool MapPackArtFile(const std::string& art, uint32_t fileId, std::vector<SMapPackFile>* files,
                    std::string* error) {
    if (!fileId || std::any_of(files->begin(), files->end(),
                               [fileId](const SMapPackFile& file) { return file.fileId == fileId; }))
        return true;
    std::vector<uint32_t> texels(kMskArtSide * kMskArtSide);
    for (uint32_t y = 0; y < kMskArtSide; ++y)
        for (uint32_t x = 0; x < kMskArtSide; ++x)
            texels[y * kMskArtSide + x] = MskArtTexel(art, x, y);
    SMapPackFile file{std::string("Sky/") + art + std::to_string(fileId) + ".qtex", {}, fileId};
    if (!PagedImagePackWriteImage(kMskArtSide, kMskArtSide, texels, false, &file.bytes)) {
        *error = "the art " + std::to_string(fileId) + " cannot be written";
        return false;
    }
    files->push_back(std::move(file));
    return true;
}

bool MapPackSkyCardArtFiles(const SMapPackDesc& desc, std::vector<SMapPackFile>* files, std::string* error) {
    for (const SMapPackEnvRecord& record : desc.env.records)
        for (const SMapPackEnvSkyCard& card : record.skyCards)
            for (unsigned side = 0; side < 2; ++side)
                if (!MapPackArtFile(card.art[side], card.artFileId[side], files, error))
                    return false;
    return true;
}
