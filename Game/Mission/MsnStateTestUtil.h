/*
 * Runs Google Test cases against the mission client by plugging in test doubles for its map
 * source, game connection and request sender before each test and unplugging them afterwards.
 * Calls the client makes outward end up as text in the connection's list or as raw bytes in a
 * global request list, where a test can compare them. Answers go the other way: the Post helpers
 * pack a result behind an event header and hand it straight to MsCliOnGameEvent, so no queue has
 * to be pumped. The request list outlives a single fixture, so SetUp empties it each time.
 */
#pragma once
// Test support of the mission client's state: its record on a client
// context of the test's own, maps of a small content document (an
// instance, a public map, a lobby and a competitive map), a local archive
// for the join record, the game connection layer's requests and the mission
// requests recorded, and the layer's results posted as event 30 records.

#include "Game/Mission/MsnState.h"

#include "Core/Platform/Common/Time.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcGame.h"
#include "Game/Net/GcTrans.h"
#include "Game/Pref/Pref.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchiveTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestFolder.h"
#include "Engine/Event/EvtContext.h"
#include "Engine/Event/EvtQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The first four ids repeat the DataId values of s_msnStateTestMaps, so change both together.
enum : uint32_t {
    MSN_STATE_TEST_MAP_INSTANCE = 30,
    MSN_STATE_TEST_MAP_PUBLIC = 15,
    MSN_STATE_TEST_MAP_LOBBY = 40,
    MSN_STATE_TEST_MAP_CONQUEST = 41,
    MSN_STATE_TEST_MAP_NONE = 99,  // no definition
};

inline const char* const s_msnStateTestMaps =
    "<MapDef Name=\"Crypt\" DataId=\"30\" Type=\"Instance\" FileClient=\"1\"/>"
    "<MapDef Name=\"Village\" DataId=\"15\" Type=\"Public\" FileClient=\"2\"/>"
    "<MapDef Name=\"Hall\" DataId=\"40\" Type=\"Tutorial\" PvpGameType=\"Lobby\"/>"
    "<MapDef Name=\"Field\" DataId=\"41\" Type=\"CompetitivePvp\" PvpGameType=\"Conquest\"/>";

// The maps of the document, by data id.
class CMsnStateTestMaps final : public MissionClient::IMapSource {
public:
    // Parses the document once and indexes the definitions by data id, so lookups work on real
    // parsed maps.
    CMsnStateTestMaps() {
        ContentFixture::CDocuments documents;
        documents.fileRefs = {u"", u"maps/crypt.cvmap2", u"maps/village.cvmap2"};
        documents.Add(u"Kx2.World.Test", ContentFixture::FixtureDoc("Kx2.World.Test", s_msnStateTestMaps));
        m_pool = ContentFixture::FixtureParseSchema(documents);
        // Definitions are found by their qualified name, for example Kx2.World.Test.Crypt, which
        // then lands in the map under key 30.
        for (const char16_t* name : {u"Crypt", u"Village", u"Hall", u"Field"}) {
            const auto* map = ContentFixture::FixtureFind<Content::IMapDef>(
                *m_pool, 20, (std::u16string(u"Kx2.World.Test.") + name).c_str());
            // A name that is not found is skipped rather than stored as null; Count then falls
            // below 4 and SetUp stops the test.
            if (map)
                m_maps[map->GetDataId()] = map;
        }
    }
    const Content::IMapDef* GetMapDef(uint32_t mapId) override {
        const auto found = m_maps.find(mapId);
        return found == m_maps.end() ? nullptr : found->second;
    }
    // An id without a definition, such as 99, gets type 13 instead of a failure.
    uint32_t GetMapType(uint32_t mapId) override {
        const Content::IMapDef* map = GetMapDef(mapId);
        return map ? map->GetMapType() : 13;
    }
    size_t Count() const { return m_maps.size(); }

private:
    // Must live as long as m_maps, which holds plain pointers to definitions found in this pool.
    std::unique_ptr<Content::CPool> m_pool;
    std::map<uint32_t, const Content::IMapDef*> m_maps;
};

// The game connection layer's requests, as text.
class CMsnStateTestConnection final : public MissionClient::IGameConnection {
public:
    // The two pointer arguments are left out of the text, so a test cannot check them here. Game
    // type 5, map 30 and param 0 read "Redirect 5 30 0".
    void Redirect(uint32_t gameType, uint32_t mapId, uint32_t param, const char16_t*, const uint8_t*) override {
        calls.push_back("Redirect " + std::to_string(gameType) + " " + std::to_string(mapId) + " " +
                        std::to_string(param));
    }
    void RedirectDefault() override { calls.push_back("RedirectDefault"); }
    // Of the address only the port is recorded. Numbers are printed in decimal: key 0xA1B2C3D4
    // appears as 2712847316 and port 0x5E1F as 24095.
    void Join(uint32_t joinKey, uint32_t mapId, const NetAddress& address, uint32_t joinValue,
              uint32_t joinExtra) override {
        calls.push_back("Join " + std::to_string(joinKey) + " " + std::to_string(mapId) + " " +
                        std::to_string(address.port) + " " + std::to_string(joinValue) + " " +
                        std::to_string(joinExtra));
    }
    void CancelJoin() override { calls.push_back("CancelJoin"); }
    void Leave() override { calls.push_back("Leave"); }

    std::vector<std::string> calls;
};

inline std::vector<std::vector<uint8_t>> s_msnStateTestRequests;

// Copies the bytes, so a request stays readable after the sender's buffer is gone. It takes no
// context argument, which is why the list it fills is global.
inline void MsnStateTestRecordRequest(const void* record, unsigned recordBytes) {
    const auto* bytes = static_cast<const uint8_t*>(record);
    s_msnStateTestRequests.emplace_back(bytes, bytes + recordBytes);
}

inline NetAddress MsnStateTestAddress(uint16_t port) {
    NetAddress address;
    address.family = NET_ADDRESS_FAMILY_IPV4;
    address.port = port;
    address.ipv4 = 0x0100007F;
    return address;
}

// The test runs on an event context of its own (its timers included),
// with that context's slots installed on the thread.
class CMsnStateFixture : public ::testing::Test {
protected:
    // A failed ASSERT returns from here at once and the test body is skipped, but Google Test
    // still runs TearDown.
    void SetUp() override {
        m_events = EvtCreateContext(EvtContextDesc{});
        ASSERT_TRUE(m_events);
        // The slots go in before PrefInit and the mission setters, so what those keep per context
        // belongs to this test.
        PropContextSet(m_events->propContext);
        PrefInit();
        ASSERT_EQ(m_maps.Count(), 4u);
        MsnSetMapSource(&m_maps);
        MsnSetGameConnection(&m_connection);
        s_msnStateTestRequests.clear();
        MsnMsgSetSender(MsnStateTestRecordRequest);
        ASSERT_TRUE(m_folder.Valid());
        unsigned error = 0;
        const std::string path = m_folder.Path("Local.dat");
        const std::u16string widePath(path.begin(), path.end());
        m_archive = ArchiveOpen(widePath.c_str(), FileArchiveTestUtil::kProgramId, FILE_OPEN_READ | FILE_OPEN_WRITE,
                                &error, nullptr, nullptr, 1);
        ASSERT_TRUE(m_archive);
        FileArchiveSetDefault(m_archive);
    }
    void TearDown() override {
        // The hooks point at members of this fixture, so they are cleared before the object dies.
        MsnMsgSetSender(nullptr);
        MsnSetGameConnection(nullptr);
        MsnSetMapSource(nullptr);
        // The thread lets go of the slots before the context they came from is destroyed.
        PropContextSet(nullptr);
        EvtDestroyContext(m_events);
        {
            CAssertCatcher catcher;  // clearing it is not an ordinary use
            FileArchiveSetDefault(nullptr);
        }
        // Null when SetUp stopped early. Otherwise pending work is waited for and the archive
        // released while m_folder, which holds its file, still exists.
        if (m_archive) {
            EXPECT_TRUE(FileArchiveTestUtil::WaitIdle(m_archive));
            m_archive->Release();
        }
    }

    MissionClient::CContext& Record() { return *MsCliContextGet(); }

    // The ids of the mission requests sent, in order.
    static std::vector<uint16_t> RequestIds() {
        std::vector<uint16_t> ids;
        for (const std::vector<uint8_t>& request : s_msnStateTestRequests) {
            uint16_t id = 0;
            // The id is the first two bytes of a request, so each recorded request must be at
            // least that long. On a little-endian machine bytes 05 00 give 5.
            memcpy(&id, request.data(), sizeof(id));
            ids.push_back(id);
        }
        return ids;
    }

    // Posts a result of the game connection layer as the event the
    // client context dispatches.
    template <class T>
    static void Post(uint32_t code, const T& result) {
        // The result bytes follow the header directly and are copied with memcpy, so T must be
        // trivially copyable.
        std::vector<uint8_t> payload(sizeof(EvtPostHeader) + sizeof(T));
        const EvtPostHeader header{code, 0, uint32_t(sizeof(T))};
        memcpy(payload.data(), &header, sizeof(header));
        memcpy(payload.data() + sizeof(header), &result, sizeof(T));
        // The record points at this local and the payload is local too, so both last only for the
        // direct call below.
        uint32_t stop = 0;
        const EvtRecord record{0, EVENT_QUEUED, uint32_t(payload.size()), &stop, nullptr};
        MsCliOnGameEvent(&record, payload.data());
    }
    static void PostRedirect(int16_t status, uint32_t joinKey, uint32_t mapId, uint16_t port, uint32_t joinValue) {
        // Fields not set here stay zero.
        GcRedirectResult result{};
        result.error.code = status;
        result.values[0] = joinKey;
        result.values[1] = mapId;
        result.values[2] = joinValue;
        result.address = MsnStateTestAddress(port);
        Post(GC_EVENT_REDIRECT, result);
    }
    static void PostJoin(int16_t status) {
        GcJoinResult result{};
        result.error.code = status;
        Post(GC_EVENT_JOIN, result);
    }
    static void PostDrop(int16_t reason) {
        auto drop = std::make_unique<GcGameDropRecord>();
        memset(drop.get(), 0, sizeof(*drop));
        drop->error.code = reason;
        Post(GC_NET_EVENT_GAME_DROPPED, *drop);
    }

    // Redirect and join to the map: connected, client side ready.
    void JoinMap(uint32_t mapId, uint32_t joinKey = 0xA1B2C3D4) {
        // The order matters: the request comes first, then the redirect that answers it, then the
        // join result. The port and the value 77 are fixed, so tests can look for them.
        MsCliRequestMap(mapId, 0);
        PostRedirect(0, joinKey, mapId, 0x5E1F, 77);
        PostJoin(0);
    }

    // Writes raw bytes as the join record file.
    void WriteJoinFile(const std::vector<uint8_t>& bytes) {
        unsigned error = 0;
        File::CFileHandle* handle = FileArchiveOpenFile(MSN_JOIN_RECORD_FILE_ID, FILE_OPEN_WRITE, &error);
        // A failure here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(handle);
        FileWrite(handle, bytes.data(), uint32_t(bytes.size()), 0);
        HandleRelease(handle);
    }
    // The join record file's bytes; empty without one.
    std::vector<uint8_t> ReadJoinFile() {
        // Empty also comes back when the file cannot be opened or has no data, so a test cannot
        // tell these cases apart.
        if (!FileArchiveHasFile(nullptr, MSN_JOIN_RECORD_FILE_ID, 0))
            return {};
        unsigned error = 0;
        File::CFileHandle* handle = FileArchiveOpenFile(MSN_JOIN_RECORD_FILE_ID, FILE_OPEN_READ, &error);
        if (!handle)
            return {};
        uint32_t bytes = 0;
        // The data is copied out before it is given back to the handle, which must happen before
        // the handle is released.
        const void* data = FileGetData(handle, &bytes);
        std::vector<uint8_t> out;
        if (data)
            out.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
        FileReleaseData(handle, data);
        HandleRelease(handle);
        return out;
    }

    Event::CContext* m_events = nullptr;
    CMsnStateTestMaps m_maps;
    CMsnStateTestConnection m_connection;
    CTestFolder m_folder{"msn-state"};
    IArchive* m_archive = nullptr;
};
