#pragma once
// Test fixture of the file client: a fresh archive installed as the
// client's, a fixed clock for response times, scripted file servers on
// loopback, and event contexts that receive the task-done marks.

#include "Engine/FileCli/FcServer.h"
#include "Engine/FileCli/FileCli.h"

#include "Engine/Event/EvtContext.h"
#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Platform.h"
#include "Services/Compress/CmpApi.h"
#include "Services/File3/FileArchiveTestUtil.h"

#include "Tests/Peers/FileTestServer.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace FileCliTestUtil {

inline std::atomic<uint32_t> s_clock{1000};
inline uint32_t Clock() {
    return s_clock;
}

// Compressible contents of a file, different per seed.
inline std::vector<uint8_t> Contents(uint32_t seed, size_t bytes = 3000) {
    return FileArchiveTestUtil::Text(bytes, seed);
}

inline std::vector<uint8_t> Pack(const std::vector<uint8_t>& contents) {
    std::vector<uint8_t> packed(contents.size());
    unsigned packedBytes = 0;
    CmpCompress(packed.data(), &packedBytes, contents.data(), unsigned(contents.size()), nullptr, 0,
                0);
    packed.resize(packedBytes);
    return packed;
}

// The archive entry of a fetched file, built here by hand.
inline std::vector<uint8_t> Entry(uint32_t version, uint32_t outputBytes,
                                  const std::vector<uint8_t>& packed) {
    std::vector<uint8_t> entry = packed;
    entry.resize((packed.size() + 3) & ~size_t(3), 0);
    const std::vector<uint8_t> trailer =
        FileTestWords({version, outputBytes, uint32_t(packed.size())});
    entry.insert(entry.end(), trailer.begin(), trailer.end());
    return entry;
}

class CFileCliTest : public FileArchiveTestUtil::CArchiveFolder {
protected:
    void SetUp() override {
        CArchiveFolder::SetUp();
        PlatformInit();
        s_clock = 1000;
        FcServerSetClock(Clock);
        m_archive = Open(FILE_OPEN_READ | FILE_OPEN_WRITE);
        ASSERT_TRUE(m_archive);
        FileCliInstall(m_archive);
    }

    void TearDown() override {
        PropContextSet(nullptr);
        for (Event::CContext* context : m_contexts)
            EvtDestroyContext(context);
        FileCliUninstall();
        FcServerSetClock(nullptr);
        if (m_archive) {
            FileArchiveTestUtil::WaitIdle(m_archive);
            m_archive->Release();
        }
        CArchiveFolder::TearDown();
    }

    // A context whose sync marks show the tasks it owns ending.
    Event::CContext* NewContext() {
        EvtContextDesc desc;
        desc.flags = EVT_CONTEXT_REPLAY;
        m_contexts.push_back(EvtCreateContext(desc));
        return m_contexts.back();
    }

    ::testing::AssertionResult WaitDone(Event::CContext* context, uint32_t sequence) {
        return TestWaitUntil("the task's done mark",
                             [&] { return EvtSyncMarkIsSet(context, sequence); });
    }

    // The client connects to the server, which answers its hello; the
    // client's choice then sends the acknowledgement level and a new hello.
    void Choose(CFileTestServer* server, unsigned group = 0, uint32_t masterFileId = 0) {
        ASSERT_TRUE(FcServerAdd(server->GetAddress(), group));
        ASSERT_TRUE(server->Accept());
        EXPECT_EQ('F', server->GetHeader());
        FileTestMessage message;
        ASSERT_TRUE(server->ReadKind(22, &message));
        ASSERT_TRUE(server->SendHelloReply(7, masterFileId, 9));
        ASSERT_TRUE(server->ReadKind(16, &message));
        EXPECT_EQ(FileTestWords({4, FC_ACK_LEVEL_DEFAULT}), message.payload);
        ASSERT_TRUE(server->ReadKind(22, &message));
    }

    // Stores a file as the archive would hold it after an earlier fetch.
    void Store(uint32_t fileId, uint32_t baseId, const std::vector<uint8_t>& contents) {
        m_archive->WriteFileCompressed(fileId, 0, uint32_t(contents.size()), contents.data(),
                                       ARCHIVE_WRITE_STORE, nullptr);
        if (baseId != fileId) {
            ASSERT_TRUE(m_archive->CreateHardLink(baseId, fileId));
        }
    }

    std::vector<uint8_t> Read(uint32_t fileId) {
        return FileArchiveTestUtil::ReadThroughArchive(m_archive, fileId)
            .value_or(std::vector<uint8_t>{});
    }

    IArchive* m_archive = nullptr;
    std::vector<Event::CContext*> m_contexts;
};

}  // namespace FileCliTestUtil
