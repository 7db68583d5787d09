/*
 * Tests the thread's text state from outside: how long pooled results last, keys set directly and
 * by message, and the path of a decode request to the installed decoder. The decode tests install
 * a recording decoder that answers inside Start, and a plain result function gathers the calls in
 * a static list. Each of them clears that list first and puts the context's own decoder back once
 * done with its local one.
 */
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextKeys.h"

#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgPackBuffer.h"

#include "Tests/LogCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class TextContextTest : public CTestPropContext {};

TEST_F(TextContextTest, ResultsLastUntilTheBuffersAreRecycled) {
    std::vector<const char16_t*> results;
    for (uint32_t id = 0; id < 40; ++id)
        results.push_back(TextFormat(id, 1, id * 1000u, 0));
    // Each TextFormat result occupies one buffer, so 40 calls leave 40 in use.
    EXPECT_EQ(TextPoolInUse(), 40u);
    // Later results leave the earlier ones as they were.
    std::vector<const char16_t*> later;
    // The same 40 texts are made again without a recycle between. Had a call reused a buffer in
    // use, the earlier pointer would now show another id's text.
    for (uint32_t id = 0; id < 40; ++id) {
        later.push_back(TextFormat(id, 1, id * 1000u, 0));
        EXPECT_EQ(std::u16string(results[id]), std::u16string(later.back())) << id;
    }
    TextRecycleBuffers();
    EXPECT_EQ(TextPoolInUse(), 0u);
    // All 80 buffers go to the free list, which is then cut to its limit from the front, so the
    // survivors come from the second round.
    EXPECT_EQ(TextPoolFree(), TEXT_POOL_FREE_MAX);
    // The next frame reuses the kept buffers, the last ones handed out, with
    // their storage.
    const char16_t* const reused = TextGetCoded(5);
    // The search compares addresses, not characters: the new result must lie in the very storage
    // that a late result of the previous round used.
    EXPECT_NE(std::find(later.end() - TEXT_POOL_FREE_MAX, later.end(), reused), later.end());
    EXPECT_EQ(TextPoolFree(), TEXT_POOL_FREE_MAX - 1);
    TextRecycleBuffers();
    // The one buffer taken returns to a list one short of the limit, so nothing is deleted this
    // time.
    EXPECT_EQ(TextPoolFree(), TEXT_POOL_FREE_MAX);
}

TEST_F(TextContextTest, FewerBuffersThanTheLimitAreAllKept) {
    TextGetCoded(1);
    TextGetCoded(2);
    TextRecycleBuffers();
    EXPECT_EQ(TextPoolFree(), 2u);
}

TEST_F(TextContextTest, KeysAreSetReplacedAndReadByTextId) {
    // An id without a key reads as 0, the value that also means no key to the decoder.
    EXPECT_EQ(TextGetStringKey(7), 0u);
    TextSetStringKey(7, 0x1122334455667788ull);
    // Text id 0 takes no key: the 99 is dropped and the id still reads 0 below.
    TextSetStringKey(0, 99);
    EXPECT_EQ(TextGetStringKey(7), 0x1122334455667788ull);
    EXPECT_EQ(TextGetStringKey(0), 0u);
    TextSetStringKey(7, 3);
    EXPECT_EQ(TextGetStringKey(7), 3u);
}

// Message 533 as the server sends it: id, count, then compact text ids and
// 64-bit keys, unpacked through the game channel's registered definition.
TEST_F(TextContextTest, TheKeyMessageStoresEveryPair) {
    // Gives one id an old key first, so the message is seen to replace a key as well as add new
    // ones.
    TextSetStringKey(40000, 1);
    uint32_t largest = 0;
    Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(0, Msg::MSG_SIDE_CLIENT, &largest);
    ASSERT_TRUE(channel);
    const Msg::MsgRecvEntry* entry = Msg::MsgChannelFindRecv(channel, TEXT_MSG_STRING_KEYS);
    ASSERT_TRUE(entry && entry->defArray);
    EXPECT_EQ(entry->dispatch, TextRecvStringKeys);
    // Numbers are little-endian: 0x15, 0x02 is 0x0215 = 533. Text ids take seven bits a byte, low
    // bits first, with the top bit set when more follow: 0xC0, 0xB8, 0x02 is 64 + 56 * 128 + 2 *
    // 16384 = 40000. The eight bytes after each id are its key, lowest byte first.
    const uint8_t wire[] = {0x15, 0x02, 3,
                            0x05, 1, 0, 0, 0, 0, 0, 0, 0x80,
                            0xC0, 0xB8, 0x02, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,
                            0x09, 2, 0, 0, 0, 0, 0, 0, 0};
    CMsgPackBuffer buffer;
    void* record = buffer.Unpack(entry->defArray, wire, sizeof(wire));
    Msg::MsgChannelRelease(channel);
    ASSERT_TRUE(record);
    EXPECT_TRUE(entry->dispatch(nullptr, record));
    EXPECT_EQ(TextGetStringKey(5), 0x8000000000000001ull);
    EXPECT_EQ(TextGetStringKey(40000), 0x1122334455667788ull);
    EXPECT_EQ(TextGetStringKey(9), 2u);
}

// A thread without text (no property context) drops the keys: the
// connection goes on and nothing asserts.
TEST(TextKeysTest, TheKeyMessageOnAThreadWithoutTextIsDropped) {
    const TextMsgStringKey keys[1] = {{5, 1}};
    TextMsgStringKeys record = {TEXT_MSG_STRING_KEYS, 1, keys};
    CLogCatcher log;
    // The answer must be true even though the key is dropped, since this is what lets the
    // connection go on.
    EXPECT_TRUE(TextRecvStringKeys(nullptr, &record));
}

struct TextDecodeCall {
    uint32_t userData;
    std::u16string text;
};
// A result function is a plain function pointer and can carry no object, so the calls are gathered
// in a static.
std::vector<TextDecodeCall> s_textDecodeCalls;

void TextContextTestResult(uint32_t userData, const char16_t* text) {
    // The text is copied into a string because the pointer is valid only during the call.
    s_textDecodeCalls.push_back({userData, text});
}

class CTextContextTestDecoder : public ITextDecoder {
public:
    void Start(const char16_t* codedString, FTextDecodeResult resultFunc, uint32_t userData, unsigned language,
               bool female) override {
        // The request is recorded before the result function runs, with the coded string copied so
        // that it can be checked after its buffer is recycled.
        m_started.push_back({codedString, language, female});
        resultFunc(userData, u"decoded");
    }
    void Cancel(FTextDecodeResult, uint32_t userData) override { m_cancelled.push_back(userData); }

    struct Started {
        std::u16string coded;
        unsigned language;
        bool female;
    };
    std::vector<Started> m_started;
    std::vector<uint32_t> m_cancelled;
};

TEST_F(TextContextTest, DecodesGoToTheThreadsDecoderWithItsLanguage) {
    CTextContextTestDecoder decoder;
    TextSetDecoder(&decoder);
    TextSetLanguage(3);
    TextSetFemale(true);
    s_textDecodeCalls.clear();
    // Start and Cancel get different user data, 11 and 12, so a mix-up between the two paths would
    // show.
    TextDecodeAsync(TextGetCoded(5), TextContextTestResult, 11);
    TextDecodeCancel(TextContextTestResult, 12);
    ASSERT_EQ(decoder.m_started.size(), 1u);
    // Text id 5 is coded as the single word 0x0105, which is 0x0100 + 5.
    EXPECT_EQ(decoder.m_started[0].coded, u"\x0105");
    EXPECT_EQ(decoder.m_started[0].language, 3u);
    EXPECT_TRUE(decoder.m_started[0].female);
    EXPECT_EQ(decoder.m_cancelled, std::vector<uint32_t>{12});
    ASSERT_EQ(s_textDecodeCalls.size(), 1u);
    EXPECT_EQ(s_textDecodeCalls[0].text, u"decoded");
    // The decoder is a local object, so the context must stop pointing at it before it goes out of
    // scope.
    TextSetDecoder(nullptr);
}

// Without a decoder of its own installed, a thread decodes with its text
// context's decoder: a string without string files is empty text at once.
TEST_F(TextContextTest, InvalidStringsAndStringsWithoutFilesGiveEmptyTextAtOnce) {
    CTextContextTestDecoder decoder;
    TextSetDecoder(&decoder);
    s_textDecodeCalls.clear();
    // The second literal is split because a hex escape takes as many hex digits as follow; joined,
    // the "a" would become part of the escape.
    const char16_t* const invalid[] = {u"\x0002\x0105", (u"\x0105\x0107" "a"), u""};
    for (const char16_t* coded : invalid) {
        // A new catcher for each string makes the expected count one error line per string, not a
        // running total.
        CLogCatcher log;
        TextDecodeAsync(coded, TextContextTestResult, 1);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    }
    // Invalid strings are answered by the hand-off itself and do not reach the installed decoder.
    EXPECT_TRUE(decoder.m_started.empty());
    TextSetDecoder(nullptr);
    CLogCatcher log;
    TextDecodeAsync(TextGetCoded(5), TextContextTestResult, 2);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"Text string 5 of language 0 is in no string file."});
    // Three invalid strings and one string without a file make four calls, the last with user data
    // 2.
    ASSERT_EQ(s_textDecodeCalls.size(), 4u);
    for (const TextDecodeCall& call : s_textDecodeCalls)
        EXPECT_EQ(call.text, u"");
    EXPECT_EQ(s_textDecodeCalls[3].userData, 2u);
}

}  // namespace
