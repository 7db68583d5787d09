#pragma once
// Test support of the model-file manager: the test archive with its asset
// back end, a clock the tests move, listeners and scripted waiting models.

#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Model/ModelFileManager.h"
#include "Services/FileUtil/FileNameTable.h"
#include "Services/FileUtil/FileUtil.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Tests/TestEnvVar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

namespace NModel {

// A loaded file-id name table that names one archive file id after a local
// file below a temporary art root, for the life of the object.
class CModelFileTestNameTable {
public:
    CModelFileTestNameTable(uint32_t fileId, const std::string& relativeName) {
        char pattern[] = "/tmp/MfmXXXXXX";
        m_root = mkdtemp(pattern);
        std::filesystem::create_directories((m_root / relativeName).parent_path());
        std::ofstream(m_root / relativeName) << "local";
        setenv("ArtRoot2", (m_root.string() + "/").c_str(), 1);
        ArtRootReset();
        NPackFile::CRecordHeap heap(1u << 16);
        auto* root = static_cast<FileIdTableData*>(heap.Alloc(sizeof(FileIdTableData)));
        auto* entry = static_cast<FileIdEntry*>(heap.Alloc(sizeof(FileIdEntry)));
        entry->id = fileId;
        const std::u16string stored = std::u16string(FILE_NAME_TABLE_ROOT_CHARS, u'X') +
                                      std::u16string(relativeName.begin(), relativeName.end());
        entry->fileName.Set(heap.StrDup(stored.c_str()));
        root->fileIdEntry.Set(entry, 1);
        IPackFile* packFile = PackFileCreateEmpty(FILE_NAME_TABLE_FILE_TYPE);
        EXPECT_TRUE(packFile->WriteChunk(FILE_NAME_TABLE_CHUNK, FILE_NAME_TABLE_CHUNK_VERSION, FileIdTableDataDef, root));
        TFArray<uint8_t> bytes;
        packFile->Save(&bytes);
        packFile->Release();
        FileUtilLoadNameTableData(bytes.Count(), bytes.Ptr());
    }
    ~CModelFileTestNameTable() {
        FileUtilUnloadNameTable();
        m_artRoot.reset();
        ArtRootReset();
        std::filesystem::remove_all(m_root);
    }
    CModelFileTestNameTable(const CModelFileTestNameTable&) = delete;
    CModelFileTestNameTable& operator=(const CModelFileTestNameTable&) = delete;

private:
    std::optional<CTestEnvVar> m_artRoot{std::in_place, "ArtRoot2"};
    std::filesystem::path m_root;
};

// The manager's clock: moved by the tests, by the scripted reads and, where
// a test sets a tick, by each reading of it.
struct ModelFileTestClock {
    static inline std::atomic<uint32_t> s_now{0};
    static inline uint32_t s_readCost = 0;  // milliseconds each read start takes
    static inline uint32_t s_tick = 0;
    static uint32_t Now() { return s_now += s_tick; }
};

// A listener that records the files it heard of.
class CModelFileTestListener final : public CModelFile::CMFNotifier {
public:
    void OnModelFileReady(CModelFile* file) override { heard.push_back(file); }
    std::vector<CModelFile*> heard;
};

// A model waiting for its files, scripted by the test.
class CModelFileTestWaiter final : public IModelFileWaiter {
public:
    bool IsLoadFinalized() const override { return finalized; }
    bool AreFilesReady() override { return filesReady; }
    const CModelFile* GetBankModelFile() const override { return bankFile; }
    void FinalizeLoad(bool blocking) override {
        finalizeCalls.push_back(blocking);
        finalized = true;
        ModelFileGetManager()->RemoveWaitingModel(this);
        ModelFileTestClock::s_now += finalizeCost;
    }

    bool finalized = false;
    bool filesReady = false;
    const CModelFile* bankFile = nullptr;
    uint32_t finalizeCost = 0;
    std::vector<bool> finalizeCalls;
};

// Reads of the test archive, each start moving the clock by the read cost.
inline void ModelFileTestLoad(const char16_t* path, uint32_t size, void* buffer, ILoadNotify* notify,
                              ILoadHandle** handle) {
    ModelFileTestClock::s_now += ModelFileTestClock::s_readCost;
    GrMatTestLoad(path, size, buffer, notify, handle);
}

// The device, the test archive, file caching on and the test clock; every
// file, preload and default texture gone at the end.
class CModelFileManagerTest : public CGrMaterialTest {
protected:
    void SetUp() override {
        CGrMaterialTest::SetUp();
        if (!m_device)
            return;
        AssetClearBackend();
        AssetSetBackend(GrMatTestGetInfo, ModelFileTestLoad, nullptr, nullptr);
        ModelFileTestClock::s_now = 1000;
        ModelFileTestClock::s_readCost = 0;
        ModelFileTestClock::s_tick = 0;
        m_manager = ModelFileGetManager();
        m_oldClock = m_manager->SetClock(ModelFileTestClock::Now);
        ModelFileSetCaching(true);
    }
    void TearDown() override {
        if (m_device) {
            GrMatTestDeliverHeld();
            m_manager->CheckPendingReads(MODEL_FILE_PENDING_BLOCKING);
            m_manager->WaitAll();
            m_manager->Shutdown();
            ModelFileSetCaching(false);
            m_manager->SetClock(m_oldClock);
            EXPECT_TRUE(CModelFile::s_unused.IsEmpty());
            EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>());
        }
        CGrMaterialTest::TearDown();
    }

    // A file of the archive with some bytes (read, but never a model).
    std::u16string StoreBytes(uint32_t fileId) { return StoreFile(fileId, std::vector<uint8_t>(64, 0x5A)); }

    // A held file that a release parks.
    CModelFile* Take(const std::u16string& name) {
        CModelFile* file = m_manager->FindOrCreate(name.c_str(), true, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        file->AddRef();
        return file;
    }

    std::vector<std::u16string> ParkedNames() const {
        std::vector<std::u16string> names;
        for (CModelFile* file = CModelFile::s_unused.Head(); file; file = CModelFile::s_unused.Next(file))
            names.push_back(file->GetString());
        return names;
    }

    static constexpr unsigned MODEL_TEST_CATEGORY = 93;  // "Model Assets"

    CModelFileManager* m_manager = nullptr;
    FModelFileClock m_oldClock = nullptr;
};

}  // namespace NModel
