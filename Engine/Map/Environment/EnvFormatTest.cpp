// The "env" chunk's type tables against the stored records, and the
// chunk written, read and written again byte for byte.

#include "Engine/Map/Environment/EnvFormat.h"
#include "Engine/Map/Environment/EnvFormatTestUtil.h"

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"
#include "Services/Packfile/PackDef.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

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
