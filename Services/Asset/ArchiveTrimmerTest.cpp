#include "Services/Asset/ManifestPreparer.h"

#include "Services/Asset/ManifestPreparerTestUtil.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ArchiveTrimmerTest {

class ArchiveTrimmer : public CManifestPreparerTestBase {
protected:
    // Two sub-manifests; Kx2.dat holds a local client file, files that
    // they list (at their own version and at another one) and files that
    // they do not list.
    void SetUp() override {
        CManifestPreparerTestBase::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        InstallManifests({{0x10001, 0x30001, {{0x10300, 0x20300, 5}}},
                          {0x10002, 0x30002, {{0x10301, 0x20301, 5}}}});
        Store(m_localFile, 0x10003, 0x30003, std::string(300, 'x'));
        for (uint32_t id : {4095u, 4096u})
            StoreMain(id, id);
        StoreMain(0x10300, 0x20300);
        StoreMain(0x10301, 0x20201);
        StoreMain(0x10302, 0x20302);
        StartArchives();
    }

    // Runs a trimmer to its end and waits for its deletions.
    void Trim(const std::vector<uint32_t>& manifestBaseIds) {
        IArchiveTrimmer* trimmer = Create(manifestBaseIds);
        EXPECT_TRUE(TestWaitUntil("the trimmer to complete", [&] { return trimmer->IsComplete(); }));
        delete trimmer;
        Drain(m_main);
    }
    IArchiveTrimmer* Create(const std::vector<uint32_t>& manifestBaseIds) {
        TFArray<uint32_t> ids;
        for (uint32_t id : manifestBaseIds)
            ids.Add(id);
        return ArchiveTrimmerCreate(m_main, ids);
    }

    // What Kx2.dat holds of the files of the set-up.
    std::vector<uint32_t> Stored() {
        std::vector<uint32_t> stored;
        for (uint32_t baseId : {4095u, 4096u, 0x10300u, 0x10301u, 0x10302u})
            stored.push_back(StoredMain(baseId));
        stored.push_back(m_mainFile->HasFile(0x20302, 0) ? 0x20302u : 0u);
        return stored;
    }
    const std::vector<uint32_t> kEverything = {4095, 4096, 0x20300, 0x20201, 0x20302, 0x20302};
};

TEST_F(ArchiveTrimmer, KeepsLocalClientFilesAndListedFilesOfAnyVersionAndDeletesTheRest) {
    CLogCatcher log;
    Trim({0x10001, 0x10002});
    EXPECT_EQ(Stored(), (std::vector<uint32_t>{4095, 0, 0x20300, 0x20201, 0, 0}));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_PERF), std::vector<std::u16string>{u"Deleted 2 old files."});
}

TEST_F(ArchiveTrimmer, CancelledBeforeItsJobStartsItCompletesAtOnceAndDeletesNothing) {
    CManifestPreparerTestCpuBlocker cpu;
    ASSERT_TRUE(cpu.Hold());
    IArchiveTrimmer* trimmer = Create({0x10001, 0x10002});
    EXPECT_FALSE(trimmer->IsComplete());
    trimmer->Cancel();
    EXPECT_TRUE(trimmer->IsComplete());
    cpu.Release();
    CAssertCatcher asserts;
    delete trimmer;
    EXPECT_TRUE(asserts.Texts().empty());
    Drain(m_main);
    EXPECT_EQ(Stored(), kEverything);
}

TEST_F(ArchiveTrimmer, ASubManifestThatCannotBeReadMakesItDeleteNothing) {
    struct Case {
        const char* name;
        uint32_t badBaseId;
        std::u16string line;
    };
    const Case cases[] = {
        {"missing", 0x10009, u"Manifest 0x00010009 is missing."},
        {"not a pack file", 0x10003, u"Manifest 0x00010003 could not be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAssertCatcher asserts;
        CLogCatcher log;
        Trim({0x10001, c.badBaseId, 0x10002});
        EXPECT_EQ(Stored(), kEverything);
        EXPECT_TRUE(asserts.Texts().empty());
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        EXPECT_NE(std::find(errors.begin(), errors.end(), c.line), errors.end());
        EXPECT_TRUE(log.Texts(LOG_SEVERITY_PERF).empty());
    }
}

}  // namespace ArchiveTrimmerTest
