/*
 * Checks the two procedures of the audio module on packs built in memory. MapAudioTestPack writes
 * a small chunk; the tests pass it to the create or copy procedure and then look at the recording
 * engine, at the chunk's presence in the packs and at the copied records. Both procedures release
 * the chunk they have read, so a pack serves for one successful read.
 */
#include "Engine/Map/Audio/MapAudioManager.h"
#include "Engine/Map/Audio/MapAudioTestEngine.h"
#include "Engine/Map/Format/MapAudioFormat.h"
#include "Engine/Map/MapModule.h"

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The version a pack reports for a chunk it does not hold.
constexpr uint32_t kMapAudioNoChunk = UINT32_MAX;

// An "audi" chunk of one sphere region, one tool record and the given
// dependency (none for null).
IPackFile* MapAudioTestPack(const char16_t* dependency) {
    // Records and strings live in this local heap and are gone at the return, so the chunk has to
    // be written before that. The caller releases the pack.
    NPackFile::CRecordHeap heap(1u << 16);
    auto* top = static_cast<PackMapAudio*>(heap.Alloc(sizeof(PackMapAudio)));
    auto* region = static_cast<PackMapAudioRegion*>(heap.Alloc(sizeof(PackMapAudioRegion)));
    auto* tool = static_cast<PackMapAudioRegionTool*>(heap.Alloc(sizeof(PackMapAudioRegionTool)));
    auto* dep = static_cast<PackMapAudioDep*>(heap.Alloc(sizeof(PackMapAudioDep)));
    memset(top, 0, sizeof(*top));
    memset(region, 0, sizeof(*region));
    region->regionType = 6;
    region->radius = 500.0f;
    region->guid = 0x1234;
    region->filenameAmbientDay.Set(heap.StrDup(u"file:150404"));
    top->filenameAmbientDaySurface.Set(heap.StrDup(u"Sounds/Day.amsp"));
    top->audioRegions.Set(region, 1);
    tool->annotation.Set(heap.StrDup(u"the well"));
    top->audioRegionTools.Set(tool, 1);
    // Without a dependency the record stays unlinked, and the chunk has an empty dependency array.
    if (dependency) {
        dep->dependency.Set(heap.StrDup(dependency));
        dep->flags = 3;
        top->audioDepArray.Set(dep, 1);
    }
    IPackFile* pack = PackFileCreateEmpty(PackFourcc('m', 'a', 'p', 'c'));
    pack->WriteChunk(MAP_AUDIO_FOURCC, MAP_AUDIO_VERSION, g_packMapAudioDef, top);
    return pack;
}

TEST(MapAudioModule, CreateHandsTheFirstDependencyToTheEngineAsTheVoiceBankIndex) {
    CMapAudioTestEngine engine;
    IPackFile* pack = MapAudioTestPack(u"Sounds/Lowlands.bidx");
    // The map may be null here, as creation alone does not need one. The module and the pack
    // remain the caller's to free.
    IMapModule* module = MapAudioCreate(nullptr, nullptr, pack);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(engine.voiceBankIndex, u"Sounds/Lowlands.bidx");
    EXPECT_EQ(pack->GetChunkVersion(MAP_AUDIO_FOURCC), kMapAudioNoChunk) << "the chunk is released";
    TFArray<uint64_t> ids;
    static_cast<IMapAudioContext*>(module)->GetRegionIds(&ids);
    EXPECT_EQ(ids.Count(), 0u) << "regions come from the game's content";
    ASSERT_EQ(engine.listeners.size(), 1u);
    EXPECT_EQ(engine.listeners[0].position.x, -1e10f);
    delete module;
    pack->Release();
}

TEST(MapAudioModule, NoChunkOrNoDependencyLeavesTheVoiceBankIndexAsItWas) {
    for (const bool withChunk : {false, true}) {
        // A fresh engine for each round, so an index set in one could not hide in the next.
        CMapAudioTestEngine engine;
        IPackFile* pack = withChunk ? MapAudioTestPack(nullptr) : PackFileCreateEmpty(PackFourcc('m', 'a', 'p', 'c'));
        // The cast gives both elements of the list one type, which the loop needs to deduce it.
        // Null stands for a map without a pack file.
        for (IPackFile* file : {pack, static_cast<IPackFile*>(nullptr)}) {
            IMapModule* module = MapAudioCreate(nullptr, nullptr, file);
            ASSERT_NE(module, nullptr);
            delete module;
        }
        EXPECT_TRUE(engine.voiceBankIndex.empty());
        pack->Release();
    }
}

TEST(MapAudioModule, TheChunkCopyLeavesTheToolRecordsBehindAndNothingForServerMaps) {
    IPackFile* source = MapAudioTestPack(u"Sounds/Lowlands.bidx");
    IPackFile* target = PackFileCreateEmpty(PackFourcc('m', 'a', 'p', 'c'));
    EXPECT_EQ(MapAudioCopyChunk(source, target, MAP_TYPE_SERVER), 0u);
    EXPECT_EQ(target->GetChunkVersion(MAP_AUDIO_FOURCC), kMapAudioNoChunk);
    // Source and target are swapped on purpose: the target is still empty, so this succeeds
    // without touching the chunk that the next call copies.
    EXPECT_EQ(MapAudioCopyChunk(target, source, MAP_TYPE_CLIENT), 1u) << "no chunk: nothing to copy";
    EXPECT_EQ(MapAudioCopyChunk(source, target, MAP_TYPE_CLIENT), 1u);
    EXPECT_EQ(source->GetChunkVersion(MAP_AUDIO_FOURCC), kMapAudioNoChunk) << "released in the source";
    const auto* copy = static_cast<const PackMapAudio*>(
        PackFileLockChunkChecked(target, MAP_AUDIO_FOURCC, MAP_AUDIO_VERSION, g_packMapAudioDef));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->audioRegionTools.Count(), 0u);
    EXPECT_EQ(copy->audioRegionTools.Data(), nullptr);
    ASSERT_EQ(copy->audioRegions.Count(), 1u);
    uint64_t guid = 0;
    memcpy(&guid, &copy->audioRegions.Data()[0].guid, sizeof(guid));  // packed: at a 4-byte boundary
    EXPECT_EQ(guid, 0x1234u);
    ASSERT_EQ(copy->audioDepArray.Count(), 1u);
    // The source's chunk is already released, so the strings read below must have been copied
    // along with their records.
    char16_t name[64];
    ASSERT_TRUE(NPackFile::PackReadString(copy->audioDepArray.Data()[0].dependency, name, 64));
    EXPECT_EQ(std::u16string(name), u"Sounds/Lowlands.bidx");
    ASSERT_TRUE(NPackFile::PackReadString(copy->filenameAmbientDaySurface, name, 64));
    EXPECT_EQ(std::u16string(name), u"Sounds/Day.amsp");
    // Ends the lock taken above before the pack is released.
    target->UnlockChunk(MAP_AUDIO_FOURCC);
    source->Release();
    target->Release();
}

}  // namespace
