// The seeds of the conversation fuzz program (FuzzCorpus/ConvCliMsgFuzz):
// runs of records written here from message records packed for the wire,
// each compared with its stored file and replayed by the fuzz program's own
// run, which must hold throughout. With KX_WRITE_FUZZ_SEEDS set the stored
// files are written again first.

#include "Game/Conversation/Cli/ConvCliFuzzRun.h"
#include "Game/Conversation/Cli/ConvCliTestUtil.h"

#include "Services/Msg/MsgTestBytes.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestFiles.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ConversationClient {
namespace {

// Builds an input for CConvFuzzRun, one record after another. Bytes refers to the object's own
// vector; the seed functions return a vector by value, so the bytes are copied out before the
// temporary at the head of the chain is gone.
class CConvSeed {
public:
    // A record of the message, packed for the wire without its id.
    template <class T>
    CConvSeed& Message(uint8_t choice, const T& record) {
        // The layout comes from the record's own id, not from the choice, so the two must name the
        // same message; ConvSeedChoice gets one from the other.
        const ConvMsgCmds cmds = ConvCliMsgGetCmds(record.msgId);
        CMsgTestStageSink sink;
        unsigned wireBytes = 0;
        EXPECT_TRUE(Msg::MsgPackCmds(cmds.cmds, cmds.count, &record, sizeof(record), &sink.Stage(), &wireBytes));
        const std::vector<uint8_t>& wire = sink.Flushed();
        EXPECT_GE(wire.size(), 2u);
        // The body length is stored in one byte, so a packed message may take at most 257 bytes
        // with its two id bytes. Texts in the seeds have to stay short.
        EXPECT_LE(wire.size() - 2, 255u);
        // The two id bytes are left out because the run gets the id back from the choice.
        return Record(choice, std::vector<uint8_t>(wire.begin() + 2, wire.end()));
    }
    // For the choices that are not messages; promote and end-all need no body.
    CConvSeed& Do(uint8_t choice, std::vector<uint8_t> body = {}) { return Record(choice, std::move(body)); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    // Lays a record out as choice, length, body: a tick with 0x10 and 0x27 becomes 11, 2, 0x10,
    // 0x27.
    CConvSeed& Record(uint8_t choice, std::vector<uint8_t> body) {
        m_bytes.push_back(choice);
        m_bytes.push_back(uint8_t(body.size()));
        m_bytes.insert(m_bytes.end(), body.begin(), body.end());
        return *this;
    }

    std::vector<uint8_t> m_bytes;
};

// The index in s_convFuzzIds is the choice, so 260 gives 0 and 501 gives 8. An id outside the list
// gives the end-all action, which hands nothing to a handler.
uint8_t ConvSeedChoice(uint32_t msgId) {
    for (uint8_t i = 0; i < std::size(s_convFuzzIds); ++i) {
        if (s_convFuzzIds[i] == msgId)
            return i;
    }
    return CONV_FUZZ_END_ALL;
}

template <class T>
T ConvSeedRecord(uint32_t msgId, uint32_t handle, uint32_t lineId) {
    // Starts from all zeros, so fields a seed leaves alone give the same bytes on every run, as
    // the comparison with the stored file needs.
    T record = ConvCliTest::ConvTestRecord<T>(msgId);
    record.handle = handle;
    // ConvMsgEnd has no line id; for it the argument is dropped, which is why callers pass 0.
    if constexpr (requires { record.lineId; })
        record.lineId = lineId;
    return record;
}

// A whole conversation: opened, a line with two responses and a prompt,
// finished, a state and a selection, a choice, the timer, the end.
std::vector<uint8_t> ConvSeedDialogue() {
    auto start = ConvSeedRecord<ConvMsgStart>(CONV_MSG_RECV_START, 4, 1);
    ConvCliTest::ConvTestText(start.title, u"Warden");
    auto line = ConvSeedRecord<ConvMsgLine>(CONV_MSG_RECV_LINE, 4, 2);
    line.durationMs = 20000;
    ConvCliTest::ConvTestText(line.text, u"Halt.");
    ConvCliTest::ConvTestText(line.speakerName, u"Ilse");
    auto response = ConvSeedRecord<ConvMsgResponse>(CONV_MSG_RECV_RESPONSE, 4, 2);
    response.responseId = 1;
    ConvCliTest::ConvTestText(response.text, u"Why?");
    auto choice = ConvSeedRecord<ConvMsgChoice>(CONV_MSG_RECV_CHOICE, 4, 2);
    choice.responseId = 2;
    // Makes the handler take the line's two values, both zero here, in place of the defaults 0 and
    // 2.
    choice.useLineValues = 1;
    auto prompt = ConvSeedRecord<ConvMsgPrompt>(CONV_MSG_RECV_PROMPT, 4, 2);
    prompt.selectedResponseId = 2;
    auto state = ConvSeedRecord<ConvMsgState>(CONV_MSG_RECV_STATE, 4, 2);
    state.responseId = 1;
    state.state = 2;
    auto selected = ConvSeedRecord<ConvMsgSelected>(CONV_MSG_RECV_SELECTED, 4, 2);
    selected.responseId = 1;
    // The order matters: the line has to come before the messages that refer to it, and the end
    // last. The tick's bytes are low byte first, 0x2710 or 10000 ms, half the line's 20000.
    return CConvSeed()
        .Message(ConvSeedChoice(CONV_MSG_RECV_START), start)
        .Message(ConvSeedChoice(CONV_MSG_RECV_LINE), line)
        .Message(ConvSeedChoice(CONV_MSG_RECV_RESPONSE), response)
        .Message(ConvSeedChoice(CONV_MSG_RECV_CHOICE), choice)
        .Message(ConvSeedChoice(CONV_MSG_RECV_PROMPT), prompt)
        .Message(ConvSeedChoice(CONV_MSG_RECV_FINISH), ConvSeedRecord<ConvMsgFinish>(CONV_MSG_RECV_FINISH, 4, 2))
        .Message(ConvSeedChoice(CONV_MSG_RECV_STATE), state)
        .Message(ConvSeedChoice(CONV_MSG_RECV_SELECTED), selected)
        .Do(CONV_FUZZ_CHOOSE, {1})
        .Do(CONV_FUZZ_TICK, {0x10, 0x27})
        .Message(ConvSeedChoice(CONV_MSG_RECV_END), ConvSeedRecord<ConvMsgEnd>(CONV_MSG_RECV_END, 4, 0))
        .Bytes();
}

// Conversations replacing each other, the waiting one promoted, messages
// for handles and lines that are not open.
std::vector<uint8_t> ConvSeedReplaced() {
    return CConvSeed()
        .Message(ConvSeedChoice(CONV_MSG_RECV_START), ConvSeedRecord<ConvMsgStart>(CONV_MSG_RECV_START, 1, 1))
        .Message(ConvSeedChoice(CONV_MSG_RECV_START), ConvSeedRecord<ConvMsgStart>(CONV_MSG_RECV_START, 2, 1))
        .Message(ConvSeedChoice(CONV_MSG_RECV_LINE), ConvSeedRecord<ConvMsgLine>(CONV_MSG_RECV_LINE, 2, 3))
        .Message(ConvSeedChoice(CONV_MSG_RECV_RESPONSE), ConvSeedRecord<ConvMsgResponse>(CONV_MSG_RECV_RESPONSE, 2, 1))
        .Do(CONV_FUZZ_PROMOTE)
        .Message(ConvSeedChoice(CONV_MSG_RECV_STATE), ConvSeedRecord<ConvMsgState>(CONV_MSG_RECV_STATE, 9, 3))
        .Message(ConvSeedChoice(CONV_MSG_RECV_END), ConvSeedRecord<ConvMsgEnd>(CONV_MSG_RECV_END, 1, 0))
        .Do(CONV_FUZZ_END_ALL)
        .Bytes();
}

// The name is also the stored file's name, so renaming an entry means renaming or rewriting its
// file.
const struct {
    const char* name;
    std::vector<uint8_t> (*write)();
} kConvSeeds[] = {
    {"dialogue", ConvSeedDialogue},
    {"replaced", ConvSeedReplaced},
};

class ConvCliMsgFuzzSeeds : public CTestPropContext {};

TEST_F(ConvCliMsgFuzzSeeds, TheStoredSeedsAreTheWrittenRunsAndHold) {
    for (const auto& seed : kConvSeeds) {
        SCOPED_TRACE(seed.name);
        const std::vector<uint8_t> bytes = seed.write();
        const std::string path =
            std::string(KX_SOURCE_DIR) + "/Game/Conversation/Cli/FuzzCorpus/ConvCliMsgFuzz/" + seed.name;
        // Written before the comparison, which then reads back what was just stored. A change in
        // the seeds shows up only in a run without the variable.
        if (getenv("KX_WRITE_FUZZ_SEEDS"))
            TestWriteFile(path, bytes);
        EXPECT_EQ(TestReadFile(path), bytes) << "write the seeds again with KX_WRITE_FUZZ_SEEDS=1";
        CAssertCatcher catcher;
        // A new context for each seed, so nothing one run leaves behind can affect the next.
        CContext context;
        CConvFuzzRun run(&context);
        EXPECT_TRUE(run.Run(bytes.data(), bytes.size()));
    }
}

// The dialogue seed reaches the states it is meant to: a line with its
// responses, then the end.
TEST_F(ConvCliMsgFuzzSeeds, TheDialogueSeedWalksAWholeConversation) {
    const std::vector<uint8_t> bytes = ConvSeedDialogue();
    CContext context;
    struct CSeen final : IConversationContextNotify {
        void OnConversationStarted(IConversationInstance* c) override { started = c->GetHandle(); }
        // Read inside the callback because Run leaves no conversation open, and the counts could
        // not be asked for afterwards.
        void OnConversationEnded(IConversationInstance* c) override {
            responses = c->GetResponseCount();
            finished = c->IsLineFinished();
        }
        uint32_t started = 0;
        uint32_t responses = 0;
        bool finished = false;
    } seen;
    context.AddNotify(&seen);
    CConvFuzzRun run(&context);
    EXPECT_TRUE(run.Run(bytes.data(), bytes.size()));
    // Taken off while both objects live; seen is destroyed before context, which must not keep a
    // pointer to it.
    context.RemoveNotify(&seen);
    EXPECT_EQ(seen.started, 4u);
    // One from message 260 and one from 261; the prompt is not expected to count as a response.
    EXPECT_EQ(seen.responses, 2u);
    EXPECT_TRUE(seen.finished);
}

}  // namespace
}  // namespace ConversationClient
