/*
 * Describes the portal manifest's records to the pack file code and gives locked access to them.
 * The tables nest as the records do: manifest, maps, then portals and starts, then the models of a
 * start. A caller locks the manifest, looks up or walks its maps, and releases it when done with
 * the pointers.
 */
#include "Engine/Map/PortalLoader/PoData.h"

#include "Core/Platform/Common/Log.h"

using namespace NPackFile;

namespace {

// The rows follow the struct's fields in order, and the terminator gives the stride of an array of
// these records, here 12 bytes.
const PackTypeDef s_contentMapModelV0Def[] = {
    {PACK_TYPE_FILENAME, "filename", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_DWORD, "type", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ContentMapModelV0", nullptr, sizeof(ContentMapModelV0)},
};

const PackTypeDef s_contentMapRedirectorV0Def[] = {
    {PACK_TYPE_DWORD, "mapId", nullptr, 0},
    {PACK_TYPE_DWORD, "token", nullptr, 0},
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_FLOAT, "radius", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ContentMapRedirectorV0", nullptr, sizeof(ContentMapRedirectorV0)},
};

const PackTypeDef s_contentMapStartV0Def[] = {
    {PACK_TYPE_DWORD, "token", nullptr, 0},
    {PACK_TYPE_ARRAY, "modelArray", s_contentMapModelV0Def, 0},
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_FLOAT, "radius", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ContentMapStartV0", nullptr, sizeof(ContentMapStartV0)},
};

// Names the portal and start tables as element types, so both must be defined above.
const PackTypeDef s_contentMapV0Def[] = {
    {PACK_TYPE_DWORD, "mapId", nullptr, 0},
    {PACK_TYPE_ARRAY, "mapRedirectorArray", s_contentMapRedirectorV0Def, 0},
    {PACK_TYPE_ARRAY, "mapStartArray", s_contentMapStartV0Def, 0},
    {PACK_TYPE_TERMINATOR, "ContentMapV0", nullptr, sizeof(ContentMapV0)},
};

// The one-row filter table of the manifest files.
const PackFilterVersion s_portalManifestVersions[] = {{g_contentPortalManifestV0Def, nullptr, 0}};
// The 1 is the number of rows in the version table; its index 0 is PORTAL_MANIFEST_VERSION.
const PackFilter s_portalManifestFilter = {PORTAL_MANIFEST_FOURCC, 1, s_portalManifestVersions};

}  // namespace

const PackTypeDef g_contentPortalManifestV0Def[] = {
    {PACK_TYPE_ARRAY, "mapArray", s_contentMapV0Def, 0},
    {PACK_TYPE_TERMINATOR, "ContentPortalManifestV0", nullptr, sizeof(ContentPortalManifestV0)},
};

const ContentPortalManifestV0* PortalManifestLock(IPackFile* file, const char16_t* path) {
    // Must come before the lock, which asks for exactly PORTAL_MANIFEST_VERSION.
    file->Filter(1, &s_portalManifestFilter, nullptr);
    const auto* manifest = static_cast<const ContentPortalManifestV0*>(
        PackFileLockChunkChecked(file, PORTAL_MANIFEST_FOURCC, PORTAL_MANIFEST_VERSION, g_contentPortalManifestV0Def));
    if (!manifest)
        LogMsg(LOG_SEVERITY_ERROR, u"PortalLoader: the portal manifest '%s' cannot be read; no models are preloaded.",
               path);
    return manifest;
}

// Pairs with a PortalManifestLock that returned a manifest; after a null there is no lock to undo.
void PortalManifestRelease(IPackFile* file) {
    file->UnlockChunk(PORTAL_MANIFEST_FOURCC);
}

// A linear search in which the first entry with the id wins. The result points into the manifest's
// own array, so it is good only as long as the manifest is.
const ContentMapV0* PortalManifestFindMap(const ContentPortalManifestV0& manifest, uint32_t mapId) {
    const ContentMapV0* maps = manifest.mapArray.Data();
    for (uint32_t i = 0; i < manifest.mapArray.Count(); ++i) {
        if (maps[i].mapId == mapId)
            return &maps[i];
    }
    return nullptr;
}
