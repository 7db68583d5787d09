/*
 * Produces the client's copy of a map's environment chunk: locks it in the source pack, nulls the
 * label pointers of the global record and of each local record, writes the result to the target
 * and then drops the chunk from the source. One helper serves both kinds of record, since both
 * embed the same common part.
 */
#include "Engine/Map/Environment/EnvStrip.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Environment/EnvFormat.h"
#include "Engine/Map/MapModule.h"

namespace NMap::IEnv {

namespace {

void EnvStripNames(PackMapEnvDataCommon* record) {
    record->name.Set(nullptr);
    // Clouds and sky cards are optional: a null pointer skips the block.
    if (const PackMapEnvDataClouds* clouds = record->clouds.Get()) {
        PackMapEnvDataLayer* layers = clouds->layers.Data();
        for (uint32_t i = 0, count = clouds->layers.Count(); i < count; ++i)
            layers[i].name.Set(nullptr);
    }
    if (const PackMapEnvDataSkyCards* cards = record->skyCards.Get()) {
        PackMapEnvDataSkyCard* card = cards->cards.Data();
        for (uint32_t i = 0, count = cards->cards.Count(); i < count; ++i)
            card[i].name.Set(nullptr);
    }
}

}  // namespace

uint32_t EnvStrip(IPackFile* source, IPackFile* target, uint32_t mapType) {
    if (mapType != MAP_TYPE_CLIENT) {
        LogMsg(LOG_SEVERITY_ERROR, "Environment: state->mapType == MAP_TYPE_CLIENT (map type %u)", mapType);
        return 0;
    }
    // The checked lock has seen every reference inside the image; the names
    // are cleared in the source's own records, which go with the chunk.
    auto* env = const_cast<PackMapEnvironment*>(static_cast<const PackMapEnvironment*>(
        PackFileLockChunkChecked(source, ENV_FOURCC, ENV_VERSION, g_packMapEnvironmentDef)));
    if (!env)
        return 0;
    if (PackMapEnvDataGlobal* global = env->dataGlobal.Get())
        EnvStripNames(&global->common);
    PackMapEnvDataLocal* locals = env->dataLocalArray.Data();
    for (uint32_t i = 0, count = env->dataLocalArray.Count(); i < count; ++i)
        EnvStripNames(&locals[i].common);
    // The write comes before the unlock because env points into the locked chunk. A null target
    // counts as a failed write: the lock is still released, but the chunk stays in the source.
    const bool written = target && target->WriteChunk(ENV_FOURCC, ENV_VERSION, g_packMapEnvironmentDef, env);
    source->UnlockChunk(ENV_FOURCC);
    if (!written)
        return 0;
    source->RemoveChunk(ENV_FOURCC);
    return 1;
}

}  // namespace NMap::IEnv
