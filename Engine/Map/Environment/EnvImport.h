#pragma once
// The import of a map's "env" chunk into the environment context: the
// global environment's groups and sky-box textures, then one shape or
// script environment per local record with its shape and groups, then the
// script order and the lights. The chunk is removed from the pack when the
// import ends.

#include "Engine/Map/Environment/EnvEnvironment.h"

#include <cstdint>
#include <span>

class IPackFile;

namespace NMap::IEnv {

// Sky-box modes and their three textures (north-east, south-west, top).
inline constexpr uint32_t MAP_ENV_SKYBOX_MODES = 4;
inline constexpr uint32_t MAP_ENV_SKYBOX_TEXTURES = 3;

// What the import asks of the environment context.
class IEnvImportContext {
public:
    // Null when no environment has the id (the global's is 0).
    virtual CIEnvironment* FindEnvironment(uint64_t id) = 0;
    // A new environment of kind ENV_ZONE_SHAPE or ENV_ZONE_SCRIPT; null for
    // any other kind.
    virtual CIEnvironment* CreateEnvironment(uint64_t id, uint32_t kind) = 0;
    // The sky box's textures by mode and the star file, each an interned
    // name or null.
    virtual void SetSkyModeTextures(const char16_t* const (&textures)[MAP_ENV_SKYBOX_MODES][MAP_ENV_SKYBOX_TEXTURES],
                                    const char16_t* starFile) = 0;
    // Files every environment bound to a script environment with it.
    virtual void BindToScripts() = 0;
    // The script environments, which the import puts in bind order.
    virtual std::span<CEnvScript*> GetScripts() = 0;
    // Sets up the environment lights from the global environment at time 1.
    virtual void SetupLights(const CIEnvironment& global) = 0;
    // A file name of the chunk as the map's file table keeps it.
    virtual const char16_t* InternFileName(const char16_t* name) = 0;

protected:
    ~IEnvImportContext() = default;
};

// True when every step succeeded; false without the chunk (at version 74),
// for a lighting array of more than 3 records, a character-lighting array
// of other than 0 or 2 groups of 4 records, a local record whose id is 0 or
// already used, or one whose kind the context cannot create.
bool EnvImport(IEnvImportContext* context, IPackFile* packFile);

// Reorders scripts so that every script environment bound to another one
// comes before its target; otherwise the order stays (a loop of binds keeps
// the order of its members).
void EnvOrderScripts(std::span<CEnvScript*> scripts);

}  // namespace NMap::IEnv
