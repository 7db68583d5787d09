/*
 * Runs PackFileLoadAsync against a fake asset service whose loads finish when a test says so. The
 * fixture installs two backend functions and a one-chunk pack image; a load begun by a test is
 * queued in s_packAsyncBackend.loads, and PackAsyncTestCompleteLoads fills its buffer from the
 * image and pumps the notifications. A test can therefore look at the file, or release it, between
 * the request and its completion. The image has to be in place before the load begins, since its
 * size is reported at that point.
 */
#include "Services/Packfile/PackFile.h"

#include "Core/Platform/Common/Mem.h"
#include "Services/Asset/Asset.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kPackAsyncTestType = PackFourcc('T', 'E', 'S', 'T');
constexpr uint32_t kPackAsyncTestChunk = PackFourcc('D', 'A', 'T', 'A');

// A pack image with one chunk of four data bytes at version 3.
std::string PackAsyncTestImage() {
    std::string image;
    auto u16 = [&image](uint16_t value) { image.append(reinterpret_cast<const char*>(&value), 2); };
    auto u32 = [&image](uint32_t value) { image.append(reinterpret_cast<const char*>(&value), 4); };
    u16(PACKFILE_SIGNATURE);
    u16(0);   // flags
    u16(0);   // reserved
    u16(12);  // header size
    u32(kPackAsyncTestType);
    u32(kPackAsyncTestChunk);
    // Counts the version (2), the chunk header size (2) and the data (4), so 8. The whole image is
    // 12 + 12 + 4 = 28 bytes.
    u32(4 + 4);  // chunk header bytes after the size field, and the data
    u16(3);      // version
    u16(12);     // chunk header size
    image += "data";
    return image;
}

// The asset service of these tests: one known path whose loads wait until
// the test completes them.
struct PackAsyncTestBackend {
    std::string image;
    std::vector<CLoadRecord*> loads;
};
PackAsyncTestBackend s_packAsyncBackend;

bool PackAsyncTestGetInfo(const char16_t* path, uint32_t* size) {
    *size = uint32_t(s_packAsyncBackend.image.size());
    // The size is written for an unknown path too, so the return value alone tells known from
    // unknown.
    return std::u16string(path) == u"known";
}

void PackAsyncTestLoad(const char16_t*, uint32_t size, void* buffer, ILoadNotify* notify,
                       ILoadHandle** handle) {
    auto* record = new CLoadRecord(buffer, size, notify);
    // This reference belongs to the loads list and is dropped in PackAsyncTestCompleteLoads; a
    // caller that asks for a handle gets a second one of its own.
    record->AddRef();
    s_packAsyncBackend.loads.push_back(record);
    if (handle) {
        record->AddRef();
        *handle = record;
    }
}

// Completes the loads begun so far and delivers their completions.
void PackAsyncTestCompleteLoads() {
    for (CLoadRecord* record : s_packAsyncBackend.loads) {
        // A failing ASSERT returns from this helper, not from the test that called it, and leaves
        // the records in the list.
        ASSERT_TRUE(LoadRecordBegin(record));
        memcpy(record->GetBuffer(), s_packAsyncBackend.image.data(), record->GetSize());
        LoadRecordComplete(record);
        record->Release();
    }
    s_packAsyncBackend.loads.clear();
    SerialLoaderPumpNotifications(0);
}

class CPackAsyncTestListener : public IPackFileLoadListener {
public:
    void OnPackFileLoaded(IPackFile* file) override { loaded.push_back(file); }
    std::vector<IPackFile*> loaded;
};

class PackFileAsyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        AssetClearBackend();
        AssetSetBackend(PackAsyncTestGetInfo, PackAsyncTestLoad, nullptr, nullptr);
        // Set again for each test, because one test replaces the image in the shared backend.
        s_packAsyncBackend.image = PackAsyncTestImage();
    }
    void TearDown() override { AssetClearBackend(); }

    CPackAsyncTestListener m_listener;
};

TEST_F(PackFileAsyncTest, AnUnknownPathGivesNothing) {
    EXPECT_EQ(PackFileLoadAsync(u"unknown", 0, MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE, &m_listener),
              nullptr);
    EXPECT_TRUE(s_packAsyncBackend.loads.empty());
}

TEST_F(PackFileAsyncTest, TheFileIsReadyOnceItsLoadCompletes) {
    IPackFile* file = PackFileLoadAsync(u"known", 0, MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE, &m_listener);
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->IsReady());
    EXPECT_EQ(file->GetRefCount(), 2u);  // the caller's and the load's
    PackAsyncTestCompleteLoads();
    ASSERT_TRUE(file->IsReady());
    EXPECT_EQ(file->GetRefCount(), 1u);
    EXPECT_EQ(m_listener.loaded, std::vector<IPackFile*>{file});
    EXPECT_EQ(file->GetFileType(), kPackAsyncTestType);
    uint32_t bytes = 0;
    const void* data = file->LockChunk(kPackAsyncTestChunk, 3, &bytes);
    ASSERT_EQ(bytes, 4u);
    EXPECT_EQ(std::string(static_cast<const char*>(data), 4), "data");
    file->UnlockChunk(kPackAsyncTestChunk);
    file->Release();
}

TEST_F(PackFileAsyncTest, AFileReleasedBeforeItsLoadCompletedIsNotAnnounced) {
    IPackFile* file = PackFileLoadAsync(u"known", 0, MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE, &m_listener);
    ASSERT_TRUE(file);
    // Drops the caller's reference while the load still holds its own; the pointer must not be
    // used after this.
    file->Release();
    PackAsyncTestCompleteLoads();
    EXPECT_TRUE(m_listener.loaded.empty());
}

TEST_F(PackFileAsyncTest, ALoadThatIsNoPackFileGivesAnEmptyReadyFile) {
    // Has to precede the load: the reported size becomes 15, the length of this text, and
    // completion copies that many bytes.
    s_packAsyncBackend.image = "not a pack file";
    CLogCatcher log;
    IPackFile* file = PackFileLoadAsync(u"known", 0, MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE, nullptr);
    ASSERT_TRUE(file);
    PackAsyncTestCompleteLoads();
    ASSERT_TRUE(file->IsReady());
    EXPECT_EQ(file->GetFileType(), 0u);
    // 0xFFFFFFFF is the version of a chunk the file does not have. Ready means that the load is
    // over, not that it gave a usable pack file.
    EXPECT_EQ(file->GetChunkVersion(kPackAsyncTestChunk), 0xFFFFFFFFu);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"PackFileLoadAsync: the loaded file is not a pack file"));
    file->Release();
}

}  // namespace
