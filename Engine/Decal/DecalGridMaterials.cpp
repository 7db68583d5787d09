/*
 * Keeps one process-wide table from material index to description, live material and user count.
 * Registering only stores names and flags; the first acquire creates the material, later ones
 * share it, and the release that brings the count to zero frees it while the description stays for
 * another acquire. An index must therefore be registered before it is acquired, and every acquire
 * needs its own release.
 */
#include "Engine/Decal/DecalGrid.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTexture.h"
#include "Services/File3/File.h"

namespace {

constexpr uint32_t DECAL_MATERIAL_FLAGS = 128;
constexpr uint32_t DECAL_MATERIAL_FLAGS_ANIMATED = 136;
// Compared with <, so the longest accepted name has 259 characters, or 260 with its terminator.
constexpr size_t DECAL_MATERIAL_NAME_CHARS = 260;

struct DecalMaterialEntry {
    std::u16string materialFile;  // empty: a solid material
    std::vector<std::u16string> textureFiles;
    uint32_t flags = DECAL_MATERIAL_FLAGS;
    // Null whenever users is 0; it can also be null with users, when creation gave nothing.
    CIGrMaterial* material = nullptr;
    uint32_t users = 0;
};

std::unordered_map<uint32_t, DecalMaterialEntry>& DecalMaterialTable() {
    // Built on first use, so it doesn't depend on the initialization order of other files.
    // Pointers to its entries survive later insertions, but not a clear.
    static std::unordered_map<uint32_t, DecalMaterialEntry> s_table;
    return s_table;
}

DecalMaterialEntry* DecalMaterialFind(uint32_t materialIndex) {
    auto& table = DecalMaterialTable();
    const auto it = table.find(materialIndex);
    ASSERTMSG(it != table.end(), "matInfo");
    return it == table.end() ? nullptr : &it->second;
}

// Names from map data open only inside the game's data: an archive file
// id or a confined relative path of at most 260 characters.
bool DecalMaterialNameAllowed(const char16_t* name) {
    return std::char_traits<char16_t>::length(name) < DECAL_MATERIAL_NAME_CHARS &&
           (ExtractArchiveFileId(name, nullptr) || PathIsConfined(name));
}

// Materials and textures need the device: decals a map loads before there
// is one (map tools, tests) get their material at the first build with it.
CIGrMaterial* DecalMaterialCreate(const DecalMaterialEntry& entry) {
    // The null is not final: the caller counts its user anyway, and the next acquire tries again.
    if (!GrDeviceIsAvailable())
        return nullptr;
    // A name refused at registration also ends here, and its textures are then ignored.
    if (entry.materialFile.empty())
        return GrBuildColorMaterial(0, entry.flags, 0, GR_MODEL_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    std::vector<CIGrTexture*> textures;
    for (const std::u16string& name : entry.textureFiles)
        textures.push_back(GrTextureCreateFromFile(name.c_str(), 0, GR_MODEL_MEM_CATEGORY, MEM_ARENA_DEFAULT));
    CIGrMaterial* material = GrMaterialCreateFromFile(entry.materialFile.c_str(), uint32_t(textures.size()),
                                                      textures.data(), entry.flags, 0);
    for (CIGrTexture* texture : textures)
        GrTextureRelease(texture);
    return material;
}

}  // namespace

void DecalGridRegisterMaterial(const DecalArgs& args) {
    auto& table = DecalMaterialTable();
    // The first registration wins: an animated decal that reuses the index of a still one gets the
    // still one's flags.
    if (table.count(args.materialIndex))
        return;
    DecalMaterialEntry entry;
    entry.flags = args.textureAnimation ? DECAL_MATERIAL_FLAGS_ANIMATED : DECAL_MATERIAL_FLAGS;
    if (args.materialFile && *args.materialFile) {
        if (DecalMaterialNameAllowed(args.materialFile))
            entry.materialFile = args.materialFile;
        else
            LogMsg(LOG_SEVERITY_ERROR, u"Decal material '%s' is not a file of the game's data folder.",
                   args.materialFile);
    }
    // A null name keeps its place as an empty string, so the textures after it don't shift.
    for (uint32_t i = 0; i < args.textureCount && args.textureFiles; ++i)
        entry.textureFiles.emplace_back(args.textureFiles[i] ? args.textureFiles[i] : u"");
    table.emplace(args.materialIndex, std::move(entry));
}

CIGrMaterial* DecalGridAcquireMaterial(uint32_t materialIndex) {
    DecalMaterialEntry* entry = DecalMaterialFind(materialIndex);
    if (!entry)
        return nullptr;
    if (!entry->material)
        entry->material = DecalMaterialCreate(*entry);
    ++entry->users;
    return entry->material;
}

void DecalGridReleaseMaterial(uint32_t materialIndex) {
    DecalMaterialEntry* entry = DecalMaterialFind(materialIndex);
    if (!entry)
        return;
    ASSERTMSG(entry->users > 0, "matInfo->materialRefCount > 0");
    // Testing the count first keeps an extra release from wrapping 0 round to 4294967295.
    if (entry->users && !--entry->users) {
        GrMaterialRelease(entry->material);
        entry->material = nullptr;
    }
}

uint32_t DecalGridMaterialUsers(uint32_t materialIndex) {
    const auto& table = DecalMaterialTable();
    const auto it = table.find(materialIndex);
    return it == table.end() ? 0 : it->second.users;
}

void DecalGridClearMaterials() {
    for (const auto& [index, entry] : DecalMaterialTable())
        ASSERTMSG(entry.users == 0, "materialRefCount == 0");
    // Clearing frees no material itself; entries without users have already given theirs back.
    DecalMaterialTable().clear();
}
