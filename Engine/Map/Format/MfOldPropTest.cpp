#include "Engine/Map/Format/MfOldProp.h"
#include "Engine/Map/Format/MfOldPropTestUtil.h"

#include "Engine/Map/Prop/PrTestUtil.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

using MapPropNs::PackMapProp;
using MapPropNs::PackMapPropObj;

namespace {

std::string MfLine(const std::string& text) {
    return text + "\n";
}

std::string MfNumber(double value) {
    std::string text = std::to_string(value);
    return text;
}

// A plain prop at (guid x 10, 5) with propset lines (";" between them);
// with anim, the same again as an animated prop of guid + 100.
std::string MfPropLines(uint64_t guid, float scale, const std::string& sets, bool anim = false) {
    std::string text = MfLine("propmodel " + std::to_string(guid) + " Props/p" + std::to_string(guid) + ".modl " +
                            std::to_string(guid * 10) + " 5 0 0 0 0 " + MfNumber(scale));
    for (size_t at = 0; at < sets.size();) {
        size_t end = sets.find(';', at);
        if (end == std::string::npos)
            end = sets.size();
        text += MfLine("propset " + sets.substr(at, end - at));
        at = end + 1;
    }
    if (anim)
        text += MfPropLines(guid + 100, scale, sets + (sets.empty() ? "" : ";") + "anim 77");
    return text;
}

std::string MfVersion(uint32_t version) {
    return MfLine("propversion " + std::to_string(version));
}

const PackMapPropObj* MfFindProp(const NPackFile::TPackArray<PackMapPropObj>& array, uint64_t guid) {
    for (uint32_t i = 0; i < array.Count(); ++i)
        if (array.Data()[i].guid == guid)
            return &array.Data()[i];
    return nullptr;
}

const PackMapPropObj* MfFindAnim(const NPackFile::TPackArray<MapPropNs::PackMapPropObjAnimSeq>& array, uint64_t guid) {
    for (uint32_t i = 0; i < array.Count(); ++i)
        if (array.Data()[i].base.guid == guid)
            return &array.Data()[i].base;
    return nullptr;
}

std::vector<uint64_t> MfGuids(const NPackFile::TPackArray<PackMapPropObj>& array) {
    std::vector<uint64_t> guids;
    for (uint32_t i = 0; i < array.Count(); ++i)
        guids.push_back(uint64_t(array.Data()[i].guid));  // a copy: the field is packed
    return guids;
}

std::vector<uint32_t> MfIndexIds(const PackMapProp& root) {
    const NPackFile::TPackArray<uint8_t>& blob = root.broadPhase.broadphaseData;
    IBroadphase* index = BroadphaseCreateStaticFromData(blob.Count(), blob.Data());
    TFArray<uint32_t> ids;
    index->QueryRect({-1e9f, -1e9f, 1e9f, 1e9f}, ids);
    std::vector<uint32_t> result(ids.begin(), ids.end());
    index->Destroy();
    return result;
}

const std::u16string kMfRefusal = u"PackFile: A conversion step refuses its old data: ";

}  // namespace

TEST(MfOldPropTest, EveryVersionFromTheThirdHasALayoutOfItsSize) {
    struct Case {
        uint32_t version;
        unsigned rootBytes;
        unsigned propBytes;
    };
    const Case cases[] = {
        {3, 24, 49},  {4, 24, 49},  {5, 24, 49},  {6, 24, 53},  {7, 24, 57},  {8, 24, 57},  {9, 24, 65},
        {10, 24, 65}, {11, 36, 67}, {12, 52, 67}, {13, 52, 67}, {14, 52, 69}, {15, 52, 69}, {16, 52, 69},
        {17, 60, 93}, {18, 60, 93}, {19, 60, 93}, {20, 60, 93}, {21, 64, 106},
    };
    for (uint32_t version : {0u, 1u, 2u, MAP_PROP_VERSION_COUNT})
        EXPECT_EQ(MapPropRootDef(version), nullptr) << version;
    for (const Case& c : cases) {
        const NPackFile::PackTypeDef* def = MapPropRootDef(c.version);
        ASSERT_NE(def, nullptr) << c.version;
        EXPECT_EQ(NPackFile::PackDefSize(def), c.rootBytes) << c.version;
        EXPECT_STREQ(def[0].name, "propArray");
        EXPECT_EQ(NPackFile::PackDefSize(NPackFile::PackDefReference(&def[0])), c.propBytes) << c.version;
    }
    EXPECT_EQ(MapDataFindChunk(MAP_TYPE_CLIENT, MapPropNs::PROP_CHUNK_FOURCC)->versions, g_mapPropVersions);
    EXPECT_EQ(MapDataFindChunk(MAP_TYPE_FULL, MapPropNs::PROP_CHUNK_FOURCC)->versions, g_mapPropVersions);
}

// Version 6 (through the later steps: scale 1 keeps the fractions and
// marks props with one).
TEST(MfOldPropTest, SixteenBitLevelsOfDetailBecomeFractions) {
    struct Case {
        uint32_t lod1, lod2;
        float newLod1, newLod2;
    };
    const Case cases[] = {
        {32768, 16384, 0.5f, 0.25f}, {MAP_PROP_LOD_NOT_SET, 16384, 0.5f, 0.25f},
        {MAP_PROP_LOD_NOT_SET, 32768, 0.75f, 0.5f}, {MAP_PROP_LOD_NOT_SET, 0, 0.0f, 0.0f},
        {0, 0, 0.0f, 0.0f}, {6553, 65535, 6553.0f / 65536.0f, 65535.0f / 65536.0f},
    };
    for (const Case& c : cases) {
        CMfTestMap map(MfVersion(5) + MfPropLines(1, 1.0f, "lod " + std::to_string(c.lod1) + " " + std::to_string(c.lod2), true));
        const PackMapProp* root = map.Props();
        ASSERT_NE(root, nullptr) << c.lod1;
        for (const PackMapPropObj* prop : {MfFindProp(root->propArray, 1), MfFindAnim(root->propAnimArray, 101)}) {
            ASSERT_NE(prop, nullptr);
            EXPECT_EQ(float(prop->lod1), c.newLod1) << c.lod1 << " " << c.lod2;
            EXPECT_EQ(float(prop->lod2), c.newLod2) << c.lod1 << " " << c.lod2;
            EXPECT_EQ(bool(prop->flags & MAP_PROP_FLAG_LOD_DISTANCES), c.newLod1 != 0.0f || c.newLod2 != 0.0f);
        }
    }
}

TEST(MfOldPropTest, SeventhVersionGivesEveryPropTheDefaultColour) {
    CMfTestMap map(MfVersion(6) + MfPropLines(1, 1.0f, "color 1 2 3 4", true));
    const PackMapProp* root = map.Props();
    ASSERT_NE(root, nullptr);
    for (const PackMapPropObj* prop : {MfFindProp(root->propArray, 1), MfFindAnim(root->propAnimArray, 101)}) {
        ASSERT_NE(prop, nullptr);
        for (uint8_t channel : prop->color)
            EXPECT_EQ(channel, 128);
    }
}

TEST(MfOldPropTest, NinthVersionDividesLevelsOfDetailByTheScale) {
    struct Case {
        float scale, lod1, lod2;
        float newLod1, newLod2;
        bool flagged;
    };
    const Case cases[] = {
        {2.0f, 0.5f, 0.0f, 0.25f, 0.0f, true},  {4.0f, 0.0f, 1.0f, 0.0f, 0.25f, true},
        {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, false},  {0.04f, 0.5f, 0.3f, 0.5f, 0.3f, false},
        {0.05f, 0.5f, 0.0f, 0.5f * (1.0f / 0.05f), 0.0f, true},
    };
    for (const Case& c : cases) {
        CLogCatcher log;
        CMfTestMap map(MfVersion(8) + MfPropLines(3, c.scale, "lod " + MfNumber(c.lod1) + " " + MfNumber(c.lod2), true));
        const PackMapProp* root = map.Props();
        ASSERT_NE(root, nullptr);
        for (const PackMapPropObj* prop : {MfFindProp(root->propArray, 3), MfFindAnim(root->propAnimArray, 103)}) {
            ASSERT_NE(prop, nullptr);
            EXPECT_FLOAT_EQ(float(prop->lod1), c.newLod1) << c.scale;
            EXPECT_FLOAT_EQ(float(prop->lod2), c.newLod2) << c.scale;
            EXPECT_EQ(bool(prop->flags & MAP_PROP_FLAG_LOD_DISTANCES), c.flagged) << c.scale;
        }
        const std::u16string line = u"Prop Props/p3.modl has scale less than 5%! Referenced by maps/old";
        EXPECT_EQ(log.Saw(LOG_SEVERITY_DEBUG, line), c.scale < MAP_PROP_SCALE_MIN) << c.scale;
    }
}

TEST(MfOldPropTest, TenthVersionMovesToolLayerTwentyEightToTwentySeven) {
    const uint32_t cases[][2] = {
        {0x10000001u, 0x08000001u}, {0x08000000u, 0x08000000u}, {0x30000000u, 0x28000000u}, {0, 0},
        {0xFFFFFFFFu, 0xEFFFFFFFu},
    };
    std::string text = MfVersion(9);
    for (const auto& c : cases)
        text += MfLine("proptool 5 " + std::to_string(c[0]) + " 1");
    CMfTestMap map(text);
    const PackMapProp* root = map.Props();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->propToolArray.Count(), std::size(cases));
    for (uint32_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(uint32_t(root->propToolArray.Data()[i].layerMask), cases[i][1]) << i;
}

TEST(MfOldPropTest, EleventhVersionNumbersPropsThenAnimatedPropsInANewIndex) {
    CMfTestMap map(MfVersion(10) + MfPropLines(1, 1.0f, "") + MfPropLines(2, 1.0f, "") + MfPropLines(3, 1.0f, "", true) +
                   MfPropLines(4, 1.0f, "anim 5"));
    const PackMapProp* root = map.Props();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->propArray.Count(), 3u);
    ASSERT_EQ(root->propAnimArray.Count(), 2u);
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < 3; ++i)
        ids.push_back(root->propArray.Data()[i].broadId);
    for (uint32_t i = 0; i < 2; ++i)
        ids.push_back(root->propAnimArray.Data()[i].base.broadId);
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(uint32_t(root->nextBroadId), 6u);
    const NPackFile::TPackArray<uint8_t>& blob = root->broadPhase.broadphaseData;
    IBroadphase* index = BroadphaseCreateStaticFromData(blob.Count(), blob.Data());
    const PackMapPropObj& third = root->propArray.Data()[2];
    const BroadphaseRect* box = index->GetBox(3);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->minX, float(third.position.x) - 50.0f);
    EXPECT_EQ(box->maxY, float(third.position.y) + 50.0f);
    index->Destroy();
    EXPECT_EQ(MfIndexIds(*root), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
}

// Props 1, 7 and 2; tool entries: 7 a meta prop, 2 a volume, 9 a meta prop
// of no prop, 11 a plain tool entry.
TEST(MfOldPropTest, TwelfthVersionSplitsMetaAndVolumePropsOutOfTheProps) {
    CMfTestMap map(MfVersion(11) + MfPropLines(1, 1.0f, "") + MfPropLines(7, 2.0f, "texture Tex/a.tex") +
                   MfPropLines(2, 3.0f, "") + MfPropLines(5, 1.0f, "anim 9") +
                   MfLine("proptool 7 16 2") + MfLine("proptoolglom 1 2 3 0 0 0 99") +
                   MfLine("proptool 2 32 3") + MfLine("proptoolglom 0 0 0 4 5 6 98") +
                   MfLine("proptool 9 64 2") + MfLine("proptool 11 3 0"));
    const PackMapProp* root = map.Props();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(MfGuids(root->propArray), (std::vector<uint64_t>{1}));
    ASSERT_EQ(root->propAnimArray.Count(), 1u);
    EXPECT_EQ(uint64_t(root->propAnimArray.Data()[0].base.guid), 5u);
    ASSERT_EQ(root->propToolArray.Count(), 1u);
    EXPECT_EQ(uint64_t(root->propToolArray.Data()[0].guid), 11u);
    EXPECT_EQ(uint32_t(root->propToolArray.Data()[0].layerMask), 3u);

    ASSERT_EQ(root->propMetaArray.Count(), 1u);
    const MapPropNs::PackMapPropObjMeta& meta = root->propMetaArray.Data()[0];
    EXPECT_EQ(uint64_t(meta.base.guid), 7u);
    EXPECT_EQ(uint32_t(meta.layerMask), 16u);
    EXPECT_EQ(meta.glomType, MAP_PROP_GLOM_META);
    EXPECT_EQ(uint64_t(meta.parent), 99u);
    EXPECT_EQ(float(meta.glomOrigin.z), 3.0f);
    EXPECT_EQ(float(meta.base.position.x), 70.0f);
    EXPECT_EQ(float(meta.base.scale), 2.0f);
    EXPECT_EQ(uint32_t(meta.base.broadId), 2u);
    char16_t text[64];
    ASSERT_TRUE(NPackFile::PackReadString(meta.base.filename, text, 64));
    EXPECT_EQ(std::u16string(text), u"Props/p7.modl");
    ASSERT_EQ(meta.base.blitTextures.Count(), 1u);
    ASSERT_TRUE(NPackFile::PackReadString(meta.base.blitTextures.Data()[0], text, 64));
    EXPECT_EQ(std::u16string(text), u"Tex/a.tex");

    ASSERT_EQ(root->propVolumeArray.Count(), 1u);
    const MapPropNs::PackMapPropObjVolume& volume = root->propVolumeArray.Data()[0];
    EXPECT_EQ(uint64_t(volume.guid), 2u);
    EXPECT_EQ(uint32_t(volume.layerMask), 32u);
    EXPECT_EQ(volume.glomType, MAP_PROP_GLOM_VOLUME);
    EXPECT_EQ(float(volume.glomClipScale.y), 5.0f);
    EXPECT_EQ(float(volume.position.x), 20.0f);
    EXPECT_EQ(float(volume.scale), 3.0f);

    // Boxes 2 and 3 (props 7 and 2) left the index; the next identifier stays.
    EXPECT_EQ(MfIndexIds(*root), (std::vector<uint32_t>{1, 4}));
    EXPECT_EQ(uint32_t(root->nextBroadId), 5u);
}

TEST(MfOldPropTest, TwelfthVersionDropsAMetaEntryOfNoPropAndKeepsEveryProp) {
    CMfTestMap map(MfVersion(11) + MfPropLines(1, 1.0f, "") + MfPropLines(2, 1.0f, "") + MfLine("proptool 9 1 2"));
    const PackMapProp* root = map.Props();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(MfGuids(root->propArray), (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(root->propToolArray.Count(), 0u);
    EXPECT_EQ(root->propMetaArray.Count(), 0u);
    EXPECT_EQ(MfIndexIds(*root), (std::vector<uint32_t>{1, 2}));
}

// Old records that contradict the split: the chunk goes with an Error line
// and the props module runs as without it.
TEST(MfOldPropTest, TwelfthVersionRefusesGuidsGivenTwiceOrOnAnimatedProps) {
    struct Case {
        std::string text;
        std::u16string reason;
    };
    const Case cases[] = {
        {MfPropLines(7, 1.0f, "") + MfLine("proptool 7 0 2") + MfLine("proptool 7 0 2"), u"worldProp == NULL"},
        {MfPropLines(2, 1.0f, "") + MfLine("proptool 2 0 3") + MfLine("proptool 2 0 3"), u"worldProp == NULL"},
        {MfPropLines(2, 1.0f, "anim 4") + MfLine("proptool 2 0 3"), u"volumeTable.Find(propData.guid) == NULL"},
        {MfPropLines(7, 1.0f, "anim 4") + MfLine("proptool 7 0 2"), u"metaTable.Find(propData.guid) == NULL"},
    };
    for (const Case& c : cases) {
        CLogCatcher log;
        CMfTestMap map(MfVersion(11) + c.text);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, kMfRefusal + c.reason)) << c.text;
        EXPECT_EQ(map.File()->GetChunkVersion(MapPropNs::PROP_CHUNK_FOURCC), UINT32_MAX) << c.text;
        CPrTestMap props;
        MapPropNs::CPropContext* context = props.LoadFile(map.Take());
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->GetPropCount(), 0u);
    }
    // A guid in both tables is no contradiction: the volume takes the prop.
    CMfTestMap both(MfVersion(11) + MfPropLines(2, 1.0f, "") + MfLine("proptool 2 0 2") + MfLine("proptool 2 0 3"));
    const PackMapProp* root = both.Props();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->propVolumeArray.Count(), 1u);
    EXPECT_EQ(root->propMetaArray.Count(), 0u);
}

namespace {

// A version 11 chunk of props (guid, broadId) whose index holds the boxes
// given, and one meta tool entry of guid 7.
IPackFile* MfTestIndexFile(const std::vector<std::pair<uint64_t, uint16_t>>& props, const std::vector<uint32_t>& boxes) {
    NPackFile::CRecordHeap heap(1u << 20);
    auto* root = static_cast<PackMapPropV11*>(heap.Alloc(sizeof(PackMapPropV11)));
    auto* records = static_cast<PackMapPropObjV11*>(heap.Alloc(unsigned(props.size() * sizeof(PackMapPropObjV11))));
    for (size_t i = 0; i < props.size(); ++i) {
        records[i].guid = props[i].first;
        records[i].broadId = props[i].second;
        records[i].scale = 1.0f;
    }
    root->propArray.Set(records, uint32_t(props.size()));
    auto* tool = static_cast<PackMapPropObjToolV5*>(heap.Alloc(sizeof(PackMapPropObjToolV5)));
    tool->guid = 7;
    tool->glomType = MAP_PROP_GLOM_META;
    root->propToolArray.Set(tool, 1);
    IBroadphase* index = BroadphaseCreateDynamic();
    IBroadphaseBatch* batch = index->CreateBatch();
    for (uint32_t id : boxes)
        batch->AddBox(id, {0, 0, 1, 1});
    batch->Commit();
    TFArray<uint8_t> blob;
    index->Save(blob);
    index->Destroy();
    root->broadPhase.broadphaseData.Set(static_cast<uint8_t*>(heap.Dup(blob.Ptr(), blob.Count())), blob.Count());
    root->nextBroadId = 10;
    IPackFile* file = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
    EXPECT_TRUE(file->WriteChunk(MapPropNs::PROP_CHUNK_FOURCC, 11, MapPropRootDef(11), root));
    return file;
}

}  // namespace

TEST(MfOldPropTest, TwelfthVersionRefusesAMetaPropWithoutItsOwnBoxInTheIndex) {
    struct Case {
        std::vector<std::pair<uint64_t, uint16_t>> props;
        std::vector<uint32_t> boxes;
        bool refused;
    };
    const Case cases[] = {
        {{{7, 1}}, {1}, false},           // its own box
        {{{7, 2}}, {1}, true},            // a box the index does not hold
        {{{7, 0}}, {1}, true},            // no identifier
        {{{7, 1}, {7, 1}}, {1}, true},    // one box named twice
        {{{7, 1}, {7, 2}}, {1, 2}, false}, // two boxes; the later prop's fields win
    };
    for (const Case& c : cases) {
        CLogCatcher log;
        CAssertCatcher asserts;
        IPackFile* file = MfTestIndexFile(c.props, c.boxes);
        MapApplyChunkFilters(file, MAP_TYPE_CLIENT, u"maps/old");
        EXPECT_EQ(asserts.Count(), 0u);
        EXPECT_EQ(file->GetChunkVersion(MapPropNs::PROP_CHUNK_FOURCC), c.refused ? UINT32_MAX : 21u);
        EXPECT_EQ(log.Saw(LOG_SEVERITY_ERROR,
                          kMfRefusal + u"a meta or volume prop names no box of the prop index, or one named twice"),
                  c.refused);
        if (!c.refused) {
            const auto* root = static_cast<const PackMapProp*>(
                file->LockChunkChecked(MapPropNs::PROP_CHUNK_FOURCC, 21, MapPropNs::g_packMapPropDef));
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->propArray.Count(), 0u);
            ASSERT_EQ(root->propMetaArray.Count(), 1u);
            EXPECT_EQ(uint32_t(root->propMetaArray.Data()[0].base.broadId), c.props.back().second);
            EXPECT_TRUE(MfIndexIds(*root).empty());
            file->UnlockChunk(MapPropNs::PROP_CHUNK_FOURCC);
        }
        file->Release();
    }
}

namespace {

// A version 10 chunk of count props, the first at x.
IPackFile* MfTestPlainFile(uint32_t count, float x) {
    NPackFile::CRecordHeap heap(64u << 20);
    using Root = TPackMapPropV3<PackMapPropObjV9>;
    auto* root = static_cast<Root*>(heap.Alloc(sizeof(Root)));
    auto* records = static_cast<PackMapPropObjV9*>(heap.Alloc(count * unsigned(sizeof(PackMapPropObjV9))));
    for (uint32_t i = 0; i < count; ++i)
        records[i].guid = i + 1;
    records[0].position.x = x;
    root->propArray.Set(records, count);
    IPackFile* file = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
    EXPECT_TRUE(file->WriteChunk(MapPropNs::PROP_CHUNK_FOURCC, 10, MapPropRootDef(10), root));
    return file;
}

}  // namespace

TEST(MfOldPropTest, EleventhVersionRefusesPropsItCannotNumberOrPlace) {
    struct Case {
        uint32_t count;
        float x;
        const char16_t* reason;  // null: converted
    };
    const Case cases[] = {
        {3, 0.0f, nullptr},
        {MapPropNs::PROP_BROAD_ID_LIMIT, 0.0f, u"more props than 16-bit identifiers can number"},
        {3, std::numeric_limits<float>::quiet_NaN(), u"a prop's position is not finite"},
        {3, std::numeric_limits<float>::infinity(), u"a prop's position is not finite"},
    };
    for (const Case& c : cases) {
        CLogCatcher log;
        CAssertCatcher asserts;
        IPackFile* file = MfTestPlainFile(c.count, c.x);
        MapApplyChunkFilters(file, MAP_TYPE_CLIENT, u"maps/old");
        EXPECT_EQ(asserts.Count(), 0u) << c.count;
        EXPECT_EQ(file->GetChunkVersion(MapPropNs::PROP_CHUNK_FOURCC), c.reason ? UINT32_MAX : 21u) << c.count;
        EXPECT_TRUE(!c.reason || log.Saw(LOG_SEVERITY_ERROR, kMfRefusal + c.reason)) << c.count;
        file->Release();
    }
}

TEST(MfOldPropTest, FourteenthVersionGivesPropsAnimatedAndMetaPropsNoBucket) {
    CMfTestMap later(MfVersion(13) + MfPropLines(1, 1.0f, "bucket 5", true));
    const PackMapProp* root = later.Props();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(uint16_t(MfFindProp(root->propArray, 1)->bucketId), MapPropNs::PROP_BUCKET_NONE);
    EXPECT_EQ(uint16_t(MfFindAnim(root->propAnimArray, 101)->bucketId), MapPropNs::PROP_BUCKET_NONE);
    CMfTestMap meta(MfVersion(11) + MfPropLines(7, 1.0f, "bucket 5") + MfLine("proptool 7 0 2"));
    root = meta.Props();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->propMetaArray.Count(), 1u);
    EXPECT_EQ(uint16_t(root->propMetaArray.Data()[0].base.bucketId), MapPropNs::PROP_BUCKET_NONE);
    CMfTestMap current(MfVersion(14) + MfPropLines(1, 1.0f, "bucket 5"));
    root = current.Props();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(uint16_t(MfFindProp(root->propArray, 1)->bucketId), 5u);
}

TEST(MfOldPropTest, SeventeenthVersionFillsInTheDefaultColourOnly) {
    struct Case {
        uint8_t color[4];
        uint8_t result[4];
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {128, 128, 128, 128}},      {{128, 128, 128, 0}, {128, 128, 128, 128}},
        {{10, 20, 30, 0}, {10, 20, 30, 0}},        {{128, 128, 128, 40}, {128, 128, 128, 40}},
        {{0, 0, 0, 1}, {0, 0, 0, 1}},              {{128, 128, 0, 0}, {128, 128, 0, 0}},
    };
    for (const Case& c : cases) {
        std::string color = "color";
        for (uint8_t channel : c.color)
            color += " " + std::to_string(channel);
        CMfTestMap map(MfVersion(16) + MfPropLines(1, 1.0f, color, true));
        const PackMapProp* root = map.Props();
        ASSERT_NE(root, nullptr);
        for (const PackMapPropObj* prop : {MfFindProp(root->propArray, 1), MfFindAnim(root->propAnimArray, 101)}) {
            ASSERT_NE(prop, nullptr);
            EXPECT_EQ(std::memcmp(prop->color, c.result, 4), 0) << color;
        }
    }
}

// Every stored version up to the newest, read by the props module.
TEST(MfOldPropTest, EveryVersionReachesThePropsModule) {
    for (uint32_t version = MAP_PROP_FIRST_LAYOUT; version < MAP_PROP_VERSION_COUNT; ++version) {
        const std::string lod = version < 6 ? "lod 32768 16384" : "lod 0.5 0.25";
        CMfTestMap map(MfVersion(version) + MfPropLines(1, 1.0f, lod + ";color 0 0 0 0;bucket 3", true) +
                       MfPropLines(2, 2.0f, lod) + MfLine("proptool 1 0 0"));
        CPrTestMap props;
        MapPropNs::CPropContext* context = props.LoadFile(map.Take());
        ASSERT_NE(context, nullptr) << version;
        EXPECT_EQ(context->GetPropCount(), 3u) << version;
        for (uint64_t guid : {1u, 101u, 2u}) {
            MapPropNs::IProp* prop = context->FindProp(guid);
            ASSERT_NE(prop, nullptr) << version << " " << guid;
            MapPropNs::PropToolInfo info;
            prop->GetInfo(&info);
            EXPECT_EQ(info.position.x, float(guid * 10)) << version;
            // The ninth version divides by the scale once.
            const float scale = guid == 2 && version < 9 ? 2.0f : 1.0f;
            EXPECT_EQ(info.lod1, 0.5f / scale) << version << " " << guid;
            EXPECT_EQ(info.lod2, 0.25f / scale) << version << " " << guid;
            EXPECT_EQ(bool(info.flags & MAP_PROP_FLAG_LOD_DISTANCES), version < 9) << version;
            EXPECT_EQ(info.color[3], guid == 2 || version < 17 ? 128 : 0) << version << " " << guid;
            if (guid != 2) {
                EXPECT_EQ(info.bucket, version < 14 ? MapPropNs::PROP_BUCKET_NONE : 3) << version;
            }
        }
        EXPECT_EQ(context->FindProp(101)->GetAnimSequence(), 77u) << version;
    }
}
