#pragma once
// Test helpers of the multi-archive layer: real archives (Local.dat and a
// main archive) in a temporary folder with the serial worker and the job
// manager running, writes and loads that wait for their outcome, and
// manifests built from records.

#include "Services/Asset/AssetManifestTestUtil.h"
#include "Services/Asset/MultiArchive.h"

#include "Core/Platform/Common/Sync.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"
#include "Services/JobManager/JobManager.h"
#include "Services/SerialLoader/SerialWorker.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestJobManager.h"
#include "Tests/TestText.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

inline constexpr uint32_t kMultiArchiveTestWaitMs = 60000;

// Signals once the archive has told the outcome.
class CMultiArchiveTestNotify : public IArchiveNotify {
public:
    void OnSucceeded() override { Done(true); }
    void OnFailed() override { Done(false); }
    // True when the operation succeeded within the deadline.
    bool Wait() { return m_done.Wait(kMultiArchiveTestWaitMs) && m_succeeded; }

private:
    void Done(bool succeeded) {
        m_succeeded = succeeded;
        m_done.Signal();
    }
    std::atomic<bool> m_succeeded{false};
    CEvent m_done;
};

// A failable load record with its own buffer, one reference for the test.
class CMultiArchiveTestRecord final : public CLoadRecordFailable {
public:
    static CMultiArchiveTestRecord* New(uint32_t size) {
        auto* record = new CMultiArchiveTestRecord(new std::vector<uint8_t>(size));
        record->AddRef();
        return record;
    }
    // The bytes once the load completed; empty when it failed or hung.
    std::vector<uint8_t> Wait() {
        EXPECT_TRUE(TestWaitUntil("the load", [this] { return IsReady() || HasFailed(); }));
        return IsReady() ? *m_bytes : std::vector<uint8_t>{};
    }

private:
    explicit CMultiArchiveTestRecord(std::vector<uint8_t>* bytes)
        : CLoadRecordFailable(bytes->data(), uint32_t(bytes->size()), nullptr), m_bytes(bytes) {}
    ~CMultiArchiveTestRecord() override { delete m_bytes; }

    std::vector<uint8_t>* m_bytes;
};

// An archive is the default one of file-id paths while this lives, as the
// start-up makes Local.dat.
class CMultiArchiveTestDefault {
public:
    explicit CMultiArchiveTestDefault(IArchive* archive) { FileArchiveSetDefault(archive); }
    ~CMultiArchiveTestDefault() {
        CAssertCatcher catcher;  // clearing it is not an ordinary use
        FileArchiveSetDefault(nullptr);
    }
    CMultiArchiveTestDefault(const CMultiArchiveTestDefault&) = delete;
    CMultiArchiveTestDefault& operator=(const CMultiArchiveTestDefault&) = delete;
};

// The contents of the file-id path of a base id read through the file
// layer, as the game's readers do; *error receives the open's error.
inline std::string MultiArchiveTestReadPath(uint32_t baseId, unsigned* error) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(baseId, path);
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_READ, error);
    if (!handle)
        return {};
    uint32_t result = 0;
    FileIsReady(handle, true, &result);
    uint32_t bytes = 0;
    const auto* data = static_cast<const char*>(FileGetData(handle, &bytes));
    std::string contents = data && !result ? std::string(data, bytes) : std::string();
    FileReleaseData(handle, data);
    HandleRelease(handle);
    return contents;
}

// A file of a test archive: its base id, the version (file id) stored and
// the contents.
struct MultiArchiveTestFile {
    uint32_t baseId;
    uint32_t fileId;
    std::string contents;
};

// Local.dat and Kx2.dat in a temporary folder, each with its asynchronous
// face, with the serial worker and the job manager running; closing shuts
// the multi-archive layer down first.
class CMultiArchiveTestPair {
protected:
    // Stores each file in Kx2.dat as its version, without linking the base
    // id to it, and mounts a manifest that lists those versions current, as
    // the manifest preparer leaves a prepared archive; answers the manifest.
    Asset::MultiArchive::IManifest* MountCurrent(uint32_t manifestBaseId,
                                                 const std::vector<MultiArchiveTestFile>& files,
                                                 const std::vector<PackAssetManifestStreamV0>& streams = {});

    void OpenPair() {
        char pattern[] = "/tmp/MultiArchiveXXXXXX";
        m_root = mkdtemp(pattern);
        TestJobManagerStart();
        CSerialWorker::Initialize();
        m_local = OpenArchive("Local.dat", &m_localFile);
        m_main = OpenArchive("Kx2.dat", &m_mainFile);
    }
    void ClosePair() {
        MultiArchiveUnmountAll();
        MultiArchiveShutdown();
        CloseArchive(&m_local, &m_localFile);
        CloseArchive(&m_main, &m_mainFile);
        CSerialWorker::Shutdown();
        JmShutdown();
        std::filesystem::remove_all(m_root);
    }

    IArchiveAsync* OpenArchive(const char* name, IArchive** file) {
        unsigned error = 0;
        *file = ArchiveOpen(TestWiden((m_root / name).string()).c_str(), 101,
                            FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr, nullptr, 1);
        EXPECT_TRUE(*file) << name << " error " << error;
        return *file ? ArchiveAsyncCreate(*file) : nullptr;
    }
    static void CloseArchive(IArchiveAsync** async, IArchive** file) {
        if (*async)
            (*async)->Release();
        if (*file) {
            EXPECT_TRUE(TestWaitUntil("the archive to let go of its writes", [file] {
                return (*file)->IsIdle() && (*file)->GetRefCount() == 1;
            }));
            (*file)->Release();
        }
        *async = nullptr;
        *file = nullptr;
    }

    // Stores contents as fileId and links baseId to it, as a download does.
    static void Store(IArchiveAsync* archive, uint32_t baseId, uint32_t fileId,
                      const std::string& contents, uint8_t stream = 0) {
        CMultiArchiveTestNotify notify;
        archive->WriteFile(baseId, fileId, stream, uint32_t(contents.size()), contents.data(),
                           nullptr, &notify);
        ASSERT_TRUE(notify.Wait()) << std::hex << baseId;
    }
    // Waits until everything queued on the archive so far has run.
    static void Drain(IArchiveAsync* archive) {
        CMultiArchiveTestNotify notify;
        archive->Sequence(nullptr, &notify);
        EXPECT_TRUE(notify.Wait());
    }
    // The contents of id loaded from the archive, or by the multi-archive
    // layer when archive is null.
    static std::string Load(IArchiveAsync* archive, uint32_t id, uint32_t size) {
        CMultiArchiveTestRecord* record = CMultiArchiveTestRecord::New(size);
        if (archive)
            archive->LoadFile(id, 0, record);
        else
            MultiArchiveLoad(id, 0, record);
        const std::vector<uint8_t> bytes = record->Wait();
        record->Release();
        return std::string(bytes.begin(), bytes.end());
    }
    static bool Holds(IArchive* file, uint32_t id) { return file->HasFile(id, 0) != 0; }

    std::filesystem::path m_root;
    IArchive* m_localFile = nullptr;
    IArchive* m_mainFile = nullptr;
    IArchiveAsync* m_local = nullptr;
    IArchiveAsync* m_main = nullptr;
};

// The pair for each test.
class CMultiArchiveTestFolder : public ::testing::Test, public CMultiArchiveTestPair {
protected:
    void SetUp() override { OpenPair(); }
    void TearDown() override { ClosePair(); }
};

// A manifest over the records, as the preparer builds one.
inline Asset::MultiArchive::IManifest* MultiArchiveTestManifest(
    const std::vector<PackAssetManifestRecordV0>& records,
    const std::vector<PackAssetManifestStreamV0>& streams = {}) {
    AssetManifestPackPtr built(AssetManifestCreate(1, records.data(), uint32_t(records.size()),
                                                   streams.data(), uint32_t(streams.size())));
    AssetManifestPackPtr stored = AssetManifestTestLoad(AssetManifestTestSave(built.get()));
    AssetManifestFilter(stored.get());
    return ManifestCreate(stored.get());
}

inline Asset::MultiArchive::IManifest* CMultiArchiveTestPair::MountCurrent(
    uint32_t manifestBaseId, const std::vector<MultiArchiveTestFile>& files,
    const std::vector<PackAssetManifestStreamV0>& streams) {
    std::vector<PackAssetManifestRecordV0> records;
    for (const MultiArchiveTestFile& file : files) {
        Store(m_main, file.fileId, file.fileId, file.contents);
        records.push_back({file.baseId, file.fileId, uint32_t(file.contents.size())});
    }
    Asset::MultiArchive::IManifest* manifest = MultiArchiveTestManifest(records, streams);
    EXPECT_TRUE(manifest);
    if (!manifest)
        return nullptr;
    for (const MultiArchiveTestFile& file : files)
        manifest->SetCurrent(file.baseId, true);
    MultiArchiveMount(manifestBaseId, manifest, m_main);
    return manifest;
}
