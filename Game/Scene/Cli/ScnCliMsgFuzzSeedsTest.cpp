// The seeds of the scene speech fuzz program (FuzzCorpus/ScnCliMsgFuzz):
// runs of records written here, each compared with its stored file and
// replayed by the fuzz program's own run, which must hold throughout. With
// KX_WRITE_FUZZ_SEEDS set the stored files are written again first.

#include "Game/Scene/Cli/ScnCliFuzzRun.h"

#include "Engine/Text/Text.h"
#include "Tests/AssertCatcher.h"
#include "Tests/MsgTestBody.h"
#include "Tests/TestFiles.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace SceneClient {
namespace {

// Builds a seed by appending records; each call returns the builder, so a run reads as one chain
// in the order it is replayed.
class CScnSeed {
public:
    CScnSeed& Line(uint8_t lineType, uint8_t flags, uint32_t speaker, uint32_t chatterType, float seconds) {
        CMsgTestBody body;
        body.Byte(lineType).Byte(flags).Varint(12).Float(seconds).Varint(speaker);
        body.Float(1.0f).Float(-2.0f).Float(3.0f);
        // Coded texts from the text engine pass the handler's validation, so the line is not
        // dropped for its text. Each ends with a zero word.
        for (const char16_t* text : {TextGetCoded(100), TextGetCoded(101)}) {
            for (const char16_t* c = text; *c; ++c)
                body.Word(*c);
            body.Word(0);
        }
        body.Varint(chatterType);
        return Record(SCN_FUZZ_LINE, body.Bytes());
    }
    // Low byte first, as the run reads it: 7000 is written as 88, 27 and read back as 88 + 27 *
    // 256.
    CScnSeed& Clock(uint16_t ms) { return Record(SCN_FUZZ_CLOCK, {uint8_t(ms), uint8_t(ms >> 8)}); }
    CScnSeed& Ambient(uint8_t voice) { return Record(SCN_FUZZ_AMBIENT, {voice}); }
    CScnSeed& Stop() { return Record(SCN_FUZZ_STOP, {}); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    // A record is the choice, one length byte, then the body. A body must therefore stay within
    // 255 bytes; 256 would be written as length 0.
    CScnSeed& Record(uint8_t choice, const std::vector<uint8_t>& body) {
        m_bytes.push_back(choice);
        m_bytes.push_back(uint8_t(body.size()));
        m_bytes.insert(m_bytes.end(), body.begin(), body.end());
        return *this;
    }

    std::vector<uint8_t> m_bytes;
};

// Lines of every route, chatter in and after its pause, bad types.
std::vector<uint8_t> ScnSeedLines() {
    // Chatter of type 9 lasting 2.4 s, once admitted, sets a pause of 5000 + 2400 ms, so a step of
    // 7000 ms ends inside it. Chatter type 93 is past the types that wait. Line type 6 and chatter
    // type 171 are the first values refused.
    return CScnSeed()
        .Line(1, 0, 0, 0, 2.0f)
        .Line(3, 0, 0, 0, 2.0f)
        .Line(2, 4, 0, 0, 2.0f)
        .Line(4, 0, 7, 9, 2.4f)
        .Clock(7000)
        .Line(4, 0, 7, 9, 2.4f)
        .Line(5, 0, 0, 93, 1.0f)
        .Line(6, 4, 0, 0, 1.0f)
        .Line(4, 0, 0, 171, 1.0f)
        .Bytes();
}

std::vector<uint8_t> ScnSeedAmbient() {
    // Covers replacing a sound, stopping with none left, playing voice 0, and ending the run while
    // a sound is still held.
    return CScnSeed().Ambient(40).Ambient(41).Stop().Stop().Ambient(0).Ambient(42).Bytes();
}

// The name is also the stored file's name, so renaming a seed means renaming its file.
const struct {
    const char* name;
    std::vector<uint8_t> (*write)();
} kScnSeeds[] = {
    {"lines", ScnSeedLines},
    {"ambient", ScnSeedAmbient},
};

class ScnCliMsgFuzzSeeds : public CTestPropContext {};

TEST_F(ScnCliMsgFuzzSeeds, TheStoredSeedsAreTheWrittenRunsAndHold) {
    for (const auto& seed : kScnSeeds) {
        SCOPED_TRACE(seed.name);
        const std::vector<uint8_t> bytes = seed.write();
        const std::string path = std::string(KX_SOURCE_DIR) + "/Game/Scene/Cli/FuzzCorpus/ScnCliMsgFuzz/" + seed.name;
        if (getenv("KX_WRITE_FUZZ_SEEDS"))
            TestWriteFile(path, bytes);
        // A stale file fails here without ending the test; the replay below uses the bytes just
        // built, not the stored ones.
        EXPECT_EQ(TestReadFile(path), bytes) << "write the seeds again with KX_WRITE_FUZZ_SEEDS=1";
        CAssertCatcher catcher;
        // A new run for each seed starts the clock at 1 with no ambient sound, so seeds do not
        // affect each other.
        CScnFuzzRun run;
        EXPECT_TRUE(run.Run(bytes.data(), bytes.size()));
    }
}

}  // namespace
}  // namespace SceneClient
