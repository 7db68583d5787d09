// The mission client's state: its record's life, the join road with its
// orders and leaves, the ready offer, the languages, the last-map record,
// the join record and its checks, and the map queries.

#include "Game/Mission/MsnStateTestUtil.h"

#include "Core/Common/Build.h"
#include "Services/Crc/Crc.h"
#include "Tests/LogCatcher.h"
#include "Game/Mission/MsnCollide.h"
#include "Tests/CollideTestMap.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using MsnStateTest = CMsnStateFixture;

// None has a different marker in each field: -1 for the game values and the map value, LANGUAGES
// for the text language, and 0xFF in the first byte of the last-map record. The record getter
// turns that byte into null, so a record that was merely filled with zeros would not pass.
TEST_F(MsnStateTest, ANewRecordHasNoMapNoLanguageAndItsMarkersOfNone) {
    const MissionClient::CContext& record = Record();
    for (int32_t value : record.m_gameValues)
        EXPECT_EQ(value, -1);
    EXPECT_EQ(record.m_textLanguage, uint32_t(LANGUAGES));
    EXPECT_EQ(record.m_mapValue, -1);
    EXPECT_EQ(record.m_scale, 1.0f);
    EXPECT_EQ(record.m_lastMapRecord[0], MSN_LAST_MAP_RECORD_NONE);
    EXPECT_EQ(MsCliGetLastMapRecord(), nullptr);
    EXPECT_EQ(MsCliGetMapDef(), nullptr);
    EXPECT_FALSE(MsCliIsPlayerConnected());
}

// A reset divides the record in two. The state flags, the player flags and the character name go;
// the character id, text language, last public map and hello text stay for the next stay on a
// server.
TEST_F(MsnStateTest, AResetKeepsTheCharacterIdLanguageAndHelloText) {
    const uint8_t id[16] = {7, 7, 7};
    MsCliSetCharacterId(id);
    MsCliSetCharacterName(u"Alda");
    MsCliSetHelloText(u"hello");
    Record().m_textLanguage = 2;
    Record().m_lastPublicMapId = 15;
    // 0x3FF is all ten state flags, 0x1 to 0x200, so a single flag that survived the reset would
    // show.
    Record().m_stateFlags = 0x3FF;
    Record().playerFlags = PLAYER_FLAG_CONNECTED;
    MsCliReset();
    EXPECT_EQ(Record().m_stateFlags, 0u);
    EXPECT_EQ(Record().playerFlags, 0u);
    EXPECT_EQ(std::u16string(Record().m_characterName), u"");
    EXPECT_EQ(Record().m_characterId[0], 7);
    EXPECT_EQ(MsCliGetTextLanguage(), 2u);
    EXPECT_EQ(MsCliGetLastPublicMapId(), 15u);
    EXPECT_EQ(std::u16string(MsCliGetHelloText()), u"hello");
}

// The inputs of 30 and 80 characters exceed the limits of 20 and 64. The fields have one element
// more than their limit for the terminator, which the comparisons rely on to find the end.
TEST_F(MsnStateTest, TextsAreCutToTheirFields) {
    const std::u16string longName(30, u'n');
    const std::u16string longHello(80, u'h');
    MsCliSetCharacterName(longName.c_str());
    MsCliSetHelloText(longHello.c_str());
    EXPECT_EQ(std::u16string(Record().m_characterName), longName.substr(0, MSN_CHARACTER_NAME_CHARS));
    EXPECT_EQ(std::u16string(MsCliGetHelloText()), longHello.substr(0, MSN_HELLO_TEXT_CHARS));
}

// A last-map record of 153 bytes, version 7, naming mapId, with its CRC.
std::vector<uint8_t> MsnStateTestLastMapRecord(uint16_t mapId) {
    // Layout: byte 0 is the version, bytes 1 and 2 the map id, bytes 149 to 152 the CRC. The bytes
    // between stay zero.
    std::vector<uint8_t> record(MSN_LAST_MAP_RECORD_BYTES, 0);
    record[0] = MSN_LAST_MAP_RECORD_VERSION;
    memcpy(&record[1], &mapId, sizeof(mapId));
    // The CRC covers bytes 0 to 148, so it has to be computed after the version and the map id are
    // in place.
    const uint32_t crc = CrcCompute(0, record.data(), 149);
    memcpy(&record[149], &crc, sizeof(crc));
    return record;
}

TEST_F(MsnStateTest, TheLastMapRecordIsTakenOnlyWhole) {
    struct Case {
        const char* what;
        uint32_t size;
        unsigned changedByte;  // 0: none
        uint8_t value;
        uint32_t mapId;        // 0: refused
    };
    // Byte 100 lies in the part the CRC covers and byte 150 in the stored CRC itself, so the
    // mismatch is provoked from either side.
    const Case cases[] = {
        {"a whole record", 153, 0, 0, 27},
        {"one byte short", 152, 0, 0, 0},
        {"version 6", 153, 0, 6, 0},
        {"a changed byte", 153, 100, 1, 0},
        {"a changed CRC", 153, 150, 0xEE, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> record = MsnStateTestLastMapRecord(27);
        // A value of 0 at byte 0 means no change. Version 6 also has changedByte 0, but its value
        // is non-zero, so it overwrites the version byte.
        if (c.changedByte || c.value)
            record[c.changedByte] = c.value;
        // The record is not reset between cases. The first case is taken, so the refused ones
        // after it also show that a refusal discards the record held before: the map id goes from
        // 27 back to 0 and the pointer to null.
        MsCliSetLastMapRecord(c.size, record.data());
        EXPECT_EQ(MsCliGetLastMapId(), c.mapId) << c.what;
        EXPECT_EQ(MsCliGetLastMapRecord() != nullptr, c.mapId != 0) << c.what;
    }
}

TEST_F(MsnStateTest, GameTypesFollowTheMapTypeTable) {
    // The index is the map type and the entry its game type. 15 is MSN_GAME_TYPES, no game type,
    // which is the answer for map types 6, 13 and 14. Types 0 and 4 share game type 4, so the
    // table cannot be read backwards.
    const uint32_t expected[] = {4, 1, 11, 6, 4, 3, 15, 9, 5, 7, 14, 13, 12, 15, 15};
    for (uint32_t mapType = 0; mapType < std::size(expected); ++mapType)
        EXPECT_EQ(MsnGameTypeOfMapType(mapType), expected[mapType]) << mapType;
    // A value far outside the table must get the answer for no game type and must not be used as
    // an index.
    EXPECT_EQ(MsnGameTypeOfMapType(0xFFFFFFFF), uint32_t(MSN_GAME_TYPES));
}

TEST_F(MsnStateTest, TheCurrentMapAnswersFromItsCompetitiveGameType) {
    struct Case {
        uint32_t mapId;
        bool pvp;
        bool lobby;
        bool wvw;
    };
    const Case cases[] = {
        {MSN_STATE_TEST_MAP_PUBLIC, false, false, false},
        {MSN_STATE_TEST_MAP_LOBBY, true, true, false},
        {MSN_STATE_TEST_MAP_CONQUEST, true, false, false},
    };
    for (const Case& c : cases) {
        MsCliSetMapId(c.mapId);
        ASSERT_NE(MsCliGetMapDef(), nullptr) << c.mapId;
        EXPECT_EQ(MsnIsPvpMap(), c.pvp) << c.mapId;
        EXPECT_EQ(MsnIsPvpLobby(), c.lobby) << c.mapId;
        EXPECT_EQ(MissionMapTypeIs9To12(), c.wvw) << c.mapId;
    }
    // The last case left a definition behind; an id without one must clear it, not keep the old
    // map's answers.
    MsCliSetMapId(MSN_STATE_TEST_MAP_NONE);
    EXPECT_EQ(MsCliGetMapDef(), nullptr);
    EXPECT_FALSE(MsnIsPvpMap());
    // Without a map the two queries differ: MsnIsPvpMap simply answers false, while MsnIsPvpLobby
    // asserts on mapDef and then answers false. The catcher is therefore set up just for the
    // second.
    CAssertCatcher catcher;
    EXPECT_FALSE(MsnIsPvpLobby());
    EXPECT_TRUE(catcher.Saw("mapDef"));
}

// The top bit is split off the id: 0x8000000F is stored as map 15 with MSN_STATE_MAP_ID_FLAGGED
// set. A later id without the bit changes the map but does not clear the flag; the reset does.
TEST_F(MsnStateTest, AMapIdWithItsTopBitKeepsTheFlagUntilAReset) {
    MsCliSetMapId(0x80000000u | MSN_STATE_TEST_MAP_PUBLIC);
    EXPECT_EQ(Record().m_mapId, uint32_t(MSN_STATE_TEST_MAP_PUBLIC));
    EXPECT_TRUE(MsCliIsMapIdFlagged());
    MsCliSetMapId(MSN_STATE_TEST_MAP_PUBLIC);
    EXPECT_TRUE(MsCliIsMapIdFlagged());
    MsCliReset();
    EXPECT_FALSE(MsCliIsMapIdFlagged());
}

TEST_F(MsnStateTest, TheRoadRedirectsJoinsAndSendsTheLanguagesOnceBothSidesAreReady) {
    MsCliSetCharacterName(u"Alda");
    MsCliRequestMap(MSN_STATE_TEST_MAP_PUBLIC, 5);
    // The recorded call reads game type, map, param. Game type 3 is the table's entry for map type
    // 5.
    EXPECT_EQ(m_connection.calls, (std::vector<std::string>{"Redirect 3 15 5"}));
    EXPECT_TRUE(MsCliIsTravelling());
    // Status 0 lets the join follow at once from the redirect's own values: key 1234, map 15, port
    // 0x5E1F (24095 in the recorded call), join value 77 and extra 0.
    PostRedirect(0, 1234, MSN_STATE_TEST_MAP_PUBLIC, 0x5E1F, 77);
    EXPECT_EQ(m_connection.calls.back(), "Join 1234 15 24095 77 0");
    // Masking both bits and comparing for equality shows that the redirect's flag was cleared as
    // well as that the join's was set.
    EXPECT_EQ(Record().m_stateFlags & (MSN_STATE_REDIRECTING | MSN_STATE_JOINING), uint32_t(MSN_STATE_JOINING));
    PostJoin(0);
    EXPECT_TRUE(MsCliIsPlayerConnected());
    EXPECT_FALSE(MsCliIsTravelling());
    EXPECT_TRUE(Record().m_stateFlags & MSN_STATE_CLIENT_READY);
    EXPECT_TRUE(RequestIds().empty()) << "the server side is not ready yet";
    // The join result supplied the client's half. This supplies the server's half, and the call
    // that completes the pair sends the request.
    MsCliSetServerReady(false);
    EXPECT_EQ(RequestIds(), (std::vector<uint16_t>{MSN_MSG_SEND_READY_LANGUAGES}));
}

// The two ready halves may arrive in either order. Here the server's comes first and is held,
// along with its choice of request, until the join's result completes the pair.
TEST_F(MsnStateTest, AServerReadyWithoutLanguageStepAsksForTheReadyRequest) {
    MsCliSetServerReady(true);
    EXPECT_TRUE(RequestIds().empty()) << "the client side is not ready yet";
    JoinMap(MSN_STATE_TEST_MAP_PUBLIC);
    EXPECT_EQ(RequestIds(), (std::vector<uint16_t>{MSN_MSG_SEND_READY}));
}

TEST_F(MsnStateTest, MapsWithoutAGameToJoinRedirectNowhere) {
    CAssertCatcher catcher;
    CLogCatcher log;
    for (uint32_t mapId : {uint32_t(MSN_STATE_TEST_MAP_NONE)}) {
        MsCliRequestMap(mapId, 0);
        EXPECT_TRUE(m_connection.calls.empty()) << mapId;
        EXPECT_FALSE(MsCliIsTravelling()) << mapId;
    }
    EXPECT_TRUE(catcher.Saw("mapType != Content::MAP_TYPES"));
    // One refused request gives exactly one error line, besides the assertion.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

// After a status of 1 or 9 the one recorded call is the Redirect itself, with no Join behind it.
// The travel must still end, or the client would go on counting as travelling with nothing under
// way.
TEST_F(MsnStateTest, RedirectResultsOtherThanGoOnJoinNothing) {
    for (int16_t status : {int16_t(1), int16_t(9)}) {
        m_connection.calls.clear();
        MsCliRequestMap(MSN_STATE_TEST_MAP_PUBLIC, 0);
        PostRedirect(status, 1, MSN_STATE_TEST_MAP_PUBLIC, 1, 1);
        EXPECT_EQ(m_connection.calls.size(), 1u) << status;
        EXPECT_FALSE(MsCliIsTravelling()) << status;
    }
}

// An order that comes during a join is kept in m_pendingJoin and leaves the running join alone.
// When the result arrives, the kept join starts with its own key, map, address and value, none of
// them taken from the first join.
TEST_F(MsnStateTest, AJoinOrderedDuringAJoinRunsWithItsOwnValuesAfterTheResult) {
    MsCliRequestMap(MSN_STATE_TEST_MAP_PUBLIC, 0);
    PostRedirect(0, 1, MSN_STATE_TEST_MAP_PUBLIC, 1, 2);
    MsCliOrderJoin(555, MSN_STATE_TEST_MAP_INSTANCE, MsnStateTestAddress(9), 66);
    EXPECT_EQ(m_connection.calls.back(), "Join 1 15 1 2 0") << "the order waits";
    EXPECT_TRUE(Record().m_stateFlags & MSN_STATE_JOIN_PENDING);
    PostJoin(0);
    EXPECT_EQ(m_connection.calls.back(), "Join 555 30 9 66 0");
    // The first join succeeded, yet CLIENT_READY must be clear: that join has been superseded, and
    // a ready request now would speak for the wrong one. JOINING is set again, this time for the
    // ordered join.
    EXPECT_EQ(Record().m_stateFlags & (MSN_STATE_JOIN_PENDING | MSN_STATE_CLIENT_READY | MSN_STATE_JOINING),
              uint32_t(MSN_STATE_JOINING));
    EXPECT_EQ(Record().m_join.joinKey, 555u);
}

TEST_F(MsnStateTest, AJoinOrderedOutsideAJoinRunsAtOnce) {
    MsCliOrderJoin(555, MSN_STATE_TEST_MAP_INSTANCE, MsnStateTestAddress(9), 66);
    // No redirect is needed before an ordered join. The final 0 is the join extra, for which
    // MsCliOrderJoin has no parameter.
    EXPECT_EQ(m_connection.calls, (std::vector<std::string>{"Join 555 30 9 66 0"}));
}

// The first leave marks the join as being left, so the second does not cancel it again, but Leave
// goes out each time.
TEST_F(MsnStateTest, LeavingTwiceDuringAJoinCancelsItOnceAndLeavesBothTimes) {
    MsCliRequestMap(MSN_STATE_TEST_MAP_PUBLIC, 0);
    PostRedirect(0, 1, MSN_STATE_TEST_MAP_PUBLIC, 1, 2);
    m_connection.calls.clear();
    MsCliLeaveGame();
    MsCliLeaveGame();
    EXPECT_EQ(m_connection.calls, (std::vector<std::string>{"CancelJoin", "Leave", "Leave"}));
    // The cancelled join still reports a result, and that result is what clears LEAVING and
    // JOINING. Until it comes, the state remains that of a join being left.
    PostJoin(1);
    EXPECT_FALSE(Record().m_stateFlags & (MSN_STATE_LEAVING | MSN_STATE_JOINING));
    m_connection.calls.clear();
    MsCliLeaveGame();
    EXPECT_EQ(m_connection.calls, (std::vector<std::string>{"Leave"})) << "no join to cancel";
}

TEST_F(MsnStateTest, LanguagesOfFourOrMoreChangeAndSendNothing) {
    struct Case {
        uint32_t language;
        bool connected;
        uint32_t stored;
        std::vector<uint16_t> sent;
    };
    // Storing and sending are separate: language 3 is kept while disconnected, though no request
    // goes out. A value of 4 or more does neither.
    const Case cases[] = {
        {2, true, 2, {MSN_MSG_SEND_TEXT_LANGUAGE, MSN_MSG_SEND_AUDIO_LANGUAGE}},
        {3, false, 3, {}},
        {4, true, LANGUAGES, {}},
        {5, true, LANGUAGES, {}},
        {0xFFFFFFFF, true, LANGUAGES, {}},
    };
    for (const Case& c : cases) {
        MsCliReset();
        // MsCliReset keeps the text language, so it is put back by hand; otherwise the 3 of the
        // second case would still be there when the third expects LANGUAGES.
        Record().m_textLanguage = LANGUAGES;
        MsCliSetPlayerConnected(c.connected);
        s_msnStateTestRequests.clear();
        MsCliSetTextLanguage(c.language);
        MsCliSetAudioLanguage(c.language);
        EXPECT_EQ(MsCliGetTextLanguage(), c.stored) << c.language;
        EXPECT_EQ(RequestIds(), c.sent) << c.language;
    }
}

TEST_F(MsnStateTest, QueueRepliesGoOutOnlyWhileConnected) {
    for (bool connected : {false, true}) {
        MsCliSetPlayerConnected(connected);
        s_msnStateTestRequests.clear();
        MsCliSetRedirectQueue(15, 3);
        MsCliQueueReply(2);
        MsCliQueueReadyReply(1);
        // The queue's map is gone after the replies even when no request could be sent, so the
        // local state does not wait for a connection.
        EXPECT_EQ(MsCliGetQueueMapId(), 0u);
        EXPECT_EQ(RequestIds().size(), connected ? 2u : 0u) << connected;
    }
}

TEST_F(MsnStateTest, TheReadyOfferEndsAtItsDeadline) {
    struct Case {
        const char* what;
        uint32_t duration;
        int32_t deadlineFromNow;
        bool left;  // time is left and the offer stays
    };
    // With duration 0 there is no offer, even though the deadline lies ahead. With a duration, the
    // time left must be above zero: a deadline equal to now has already ended the offer.
    const Case cases[] = {
        {"no offer", 0, 5000, false},
        {"time left", 8000, 5000, true},
        {"the deadline now", 8000, 0, false},
        {"the deadline past", 8000, -1, false},
        {"the deadline long past", 8000, -0x7FFFFFFF, false},
    };
    for (const Case& c : cases) {
        MsCliSetRedirectReady(16, c.duration, 0);
        // Set after MsCliSetRedirectReady, which would otherwise determine the deadline. The sum
        // may wrap, so the difference has to be read as signed: for the long past case, deadline
        // minus now is 0x80000001, which unsigned would look like more than 24 days left.
        Record().m_readyDeadline = TimeGetMs() + uint32_t(c.deadlineFromNow);
        const uint32_t left = MsCliGetReadyTimeLeft();
        EXPECT_EQ(left != 0, c.left) << c.what;
        // An upper bound, not an equality, because the clock may move on between setting the
        // deadline and reading the time left.
        EXPECT_LE(left, uint32_t(c.deadlineFromNow > 0 ? c.deadlineFromNow : 0)) << c.what;
        // An offer that has run out loses its map and its duration. Without an offer there is
        // nothing to end, so map 16 stays although the duration is 0.
        EXPECT_EQ(MsCliGetReadyMapId() != 0, c.left || !c.duration) << c.what;
        EXPECT_EQ(MsCliGetReadyDuration() != 0, c.left) << c.what;
    }
}

// The queue's flags use bits 1 and 2 and the ready offer's bits 4 and 8 of one field, and each
// setter replaces just its own half: 3 and 12 give 15, then a queue value of 0 leaves 12. The
// getters return the bit itself, 2 or 8, not 1.
TEST_F(MsnStateTest, QueueFlagsKeepTheirHalves) {
    MsCliSetRedirectQueue(15, 3);
    MsCliSetRedirectReady(15, 100, 12);
    EXPECT_EQ(Record().m_queueFlags, 15u);
    EXPECT_EQ(MsCliGetQueueFlag2(), 2u);
    EXPECT_EQ(MsCliGetQueueFlag8(), 8u);
    MsCliSetRedirectQueue(15, 0);
    EXPECT_EQ(Record().m_queueFlags, 12u);
}

// Counts both notices in one counter. During the queue notice it can take another listener and
// itself off the list, so the list changes while it is being walked.
class CMsnStateTestListener final : public IMissionClientNotify {
public:
    void OnRedirectQueuePosition() override {
        ++calls;
        if (removeOther)
            MsCliRemoveNotify(removeOther);
        if (removeSelf)
            MsCliRemoveNotify(this);
    }
    void OnRedirectReady() override { ++calls; }

    int calls = 0;
    bool removeSelf = false;
    IMissionClientNotify* removeOther = nullptr;
};

TEST_F(MsnStateTest, ListenersAreAddedOnceAndMayLeaveWhileTheyAreTold) {
    CMsnStateTestListener first;
    CMsnStateTestListener second;
    CMsnStateTestListener third;
    first.removeSelf = true;
    first.removeOther = &third;
    MsCliAddNotify(&first);
    MsCliAddNotify(&first);
    MsCliAddNotify(&second);
    MsCliAddNotify(&third);
    // The first listener removes the third and then itself during its own call. The walk must
    // still reach the second, and must not call the third, which was on the list when the notice
    // began.
    MsCliSetRedirectQueue(15, 0);
    EXPECT_EQ(first.calls, 1) << "added once";
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(third.calls, 0) << "removed before its turn";
    MsCliSetRedirectReady(15, 10, 0);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 2);
    // The result tells whether the listener was on the list. This also takes off the last of the
    // three before these local objects go out of scope.
    EXPECT_TRUE(MsCliRemoveNotify(&second));
    EXPECT_FALSE(MsCliRemoveNotify(&second));
}

// ---- The join record ----

// A valid record's bytes as of nowMinutes.
std::vector<uint8_t> MsnStateTestJoinBytes(uint32_t buildId, uint32_t minutes) {
    // Layout: byte 0 is zero, bytes 1 to 4 hold the build id, 69 to 72 the minutes and 73 to 76
    // the CRC of the 73 bytes before it. The remaining bytes are 0x5A, the character id among
    // them.
    std::vector<uint8_t> bytes(MSN_JOIN_RECORD_BYTES, 0x5A);
    bytes[0] = 0;
    memcpy(&bytes[1], &buildId, 4);
    memcpy(&bytes[69], &minutes, 4);
    const uint32_t crc = CrcCompute(0, bytes.data(), 73);
    memcpy(&bytes[73], &crc, 4);
    return bytes;
}

TEST_F(MsnStateTest, JoinRecordsAreValidOnlyWholeFromThisBuildAndTenMinutesOld) {
    const uint32_t build = 7001;
    const uint32_t now = 900000;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool valid;
    };
    std::vector<uint8_t> shortFile = MsnStateTestJoinBytes(build, now);
    shortFile.pop_back();
    std::vector<uint8_t> longFile = MsnStateTestJoinBytes(build, now);
    longFile.push_back(0);
    std::vector<uint8_t> changed = MsnStateTestJoinBytes(build, now);
    // The CRC is left as it was, so it no longer fits the bytes. The cases with another age or
    // build go through the builder and carry a fitting CRC, so they are refused for the age or
    // build alone.
    changed[20] ^= 1;
    std::vector<uint8_t> firstByte = MsnStateTestJoinBytes(build, now);
    firstByte[0] = 1;
    const Case cases[] = {
        {"written now", MsnStateTestJoinBytes(build, now), true},
        {"ten minutes ago", MsnStateTestJoinBytes(build, now - 10), true},
        {"eleven minutes ago", MsnStateTestJoinBytes(build, now - 11), false},
        {"a minute ahead", MsnStateTestJoinBytes(build, now + 1), false},
        {"another build", MsnStateTestJoinBytes(build + 1, now), false},
        {"76 bytes", shortFile, false},
        {"78 bytes", longFile, false},
        {"a changed byte", changed, false},
        {"a first byte of 1", firstByte, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MsnJoinRecordCheck(c.bytes.data(), uint32_t(c.bytes.size()), build, now), c.valid) << c.what;
}

TEST_F(MsnStateTest, JoinRecordFilesOfAnotherSizeReadAsAbsent) {
    // MsCliLoadJoinRecord takes neither a time nor a build, so the file must carry the real
    // current minutes and the running build's id to be valid.
    const uint32_t now = TimeFileTimeToMinutes(TimeGetFileTime());
    // Matches the 0x5A filler in the built record, where the character id lies.
    const uint8_t id[16] = {0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A,
                            0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A};
    for (int extra : {-1, 0, 1}) {
        std::vector<uint8_t> bytes = MsnStateTestJoinBytes(BuildGetId(), now);
        if (extra < 0)
            bytes.pop_back();
        if (extra > 0)
            bytes.push_back(0);
        ASSERT_NO_FATAL_FAILURE(WriteJoinFile(bytes));
        uint8_t out[MSN_JOIN_RECORD_BYTES];
        // Filled with a value that is neither the record's nor zero, so that a refused load which
        // left the buffer alone would be noticed. Byte 5, the first after the build id, must read
        // 0x5A when loaded and 0 when refused.
        memset(out, 0xEE, sizeof(out));
        EXPECT_EQ(MsCliLoadJoinRecord(out), extra == 0 ? 1u : 0u) << extra;
        EXPECT_EQ(out[5], extra == 0 ? 0x5A : 0) << extra;
        EXPECT_EQ(MsCliIsJoinRecordFor(id), extra == 0) << extra;
    }
}

TEST_F(MsnStateTest, EnteringAnInstanceSavesTheJoinAndAnyOtherMapDeletesIt) {
    const uint8_t id[16] = {0xC1, 0xC2};
    MsCliSetCharacterId(id);
    struct Case {
        uint32_t mapId;
        bool saved;
    };
    for (const Case& c : {Case{MSN_STATE_TEST_MAP_INSTANCE, true}, Case{MSN_STATE_TEST_MAP_PUBLIC, false}}) {
        // An old file is put there first, so the public map has something to delete and the
        // instance something to replace; an empty result could otherwise just mean that nothing
        // was ever written.
        ASSERT_NO_FATAL_FAILURE(WriteJoinFile(MsnStateTestJoinBytes(1, 1)));
        MsCliReset();
        JoinMap(c.mapId, 0x01020304);
        MsCliEnterGame();
        EXPECT_TRUE(MsCliIsInGame()) << c.mapId;
        EXPECT_EQ(MsCliIsJoinRecordFor(id), c.saved) << c.mapId;
        const std::vector<uint8_t> file = ReadJoinFile();
        EXPECT_EQ(file.size(), c.saved ? size_t(MSN_JOIN_RECORD_BYTES) : 0u) << c.mapId;
        if (c.saved) {
            uint32_t key = 0;
            // The join key lies at bytes 9 to 12 of the record.
            memcpy(&key, &file[9], sizeof(key));
            EXPECT_EQ(key, 0x01020304u);
            NetAddress address;
            MsCliGetJoinRecordAddress(&address);
            EXPECT_EQ(address.port, 0x5E1F);
        }
        // The timer's tick saves again, or deletes again.
        ASSERT_NO_FATAL_FAILURE(WriteJoinFile(MsnStateTestJoinBytes(1, 1)));
        MsCliSaveJoinRecord();
        EXPECT_EQ(ReadJoinFile().size(), c.saved ? size_t(MSN_JOIN_RECORD_BYTES) : 0u) << c.mapId;
        PostDrop(0);
    }
}

TEST_F(MsnStateTest, ALostConnectionInGameKeepsTheJoinRecordAndOtherEndsDeleteIt) {
    const uint8_t id[16] = {0xC1};
    MsCliSetCharacterId(id);
    struct Case {
        int16_t reason;
        bool inGame;
        bool kept;
    };
    // Both conditions are needed to keep the record: the connection was lost, and the player was
    // already in the game. Each of the other two cases breaks one of them.
    const Case cases[] = {{GC_NET_CONNECTION_LOST, true, true}, {1, true, false}, {GC_NET_CONNECTION_LOST, false, false}};
    for (const Case& c : cases) {
        // The character id is set once before the loop, because a reset keeps it.
        MsCliReset();
        JoinMap(MSN_STATE_TEST_MAP_INSTANCE);
        if (c.inGame)
            MsCliEnterGame();
        MsCliSaveJoinRecord();
        PostDrop(c.reason);
        EXPECT_EQ(MsCliIsJoinRecordFor(id), c.kept) << c.reason << " " << c.inGame;
        EXPECT_FALSE(MsCliIsInGame());
        EXPECT_FALSE(MsCliIsPlayerConnected()) << "a connected record is reset";
    }
}

TEST_F(MsnStateTest, TheJoinKeyAndAddressNeverReachTheLog) {
    // In place before the join, so it sees the whole road: joining, entering, saving, loading and
    // the drop.
    CLogCatcher log;
    const uint8_t id[16] = {0xC1};
    MsCliSetCharacterId(id);
    JoinMap(MSN_STATE_TEST_MAP_INSTANCE, 0xA1B2C3D4);
    MsCliEnterGame();
    uint8_t record[MSN_JOIN_RECORD_BYTES];
    ASSERT_EQ(MsCliLoadJoinRecord(record), 1u);
    PostDrop(GC_NET_CONNECTION_LOST);
    // The same two values in the forms a log might print them: the key 0xA1B2C3D4 in both hex
    // cases and as 2712847316, the port 0x5E1F as 24095 and in both hex cases.
    const std::u16string secrets[] = {u"a1b2c3d4", u"A1B2C3D4", u"2712847316", u"24095", u"5e1f", u"5E1F"};
    for (const LogCaughtLine& line : log.Lines()) {
        for (const std::u16string& secret : secrets)
            EXPECT_EQ(line.text.find(secret), std::u16string::npos) << std::string(line.text.begin(), line.text.end());
    }
}

TEST_F(MsnStateTest, TheCollisionSceneIsNotListenedToWithoutAScene) {
    JoinMap(MSN_STATE_TEST_MAP_PUBLIC);
    MsCliEnterGame();
    EXPECT_EQ(Record().collideSceneCallback, nullptr);
}

// A map of the thread whose module 2 is a scene over a recording world.
class MsnStateSceneTest : public MsnStateTest {
protected:
    void SetUp() override {
        MsnStateTest::SetUp();
        CollideTestMapCreate();
    }
    void TearDown() override {
        // The reverse of the set-up: the map goes while the fixture it was built on is still
        // there.
        CollideTestMapDestroy();
        MsnStateTest::TearDown();
    }
};

TEST_F(MsnStateSceneTest, EnteringTheGameListensToTheScene) {
    JoinMap(MSN_STATE_TEST_MAP_PUBLIC);
    MsCliEnterGame();
    ASSERT_NE(Record().collideSceneCallback, nullptr);
    // Starts at a value other than the expected 2, so the check passes only if the lookup wrote
    // the priority.
    int32_t priority = -1;
    EXPECT_TRUE(CollideTestMapFindNotify(Record().collideSceneCallback, &priority));
    EXPECT_EQ(priority, 2);
    EXPECT_EQ(CollideTestMapAdvance(0.1f), 3u);  // the listener takes the steps
}

TEST_F(MsnStateSceneTest, LeavingTheGameOrShuttingDownUnregisters) {
    const std::function<void()> leaves[] = {
        [] { CMsnStateFixture::PostDrop(GC_NET_CONNECTION_LOST); },
        [] { MsCliShutdown(); },
    };
    for (const auto& leave : leaves) {
        JoinMap(MSN_STATE_TEST_MAP_PUBLIC);
        MsCliEnterGame();
        // Taken before leaving, since the record's field is null afterwards and the lookup needs
        // the old pointer to show that the scene has dropped it too.
        const ICollideSceneNotify* callback = Record().collideSceneCallback;
        ASSERT_NE(callback, nullptr);
        leave();
        EXPECT_EQ(Record().collideSceneCallback, nullptr);
        int32_t priority = 0;
        EXPECT_FALSE(CollideTestMapFindNotify(callback, &priority));
        // MsCliShutdown removes the event-30 handler through which the connection's results
        // arrive, so the client is started again before the round ends.
        MsCliStartup();
    }
}

}  // namespace
