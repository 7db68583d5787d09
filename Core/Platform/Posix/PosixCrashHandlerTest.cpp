/*
 * Exercises the crash handler from outside: the error log ring, the dialog texts, the report mail
 * and a real fault in a child process. The mail tests run a job against a local SMTP server and
 * compare the bytes it received, so they pin the wire format as well as the exit code. The death
 * tests crash a child that writes into a temporary folder, then read the log, the dump and the
 * reporter's arguments back from there. Reply address, dialog texts and log ring are shared by the
 * whole process, so tests that change the first two put them back before they end.
 */
#include "Core/Platform/Common/CrashHandler.h"

#include "Core/Platform/Common/Env.h"
#include "Tests/SmtpTestServer.h"
#include "Tests/TestEnvVar.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <vector>
#include <unistd.h>

namespace {

// Reads the file in binary, so CR LF pairs reach the comparisons unchanged. A file that cannot be
// opened gives an empty string, which then fails the caller's check on the content.
std::string CrashHandlerTestRead(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream stream;
    stream << file.rdbuf();
    return stream.str();
}

// The search resumes one character after the last hit, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t CrashHandlerTestCount(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// One mail with fixed settings and a report made of awkward input. Members stay open to change, so
// a test can alter the report before it calls Send.
struct CrashHandlerTestMail {
    ErrorMailSettings settings{};
    // The path mixes both separators and must come out as File.cpp in the subject. The text has a
    // line that starts with a dot, which SMTP needs doubled, and a last line without a line end.
    ErrorMailReport report{"Exception", "Kx2", 14058, "Core\\Some/File.cpp", 77,
                           "*--> Crash <--*\r\n.leading dot\r\nlast line"};

    explicit CrashHandlerTestMail(const std::string& server) {
        strcpy(settings.server, server.c_str());
        strcpy(settings.recipients, "a@example.com; b@example.com");
        strcpy(settings.sender, "noreply@example.com");
        strcpy(settings.domain, "example.com");
    }
    // Runs the job to its end before returning: a waited start hands back no job, and the result
    // arrives through the exit code. The tests expect 0 for sent and 1 for failed, so the initial
    // 99 shows up when no code was written.
    uint32_t Send(const char* notes, bool includeReply) {
        uint32_t exitCode = 99;
        EXPECT_EQ(ErrorMailStart(settings, report, notes, true, includeReply, &exitCode), nullptr);
        return exitCode;
    }
};

}  // namespace

TEST(PosixCrashHandler, LogRingCutsLinesAndKeepsTheNewest) {
    const std::u16string longLine(1500, u'x');
    ErrorLogRingAppend(longLine.c_str());
    ErrorLogRingAppend(longLine.c_str());
    // A line of 1500 is cut to 1021 characters plus CR LF, 1023 in all.
    std::string cut(1021, 'x');
    cut += "\r\n";
    std::string text = ErrorLogRingGetText();
    EXPECT_TRUE(text.ends_with(cut));
    ErrorLogRingAppend(u"caf\u00e9 two");
    ErrorLogRingAppend(u"newest");
    text = ErrorLogRingGetText();
    // The two long lines take 2 * 1023 = 2046 characters and the short ones 10 + 8 = 18. That
    // makes 2064, more than the 2047 the ring gives back, so at least the 17 oldest characters are
    // gone.
    EXPECT_EQ(text.size(), 2047u);
    // The newest 18 characters are whole, and the accented letter has become a question mark.
    EXPECT_EQ(text.substr(text.size() - 18), "caf? two\r\nnewest\r\n");
}

TEST(PosixCrashHandler, ReplyAddressIsNarrowedToOneLine) {
    ErrorSetReplyAddress(u"m\u00fc@example.com\r\nBcc: x@example.com");
    // The character outside ASCII becomes a question mark, and CR and LF are dropped. What follows
    // them stays in the address but can no longer begin a header line of its own.
    EXPECT_STREQ(ErrorGetReplyAddress(), "m?@example.comBcc: x@example.com");
    ErrorSetReplyAddress(u"");
}

TEST(PosixCrashHandler, DialogTextsAreReplacedOnlyWhole) {
    // The table is kept, not copied: the one in use goes back at the end.
    static const char* before[ERROR_DIALOG_TEXTS];
    // Saves the pointers through the getter. The array is static because the handler goes on using
    // it after this test has returned.
    for (unsigned i = 0; i < ERROR_DIALOG_TEXTS; ++i)
        before[i] = ErrorGetDialogText(i);
    EXPECT_STREQ(ErrorGetDialogText(8), "Cancel send:%u");
    const char* const nine[9] = {};
    // Nine texts are one too few, so the call must change nothing. If it were taken, the null
    // entries would replace the texts in use.
    ErrorSetDialogTexts(9, nine);
    EXPECT_STREQ(ErrorGetDialogText(0), "&Send report to Corvanth");
    static const char* const ten[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    ErrorSetDialogTexts(10, ten);
    EXPECT_STREQ(ErrorGetDialogText(9), "9");
    // An index just past the table answers an empty string instead of reading beyond the array.
    EXPECT_STREQ(ErrorGetDialogText(10), "");
    ErrorSetDialogTexts(ERROR_DIALOG_TEXTS, before);
}

TEST(PosixCrashHandlerMail, SendsTheWholeDialogue) {
    CSmtpTestServer server("250 queued\r\n");
    CrashHandlerTestMail mail(server.Server());
    // The notes hold a line with a single dot, which would end the SMTP data early if it were sent
    // as it is.
    EXPECT_EQ(mail.Send("first\r\n.\r\nafter", false), 0u);
    const std::string text = server.Received();
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the dialogue. Both dotted lines arrive with one more dot, and the lone dot
    // before quit is the one that ends the message. Notes are present, so the subject carries its
    // notes mark.
    EXPECT_EQ(text.rfind("\x08helo example.com\r\nmail from:<noreply@example.com>\r\n"
                         "rcpt to:<a@example.com>\r\nrcpt to:<b@example.com>\r\ndata\r\n"
                         "From: noreply@example.com\r\nTo: a@example.com; b@example.com\r\n"
                         "Subject: Error:Exception Kx2:14058 (File.cpp:77) (notes)\r\n"
                         "Content-Type: text/plain; charset=\"utf-8\"\r\n\r\n"
                         "*--> Crash <--*\r\n..leading dot\r\nlast line\r\n"
                         "*--> Email from <--*\r\nnoreply@example.com\r\n\r\n"
                         "User notes:\r\nfirst\r\n..\r\nafter\r\n\r\n.\r\nquit\r\n",
                         0),
              0u)
        << text;
}

TEST(PosixCrashHandlerMail, ReplyAddressOnlyWhenIncluded) {
    ErrorSetReplyAddress(u"player@example.com");
    // The address stays registered in both rounds. Only the flag given to Send decides whether it
    // is mailed.
    for (const bool include : {false, true}) {
        CSmtpTestServer server("250 queued\r\n");
        CrashHandlerTestMail mail(server.Server());
        EXPECT_EQ(mail.Send(nullptr, include), 0u);
        const std::string text = server.Received();
        // Exactly one occurrence is expected when included, so a second mention elsewhere in the
        // message would fail too.
        EXPECT_EQ(CrashHandlerTestCount(text, "player@example.com"), include ? 1u : 0u);
        EXPECT_NE(text.find("(File.cpp:77)\r\n"), std::string::npos) << "no notes mark";
    }
    ErrorSetReplyAddress(u"");
}

TEST(PosixCrashHandlerMail, SubjectCannotAddHeaders) {
    CSmtpTestServer server("250 queued\r\n");
    CrashHandlerTestMail mail(server.Server());
    // A line break in the program name would end the Subject line and turn the rest into a header.
    mail.report.app = "Kx2\r\nBcc: x@example.com";
    EXPECT_EQ(mail.Send(nullptr, false), 0u);
    const std::string text = server.Received();
    EXPECT_NE(text.find("Subject: Error:Exception Kx2Bcc: x@example.com:14058"), std::string::npos);
    // The text may remain inside the subject, as the check above expects, but no line may start
    // with it.
    EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos);
}

// The longest notes (512 characters of three bytes) keep whole characters
// and the block's closing line.
TEST(PosixCrashHandlerMail, LongNotesAreCutAtACharacter) {
    CSmtpTestServer server("250 queued\r\n");
    CrashHandlerTestMail mail(server.Server());
    std::string notes;
    // Three bytes for each character, so 512 characters make 1536 bytes of notes.
    for (unsigned i = 0; i < ERROR_MAIL_NOTES_CHARS; ++i)
        notes += "\xE2\x82\xAC";  // the euro sign
    EXPECT_EQ(mail.Send(notes.c_str(), false), 0u);
    const std::string text = server.Received();
    // The 13 skips the heading itself: 11 characters and CR LF. The notes then run up to the blank
    // line before the closing dot.
    const size_t start = text.find("User notes:\r\n") + 13;
    const size_t end = text.find("\r\n\r\n.\r\n", start);
    ASSERT_NE(end, std::string::npos) << text;
    // 1518 is 506 * 3. A cut in the middle of a character would leave a length that three does not
    // divide.
    EXPECT_EQ(end - start, 1518u);  // 506 whole characters
    EXPECT_EQ(text.substr(start, 6), "\xE2\x82\xAC\xE2\x82\xAC");
}

// Only the server's acceptance of the message counts as sent.
TEST(PosixCrashHandlerMail, RejectedOrUnansweredMessageFails) {
    // Both cases must end with exit code 1, although the connection itself works.
    for (const char* reply : {"554 rejected\r\n", ""}) {
        CSmtpTestServer server(reply);
        CrashHandlerTestMail mail(server.Server());
        EXPECT_EQ(mail.Send(nullptr, false), 1u) << reply;
    }
}

TEST(PosixCrashHandlerMail, NoServerFails) {
    // A port that nobody listens on.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so bind picks a free one and getsockname tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    // Once the socket is closed, a connection to the port is refused. The second address below
    // fails earlier, since names under .invalid do not resolve.
    close(probe);
    for (const std::string& server :
         {"127.0.0.1:" + std::to_string(ntohs(address.sin_port)), std::string("host.invalid:25")})
        EXPECT_EQ(CrashHandlerTestMail(server).Send(nullptr, false), 1u) << server;
}

TEST(PosixCrashHandlerMail, AsynchronousJobIsPolledAndAborted) {
    uint32_t exitCode = 99;
    // A null job counts as finished with exit code 0, so a caller can poll without checking that a
    // job exists.
    EXPECT_TRUE(ErrorMailIsDone(nullptr, &exitCode));
    EXPECT_EQ(exitCode, 0u);

    CSmtpTestServer server("250 queued\r\n");
    CrashHandlerTestMail mail(server.Server());
    // Without waiting, the start returns a job that has to be polled and then handed to
    // ErrorMailAbort.
    CErrorMailJob* job = ErrorMailStart(mail.settings, mail.report, nullptr, false, false);
    ASSERT_NE(job, nullptr);
    const std::string text = server.Received();
    EXPECT_TRUE(TestWaitUntil("the mail job to end after the server said goodbye",
                              [&] { return ErrorMailIsDone(job, &exitCode); }));
    EXPECT_EQ(exitCode, 0u);
    // The abort is called for a finished job as well. The pointer is not used again until a new
    // job is assigned to it.
    ErrorMailAbort(job);

    // A server that never answers: the abort ends the job at once.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    // Nothing ever accepts, but the kernel completes connections for a listening socket by itself.
    // The job therefore connects and then waits for a greeting that does not come.
    listen(silent, 1);
    getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
    CrashHandlerTestMail waiting("127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
    job = ErrorMailStart(waiting.settings, waiting.report, nullptr, false, false);
    ASSERT_NE(job, nullptr);
    EXPECT_FALSE(ErrorMailIsDone(job, &exitCode));
    // Polling a running job writes 259 over the 0 left by the first job, so a caller can tell a
    // running job from a sent or failed one.
    EXPECT_EQ(exitCode, 259u);
    // The silent socket is still open here, so it is the abort that must end the wait, not a
    // closed connection.
    CTestCall("ErrorMailAbort of a job waiting for its server", [job] { ErrorMailAbort(job); })
        .Finish();
    close(silent);
}

TEST(PosixCrashHandlerMail, SettingsComeFromTheEnvironment) {
    ErrorMailSettings settings;
    CTestEnvVar server("KX_CRASH_MAIL_SERVER", nullptr);
    CTestEnvVar recipients("KX_CRASH_MAIL_TO", "reports@example.com\r\n");
    // Recipients alone are not enough: without a server there are no mail settings.
    EXPECT_FALSE(ErrorMailGetSettings(&settings));
    setenv("KX_CRASH_MAIL_SERVER", "mail.example.com:0x17e0", 1);
    EXPECT_TRUE(ErrorMailGetSettings(&settings));
    // The server text is kept as written, hexadecimal port included, while the line end after the
    // recipients is removed.
    EXPECT_STREQ(settings.server, "mail.example.com:0x17e0");
    EXPECT_STREQ(settings.recipients, "reports@example.com");
}

namespace {

// Volatile makes the compiler load the pointer at run time. Otherwise it could see the null store
// and drop it or replace it with another trap.
int* volatile s_crashHandlerTestNull = nullptr;

// The undefined behaviour sanitizer is off here, since its own check would catch the store before
// the fault reaches the signal handler.
__attribute__((noinline, no_sanitize("undefined"))) void CrashHandlerTestWriteToNull() {
    *s_crashHandlerTestNull = 1;
    asm volatile("");
}

// A fresh folder for each crash, which holds the reporter script and whatever the child writes,
// and goes away with the object.
struct CrashHandlerTestFolder {
    std::string path;
    CrashHandlerTestFolder() {
        // An array and not a literal, because mkdtemp writes the chosen name over the X
        // characters.
        char pattern[] = "/tmp/CrashHandlerXXXXXX";
        path = mkdtemp(pattern);
        // The reporter stand-in records its arguments.
        const std::string script = path + "/reporter";
        // The script prints one argument per line into the file "started", whose existence also
        // shows that the reporter ran. The stream is a temporary, so the script is written and
        // closed before its permissions change.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" << path
                              << "/started\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    ~CrashHandlerTestFolder() { std::filesystem::remove_all(path); }

    // The handler is installed and the fault raised in a child process, so the test process keeps
    // its own state. The child must exit with code 1 by itself; dying from the signal would fail
    // the check.
    void Crash(uint32_t flags) {
        // Copying byte by byte is enough for this path, which is plain ASCII.
        const std::u16string wide(path.begin(), path.end());
        const std::string script = path + "/reporter";
        EXPECT_EXIT(
            {
                PlatformSetUserDataPath(wide.c_str());
                ErrorSetReporterPath(script.c_str());
                ErrorSetReportHandler(ErrorCrashHandler, ErrorLogRingAppend,
                                      ERROR_ASSERT_BEHAVIOR_RAISE, ERROR_EXCEPT_BEHAVIOR_TERMINATE);
                ErrorSetReportConfig(14058, 101, flags);
                ErrorLogRingAppend(u"newest error line");
                CrashHandlerTestWriteToNull();
            },
            ::testing::ExitedWithCode(1), "");
    }
};

// Reads a little-endian number: the bytes 0b 00 00 00 give 11. Going through uint8_t prevents sign
// extension, and at() throws on a dump that is too short.
uint32_t CrashHandlerTestU32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (unsigned i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(at + i))) << (8 * i);
    return value;
}

}  // namespace

TEST(PosixCrashHandlerDeathTest, FaultWritesLogAndDumpAndStartsTheReporter) {
    CrashHandlerTestFolder folder;
    folder.Crash(0);
    const std::string log = CrashHandlerTestRead(folder.path + "/Corvanth.log");
    // Signal 11 is printed as eight hexadecimal digits, and the report must stand at the very
    // start of the new log.
    EXPECT_EQ(log.rfind("*--> Crash <--*\r\nException: 0000000b SIGSEGV\r\n", 0), 0u) << log;
    EXPECT_NE(log.find("newest error line\r\n"), std::string::npos);
    EXPECT_EQ(CrashHandlerTestRead(folder.path + "/CrashReport.txt"), log);

    std::istringstream started(CrashHandlerTestRead(folder.path + "/started"));
    std::string arg;
    std::vector<std::string> args;
    // Arguments are told apart by line, so one that contained a line feed would be counted twice.
    while (std::getline(started, arg))
        args.push_back(arg);
    // Eight arguments come before the dialog texts, and the ten texts make up the rest. Argument 8
    // is therefore the text with index 0.
    ASSERT_EQ(args.size(), 18u);
    EXPECT_EQ(args[0], "--crash-report");
    EXPECT_EQ(args[1], folder.path + "/CrashReport.txt");
    EXPECT_EQ(args[2], "Exception");
    EXPECT_EQ(args[4], "14058");
    EXPECT_EQ(args[8], "&Send report to Corvanth");

    // The dump: header, then streams of type and size up to the end mark.
    const std::string dump = CrashHandlerTestRead(folder.path + "/Crash.dmp");
    ASSERT_GE(dump.size(), 16u);
    // The length is given because the mark ends in two zero bytes, which a plain literal would
    // lose.
    EXPECT_EQ(dump.substr(0, 8), std::string("KXDUMP\0\0", 8));
    EXPECT_EQ(CrashHandlerTestU32(dump, 8), 1u);
    std::vector<uint32_t> types;
    // The first stream follows the 16 bytes of the header.
    size_t at = 16;
    std::string maps;
    for (;;) {
        const uint32_t type = CrashHandlerTestU32(dump, at);
        const uint32_t size = CrashHandlerTestU32(dump, at + 4);
        types.push_back(type);
        if (type == 1) {
            EXPECT_EQ(CrashHandlerTestU32(dump, at + 8), 11u);  // SIGSEGV
        } else if (type == 2) {
            // The register count lies 8 bytes into the content, after the stream's own type and
            // size.
            EXPECT_EQ(CrashHandlerTestU32(dump, at + 16), static_cast<uint32_t>(NGREG));
        } else if (type == 3) {
            EXPECT_GT(size, 12u + 64u);
        } else if (type == 5) {
            maps = dump.substr(at + 8, size);
        }
        // Steps over type, size and content. The end mark is stepped over as well before the loop
        // stops, so the position must then equal the file size.
        at += 8 + size;
        if (!type)
            break;
    }
    EXPECT_EQ(at, dump.size());
    // The order is part of the check: each stream appears once and type 0 closes the list.
    EXPECT_EQ(types, (std::vector<uint32_t>{1, 2, 3, 4, 5, 0}));
    // The stack's mapping stands near the end of the list, so a list cut short would probably miss
    // it.
    EXPECT_NE(maps.find("[stack]"), std::string::npos);
}

TEST(PosixCrashHandlerDeathTest, NoDialogAndSilentSendStartNothing) {
    // The two flags one at a time, then both together (4 + 8 = 12). Log and dump must be written
    // in all three cases.
    for (const uint32_t flags : {4u, 8u, 12u}) {
        CrashHandlerTestFolder folder;
        folder.Crash(flags);
        EXPECT_NE(CrashHandlerTestRead(folder.path + "/Corvanth.log").find("SIGSEGV"),
                  std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(folder.path + "/Crash.dmp"));
        EXPECT_FALSE(std::filesystem::exists(folder.path + "/started")) << flags;
    }
}
