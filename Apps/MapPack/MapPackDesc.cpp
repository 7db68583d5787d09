// Reading a map description: one statement a line, each keyword with its
// reader in one table.

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackOldEnv.h"
#include "Apps/MapPack/MapPackWords.h"
#include "Apps/ToolFiles.h"

#include "Core/Basics/GuidText.h"
#include "Core/Common/Guid.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Packfile/PackFile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {


// Turns the text of a map description into an SMapPackDesc, one line at a time. MapPackParse
// clears the description, cuts each line into a keyword and its remaining text, and hands that
// text as a CMpkWords to the reader found in the table here or, failing that, to the reader
// families of other parts. A reader fills the description and returns true, or sets a reason and
// returns false, which ends the parse. Some lines build on earlier ones: portal, areatype and
// shorematerial change the last area or shore added, and the terrain details need a terrain line
// first.
bool MpkFail(std::string* reason, const char* text) {
    *reason = text;
    return false;
}

using FMpkStatement = bool (*)(CMpkWords& words, SMapPackDesc* desc, std::string* reason);

// The length test comes before the indexing below, so code[0] to code[3] exist. A later type line
// replaces an earlier one.
bool MpkType(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    std::string code;
    if (!words.Word(&code) || code.size() != 4 || !words.AtEnd())
        return MpkFail(reason, "a type is four characters, e.g. mapc");
    desc->fileType = PackFourcc(code[0], code[1], code[2], code[3]);
    return true;
}

// Rect, flags and guid share the params mark: one of these lines is enough to set it, and the
// values not given keep their defaults.
bool MpkRect(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (!words.Floats(desc->rect, 4) || !words.AtEnd())
        return MpkFail(reason, "a rect is four numbers");
    desc->params = true;
    return true;
}

bool MpkFlags(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (!words.Number(0xFFFFFFFFu, &desc->paramsFlags) || !words.AtEnd())
        return MpkFail(reason, "flags are one 32-bit number");
    desc->params = true;
    return true;
}

// The text is parsed into a local Guid and copied over as bytes only once the whole line has been
// accepted, so a bad guid leaves the description's guid as it was. The copy's size is that of the
// destination field.
bool MpkGuid(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    std::string text;
    Guid guid{};
    if (!words.Word(&text) || !GuidFromStr(text.c_str(), &guid) || !words.AtEnd())
        return MpkFail(reason, "a guid is 8-4-4-4-12 hex digits");
    MemCopy(desc->guid, &guid, sizeof(desc->guid));
    desc->params = true;
    return true;
}

// Six numbers, then free text: "point 1 2 3 0 1 0 north gate" gives position 1 2 3, forward 0 1 0
// and a description. There is no AtEnd test because Rest takes whatever is left, spaces included.
// The described flag is set only when that text isn't empty.
bool MpkPoint(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackPoint point;
    if (!words.Floats(point.position, 3) || !words.Floats(point.forward, 3))
        return MpkFail(reason, "a point is a position and a forward direction");
    point.description = words.Rest();
    point.described = !point.description.empty();
    desc->points.push_back(point);
    return true;
}

// Reads the start that polygon and volume lines share, in the order token, floor, flags. The
// caller goes on from the word after the flags and supplies the error text, since this sets no
// reason.
bool MpkAreaHead(CMpkWords& words, uint32_t type, SMapPackArea* area) {
    area->data.type = type;
    return words.Token(&area->token) && words.SignedByte(&area->data.floor) &&
           words.Number(0xFFFFFFFFu, &area->data.flags);
}

bool MpkPolygon(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackArea area;
    if (!MpkAreaHead(words, AREA_TYPE_POLYGON, &area) || !words.Float(&area.data.height))
        return MpkFail(reason, "a polygon is a token, a floor, flags, a height and points");
    // Points are taken three numbers at a time until the line ends, so seven numbers after the
    // height give two points and then fail on the lone seventh. The area joins the description
    // only after the loop, so a refused line adds none.
    while (words.More()) {
        Vec3 point;
        if (!words.Vec(&point))
            return MpkFail(reason, "a polygon's points are three numbers each");
        area.data.points.push_back(point);
    }
    if (area.data.points.empty())
        return MpkFail(reason, "a polygon has points");
    desc->areas.push_back(area);
    return true;
}

bool MpkVolume(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackArea area;
    if (!MpkAreaHead(words, AREA_TYPE_VOLUME, &area) || !words.Vec(&area.data.position) ||
        !words.Vec(&area.data.extents) || !words.Vec(&area.data.pointInterior) ||
        !words.Vec(&area.data.pointExterior) || !words.AtEnd())
        return MpkFail(reason, "a volume is a token, a floor, flags and four points");
    desc->areas.push_back(area);
    return true;
}

// Attaches to the last area added, so a volume's portal lines must come before the next area. The
// type is tested as it stands now: once an areatype line has given the volume another type,
// further portals are refused, so portals go before areatype.
bool MpkPortal(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    AreaPortal portal;
    if (desc->areas.empty() || desc->areas.back().data.type != AREA_TYPE_VOLUME)
        return MpkFail(reason, "a portal follows its volume");
    if (!words.Vec(&portal.position) || !words.Vec(&portal.extents) || !words.Vec(&portal.rotation) ||
        !words.AtEnd())
        return MpkFail(reason, "a portal is a position, extents and a rotation");
    desc->areas.back().data.portals.push_back(portal);
    return true;
}

bool MpkAreaType(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    // The empty test must come first, as back() on an empty vector is undefined. Only the type
    // changes; the points, extents and portals already read stay as they are.
    if (desc->areas.empty() || !words.Number(0xFF, &desc->areas.back().data.type) || !words.AtEnd())
        return MpkFail(reason, "an area type is a byte after its area");
    return true;
}

// The annotation is all the text after the offset and may be empty.
bool MpkTool(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackAreaTool tool;
    if (!words.Float(&tool.renderOffset))
        return MpkFail(reason, "a tool entry is a render offset and an annotation");
    tool.annotation = words.Rest();
    desc->areaTools.push_back(tool);
    return true;
}

// Either blocks or block sets the blocks mark, and the two may come in any order. Each count must
// fit 16 bits.
bool MpkBlocks(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (!words.Number(0xFFFF, &desc->blockDims[0]) || !words.Number(0xFFFF, &desc->blockDims[1]) || !words.AtEnd())
        return MpkFail(reason, "blocks are two counts");
    desc->blocks = true;
    return true;
}

// The whole rest of the line is the name, so a file name may hold spaces. Names are kept in the
// order of their lines.
bool MpkBlock(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    const std::string name = words.Rest();
    if (name.empty())
        return MpkFail(reason, "a block is a file name");
    desc->blockNames.push_back(name);
    desc->blocks = true;
    return true;
}

bool MpkBlockFile(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackBlockFile file;
    std::string code;
    if (!words.Number(9999, &file.x) || !words.Number(9999, &file.y))
        return MpkFail(reason, "a block file is a block's x and y");
    // The type is optional: "blockfile 3 12" keeps the default fileType of SMapPackBlockFile,
    // while "blockfile 3 12 mapc" sets it. A word of another length, or anything after the type,
    // is refused.
    if (words.Word(&code)) {
        if (code.size() != 4 || !words.AtEnd())
            return MpkFail(reason, "a block file's type is four characters");
        file.fileType = PackFourcc(code[0], code[1], code[2], code[3]);
    }
    desc->blockFiles.push_back(file);
    return true;
}

bool MpkShore(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackShore shore;
    if (!words.Number(0xFFFFFFFFu, &shore.flags) || !words.Float(&shore.offset) || !words.Float(&shore.opacity) ||
        !words.Float(&shore.animationSpeed) || !words.Floats(shore.edgeSize, 2) || !words.Float(&shore.restTime))
        return MpkFail(reason, "a shore is flags, an offset, an opacity, a speed, a repeat, a width and a rest time");
    // Points are stored flat, as x and y in turn, so "0 0 50 10" makes four floats for two points.
    // That is why the least size tested below is 4, and why an odd count of numbers fails.
    while (words.More()) {
        float point[2];
        if (!words.Floats(point, 2))
            return MpkFail(reason, "a shore's points are two numbers each");
        shore.points.insert(shore.points.end(), point, point + 2);
    }
    if (shore.points.size() < 4)
        return MpkFail(reason, "a shore has two points at least");
    desc->shores.push_back(shore);
    return true;
}

// Applies to the last shore read, so it must stand before the next shore line. Texture names are
// optional and are appended, so a second line for the same shore adds to its list.
bool MpkShoreMaterial(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (desc->shores.empty())
        return MpkFail(reason, "a shore material follows its shore");
    SMapPackShore& shore = desc->shores.back();
    if (!words.Word(&shore.material))
        return MpkFail(reason, "a shore material is a file name and texture names");
    std::string texture;
    while (words.Word(&texture))
        shore.textures.push_back(texture);
    return true;
}

bool MpkTerrain(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackTerrain& terrain = desc->terrain;
    // Number is given only an upper limit, so zero chunks are refused by separate tests; a seed of
    // zero is fine. The present mark is set last, and the lift, basin and material readers depend
    // on it.
    if (!words.Number(128, &terrain.chunks[0]) || !words.Number(128, &terrain.chunks[1]) ||
        !terrain.chunks[0] || !terrain.chunks[1] || !words.Number(UINT32_MAX, &terrain.seed) ||
        !words.AtEnd())
        return MpkFail(reason, "a terrain is its chunks a side (1 to 128) and a seed");
    terrain.present = true;
    return true;
}

bool MpkTerrainLift(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    float lift = 0.0f;
    if (!desc->terrain.present)
        return MpkFail(reason, "a terrain's lift follows its terrain");
    // The range is written as a negated "inside" test so that a NaN, for which both comparisons
    // are false, is refused too. Writing it as lift < 0 or lift > 4096 would let NaN through.
    if (!words.Float(&lift) || !(lift >= 0.0f && lift <= 4096.0f) || !words.AtEnd())
        return MpkFail(reason, "a terrain's lift is a height from 0 to 4096");
    desc->terrain.lift = lift;
    return true;
}

// May be repeated, each line adding one basin. The radius must be above 0 and at most 65536, and
// the tests have the same NaN-refusing form as the lift's.
bool MpkTerrainBasin(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackTerrainBasin basin;
    if (!desc->terrain.present)
        return MpkFail(reason, "a basin follows its terrain");
    if (!words.Float(&basin.x) || !words.Float(&basin.y) || !words.Float(&basin.radius) ||
        !words.Float(&basin.depth) || !(basin.radius > 0.0f && basin.radius <= 65536.0f) ||
        !(basin.depth >= 0.0f && basin.depth <= 4096.0f) || !words.AtEnd())
        return MpkFail(reason, "a basin is a centre, a radius above 0 and a depth from 0 to 4096");
    desc->terrain.basins.push_back(basin);
    return true;
}

bool MpkTerrainMaterials(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackTerrain& terrain = desc->terrain;
    if (!terrain.present)
        return MpkFail(reason, "terrain materials follow their terrain");
    // Both ids must be non-zero. With "100 200" the fades keep their defaults; "100 200 1 2 3"
    // fails, as three fades are neither none nor four.
    const bool ids = words.Number(UINT32_MAX, &terrain.materialFileId) &&
                     words.Number(UINT32_MAX, &terrain.artFileId) && terrain.materialFileId && terrain.artFileId;
    // The fades are optional: none or all four.
    if (!ids || (words.More() && !(words.Floats(terrain.fades, 4) && words.AtEnd())))
        return MpkFail(reason, "terrain materials are the material file id, the first art file id and four fades");
    terrain.materials = true;
    return true;
}

// Unlike the other readers' helpers, the river parser takes the remaining text as one string, so
// this adapts it to the table's signature.
bool MpkRiver(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    return MapPackRiverParse(words.Rest(), desc, reason);
}

bool MpkRiverMaterial(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    return MapPackRiverMaterialParse(words, desc, reason);
}

struct MpkKeyword {
    const char* word;
    FMpkStatement read;
};

// Searched before the reader families in MapPackParse, so a word listed here wins over the same
// word there. A new statement needs a reader with the FMpkStatement signature and an entry here.
constexpr MpkKeyword kMpkKeywords[] = {
    {"type", MpkType},       {"rect", MpkRect},         {"flags", MpkFlags},   {"guid", MpkGuid},
    {"point", MpkPoint},     {"polygon", MpkPolygon},   {"volume", MpkVolume}, {"portal", MpkPortal},
    {"areatype", MpkAreaType}, {"tool", MpkTool},       {"blocks", MpkBlocks}, {"block", MpkBlock},
    {"blockfile", MpkBlockFile}, {"shore", MpkShore},     {"shorematerial", MpkShoreMaterial},
    {"terrain", MpkTerrain},     {"river", MpkRiver},     {"rivermaterial", MpkRiverMaterial},
    {"terrainmaterials", MpkTerrainMaterials}, {"terrainlift", MpkTerrainLift},
    {"terrainbasin", MpkTerrainBasin},
};

}  // namespace

// Returns true only if every statement was read and a type was given. On false, desc may still
// hold what earlier lines put there, so callers should use only the error.
bool MapPackParse(const std::string& text, SMapPackDesc* desc, std::string* error) {
    *desc = SMapPackDesc{};
    std::istringstream lines(text);
    std::string line;
    // The count also advances over blank lines and comments, so the number in an error matches the
    // line in the text, starting at 1.
    for (unsigned number = 1; std::getline(lines, line); ++number) {
        std::istringstream head(line);
        std::string keyword;
        if (!(head >> keyword) || keyword[0] == '#')
            continue;
        const MpkKeyword* found = nullptr;
        for (const MpkKeyword& entry : kMpkKeywords)
            if (keyword == entry.word)
                found = &entry;
        // The reason starts as the unknown keyword message because the last reader in the chain
        // below is called without a Knows test. If it returns false without setting a reason, this
        // text is what gets reported.
        std::string rest, reason = "unknown keyword '" + keyword + "'";
        std::getline(head >> std::ws, rest);
        CMpkWords words(rest);
        // The first match decides, so the order matters if two families know the same keyword.
        // Keywords that none of them claims go to MapPackSurfaceParse.
        const bool read = found                          ? found->read(words, desc, &reason)
                          : MapPackCollideKnows(keyword) ? MapPackCollideParse(keyword, words, desc, &reason)
                          : MapPackEnvKnows(keyword)     ? MapPackEnvParse(keyword, words, desc, &reason)
                          : MapPackOldEnvKnows(keyword)  ? MapPackOldEnvParse(words, desc, &reason)
                          : MapPackLightKnows(keyword)   ? MapPackLightParse(keyword, words, desc, &reason)
                          : MapPackOldLightKnows(keyword) ? MapPackOldLightParse(keyword, words, desc, &reason)
                          : MapPackCubeKnows(keyword)    ? MapPackCubeParse(words, desc, &reason)
                          : MapPackAudioKnows(keyword)   ? MapPackAudioParse(keyword, words, desc, &reason)
                          : MapPackOcclusionKnows(keyword) ? MapPackOcclusionParse(words, desc, &reason)
                          : MapPackPropKnows(keyword)    ? MapPackPropParse(keyword, words, desc, &reason)
                          : MapPackOldPropKnows(keyword) ? MapPackOldPropParse(keyword, words, desc, &reason)
                          : MapPackObstacleKnows(keyword) ? MapPackObstacleParse(keyword, words, desc, &reason)
                          : MapPackZoneKnows(keyword)    ? MapPackZoneParse(keyword, words, desc, &reason)
                          : MapPackDecalKnows(keyword)   ? MapPackDecalParse(keyword, words, desc, &reason)
                          : MapPackShadowKnows(keyword)  ? MapPackShadowParse(keyword, words, desc, &reason)
                          : MapPackOldTerrainKnows(keyword) ? MapPackOldTerrainParse(words, desc, &reason)
                          : MapPackToolFsKnows(keyword)  ? MapPackToolFsParse(words, desc, &reason)
                          : MapPackPortalKnows(keyword)  ? MapPackPortalParse(keyword, words, desc, &reason)
                          : MapPackOldMiscKnows(keyword) ? MapPackOldMiscParse(words, desc, &reason)
                                                         : MapPackSurfaceParse(keyword, words, desc, &reason);
        if (!read) {
            *error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    // Tested after the loop, so the type line may stand anywhere in the description.
    if (!desc->fileType) {
        *error = "the description names no type";
        return false;
    }
    return true;
}
