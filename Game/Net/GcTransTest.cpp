/*
 * Exercises the account state, the transaction queue and two authentication helpers through their
 * free functions. Each account test puts data in with a receive, store, set or publish call and
 * then looks at the return value, the queue count or what the getters read back. That state is
 * shared by the whole process, so the fixture clears queue and account around each of those tests.
 * The last two tests need no fixture, as they hand their input straight to the function under
 * test.
 */
#include "Game/Net/GcAuthTestUtil.h"
#include "Game/Net/GcTransInt.h"

#include "Services/Crc/Crc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class GcTransAccountTest : public ::testing::Test {
protected:
    // From an empty queue: an earlier test may have left a transaction.
    void SetUp() override {
        GcTransShutdown();
        GcAccountReset();
    }
    void TearDown() override {
        // Cleared again afterwards, so that tests outside this fixture don't inherit a queued
        // transaction or account data either.
        GcTransShutdown();
        GcAccountReset();
    }
};

// Copies into a std::vector so that one EXPECT_EQ compares length and bytes together and prints
// both sides on a mismatch.
std::vector<uint8_t> GcTransTestConfigData() {
    TFArray<uint8_t> data;
    GcGetConfigData(&data);
    return std::vector<uint8_t>(data.begin(), data.end());
}

TEST_F(GcTransAccountTest, ConfigDataIsRefusedUntilTheAccountsDataArrived) {
    const uint8_t bytes[] = {1, 2, 3};
    // Nothing has been received yet, so the call must return 0 and also leave the queue empty.
    EXPECT_EQ(GcSetConfigData(sizeof(bytes), bytes), 0u);
    EXPECT_EQ(GcTransQueueCount(), 0u);
}

TEST_F(GcTransAccountTest, ConfigDataEqualToTheStoredDataMakesNoTransaction) {
    const uint8_t bytes[] = {1, 2, 3};
    GcAccountReceiveConfigData(bytes, sizeof(bytes));
    // A result of 1 means accepted, not queued: unchanged bytes give the same 1 as changed ones,
    // and only the queue count tells the two apart.
    EXPECT_EQ(GcSetConfigData(sizeof(bytes), bytes), 1u);
    EXPECT_EQ(GcTransQueueCount(), 0u);
    EXPECT_EQ(GcTransTestConfigData(), std::vector<uint8_t>(bytes, bytes + sizeof(bytes)));
}

TEST_F(GcTransAccountTest, ChangedConfigDataIsKeptAndQueuedForTheServer) {
    const uint8_t stored[] = {1, 2, 3};
    // Differs in length as well as content, so the read-back also shows that the stored size grows
    // from 3 to 4.
    const uint8_t changed[] = {1, 2, 4, 5};
    GcAccountReceiveConfigData(stored, sizeof(stored));
    EXPECT_EQ(GcSetConfigData(sizeof(changed), changed), 1u);
    EXPECT_EQ(GcTransQueueCount(), 1u);
    // The new bytes are readable at once, while their transaction is still waiting in the queue.
    EXPECT_EQ(GcTransTestConfigData(), std::vector<uint8_t>(changed, changed + sizeof(changed)));
}

TEST_F(GcTransAccountTest, LoginNameIsKeptMaskedAndReadBackTruncated) {
    GcAccountMaskLoginName(u"player@example");
    const std::u16string plain = u"player@example";
    // Sizes are in bytes here: 14 characters of two bytes each make 28.
    const bool inClear = std::memcmp(GcAccount().maskedLogin, plain.data(), plain.size() * 2) == 0;
    EXPECT_FALSE(inClear);
    char16_t name[64];
    GcGetLoginName(name, 64);
    EXPECT_EQ(std::u16string(name), plain);
    // The limit counts the terminator: 7 leaves room for the six letters of "player" and the
    // closing zero.
    GcGetLoginName(name, 7);
    EXPECT_EQ(std::u16string(name), u"player");
}

TEST_F(GcTransAccountTest, AFreshAccountReadsAnEmptyLoginName) {
    // Starts with a letter, so the test passes only if the call itself writes the terminator.
    char16_t name[64] = {u'x'};
    GcGetLoginName(name, 64);
    EXPECT_EQ(name[0], 0);
}

TEST_F(GcTransAccountTest, ShardInfoIsPublishedFromTheStagingTable) {
    const GcShardInfo info{10, 4, 3, 1, 9};
    GcShardStagingClear();
    GcShardStagingSet(5, info);
    // One past the last index; the loop below expects it to stay unreadable after publishing.
    GcShardStagingSet(GC_SHARDS, info);
    GcShardInfo out{};
    // Staged entries must stay invisible until the publish call.
    EXPECT_EQ(GcGetShardInfo(5, &out), 0u);
    GcShardStagingPublish();
    struct Case {
        uint32_t index;
        uint32_t present;
    };
    // Index 5 comes first on purpose: it leaves 10 in the shared out, so the misses after it pass
    // only if a failed lookup clears the result. Index 4 would catch an entry stored one place
    // off.
    for (const Case& c : {Case{5, 1}, Case{0, 0}, Case{4, 0}, Case{GC_SHARDS, 0}}) {
        EXPECT_EQ(GcGetShardInfo(c.index, &out), c.present) << c.index;
        EXPECT_EQ(out.members, c.present ? 10u : 0u) << c.index;
    }
}

TEST_F(GcTransAccountTest, CharactersAreFoundByExactNameAndAddedWhenMissing) {
    const uint8_t id[16] = {7};
    const uint8_t data[] = {9, 8};
    GcSetCharacter(u"Alda", id, sizeof(data), data);
    GcCharacter out{};
    EXPECT_EQ(GcFindCharacter(u"Alda", &out), 1u);
    EXPECT_EQ(out.dataBytes, 2u);
    EXPECT_EQ(out.id[0], 7);
    // Differs only in the case of one letter, so the match has to be case-sensitive.
    EXPECT_EQ(GcFindCharacter(u"alda", &out), 0u);
    EXPECT_EQ(GcGetCharacter(1, &out), 0u);
    EXPECT_EQ(GcGetCharacterCount(), 1u);
}

TEST_F(GcTransAccountTest, AReceivedCharacterNameMayLieAtAnOddAddress) {
    // Names point into the received message, wherever the packing put them.
    alignas(2) uint8_t message[16] = {};
    const char16_t name[] = u"Bran";
    // The array is aligned to 2, which makes message + 1 odd for certain. The copy takes 10 bytes,
    // four letters and the terminator, and memcpy itself needs no alignment.
    std::memcpy(message + 1, name, sizeof(name));
    const uint8_t id[16] = {5};
    GcAccountStoreCharacter(reinterpret_cast<const char16_t*>(message + 1), id, 0, nullptr, 0);
    GcCharacter out{};
    EXPECT_EQ(GcFindCharacter(u"Bran", &out), 1u);
    EXPECT_EQ(out.id[0], 5);
}

TEST_F(GcTransAccountTest, AccountRecordValueIsTheFirstWithTheKey) {
    // Key 3 appears twice, with 30 and 31, so reading 30 proves that the earlier record wins. The
    // absent key 5 reads as 0.
    const GcAccountRecord records[] = {{3, 30, {}}, {4, 40, {}}, {3, 31, {}}};
    GcAccountSetRecords(records, 3);
    EXPECT_EQ(GcGetAccountRecordValue(3), 30u);
    EXPECT_EQ(GcGetAccountRecordValue(4), 40u);
    EXPECT_EQ(GcGetAccountRecordValue(5), 0u);
}

TEST(GcAuthBlobTest, MalformedConfigurationBlobsAreRefused) {
    const std::vector<uint8_t> data = {1, 2, 3, 4};
    const uint32_t crc = CrcCompute(0, data.data(), data.size());
    // Declared size, checksum and the number of data bytes present vary separately, so a header
    // can disagree with what follows it: "truncated" declares 4 bytes but carries 2.
    auto blob = [&](uint32_t size, uint32_t blobCrc, size_t dataBytes) {
        return GcAuthTestBlob(size, blobCrc, data, dataBytes);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"short", std::vector<uint8_t>(7, 0)},
        {"too large", blob(GC_CONFIG_BLOB_MAX_DATA + 1, crc, 4)},
        {"bad crc", blob(4, crc ^ 1, 4)},
        {"truncated", blob(4, crc, 2)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(GcAuthApplyConfigBlob(c.bytes.data(), uint32_t(c.bytes.size()))) << c.name;
    // Built by the same helper from matching values, which shows that the refusals above come from
    // the altered parts.
    const std::vector<uint8_t> good = blob(4, crc, 4);
    EXPECT_TRUE(GcAuthApplyConfigBlob(good.data(), uint32_t(good.size())));
}

TEST(GcAuthWireTest, ErrorsKeepTheLow16BitsOfEachWord) {
    // The upper halves hold 1 to 4 as noise that must vanish: 0x1FFFF becomes 0xFFFF, which reads
    // as -1 in a signed 16-bit field, and 0x2000B becomes 0x000B, or 11.
    const StsErrorPacked error = GcAuthUnpackError(GcAuthWireError{0x1FFFF, 0x2000B, 0x30002, 0x40241});
    EXPECT_EQ(error.code, -1);
    EXPECT_EQ(error.server, 11);
    EXPECT_EQ(error.module, 2);
    EXPECT_EQ(error.line, 0x241);
}

}  // namespace
