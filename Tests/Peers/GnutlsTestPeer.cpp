/*
 * Runs GnuTLS programs as child processes behind pipes and builds a ready echo server from them. A
 * server first makes its folder, then the group file, then the verifier file, and only then starts
 * listening, since gnutls-serv is given both files. Readiness is read from the program's own
 * output, after which a thread drains that pipe. Any step that fails leaves the server not ready.
 */
#include "Tests/Peers/GnutlsTestPeer.h"

#include "Tests/TestLoopback.h"
#include "Tests/TestWait.h"

#include <gnutls/gnutls.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

extern char** environ;

namespace {

// The 1024-bit group (generator 2) in the verifier files' own base64 form;
// srptool --create-conf leaves it out.
constexpr char GNUTLS_TEST_GROUP[] =
    "1:Ewl2hcjiutMd3Fu2lgFnUXWSc67TVyy2vwYCKoS9MLsrdJVT9RgWTCuEqWJrfB6uE3LsE9GkOlaZabS7M29sj5Tnz"
    "UqOLJMjiwEzArfiLr9WbMRANlF68N5AVLcPWvNx6Zjl3m5Scp0BzJBz9TkgfhzKJZ.WtP3Mv/67I/0wmRZ:2\n";

}  // namespace

// ---------------------------------------------------------------------------
// CGnutlsTestProcess

CGnutlsTestProcess::CGnutlsTestProcess(const std::vector<std::string>& arguments) {
    int in[2], out[2];
    // Close-on-exec keeps the parent's pipe ends out of the child. If the child inherited the
    // write end of its own input, it would never see that input end. The dup2 copies made for
    // descriptors 0 to 2 do not carry the flag.
    if (pipe2(in, O_CLOEXEC))
        return;
    if (pipe2(out, O_CLOEXEC)) {
        close(in[0]);
        close(in[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    // The extra null entry ends the argument list. The pointers refer to the caller's strings,
    // which outlive the spawn call.
    std::vector<char*> argv(arguments.size() + 1, nullptr);
    std::transform(arguments.begin(), arguments.end(), argv.begin(),
                   [](const std::string& argument) { return const_cast<char*>(argument.data()); });
    if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ))
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends, since a write end left open here would keep reads of
    // the output from reporting its end.
    close(in[0]);
    close(out[1]);
    m_input = in[1];
    m_output = out[0];
}

CGnutlsTestProcess::~CGnutlsTestProcess() {
    // The order matters: once the program has ended, the write end it held is gone and the
    // dropping thread's read can return. Only after that thread is joined may its descriptor be
    // closed.
    CloseInput();
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_dropper.joinable())
        m_dropper.join();
    if (m_output >= 0)
        close(m_output);
}

bool CGnutlsTestProcess::Write(const std::string& text) {
    // A pipe may take only part of the text, so the rest is written from where the last call
    // stopped.
    for (size_t written = 0; written < text.size();) {
        const ssize_t n = write(m_input, text.data() + written, text.size() - written);
        if (n <= 0)
            return false;
        written += size_t(n);
    }
    return true;
}

void CGnutlsTestProcess::Signal(int signal) {
    if (m_pid > 0)
        kill(m_pid, signal);
}

void CGnutlsTestProcess::CloseInput() {
    if (m_input >= 0)
        close(m_input);
    // Marks the input as closed, so that the destructor can call this again after an explicit
    // close.
    m_input = -1;
}

std::string CGnutlsTestProcess::ReadLineAfter(const std::string& text) {
    size_t start = std::string::npos;
    size_t end = std::string::npos;
    auto holds = [&] {
        // The search covers all output kept so far, so a line that arrived during an earlier call
        // is found too. With text "port 80..." and the output "port 80...done" plus a newline, the
        // result is "done".
        start = m_seen.find(text);
        end = start == std::string::npos ? start : m_seen.find('\n', start);
        return end != std::string::npos;
    };
    bool ended = false;
    const bool waited = TestPumpUntil(text.c_str(), [&] { return ended || holds(); }, [&](int ms) {
        // Polling first keeps the read from blocking past the time slice given by the wait.
        pollfd entry{m_output, POLLIN, 0};
        if (poll(&entry, 1, ms) <= 0)
            return;
        char buffer[512];
        const ssize_t n = read(m_output, buffer, sizeof(buffer));
        if (n <= 0)
            ended = true;
        else
            m_seen.append(buffer, size_t(n));
    });
    // The wait also succeeds when the output ends, so the line is looked for once more. A last
    // line without a newline gives "".
    if (!waited || !holds())
        return std::string();
    return m_seen.substr(start + text.size(), end - start - text.size());
}

void CGnutlsTestProcess::DropOutput() {
    if (m_dropper.joinable() || m_output < 0)
        return;
    // From here the thread competes for the same pipe and m_seen gets nothing from it, so any
    // ReadLineAfter has to come before.
    m_dropper = std::thread([fd = m_output] {
        char buffer[4096];
        while (read(fd, buffer, sizeof(buffer)) > 0) {
        }
    });
}

int CGnutlsTestProcess::Wait() {
    // The status is as waitpid reports it: 0 for a normal exit with code 0, and -1 when no program
    // was running.
    int status = -1;
    if (m_pid > 0)
        waitpid(m_pid, &status, 0);
    // The process is reaped, so the destructor must not signal its id, which the system may reuse.
    m_pid = -1;
    return status;
}

// ---------------------------------------------------------------------------
// CGnutlsTestServer

CGnutlsTestServer::CGnutlsTestServer(const std::string& priority) {
    if (MakeFolder() && WriteGroup() && WriteVerifier())
        Listen(priority);
}

namespace {

// GnuTLS's own base64 form of the verifier files.
std::string GnutlsTestBase64(const std::vector<uint8_t>& bytes) {
    const gnutls_datum_t data = {const_cast<uint8_t*>(bytes.data()), unsigned(bytes.size())};
    gnutls_datum_t text = {};
    if (gnutls_srp_base64_encode2(&data, &text))
        return std::string();
    // GnuTLS allocated the text, so it is copied before being released with gnutls_free.
    const std::string copy(reinterpret_cast<const char*>(text.data), text.size);
    gnutls_free(text.data);
    return copy;
}

}  // namespace

std::vector<uint8_t> GnutlsTestVerifier(const std::string& user, const std::string& password,
                                        const std::vector<uint8_t>& salt) {
    const gnutls_datum_t saltData = {const_cast<uint8_t*>(salt.data()), unsigned(salt.size())};
    gnutls_datum_t verifier = {};
    // The group here matches the 1024-bit one with generator 2 in the group file; a verifier only
    // works with the group it was computed in.
    if (gnutls_srp_verifier(user.c_str(), password.c_str(), &saltData, &gnutls_srp_1024_group_generator,
                            &gnutls_srp_1024_group_prime, &verifier))
        return {};
    const std::vector<uint8_t> copy(verifier.data, verifier.data + verifier.size);
    gnutls_free(verifier.data);
    return copy;
}

CGnutlsTestServer::CGnutlsTestServer(const std::string& priority, const std::string& user,
                                     const std::vector<uint8_t>& salt, const std::vector<uint8_t>& verifier) {
    if (!MakeFolder() || !WriteGroup())
        return;
    // The line holds user, verifier, salt and group index, where 1 names the entry that starts
    // with "1:" in the group file. The stream is a temporary, so the file is closed before Listen
    // starts the server.
    if (!(std::ofstream(m_folder + "/tpasswd")
          << user << ":" << GnutlsTestBase64(verifier) << ":" << GnutlsTestBase64(salt) << ":1\n")) {
        m_log = "the verifier file was not written";
        return;
    }
    Listen(priority);
}

bool CGnutlsTestServer::MakeFolder() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/kx-gnutls-XXXXXX";
    if (!mkdtemp(folder)) {
        m_log = "no temporary folder";
        return false;
    }
    m_folder = folder;
    return true;
}

CGnutlsTestServer::~CGnutlsTestServer() {
    // The server process ends before its files are removed. The folder goes last, as rmdir removes
    // only an empty one.
    m_server.reset();
    if (m_folder.empty())
        return;
    unlink((m_folder + "/tpasswd").c_str());
    unlink((m_folder + "/tpasswd.conf").c_str());
    rmdir(m_folder.c_str());
}

bool CGnutlsTestServer::WriteGroup() {
    if (!(std::ofstream(m_folder + "/tpasswd.conf") << GNUTLS_TEST_GROUP)) {
        m_log = "the group file was not written";
        return false;
    }
    return true;
}

bool CGnutlsTestServer::WriteVerifier() {
    CGnutlsTestProcess tool({"srptool", "--passwd", m_folder + "/tpasswd", "--passwd-conf", m_folder + "/tpasswd.conf",
                             "-u", GNUTLS_TEST_USER, "--index", "1", "--salt", std::to_string(GNUTLS_TEST_SALT_BYTES)});
    const bool written = tool.Started() && tool.Write(std::string(GNUTLS_TEST_PASSWORD) + "\n");
    // Ends the tool's input, so that it cannot wait for more while Wait blocks on its exit.
    tool.CloseInput();
    const int status = tool.Wait();
    m_log = tool.Seen();
    return written && status == 0;
}

void CGnutlsTestServer::Listen(const std::string& priority) {
    // A port the system has just handed out, bound again by the server: in
    // between another socket may take it, and then another port is tried.
    enum { GNUTLS_TEST_LISTEN_ATTEMPTS = 5 };
    m_log.clear();
    for (int attempt = 0; attempt < GNUTLS_TEST_LISTEN_ATTEMPTS && !m_ready; ++attempt) {
        close(TestLoopbackBind(&m_port));
        m_server = std::make_unique<CGnutlsTestProcess>(std::vector<std::string>{
            "gnutls-serv", "--echo", "-p", std::to_string(m_port), "--srppasswd",
            m_folder + "/tpasswd", "--srppasswdconf", m_folder + "/tpasswd.conf", "--priority",
            priority});
        m_ready = m_server->Started() && ListensOnIpv4();
        // Output of each attempt is appended, so the log also tells why earlier ports failed.
        m_log += m_server->Seen();
    }
    // Dropping starts only after the readiness line was read from the same pipe.
    if (m_ready)
        m_server->DropOutput();
}

bool CGnutlsTestServer::ListensOnIpv4() {
    const std::string line = "IPv4 0.0.0.0 port " + std::to_string(m_port) + "...";
    // rfind with position 0 tests for a prefix: the rest of the line must begin with "done". An
    // empty answer, from a deadline or an early exit, counts as not listening.
    return m_server->ReadLineAfter(line).rfind("done", 0) == 0;
}
