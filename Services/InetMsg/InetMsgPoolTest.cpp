/*
 * Checks the lifetime of pooled messages: creation with a small first block, reuse through a
 * private table, the holder's taking and giving back, and the message that a builder lends. The
 * table test counts references step by step, so its order of Get, Put and Release matters.
 */
#include "Services/InetMsg/InetMsgPool.h"

#include "Services/InetMsg/InetMsgOut.h"
#include "Services/InetMsg/InetMsgTestUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(InetMsgPool, CreatedMessageGrowsPastItsInlineBlock) {
    CInetMsg* msg = InetMsgCreate(64, 256);
    // The finished text has 678 bytes, more than the 64 inline bytes and one 256-byte chunk
    // together.
    std::string text = "STS/1.0 200 OK\r\n";
    for (int i = 0; i < 40; ++i)
        text += "X-H" + std::to_string(i) + ": value " + std::to_string(i) + "\r\n";
    text += "\r\n";
    ASSERT_TRUE(InetFeedWhole(msg, text).ok) << msg->GetError();
    EXPECT_STREQ(msg->FindValue("X-H39")->GetText(), "value 39");
    delete msg;
}

TEST(InetMsgPool, TableReusesResetMessagesAndOutlivesLentOnes) {
    CSpareInetMsgTable* table = new CSpareInetMsgTable;
    CInetMsg* first = table->Get();
    CInetMsg* second = table->Get();
    EXPECT_NE(first, second);
    // One reference from the constructor and one for each lent message: 1 + 2 = 3.
    EXPECT_EQ(table->GetRefCount(), 3u);
    std::string text = "STS/1.0 200 OK\r\nf: x\r\n\r\n";
    ASSERT_TRUE(InetFeedWhole(first, text).ok);
    table->Put(first);
    EXPECT_EQ(table->GetRefCount(), 2u);
    CInetMsg* again = table->Get();
    EXPECT_EQ(again, first);
    EXPECT_FALSE(again->IsComplete());
    EXPECT_EQ(again->GetFirstHeader(), nullptr);
    table->Put(again);
    table->Release();  // the lent message keeps the table alive
    // Put left 2 and Release gave up the creator's, so the one for second remains.
    EXPECT_EQ(table->GetRefCount(), 1u);
    table->Put(second);  // the last reference: both messages are freed
}

TEST(InetMsgPool, HolderTakesOnFirstUseAndGivesBack) {
    CInetMsg* held = nullptr;
    {
        CInetMsgHolder holder;
        held = holder.Get();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(holder.Get(), held);
        holder.Release();
        // After a release the holder is empty and takes a message again.
        EXPECT_NE(holder.Get(), nullptr);
    }
    CInetMsg* lent = InetMsgPoolGet();
    EXPECT_NE(lent, nullptr);
    InetMsgPoolPut(lent);
}

TEST(InetMsgPool, BuilderLendsAPooledMessage) {
    CInetMsgOut out;
    out.SetRequest("Ping", "Sts");
    out.EndHead();
    CInetMsg* msg = out.GetHeldMsg();
    EXPECT_EQ(out.GetHeldMsg(), msg);
    ASSERT_TRUE(msg->ParseBuilder(&out));
    EXPECT_STREQ(msg->GetCommand(), "Ping");
}

}  // namespace
