// Arbitrary bytes as a map pack file through the audio module's create (the
// "audi" chunk's voice bank index), its regions' records as the game's
// audio context would hand them to the manager, a few frames around them,
// and the chunk copy into an empty client map file.
#include "Core/Platform/Common/Error.h"
#include "Engine/Map/Audio/MapAudioManager.h"
#include "Engine/Map/Audio/MapAudioRegionDesc.h"
#include "Engine/Map/Format/MapAudioFormat.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapFuzzPack.h"
#include "Engine/Map/MapModule.h"
#include "Services/Packfile/PackFile.h"

#include "Tests/TestAudioContext.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The chunk's regions added to the manager, then frames at their centres,
// far away and under water, with cues and a removal box.
void MapAudioFuzzRegions(IPackFile* file, IMapAudioContext* manager) {
    const auto* chunk = static_cast<const PackMapAudio*>(
        PackFileLockChunkChecked(file, MAP_AUDIO_FOURCC, MAP_AUDIO_VERSION, g_packMapAudioDef));
    if (!chunk)
        return;
    const PackMapAudioRegion* records = chunk->audioRegions.Data();
    const uint32_t count = records ? chunk->audioRegions.Count() : 0;
    std::vector<Vec3> centres;
    for (uint32_t i = 0; i < count && i < 64; ++i) {
        NMapAudio::MapAudioStoredRegion region;
        NMapAudio::MapAudioReadStoredRegion(records[i], &region);
        if (region.desc.type >= NMapAudio::MAP_AUDIO_REGION_TYPES)
            continue;
        manager->AddRegion(region.desc, region.id);
        manager->CueRegion(region.id, 0x1234, 0.5f);
        centres.push_back(region.desc.position);
    }
    file->UnlockChunk(MAP_AUDIO_FOURCC);
    centres.push_back({0, 0, 0});
    centres.push_back({0, 0, 50});
    centres.push_back({1e30f, -1e30f, NAN});
    for (const Vec3& at : centres)
        for (int frame = 0; frame < 3; ++frame)
            manager->Update(0.5f, at, {0, 0, 1}, {0, -1, 0}, 3000.0f, at);
    manager->RemoveRegionsInBox({-1000, -1000, 1000, 1000});
    manager->Update(0.5f, {}, {0, 0, 1}, {0, -1, 0}, 3000.0f, {});
}

void MapAudioFuzzAssert(const char* expression, const char* file, unsigned line) {
    fprintf(stderr, "MapAudioChunkFuzz: assertion \"%s\" failed at %s:%u\n", expression, file, line);
    abort();
}

// Assertions the records may rightly raise: an unknown region type and a
// fade band of 0 or less are refused and go on safely.
void MapAudioFuzzRecordAssert(const char* expression, const char* file, unsigned line) {
    if (!strcmp(expression, "fadeband > 0") || !strcmp(expression, "m_fadeband > 0"))
        return;
    MapAudioFuzzAssert(expression, file, line);
}

CTestAudioContext s_engine;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(MapAudioFuzzRecordAssert);
    NMapAudio::MapAudioSetEngine(&s_engine);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    if (IPackFile* file = MapFuzzOpenClientPack(data, size)) {
        IPackFile* copy = MapFuzzOpenClientPack(data, size);
        IMapModule* module = MapAudioCreate(nullptr, nullptr, copy);
        MapAudioFuzzRegions(file, static_cast<IMapAudioContext*>(module));
        delete module;
        copy->Release();
        file->Release();
    }
    if (IPackFile* file = MapFuzzOpenClientPack(data, size)) {
        IPackFile* target = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, MAP_PROJECT_MAP));
        MapAudioCopyChunk(file, target, MAP_TYPE_CLIENT);
        target->Release();
        file->Release();
    }
    return 0;
}
