#pragma once
// Test set-up of the sub-manifest preparers and the archive trimmer: a
// temporary folder with Local.dat and Kx2.dat, sub-manifests stored in
// Local.dat and listed by a root manifest, and the workers they need.

#include "Services/Asset/AssetManifest.h"
#include "Services/Asset/AssetWork.h"
#include "Services/Asset/MultiArchive.h"
#include "Services/File3/FileArchive.h"
#include "Services/JobManager/JobManager.h"
#include "Services/SerialLoader/SerialWorker.h"

#include "Core/Platform/Common/Sync.h"

#include "Tests/TestJobManager.h"
#include "Tests/TestText.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

enum : uint32_t { MANIFEST_PREPARER_TEST_PROGRAM_ID = 101 };

// Holds a worker (the asset CPU worker or the serial worker) until
// released, so that what is queued meanwhile stays queued.
template <class TNode, void (*QUEUE)(TNode*)>
class TManifestPreparerTestBlocker {
public:
    TManifestPreparerTestBlocker() {
        SetProc(&m_node, Run);
        m_node.data = this;
    }
    ~TManifestPreparerTestBlocker() { Release(); }
    TManifestPreparerTestBlocker(const TManifestPreparerTestBlocker&) = delete;
    TManifestPreparerTestBlocker& operator=(const TManifestPreparerTestBlocker&) = delete;

    // Queues the blocker and waits until the worker runs it.
    bool Hold() {
        QUEUE(&m_node);
        m_held = true;
        return m_entered.Wait(uint32_t(TEST_WAIT_LIMIT.count() * 1000));
    }
    // Lets the worker go and waits until it has left the blocker.
    void Release() {
        if (!m_held)
            return;
        m_held = false;
        m_release.Signal();
        EXPECT_TRUE(m_left.Wait(uint32_t(TEST_WAIT_LIMIT.count() * 1000)));
    }

private:
    static void SetProc(AssetWorkNode* node, void (*run)(void*)) { node->callback = run; }
    static void SetProc(SerialWorkItem* item, void (*run)(void*)) { item->proc = run; }
    static void Run(void* data) {
        auto* self = static_cast<TManifestPreparerTestBlocker*>(data);
        self->m_entered.Signal();
        self->m_release.Wait(uint32_t(TEST_WAIT_LIMIT.count() * 1000));
        self->m_left.Signal();
    }

    TNode m_node;
    bool m_held = false;
    CEvent m_entered;
    CEvent m_release;
    CEvent m_left;
};

inline void ManifestPreparerTestQueueSerial(SerialWorkItem* item) {
    SerialWorkerQueue(item);
}
using CManifestPreparerTestCpuBlocker =
    TManifestPreparerTestBlocker<AssetWorkNode, AssetWorkQueue>;
using CManifestPreparerTestSerialBlocker =
    TManifestPreparerTestBlocker<SerialWorkItem, ManifestPreparerTestQueueSerial>;

// A sub-manifest to store in Local.dat: where, and what it lists.
struct ManifestPreparerTestManifest {
    uint32_t baseId;
    uint32_t fileId;
    std::vector<PackAssetManifestRecordV0> records;
};

class CManifestPreparerTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ManifestPreparerXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        TestJobManagerStart();
        CSerialWorker::Initialize();
        AssetWorkInitialize();
        m_localFile = Open("Local.dat");
        m_mainFile = Open("Kx2.dat");
        ASSERT_TRUE(m_localFile && m_mainFile);
        m_local = ArchiveAsyncCreate(m_localFile);
        m_main = ArchiveAsyncCreate(m_mainFile);
    }

    void TearDown() override {
        MultiArchiveUnmountAll();
        MultiArchiveShutdown();
        RootManifestRelease();
        for (IArchiveAsync* async : {m_local, m_main}) {
            if (async)
                async->Release();
        }
        for (IArchive* archive : {m_localFile, m_mainFile}) {
            if (archive) {
                EXPECT_TRUE(TestWaitUntil("the archive to drop its other references", [&] {
                    return archive->IsIdle() && archive->GetRefCount() == 1;
                }));
                archive->Release();
            }
        }
        CSerialWorker::Shutdown();
        JmShutdown();
        std::filesystem::remove_all(m_root);
    }

    IArchive* Open(const char* name) {
        unsigned error = 0;
        return ArchiveOpen(TestWiden((m_root / name).string()).c_str(),
                           MANIFEST_PREPARER_TEST_PROGRAM_ID, FILE_OPEN_READ | FILE_OPEN_WRITE,
                           &error, nullptr, nullptr, 1);
    }

    // Stores content as fileId and, when they differ, links baseId to it.
    static void Store(IArchive* archive, uint32_t baseId, uint32_t fileId,
                      const std::string& content) {
        archive->WriteFileCompressed(fileId, 0, uint32_t(content.size()), content.data(), 0,
                                     nullptr);
        if (baseId != fileId) {
            ASSERT_TRUE(archive->CreateHardLink(baseId, fileId));
        }
        ASSERT_TRUE(TestWaitUntil("the archive to become idle", [&] { return archive->IsIdle(); }));
    }
    void StoreMain(uint32_t baseId, uint32_t fileId) {
        Store(m_mainFile, baseId, fileId, Content(fileId));
    }
    // 1000 bytes and the low byte of the id, naming the id.
    static std::string Content(uint32_t fileId) {
        const std::string line = "contents of file " + std::to_string(fileId) + "; ";
        std::string content;
        while (content.size() < 1000 + (fileId & 0xFF))
            content += line;
        content.resize(1000 + (fileId & 0xFF));
        return content;
    }

    // The highest id linked to baseId in Kx2.dat; 0 when it is absent.
    uint32_t StoredMain(uint32_t baseId) {
        uint32_t lowest = 0, highest = 0;
        return m_mainFile->FindHardLinks(baseId, &lowest, &highest) ? highest : 0;
    }

    static std::string Name(uint32_t baseId) { return "manifest " + std::to_string(baseId); }

    static std::string PackBytes(IPackFile* packFile) {
        TFArray<uint8_t> bytes;
        packFile->Save(&bytes);
        packFile->Release();
        return std::string(bytes.begin(), bytes.end());
    }

    // Stores every sub-manifest in Local.dat and lists them (with these
    // names) in the root manifest.
    void InstallManifests(const std::vector<ManifestPreparerTestManifest>& manifests) {
        std::vector<RootManifestEntry> entries;
        for (const ManifestPreparerTestManifest& manifest : manifests) {
            IPackFile* packFile = AssetManifestCreate(7, manifest.records.data(),
                                                      uint32_t(manifest.records.size()),
                                                      nullptr, 0);
            ASSERT_NE(packFile, nullptr);
            const std::string bytes = PackBytes(packFile);
            Store(m_localFile, manifest.baseId, manifest.fileId, bytes);
            entries.push_back({manifest.baseId, manifest.fileId, uint32_t(bytes.size()), 0, nullptr});
        }
        SetRoot(entries);
    }
    // Lists the entries, each named "manifest <base id>".
    static void SetRoot(std::vector<RootManifestEntry> entries) {
        std::vector<std::string> names;
        for (const RootManifestEntry& entry : entries)
            names.push_back(Name(entry.baseId));
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i].name = names[i].c_str();
        IPackFile* root = RootManifestCreate(7, entries.data(), uint32_t(entries.size()));
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(RootManifestSet(root));
        root->Release();
    }

    // Reads Local.dat into the local cache and makes Kx2.dat the main
    // archive, as the client start-up does.
    void StartArchives() {
        MultiArchiveLocalInitialize(m_local, MULTI_ARCHIVE_HIGHEST_LOCAL_ID);
        MultiArchiveSetMainArchive(m_main);
    }

    // Waits until everything queued on the archive so far has run.
    static void Drain(IArchiveAsync* async) {
        IArchiveOperation* sequence = nullptr;
        async->Sequence(&sequence, nullptr);
        EXPECT_TRUE(TestWaitUntil("the archive's queue to run", [&] { return sequence->Success(); }));
        sequence->Release();
    }

    std::filesystem::path m_root;
    IArchive* m_localFile = nullptr;
    IArchive* m_mainFile = nullptr;
    IArchiveAsync* m_local = nullptr;
    IArchiveAsync* m_main = nullptr;
};
