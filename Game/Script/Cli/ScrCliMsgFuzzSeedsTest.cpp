// The seeds of the script trace fuzz program (FuzzCorpus/ScrCliMsgFuzz):
// a run of records written here, compared with its stored file and
// replayed by the fuzz program's own run, which must hold throughout. With
// KX_WRITE_FUZZ_SEEDS set the stored file is written again first.

#include "Game/Script/Cli/ScrCliFuzzRun.h"

#include "Tests/AssertCatcher.h"
#include "Tests/MsgTestBody.h"
#include "Tests/TestFiles.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ScriptClient {
namespace {

// One record of the message offset (0: 475) and its body.
void ScrSeedRecord(std::vector<uint8_t>* bytes, uint8_t choice, const CMsgTestBody& body) {
    bytes->push_back(choice);
    bytes->push_back(uint8_t(body.Bytes().size()));
    bytes->insert(bytes->end(), body.Bytes().begin(), body.Bytes().end());
}

CMsgTestBody ScrSeedText(const char16_t* text) {
    CMsgTestBody body;
    body.Varint(1);
    for (const char16_t* c = text; *c; ++c)
        body.Word(*c);
    body.Word(0);
    return body;
}

std::vector<uint8_t> ScrSeedTrace() {
    std::vector<uint8_t> bytes;
    ScrSeedRecord(&bytes, 3, ScrSeedText(u"OnEnter"));
    ScrSeedRecord(&bytes, 0, ScrSeedText(u"Spawn"));
    CMsgTestBody condition = ScrSeedText(u"HasItem");
    condition.Byte(2);
    ScrSeedRecord(&bytes, 1, condition);
    ScrSeedRecord(&bytes, 2, CMsgTestBody().Varint(1).Byte(0));
    ScrSeedRecord(&bytes, 4, CMsgTestBody().Varint(1));
    ScrSeedRecord(&bytes, 5, CMsgTestBody().Varint(1).Varint(0xFFFFFFFF));
    return bytes;
}

class ScrCliMsgFuzzSeeds : public CTestPropContext {};

TEST_F(ScrCliMsgFuzzSeeds, TheStoredSeedIsTheWrittenRunAndHolds) {
    const std::vector<uint8_t> bytes = ScrSeedTrace();
    const std::string path = std::string(KX_SOURCE_DIR) + "/Game/Script/Cli/FuzzCorpus/ScrCliMsgFuzz/trace";
    if (getenv("KX_WRITE_FUZZ_SEEDS"))
        TestWriteFile(path, bytes);
    EXPECT_EQ(TestReadFile(path), bytes) << "write the seeds again with KX_WRITE_FUZZ_SEEDS=1";
    CAssertCatcher catcher;
    CScrFuzzRun run;
    EXPECT_TRUE(run.Run(bytes.data(), bytes.size()));
}

}  // namespace
}  // namespace ScriptClient
