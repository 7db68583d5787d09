// The "env" chunk's type tables against the stored records, and the
// chunk written, read and written again byte for byte.

#include "Engine/Map/Environment/EnvFormat.h"

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"
#include "Services/Packfile/PackDef.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Each definition reachable from def: its fields add up to the size its
// terminator names (the record's sizeof).
void EnvFormatTestSizes(const NPackFile::PackTypeDef* def, std::set<const void*>* seen) {
    if (!seen->insert(def).second)
        return;
    const NPackFile::PackTypeDef* field = def;
    for (; PACK_DEF_TYPE(field->type) != NPackFile::PACK_TYPE_TERMINATOR; ++field) {
        switch (PACK_DEF_TYPE(field->type)) {
        case NPackFile::PACK_TYPE_ARRAY:
        case NPackFile::PACK_TYPE_POINTER_ARRAY:
        case NPackFile::PACK_TYPE_POINTER:
        case NPackFile::PACK_TYPE_STRUCT:
            EnvFormatTestSizes(NPackFile::PackDefReference(field), seen);
            break;
        default:
            break;
        }
    }
    // Built-in element definitions name no size of their own.
    if (field->arrayCount) {
        EXPECT_EQ(NPackFile::PackDefSize(def), field->arrayCount) << field->name;
    }
}

TEST(EnvFormat, EveryTypeTableAddsUpToItsRecord) {
    std::set<const void*> seen;
    EnvFormatTestSizes(g_packMapEnvironmentDef, &seen);
    EXPECT_GE(seen.size(), 30u);
    EXPECT_EQ(NPackFile::PackDefSize(g_packMapEnvDataLocalDef), sizeof(PackMapEnvDataLocal));
    EXPECT_EQ(NPackFile::PackDefSize(g_packMapEnvDataGlobalDef), sizeof(PackMapEnvDataGlobal));
}

std::vector<uint8_t> EnvFormatTestSave(IPackFile* file) {
    TFArray<uint8_t> bytes;
    file->Save(&bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(EnvFormat, WriteReadWriteKeepsTheBytes) {
    SMapPackDesc desc;
    std::string error;
    ASSERT_TRUE(MapPackParse("type mapc\n"
                             "envlight day 1 2 3 1 0 0 -1\n"
                             "envhaze water 1 2 3 4 5 6 7 8 1 2 9 10 11 12 3 4 5 6 7\n"
                             "envlocal 7 0\n"
                             "envpolygon 0 10 1 2 0 0 5 0 5 5\n"
                             "envsphere 1 2 3 4 5\n"
                             "envlocal 8 3\n"
                             "envbind 7\n",
                             &desc, &error))
        << error;
    MapPackTestFile first = MapPackTestOpen(desc);
    ASSERT_TRUE(first);
    const void* chunk = PackFileLockChunkChecked(first.get(), ENV_FOURCC, ENV_VERSION, g_packMapEnvironmentDef);
    ASSERT_TRUE(chunk);
    MapPackTestFile second = MapPackTestOpen(MapPackTestClientMap());
    ASSERT_TRUE(second->WriteChunk(ENV_FOURCC, ENV_VERSION, g_packMapEnvironmentDef, chunk));
    first->UnlockChunk(ENV_FOURCC);
    // An empty map file with the chunk read and written again is the
    // writer's file of the same description.
    MapPackTestFile written = MapPackTestOpen(desc);
    EXPECT_EQ(EnvFormatTestSave(second.get()), EnvFormatTestSave(written.get()));
}

}  // namespace
