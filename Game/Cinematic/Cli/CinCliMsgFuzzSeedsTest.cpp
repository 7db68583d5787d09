// The seeds of the cinematic fuzz program (FuzzCorpus/CinCliMsgFuzz): runs
// of records written here, each compared with its stored file and replayed
// by the fuzz program's own run over content with cinematics 12 and 13 and
// limited cinematic 7, which must hold throughout. With
// KX_WRITE_FUZZ_SEEDS set the stored files are written again first.

#include "Game/Cinematic/Cli/CinCliFuzzRun.h"

#include "Game/Content/ContentLoadTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/MsgTestBody.h"
#include "Tests/TestFiles.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace CinematicClient {
namespace {

class CCinSeed {
public:
    CCinSeed& Play(uint32_t value, uint32_t id) { return Record(0, CMsgTestBody().Varint(value).Varint(id)); }
    CCinSeed& Limited(uint32_t value, uint32_t id, uint8_t line) {
        return Record(1, CMsgTestBody().Varint(value).Varint(id).Byte(line));
    }
    CCinSeed& Stop(uint32_t id) { return Record(2, CMsgTestBody().Varint(id)); }
    CCinSeed& Do(uint8_t choice, std::vector<uint8_t> body = {}) {
        CMsgTestBody bytes;
        for (uint8_t byte : body)
            bytes.Byte(byte);
        return Record(choice, bytes);
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    CCinSeed& Record(uint8_t choice, const CMsgTestBody& body) {
        m_bytes.push_back(choice);
        m_bytes.push_back(uint8_t(body.Bytes().size()));
        m_bytes.insert(m_bytes.end(), body.Bytes().begin(), body.Bytes().end());
        return *this;
    }

    std::vector<uint8_t> m_bytes;
};

// Cinematics replacing each other, ending in the engine's callback, the
// server's stops and preloads taken by plays.
std::vector<uint8_t> CinSeedPlays() {
    return CCinSeed()
        .Do(CIN_FUZZ_PRELOAD, {12, 0})
        .Do(CIN_FUZZ_PRELOAD, {12, 0})
        .Play(1, 12)
        .Play(2, 13)
        .Do(CIN_FUZZ_ENGINE_ENDED)
        .Do(CIN_FUZZ_ADVANCE, {1})
        .Play(3, 12)
        .Stop(13)
        .Stop(12)
        .Do(CIN_FUZZ_PLAY_FILE, {4, 1})
        .Do(CIN_FUZZ_SKIP)
        .Bytes();
}

// Limited cinematics while disabled and enabled, waiting for the engine,
// then stopped.
std::vector<uint8_t> CinSeedLimited() {
    return CCinSeed()
        .Do(CIN_FUZZ_ENABLE, {0})
        .Limited(5, 7, 0)
        .Do(CIN_FUZZ_ENABLE, {1})
        .Limited(5, 7, 200)
        .Do(CIN_FUZZ_PRELOAD, {7, 1})
        .Do(CIN_FUZZ_ADVANCE, {16})
        .Do(CIN_FUZZ_START_PENDING)
        .Limited(5, 99, 0)
        .Do(CIN_FUZZ_STOP_ALL)
        .Bytes();
}

const struct {
    const char* name;
    std::vector<uint8_t> (*write)();
    uint32_t notices;
} kCinSeeds[] = {
    // Skipped 12, ended 13, skipped 12 (by the stop), skipped file.
    {"plays", CinSeedPlays, 4},
    // Refused while disabled, then none: the stop ends without a word.
    {"limited", CinSeedLimited, 1},
};

class CinCliMsgFuzzSeeds : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        ContentPackSource source = ContentTestCommonSource(
            "<CinematicDef Name='Intro' DataId='12' FileCinematic='1'/>"
            "<CinematicDef Name='Other' DataId='13' FileCinematic='2'/>"
            "<LimitedCinematicDef Name='Talk' DataId='7' FileTheme='3'/>");
        source.fileRefs = {u"", u"cinema/intro.cin", u"cinema/other.cin", u"cinema/talk.cin"};
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
    }

    CContentTestPacks m_packs;
};

TEST_F(CinCliMsgFuzzSeeds, TheStoredSeedsAreTheWrittenRunsAndHold) {
    for (const auto& seed : kCinSeeds) {
        SCOPED_TRACE(seed.name);
        const std::vector<uint8_t> bytes = seed.write();
        const std::string path =
            std::string(KX_SOURCE_DIR) + "/Game/Cinematic/Cli/FuzzCorpus/CinCliMsgFuzz/" + seed.name;
        if (getenv("KX_WRITE_FUZZ_SEEDS"))
            TestWriteFile(path, bytes);
        EXPECT_EQ(TestReadFile(path), bytes) << "write the seeds again with KX_WRITE_FUZZ_SEEDS=1";
        CAssertCatcher catcher;
        CCinFuzzRun run(CinCliContextOwn());
        EXPECT_TRUE(run.Run(bytes.data(), bytes.size()));
        EXPECT_EQ(run.Notices(), seed.notices);
    }
}

}  // namespace
}  // namespace CinematicClient
