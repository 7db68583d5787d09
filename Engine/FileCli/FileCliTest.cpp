// The file client against a scripted file server on loopback: requests in
// batches, files stored as sent, task-done marks, lost servers and
// interrupted transfers.

#include "Engine/FileCli/FileCliTestUtil.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/FileCli/FcArchive.h"
#include "Services/FileDeps/FileDeps.h"

#include "Tests/ErrorReportPrinter.h"
#include "Tests/LogCatcher.h"

#include <cstdio>
#include <cstring>

using namespace FileCliTestUtil;

namespace {

class FileCli : public CFileCliTest {};

// The zero in each request is the delta base: these files are asked for whole.
std::vector<FileTestRequest> FileCliTestWholeFiles(uint32_t first, uint32_t count) {
    std::vector<FileTestRequest> requests;
    for (uint32_t i = 0; i < count; ++i)
        requests.push_back({first + i, 0});
    return requests;
}

// The version is derived from the id so that a test can tell which file's entry was stored: 0x701
// gives 0x701 ^ 0xF0F0 = 0xF7F1.
bool FileCliTestSend(CFileTestServer* server, uint32_t fileId) {
    const std::vector<uint8_t> contents = Contents(fileId);
    return server->SendFile(fileId, fileId ^ 0xF0F0, uint32_t(contents.size()), Pack(contents),
                            1000);
}

}  // namespace

// Follows one file from request to done mark. Base 0x100 already names 0x150, so the client asks
// for 0x200 with 0x150 as the delta base; afterwards the base must name 0x200 and 0x150 must be
// gone.
TEST_F(FileCli, AFetchedFileIsStoredAsSentAndEndsItsTask) {
    Store(0x150, 0x100, Contents(1));  // the older version of base 0x100
    Event::CContext* context = NewContext();
    // The context must be current during the request, since the task takes its owner and its
    // number from it. A new context starts counting at 1.
    PropContextSet(context->propContext);
    const uint32_t sequence = FileCliRequestFile(0x200, 0x100);
    EXPECT_EQ(1u, sequence);
    PropContextSet(nullptr);
    // The count covers the whole process and is not reset between tests, so the test compares its
    // increase.
    const unsigned received = FileCliFilesReceived();

    CFileTestServer server;
    Choose(&server);
    std::vector<FileTestRequest> requests;
    ASSERT_TRUE(server.ReadRequests(&requests));
    EXPECT_EQ((std::vector<FileTestRequest>{{0x200, 0x150}}), requests);
    const std::vector<uint8_t> contents = Contents(2, 200000);
    const std::vector<uint8_t> packed = Pack(contents);
    ASSERT_TRUE(server.SendFile(0x200, 0xABCD0001, uint32_t(contents.size()), packed));
    // Nothing else is outstanding: the whole stream is acknowledged once
    // the file is complete.
    const uint32_t dataMessages = uint32_t((packed.size() + 3999) / 4000);
    // Besides the packed bytes and a fixed 44, each data message adds 4 bytes, with the message
    // count rounded up to pieces of 4000. Packed data of 10000 bytes would make (10000 + 3999) /
    // 4000 = 3 messages and 24 + 20 + 12 + 10000 = 10056 stream bytes.
    const uint32_t streamBytes = uint32_t(24 + 20 + 4 * dataMessages + packed.size());
    uint32_t acked = 0;
    while (acked < streamBytes) {
        FileTestMessage ack;
        ASSERT_TRUE(server.ReadKind(7, &ack));
        acked += ack.Word(0);
    }
    EXPECT_EQ(streamBytes, acked);

    ASSERT_TRUE(WaitDone(context, sequence));
    EXPECT_EQ(Entry(0xABCD0001, uint32_t(contents.size()), packed), Read(0x200));
    uint32_t lowest = 0;
    uint32_t highest = 0;
    ASSERT_TRUE(m_archive->FindHardLinks(0x100, &lowest, &highest));
    EXPECT_EQ(0x100u, lowest);
    EXPECT_EQ(0x200u, highest);
    EXPECT_EQ(0u, m_archive->HasFile(0x150, 0));
    EXPECT_EQ(received + 1, FileCliFilesReceived());
}

// Checks both limits of FileCliSendRequests_CS: 40 files queued before the server is chosen go out
// as 16 and 16, and the last 8 wait although one message could carry them, because 32 are
// outstanding.
TEST_F(FileCli, RequestsGoOutSixteenAtATimeAndAtMostThirtyTwoWait) {
    for (uint32_t fileId = 0x1000; fileId < 0x1000 + 40; ++fileId)
        FileCliRequestFile(fileId, fileId);
    CFileTestServer server;
    Choose(&server);
    std::vector<FileTestRequest> requests;
    ASSERT_TRUE(server.ReadRequests(&requests));
    EXPECT_EQ(FileCliTestWholeFiles(0x1000, 16), requests);
    ASSERT_TRUE(server.ReadRequests(&requests));
    EXPECT_EQ(FileCliTestWholeFiles(0x1010, 16), requests);

    // Requested while 32 wait: it joins the rest once 16 are answered, and
    // one answer alone frees too few for a new message.
    FileCliRequestFile(0x2000, 0x2000);
    // After 15 answers 17 requests are still out and 15 places are free, one short of a full
    // message; the sixteenth answer opens the way.
    for (uint32_t fileId = 0x1000; fileId < 0x1010; ++fileId)
        ASSERT_TRUE(FileCliTestSend(&server, fileId));
    ASSERT_TRUE(server.ReadRequests(&requests));
    std::vector<FileTestRequest> rest = FileCliTestWholeFiles(0x1020, 8);
    rest.push_back({0x2000, 0});
    EXPECT_EQ(rest, requests);
}

// FcTaskAddFile_CS leaves out a file the archive holds, so the task is empty from the start. Its
// mark still waits for a check, as requesting a file does not check the tasks.
TEST_F(FileCli, AFileInTheArchiveEndsItsTaskAtTheNextCheck) {
    Store(0x300, 0x300, Contents(3));
    Event::CContext* context = NewContext();
    PropContextSet(context->propContext);
    const uint32_t sequence = FileCliRequestFile(0x300, 0x300);
    PropContextSet(nullptr);
    EXPECT_FALSE(EvtSyncMarkIsSet(context, sequence));
    FileCliCheckTasks(0);
    EXPECT_TRUE(EvtSyncMarkIsSet(context, sequence));
}

// Each context numbers its tasks from 1, so equal numbers in two contexts must not be confused:
// the second context gets a mark for 1 and none for 2, though the first has both.
TEST_F(FileCli, DoneMarksGoToTheOwningContextOnly) {
    for (uint32_t fileId : {0x401u, 0x402u, 0x403u, 0x404u})
        Store(fileId, fileId, Contents(fileId));
    Event::CContext* first = NewContext();
    Event::CContext* second = NewContext();
    PropContextSet(first->propContext);
    EXPECT_EQ(1u, FileCliRequestFile(0x401, 0x401));
    EXPECT_EQ(2u, FileCliRequestFile(0x402, 0x402));
    PropContextSet(second->propContext);
    EXPECT_EQ(1u, FileCliRequestFile(0x403, 0x403));
    PropContextSet(nullptr);
    // The main context numbers its own tasks and hears of none.
    FileCliRequestFile(0x404, 0x404);
    FileCliCheckTasks(0);
    EXPECT_TRUE(EvtSyncMarkIsSet(first, 1));
    EXPECT_TRUE(EvtSyncMarkIsSet(first, 2));
    EXPECT_TRUE(EvtSyncMarkIsSet(second, 1));
    EXPECT_FALSE(EvtSyncMarkIsSet(second, 2));
}

// The file is held under its own id but base 0x500 does not name it. The client must link it to
// the base without asking the server for it.
TEST_F(FileCli, AFileStoredButNotYetNamedByItsBaseIsNamedNotRequested) {
    // As a write cut short between storing the file and naming it leaves it.
    Store(0x520, 0x520, Contents(5));
    Event::CContext* context = NewContext();
    PropContextSet(context->propContext);
    const uint32_t sequence = FileCliRequestFile(0x520, 0x500);
    // A second file, absent from the archive, gives the server a message to read, and that message
    // shows that 0x520 was left out.
    FileCliRequestFile(0x530, 0x530);
    PropContextSet(nullptr);
    CFileTestServer server;
    Choose(&server);
    std::vector<FileTestRequest> requests;
    ASSERT_TRUE(server.ReadRequests(&requests));
    EXPECT_EQ((std::vector<FileTestRequest>{{0x530, 0}}), requests);
    ASSERT_TRUE(WaitDone(context, sequence));
    uint32_t lowest = 0;
    uint32_t highest = 0;
    ASSERT_TRUE(m_archive->FindHardLinks(0x500, &lowest, &highest));
    EXPECT_EQ(0x520u, highest);
    EXPECT_EQ(Contents(5), Read(0x500));
}

// A stored version belongs to one base id: a file id that another base id
// names is neither linked to the asking base id nor overwritten, whether
// the archive held it before the request or it came while the request was
// out; the refusal has its line and the task still ends.
TEST_F(FileCli, AVersionOfAnotherBaseIdIsNeitherLinkedNorWritten) {
    // `heldBy` is the base id that names the stored file; `asker` is the one that requests it and
    // must end up without a link.
    struct Case {
        const char* name;
        uint32_t heldBy;
        uint32_t fileId;
        uint32_t asker;
        bool storedWhileRequested;
    };
    const Case cases[] = {
        {"held before the request", 0xC00, 0xC20, 0xC10, false},
        {"stored while requested", 0xD00, 0xD20, 0xD10, true},
    };
    CFileTestServer server;
    Choose(&server);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogCatcher log;
        const std::vector<uint8_t> held = Contents(c.fileId);
        if (!c.storedWhileRequested)
            Store(c.fileId, c.heldBy, held);
        Event::CContext* context = NewContext();
        PropContextSet(context->propContext);
        const uint32_t sequence = FileCliRequestFile(c.fileId, c.asker);
        PropContextSet(nullptr);
        if (c.storedWhileRequested) {
            std::vector<FileTestRequest> requests;
            ASSERT_TRUE(server.ReadRequests(&requests));
            EXPECT_EQ((std::vector<FileTestRequest>{{c.fileId, 0}}), requests);
            // Stored directly in the archive once the request is out, so the conflict does not
            // exist yet when the task is added.
            Store(c.fileId, c.heldBy, held);
            // Different contents from those stored, so an overwrite would show when `heldBy` is
            // read.
            const std::vector<uint8_t> sent = Contents(c.fileId ^ 1);
            ASSERT_TRUE(server.SendFile(c.fileId, 1, uint32_t(sent.size()), Pack(sent)));
        }
        // In the first case no answer arrives to trigger a check, so the test asks for one.
        FileCliCheckTasks(0);
        ASSERT_TRUE(WaitDone(context, sequence));
        FileArchiveTestUtil::WaitIdle(m_archive);
        uint32_t lowest = 0;
        uint32_t highest = 0;
        EXPECT_FALSE(m_archive->FindHardLinks(c.asker, &lowest, &highest));
        ASSERT_TRUE(m_archive->FindHardLinks(c.heldBy, &lowest, &highest));
        EXPECT_EQ(c.fileId, highest);
        EXPECT_EQ(held, Read(c.heldBy));
        char line[96];
        snprintf(line, sizeof line, "Refused to link 0x%08x to 0x%08x, which 0x%08x is linked to.",
                 c.asker, c.fileId, c.heldBy);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, std::u16string(line, line + strlen(line))));
    }
}

// Losing the server sets `progress` back and drops the outstanding requests but keeps the task, so
// the next server gets the same request, again with 0x610 as the delta base.
TEST_F(FileCli, AnInterruptedTransferCommitsNothingAndTheNextServerSendsTheFile) {
    Store(0x610, 0x600, Contents(6));
    Event::CContext* context = NewContext();
    PropContextSet(context->propContext);
    const uint32_t sequence = FileCliRequestFile(0x620, 0x600);
    PropContextSet(nullptr);
    const std::vector<uint8_t> contents = Contents(7, 50000);
    const std::vector<uint8_t> packed = Pack(contents);
    {
        CFileTestServer dropping;
        Choose(&dropping);
        std::vector<FileTestRequest> requests;
        ASSERT_TRUE(dropping.ReadRequests(&requests));
        ASSERT_TRUE(dropping.SendFileHeader(0x620, uint32_t(contents.size()),
                                            uint32_t(packed.size()), 1));
        ASSERT_TRUE(dropping.SendFileData(packed.data(), packed.size() / 2));
        dropping.Disconnect();
        // The client notices the loss in its own time; the checks below would prove little while
        // the transfer could still be running.
        ASSERT_TRUE(TestWaitUntil("the client to lose the server", [] {
            return !(FileCliGetState() & FILECLI_STATE_CONNECTED);
        }));
    }
    EXPECT_EQ(0u, m_archive->HasFile(0x620, 0));
    EXPECT_EQ(Contents(6), Read(0x600));  // the base still names the old version
    EXPECT_FALSE(EvtSyncMarkIsSet(context, sequence));

    CFileTestServer next;
    Choose(&next);
    std::vector<FileTestRequest> requests;
    ASSERT_TRUE(next.ReadRequests(&requests));
    EXPECT_EQ((std::vector<FileTestRequest>{{0x620, 0x610}}), requests);
    ASSERT_TRUE(next.SendFile(0x620, 2, uint32_t(contents.size()), packed));
    ASSERT_TRUE(WaitDone(context, sequence));
    EXPECT_EQ(Entry(2, uint32_t(contents.size()), packed), Read(0x600));
}

// Answers are matched by file id, not by their place in the request. 0x799 was not requested, so
// FileCliDeliver refuses it.
TEST_F(FileCli, AnswersOutOfOrderAndUnwantedFilesAreSorted) {
    Event::CContext* context = NewContext();
    PropContextSet(context->propContext);
    for (uint32_t fileId = 0x701; fileId <= 0x703; ++fileId)
        FileCliRequestFile(fileId, fileId);
    PropContextSet(nullptr);
    CFileTestServer server;
    Choose(&server);
    std::vector<FileTestRequest> requests;
    ASSERT_TRUE(server.ReadRequests(&requests));
    EXPECT_EQ(FileCliTestWholeFiles(0x701, 3), requests);
    // 0x799 goes before 0x701 and 0x702 on the same connection, so it has been dealt with by the
    // time their tasks are done and its absence can be checked.
    for (const uint32_t fileId : {0x703u, 0x799u, 0x701u, 0x702u})
        ASSERT_TRUE(FileCliTestSend(&server, fileId));
    for (uint32_t sequence = 1; sequence <= 3; ++sequence)
        ASSERT_TRUE(WaitDone(context, sequence));
    for (uint32_t fileId = 0x701; fileId <= 0x703; ++fileId) {
        const std::vector<uint8_t> contents = Contents(fileId);
        EXPECT_EQ(Entry(fileId ^ 0xF0F0, uint32_t(contents.size()), Pack(contents)), Read(fileId));
    }
    EXPECT_EQ(0u, m_archive->HasFile(0x799, 0));
}

// Dropping from 0x802 takes 0x803 too, since it was requested later, and leaves 0x801 outstanding.
// FileCliDeliver sends requests after the answer to 0x801, so the other two are asked for again by
// then.
TEST_F(FileCli, DroppedRequestsGoOutAgain) {
    for (uint32_t fileId = 0x801; fileId <= 0x803; ++fileId)
        FileCliRequestFile(fileId, fileId);
    CFileTestServer server;
    Choose(&server);
    std::vector<FileTestRequest> requests;
    ASSERT_TRUE(server.ReadRequests(&requests));
    ASSERT_TRUE(server.SendDropFrom(0x802));
    ASSERT_TRUE(FileCliTestSend(&server, 0x801));
    ASSERT_TRUE(server.ReadRequests(&requests));
    EXPECT_EQ(FileCliTestWholeFiles(0x802, 2), requests);
}

TEST_F(FileCli, AClosedContextDropsItsTasks) {
    // Made without NewContext because the test destroys the context itself; the fixture destroys
    // the ones it keeps at tear-down.
    Event::CContext* context = EvtCreateContext(EvtContextDesc{});
    PropContextSet(context->propContext);
    FileCliRequestFile(0x901, 0x901);
    PropContextSet(nullptr);
    CFileTestServer server;
    Choose(&server);
    std::vector<FileTestRequest> requests;
    // Reading the request first makes sure the file is outstanding when the context goes, so the
    // answer is refused for want of a holder and not for want of a request.
    ASSERT_TRUE(server.ReadRequests(&requests));
    EvtDestroyContext(context);
    // Its file is no longer wanted: an answer is dropped.
    const std::vector<uint8_t> packed = Pack(Contents(9));
    // Passed as a heap copy because FileCliDeliver takes ownership of the data and frees it on
    // refusal; 3000 is the default size of Contents.
    EXPECT_FALSE(FileCliDeliver(0x901, 1, 3000, uint32_t(packed.size()),
                                MemDup(MEM_ARENA_DEFAULT, packed.data(), unsigned(packed.size()),
                                       __FILE__, __LINE__, FILECLI_MEM_CATEGORY, 0)));
}

// The id 0xA00 reaches the client through the hello reply that Choose sends, and the client then
// asks for it without a FileCliRequestFile call from the test.
TEST_F(FileCli, TheMasterTableNamedByTheServerIsFetchedAndLoaded) {
    IFcDeps* table = FcDepsCreate();
    const uint32_t dependency = 0x30;
    table->AddFile(0, 0x20, 0x21, 1, &dependency);
    table->AddFile(0, 0x30, 0x31, 0, nullptr);
    TFArray<uint8_t> saved;
    table->Save(&saved, 0);
    delete table;
    const std::vector<uint8_t> contents(saved.begin(), saved.end());

    CFileTestServer server;
    Choose(&server, 0, 0xA00);
    std::vector<FileTestRequest> requests;
    ASSERT_TRUE(server.ReadRequests(&requests));
    EXPECT_EQ((std::vector<FileTestRequest>{{0xA00, 0}}), requests);
    ASSERT_TRUE(server.SendFile(0xA00, 1, uint32_t(contents.size()), Pack(contents)));
    ASSERT_TRUE(TestWaitUntil("the master table to load",
                              [] { return FileCliGetState() & FILECLI_STATE_MASTER_LOADED; }));
    EXPECT_FALSE(FileCliGetState() & FILECLI_STATE_MASTER_LOADING);
    uint32_t lowest = 0;
    uint32_t highest = 0;
    // Here the base id is the higher of the linked pair, unlike in the first test, so the file
    // itself is the lowest.
    ASSERT_TRUE(m_archive->FindHardLinks(FILECLI_MASTER_TABLE_BASE, &lowest, &highest));
    EXPECT_EQ(0xA00u, lowest);
    EXPECT_EQ(uint32_t(FILECLI_MASTER_TABLE_BASE), highest);
}

using FileCliDeathTest = FileCli;

TEST_F(FileCliDeathTest, ACorruptMasterTableEndsTheProgramAfterItIsRemoved) {
    // This style starts the program anew in the child process and runs the test up to the exit
    // statement, so the child sets up its own archive instead of working on state forked from a
    // process with threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A flat table whose version word is 1 loads with code 2.
    const std::vector<uint8_t> contents = FileTestWords({1, 0xB1, 0xB0, 0});
    const std::vector<uint8_t> packed = Pack(contents);
    const std::vector<uint8_t> entry = Entry(1, uint32_t(contents.size()), packed);
    Store(0xB00, FILECLI_MASTER_TABLE_BASE, entry);
    // Shows that the file was there beforehand, so the two zeros printed later mean it was
    // removed.
    ASSERT_FALSE(Read(0xB00).empty());
    // Static because the report handler is a lambda without captures and could not reach a local
    // or a member.
    static IArchive* s_fileCliDeathArchive;
    s_fileCliDeathArchive = m_archive;
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(
                [](const IErrorReportInfo* info) {
                    // Printed before the report, so the expected text also proves the order: the
                    // file and its base name are both gone by the time the error is reported.
                    fprintf(stderr, "stored %u %u\n",
                            s_fileCliDeathArchive->HasFile(0xB00, 0) != 0,
                            s_fileCliDeathArchive->HasFile(FILECLI_MASTER_TABLE_BASE, 0) != 0);
                    return TestPrintErrorReport(info);
                },
                nullptr, ERROR_ASSERT_BEHAVIOR_TERMINATE, ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            FileCliLoadMasterTable(0xB00);
        },
        ::testing::ExitedWithCode(1), "stored 0 0\nFatal report: File 0xb00:0x1001 corrupt \\(2\\)");
}
