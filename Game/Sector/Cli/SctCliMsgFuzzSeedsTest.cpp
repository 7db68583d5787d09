// The seeds of the sector fuzz program (FuzzCorpus/SctCliMsgFuzz): runs of
// records written here, each compared with its stored file and replayed by
// the fuzz program's own run over content with sectors 1 to 40, which must
// hold throughout. With KX_WRITE_FUZZ_SEEDS set the stored files are
// written again first.

#include "Game/Sector/Cli/SctCliFuzzRun.h"

#include "Game/Content/ContentLoadTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/MsgTestBody.h"
#include "Tests/TestFiles.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace SectorClient {
namespace {

// Builds one seed as a flat run of bytes. Each call appends a record and returns the object, so
// the calls chain in the order the records are stored.
class CSctSeed {
public:
    CSctSeed& Current(uint32_t sectorId) { return Record(0, CMsgTestBody().Varint(sectorId)); }
    // The word count goes ahead of the words; an empty list leaves a count of 0 and nothing after
    // it.
    CSctSeed& Words(const std::vector<uint32_t>& words) {
        CMsgTestBody body;
        body.Word(uint16_t(words.size()));
        for (uint32_t word : words)
            body.Varint(word);
        return Record(1, body);
    }
    CSctSeed& Reveal(uint8_t flag, uint32_t sectorId) { return Record(2, CMsgTestBody().Byte(flag).Varint(sectorId)); }
    CSctSeed& Clear() { return Record(SCT_FUZZ_CLEAR, {}); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    // Lays a record out as its choice, the body's length in one byte, then the body. A body must
    // stay under 256 bytes or the length would wrap; Clear, with its empty body, gives two bytes,
    // the choice and 0.
    CSctSeed& Record(uint8_t choice, const CMsgTestBody& body) {
        m_bytes.push_back(choice);
        m_bytes.push_back(uint8_t(body.Bytes().size()));
        m_bytes.insert(m_bytes.end(), body.Bytes().begin(), body.Bytes().end());
        return *this;
    }

    std::vector<uint8_t> m_bytes;
};

// The reveals name sectors the content has, 40 being its last; the current sector then goes from 3
// to 0, an id no sector has.
std::vector<uint8_t> SctSeedReveals() {
    return CSctSeed().Reveal(1, 40).Words({0xFFFFFFFF, 1}).Reveal(0, 3).Current(3).Current(0).Clear().Bytes();
}

// Uses ids the content lacks (999 and 77), a flag other than 0 and 1, and sets of none, four and
// one words.
std::vector<uint8_t> SctSeedOddSets() {
    return CSctSeed().Words({}).Words({1, 2, 3, 4}).Current(999).Reveal(9, 77).Words({5}).Bytes();
}

const struct {
    const char* name;
    std::vector<uint8_t> (*write)();
} kSctSeeds[] = {
    {"reveals", SctSeedReveals},
    {"odd-sets", SctSeedOddSets},
};

class SctCliMsgFuzzSeeds : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        std::string sectors;
        for (int id = 1; id <= 40; ++id)
            sectors += "<SectorDef Name='S" + std::to_string(id) + "' DataId='" + std::to_string(id) + "'/>";
        m_packs.Write(ContentTestCommonSource(sectors));
        // A failed load ends the test before its body, as a fatal failure in SetUp does.
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
    }

    CContentTestPacks m_packs;
};

TEST_F(SctCliMsgFuzzSeeds, TheStoredSeedsAreTheWrittenRunsAndHold) {
    for (const auto& seed : kSctSeeds) {
        SCOPED_TRACE(seed.name);
        const std::vector<uint8_t> bytes = seed.write();
        const std::string path = std::string(KX_SOURCE_DIR) + "/Game/Sector/Cli/FuzzCorpus/SctCliMsgFuzz/" + seed.name;
        // Written before the comparison, so that a run with the variable set compares the new
        // file.
        if (getenv("KX_WRITE_FUZZ_SEEDS"))
            TestWriteFile(path, bytes);
        EXPECT_EQ(TestReadFile(path), bytes) << "write the seeds again with KX_WRITE_FUZZ_SEEDS=1";
        CAssertCatcher catcher;
        CSctFuzzRun run(SctCliContextOwn());
        EXPECT_TRUE(run.Run(bytes.data(), bytes.size()));
    }
}

}  // namespace
}  // namespace SectorClient
