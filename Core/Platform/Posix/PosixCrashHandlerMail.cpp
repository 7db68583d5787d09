// The report mail: one SMTP dialogue on a worker thread. Runs in the crash
// reporter process, never in a signal handler.

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/CrashHandler.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

// Sends one error report as mail over a plain SMTP connection. ErrorMailStart prepares a job with
// server, reply address, subject and notes, then runs it at once or on a worker thread. The run
// connects, holds the dialogue and ends with an exit code: 0 for sent, 1 for not sent; a job still
// at work shows 259. A caller that was given a job polls ErrorMailIsDone and must finish with
// ErrorMailAbort, which also frees a job that is already done. The job's lock settles races
// between the worker's socket and an abort.
enum : uint32_t { ERROR_MAIL_STILL_ACTIVE = 259 };

class CErrorMailJob {
public:
    // Settings and report are not copied. For an asynchronous job the caller must keep both alive
    // until ErrorMailAbort returns.
    const ErrorMailSettings* settings;
    const ErrorMailReport* report;
    uint32_t port = 25;
    char host[128];
    char reply[ERROR_REPLY_ADDRESS_CHARS];
    char subject[512];
    char notes[ERROR_MAIL_NOTES_BYTES];
    std::atomic<uint32_t> exitCode{ERROR_MAIL_STILL_ACTIVE};
    pthread_t thread{};
    // Stays false when the thread could not be created, in which case there is nothing to join.
    bool threadStarted = false;
    // Guards the socket between the worker and an abort.
    std::mutex lock;
    // -1 while there is nothing to shut down. The worker alone closes the descriptor; an abort
    // only shuts the connection down.
    int socket = -1;
    bool aborted = false;
};

namespace {

enum : unsigned { MAIL_REPLY_BYTES = 1461 };

// Copies text with CR and LF taken out, so that it cannot start a new
// header or command line.
void MailCopyLine(char* dest, const char* text, unsigned bytes) {
    unsigned length = 0;
    // Dropped characters take no room, so "a\r\nb" becomes "ab". bytes must be at least 1, because
    // the terminator is written in any case.
    for (; text && *text && length + 1 < bytes; ++text) {
        if (*text != '\r' && *text != '\n')
            dest[length++] = *text;
    }
    dest[length] = 0;
}

void MailGetSetting(char* dest, unsigned bytes, const char* name, const char* fallback) {
    const char* value = getenv(name);
    // A variable that is set but empty counts as a value and does not get the fallback.
    MailCopyLine(dest, value ? value : fallback, bytes);
}

bool MailSend(int socket, const char* text, size_t length) {
    while (length) {
        // MSG_NOSIGNAL turns a closed connection into an error result; without it SIGPIPE could
        // end the process. A send that times out fails the mail too.
        const ssize_t sent = send(socket, text, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        text += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

bool MailSendText(int socket, const char* text) {
    return MailSend(socket, text, StrLen(text));
}

// Message text: a line that begins with a full stop gets one more in front.
bool MailSendMessageText(int socket, const char* text, bool* atLineStart) {
    const char* run = text;
    for (const char* c = text; *c; ++c) {
        // SMTP ends a message at a line with only a full stop, hence the doubling: "a\n.b" goes
        // out as "a\n", "." and ".b". The flag belongs to the caller, so a line that starts at the
        // border of two texts is also caught.
        if (*atLineStart && *c == '.') {
            if (!MailSend(socket, run, static_cast<size_t>(c - run)) || !MailSendText(socket, "."))
                return false;
            run = c;
        }
        *atLineStart = *c == '\n';
    }
    return MailSend(socket, run, StrLen(run));
}

// A final reply of a transient or permanent failure ("4xx " or "5xx ").
bool MailLineIsRefusal(const char* line) {
    // "550-" announces more lines and does not count yet. The tests in between stop at the
    // terminator of a half-received line.
    return (line[0] == '4' || line[0] == '5') && line[1] && line[2] && line[3] == ' ';
}

bool MailLineMatches(const char* line, const char* pattern) {
    for (; *pattern; ++pattern, ++line) {
        if (!*line || (*pattern != '?' && *pattern != *line))
            return false;
    }
    return true;
}

// Reads until a line of the buffer begins with the pattern; lines that do
// not match are skipped, and a refusal ends the wait. Everything up to the
// pattern's end is consumed.
struct MailReader {
    int socket;
    char buffer[MAIL_REPLY_BYTES];
    unsigned used = 0;

    bool Expect(const char* pattern) {
        for (;;) {
            buffer[used] = 0;
            char* line = buffer;
            for (;;) {
                if (MailLineMatches(line, pattern)) {
                    // The rest of the matched line stays: after "250 ok\r\n" the next call starts
                    // its scan at "ok".
                    Consume(line + StrLen(pattern));
                    return true;
                }
                if (MailLineIsRefusal(line))
                    return false;
                char* end = StrChr(line, '\n');
                if (!end)
                    break;
                line = end + 1;
            }
            // Whole lines that did not match are dropped; a partial line stays.
            Consume(line);
            // A partial line has filled the buffer. Without this, recv would be asked for 0 bytes,
            // and its answer of 0 would look like a closed connection.
            if (used == MAIL_REPLY_BYTES - 1)
                used = 0;
            const ssize_t got = recv(socket, buffer + used, MAIL_REPLY_BYTES - 1 - used, 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            used += static_cast<unsigned>(got);
        }
    }
    void Consume(const char* upTo) {
        const unsigned consumed = static_cast<unsigned>(upTo - buffer);
        // The ranges may overlap, hence memmove. The terminator is not moved along; Expect sets a
        // new one before it scans again.
        memmove(buffer, upTo, used - consumed);
        used -= consumed;
    }
};

// Announces the entries between the ";" one by one and passes over empty ones. One refused
// recipient fails the whole mail.
bool MailSendRecipients(MailReader& reader, const char* list) {
    char command[600];
    while (*list) {
        while (*list == ' ' || *list == '\t')
            ++list;
        const char* end = StrChr(list, ';');
        const unsigned length = end ? static_cast<unsigned>(end - list) : StrLen(list);
        // For "ann; bob" the length is 3 and list moves by 4, past the ";". The command below goes
        // back by the same 4 to find the start of the name.
        list += length + (end ? 1 : 0);
        if (!length)
            continue;
        StrPrintf(command, arrsize(command), "rcpt to:<%.*s>\r\n", static_cast<int>(length),
                  list - length - (end ? 1 : 0));
        if (!MailSendText(reader.socket, command) || !reader.Expect("2?? "))
            return false;
    }
    return true;
}

bool MailSendMessage(const CErrorMailJob& job, int socket) {
    const ErrorMailSettings& settings = *job.settings;
    // The empty line after Content-Type ends the headers; the pieces from the report text on are
    // the body.
    const char* const pieces[] = {
        "From: ",          settings.sender,
        "\r\nTo: ",        settings.recipients,
        "\r\nSubject: ",   job.subject,
        "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n\r\n",
        job.report->text,  "\r\n*--> Email from <--*\r\n",
        job.reply,         "\r\n\r\n",
        job.notes,
    };
    bool atLineStart = true;
    for (const char* piece : pieces) {
        if (!MailSendMessageText(socket, piece, &atLineStart))
            return false;
    }
    // Sent without the doubling, which would turn this end mark into message text.
    return MailSendText(socket, "\r\n.\r\n");
}

// The SMTP dialogue; sent only when the server accepts the message.
bool MailDialogue(const CErrorMailJob& job, int socket) {
    const ErrorMailSettings& settings = *job.settings;
    MailReader reader{socket, {}};
    if (job.port != 25 && !MailSend(socket, "\x08", 1))
        return false;
    char command[600];
    // The server speaks first. After that each command waits for its answer, as SMTP expects them
    // in this order.
    if (!reader.Expect("2?? "))
        return false;
    StrPrintf(command, arrsize(command), "helo %s\r\n", settings.domain);
    if (!MailSendText(socket, command) || !reader.Expect("2?? "))
        return false;
    StrPrintf(command, arrsize(command), "mail from:<%s>\r\n", settings.sender);
    if (!MailSendText(socket, command) || !reader.Expect("2?? "))
        return false;
    if (!MailSendRecipients(reader, settings.recipients))
        return false;
    if (!MailSendText(socket, "data\r\n") || !reader.Expect("354 "))
        return false;
    if (!MailSendMessage(job, socket) || !reader.Expect("250 "))
        return false;
    // The message is already accepted, so neither a failure here nor the server's answer changes
    // the result.
    MailSendText(socket, "quit\r\n");
    return true;
}

// Connects to the first IPv4 address of the host that answers.
int MailConnect(CErrorMailJob& job) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(job.host, nullptr, &hints, &found) || !found)
        return -1;
    int connected = -1;
    for (addrinfo* entry = found; entry && connected < 0; entry = entry->ai_next) {
        if (entry->ai_addrlen != sizeof(sockaddr_in))
            continue;
        sockaddr_in address;
        memcpy(&address, entry->ai_addr, sizeof(address));
        // getaddrinfo was given no service, so the port has to be filled in for each address.
        address.sin_port = htons(static_cast<uint16_t>(job.port));
        const int candidate = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (candidate < 0)
            break;
        // Only whole seconds count: 2500 ms would give 2, and anything below 1000 would give 0,
        // which these options take as no limit. On Linux the send limit also bounds connect.
        timeval timeout{ERROR_MAIL_TIMEOUT_MS / 1000, 0};
        setsockopt(candidate, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        setsockopt(candidate, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
        {
            std::lock_guard<std::mutex> scope(job.lock);
            // An abort either came first and is seen here, or comes later and finds the socket to
            // shut down. The socket is stored before connect because connect can block. An abort
            // during getaddrinfo takes effect at this test.
            if (job.aborted) {
                close(candidate);
                break;
            }
            job.socket = candidate;
        }
        if (!connect(candidate, reinterpret_cast<sockaddr*>(&address), sizeof(address))) {
            connected = candidate;
            continue;
        }
        std::lock_guard<std::mutex> scope(job.lock);
        // Cleared under the lock together with the close: the system may reuse the number at once,
        // and an abort would then shut down some other connection. MailRun follows the same rule.
        job.socket = -1;
        close(candidate);
    }
    freeaddrinfo(found);
    return connected;
}

uint32_t MailRun(CErrorMailJob& job) {
    const int socket = MailConnect(job);
    if (socket < 0)
        return 1;
    const bool sent = MailDialogue(job, socket);
    std::lock_guard<std::mutex> scope(job.lock);
    job.socket = -1;
    close(socket);
    return sent ? 0 : 1;
}

void* MailWorker(void* job) {
    CErrorMailJob* mail = static_cast<CErrorMailJob*>(job);
    // The worker's last use of the job. Its memory must still stay until the thread has been
    // joined.
    mail->exitCode.store(MailRun(*mail));
    return nullptr;
}

void MailFree(CErrorMailJob* job) {
    // The job was built with placement new in mapped memory, so it is destroyed by hand and then
    // unmapped.
    job->~CErrorMailJob();
    munmap(job, sizeof(CErrorMailJob));
}

// The server entry: host up to ":", then the port by its prefix; 25 without.
void MailParseServer(CErrorMailJob* job, const char* server) {
    const char* colon = StrChr(server, ':');
    unsigned hostChars = arrsize(job->host);
    // "mail:587" has its colon at 4, so StrCopy gets 5 places: four letters and the terminator. A
    // host too long for the array is cut.
    if (colon && static_cast<unsigned>(colon - server) < hostChars)
        hostChars = static_cast<unsigned>(colon - server) + 1;
    StrCopy(job->host, server, hostChars);
    job->port = colon ? StrToUnsigned(colon + 1, nullptr, 0) : 25;
}

// The bytes of the notes that fit in room, cut before a character that
// would not fit whole.
unsigned MailNotesFit(const char* notes, unsigned room) {
    unsigned length = StrLen(notes);
    if (length <= room)
        return length;
    length = room;
    // In UTF-8 the bytes 10xxxxxx continue a character. If the first byte left out is one, the cut
    // goes back to the character's start: 61 C3 A9 with room 2 keeps only 61.
    while (length && (static_cast<uint8_t>(notes[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

}  // namespace

bool ErrorMailGetSettings(ErrorMailSettings* settings) {
    MailGetSetting(settings->server, arrsize(settings->server), "KX_CRASH_MAIL_SERVER", "");
    MailGetSetting(settings->recipients, arrsize(settings->recipients), "KX_CRASH_MAIL_TO", "");
    MailGetSetting(settings->sender, arrsize(settings->sender), "KX_CRASH_MAIL_FROM", "");
    MailGetSetting(settings->domain, arrsize(settings->domain), "KX_CRASH_MAIL_DOMAIN",
                   "localhost");
    // The fields are filled even when the answer is false. A missing sender is accepted.
    return settings->server[0] && settings->recipients[0];
}

// A synchronous call answers null whether or not the mail went out, so its result comes only
// through syncExitCode.
CErrorMailJob* ErrorMailStart(const ErrorMailSettings& settings, const ErrorMailReport& report,
                              const char* notes, bool synchronous, bool includeReply,
                              uint32_t* syncExitCode) {
    void* block = mmap(nullptr, sizeof(CErrorMailJob), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        if (syncExitCode)
            *syncExitCode = 1;
        return nullptr;
    }
    CErrorMailJob* job = new (block) CErrorMailJob;
    job->settings = &settings;
    job->report = &report;
    MailParseServer(job, settings.server);
    const char* reply = ErrorGetReplyAddress();
    MailCopyLine(job->reply, includeReply && reply[0] ? reply : settings.sender,
                 arrsize(job->reply));
    const bool hasNotes = !StrIsNullOrEmpty(notes);
    const char* file = report.file ? report.file : "";
    for (const char* c = file; *c; ++c) {
        if (*c == '\\' || *c == '/')
            file = c + 1;
    }
    char subject[sizeof(job->subject)];
    StrPrintf(subject, arrsize(subject), "Error:%s %s:%d (%s:%u)%s", report.kindName, report.app,
              static_cast<int>(report.build), file, report.line, hasNotes ? " (notes)" : "");
    MailCopyLine(job->subject, subject, arrsize(job->subject));
    job->notes[0] = 0;
    if (hasNotes) {
        // sizeof counts the fixed text with its terminator, 16 bytes, so the closing CR LF still
        // fits behind notes that were cut.
        const int kept = int(MailNotesFit(notes, arrsize(job->notes) - sizeof("User notes:\r\n\r\n")));
        StrPrintf(job->notes, arrsize(job->notes), "User notes:\r\n%.*s\r\n", kept, notes);
    }

    if (!synchronous) {
        job->threadStarted = !pthread_create(&job->thread, nullptr, MailWorker, job);
        // The job is handed back all the same: ErrorMailIsDone then reports 1, and ErrorMailAbort
        // frees it.
        if (!job->threadStarted)
            job->exitCode.store(1);
        return job;
    }
    const uint32_t exitCode = MailRun(*job);
    if (syncExitCode)
        *syncExitCode = exitCode;
    MailFree(job);
    return nullptr;
}

bool ErrorMailIsDone(CErrorMailJob* job, uint32_t* exitCode) {
    const uint32_t code = job ? job->exitCode.load() : 0;
    if (exitCode)
        *exitCode = code;
    return code != ERROR_MAIL_STILL_ACTIVE;
}

void ErrorMailAbort(CErrorMailJob* job) {
    if (!job)
        return;
    {
        // This scope must end before the join. The worker takes the same lock to finish, so
        // joining with it held would never return.
        std::lock_guard<std::mutex> scope(job->lock);
        job->aborted = true;
        if (job->socket >= 0)
            shutdown(job->socket, SHUT_RDWR);
    }
    // The shutdown wakes a worker blocked on the socket, which then closes it and ends. Only after
    // the join may the job be freed; the caller's pointer is invalid from then on.
    if (job->threadStarted)
        pthread_join(job->thread, nullptr);
    MailFree(job);
}
