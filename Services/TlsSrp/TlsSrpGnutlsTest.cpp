// Password sign-in against GnuTLS's server with the standard SRP suites.

#include "Services/TlsSrp/TlsSrp.h"
#include "Services/TlsSrp/TlsSrpTestLink.h"

#include "Tests/TestLoopback.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char kTlsGnutlsTestUser[] = "alice";
const char kTlsGnutlsTestPassword[] = "password123";

// The 1024-bit group (generator 2) in the verifier files' own base64 form.
const char kTlsGnutlsTestGroup[] =
    "1:Ewl2hcjiutMd3Fu2lgFnUXWSc67TVyy2vwYCKoS9MLsrdJVT9RgWTCuEqWJrfB6uE3LsE9GkOlaZabS7M29sj5Tnz"
    "UqOLJMjiwEzArfiLr9WbMRANlF68N5AVLcPWvNx6Zjl3m5Scp0BzJBz9TkgfhzKJZ.WtP3Mv/67I/0wmRZ:2\n";

// A program run with its standard input and output on pipes.
class CTlsGnutlsTestProcess {
public:
    explicit CTlsGnutlsTestProcess(const std::vector<std::string>& arguments) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC))
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        std::vector<char*> argv(arguments.size() + 1, nullptr);
        std::transform(arguments.begin(), arguments.end(), argv.begin(),
                       [](const std::string& argument) { return const_cast<char*>(argument.data()); });
        if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ))
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        m_input = in[1];
        m_output = out[0];
    }
    ~CTlsGnutlsTestProcess() {
        CloseInput();
        close(m_output);
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    CTlsGnutlsTestProcess(const CTlsGnutlsTestProcess&) = delete;
    CTlsGnutlsTestProcess& operator=(const CTlsGnutlsTestProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    void Write(const std::string& text) {
        ASSERT_EQ(write(m_input, text.data(), text.size()), ssize_t(text.size()));
    }
    void CloseInput() {
        if (m_input >= 0)
            close(m_input);
        m_input = -1;
    }
    // Output until it holds text or the program ends; false when it ended
    // without it.
    bool ReadUntil(const std::string& text) {
        bool ended = false;
        EXPECT_TRUE(TestPumpUntil(
            text.c_str(), [&] { return ended || m_seen.find(text) != std::string::npos; },
            [&](int ms) {
                pollfd entry{m_output, POLLIN, 0};
                if (poll(&entry, 1, ms) <= 0)
                    return;
                char buffer[512];
                const ssize_t n = read(m_output, buffer, sizeof(buffer));
                if (n <= 0)
                    ended = true;
                else
                    m_seen.append(buffer, size_t(n));
            }));
        return m_seen.find(text) != std::string::npos;
    }
    // Waits for the program to end; its exit status.
    int Wait() {
        int status = -1;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }
    const std::string& Seen() const { return m_seen; }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::string m_seen;
};

// GnuTLS's echo server with an SRP verifier for the test user, on a free
// loopback port.
class TlsSrpGnutls : public ::testing::Test {
protected:
    void StartServer(const std::string& priority) {
        char folder[] = "/tmp/kx-tls-srp-XXXXXX";
        ASSERT_TRUE(mkdtemp(folder));
        m_folder = folder;
        std::ofstream(m_folder + "/tpasswd.conf") << kTlsGnutlsTestGroup;
        {
            CTlsGnutlsTestProcess tool({"srptool", "--passwd", m_folder + "/tpasswd",
                                        "--passwd-conf", m_folder + "/tpasswd.conf", "-u",
                                        kTlsGnutlsTestUser, "--index", "1"});
            ASSERT_TRUE(tool.Started());
            tool.Write(std::string(kTlsGnutlsTestPassword) + "\n");
            tool.CloseInput();
            ASSERT_EQ(tool.Wait(), 0) << tool.Seen();
        }
        const int probe = TestLoopbackListen(&m_port);
        close(probe);
        m_server = std::make_unique<CTlsGnutlsTestProcess>(std::vector<std::string>{
            "gnutls-serv", "--echo", "-p", std::to_string(m_port), "--srppasswd",
            m_folder + "/tpasswd", "--srppasswdconf", m_folder + "/tpasswd.conf", "--priority",
            priority});
        ASSERT_TRUE(m_server->Started());
        ASSERT_TRUE(m_server->ReadUntil("port " + std::to_string(m_port) + "...done")) << m_server->Seen();
    }

    void TearDown() override { StopServer(); }

    void StopServer() {
        m_server.reset();
        if (!m_folder.empty()) {
            unlink((m_folder + "/tpasswd").c_str());
            unlink((m_folder + "/tpasswd.conf").c_str());
            rmdir(m_folder.c_str());
            m_folder.clear();
        }
    }

    // A client connected to the server, its handshake run to an end.
    void SignIn(CTlsSrpTestLink& link, const char* password) {
        link.platform.fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_port);
        ASSERT_EQ(connect(link.platform.fd, reinterpret_cast<sockaddr*>(&address),
                          sizeof(address)),
                  0);
        TlsSrpClientSetupPassword(link.Tls(), kTlsGnutlsTestUser, password, RandomFill);
        link.Tls()->StartHandshake();
        link.ReceiveUntil([&] {
            return !link.completions.empty() || !link.failures.empty() ||
                   !link.alertsReceived.empty();
        });
    }

    uint16_t m_port = 0;
    std::string m_folder;
    std::unique_ptr<CTlsGnutlsTestProcess> m_server;
};

const struct {
    unsigned suite;
    const char* priority;
} kTlsGnutlsTestSuites[] = {
    {0xC020, "NORMAL:-KX-ALL:+SRP:-VERS-TLS1.3:-CIPHER-ALL:+AES-256-CBC:-MAC-ALL:+SHA1"},
    {0xC01D, "NORMAL:-KX-ALL:+SRP:-VERS-TLS1.3:-CIPHER-ALL:+AES-128-CBC:-MAC-ALL:+SHA1"},
};

TEST_F(TlsSrpGnutls, RightPasswordSignsInAndEchoes) {
    for (const auto& c : kTlsGnutlsTestSuites) {
        SCOPED_TRACE(c.suite);
        StartServer(c.priority);
        CTlsSrpTestLink link;
        SignIn(link, kTlsGnutlsTestPassword);
        ASSERT_EQ(link.completions, std::vector<unsigned>{c.suite});
        EXPECT_TRUE(link.failures.empty());
        EXPECT_TRUE(link.alertsReceived.empty());

        const std::string text = "over the SRP suite " + std::to_string(c.suite) + "\n";
        link.SendPlaintext(TlsTestBytes(text.begin(), text.end()));
        link.ReceiveUntil([&] { return link.plaintext.size() >= text.size(); });
        EXPECT_EQ(std::string(link.plaintext.begin(), link.plaintext.end()), text);
        StopServer();
    }
}

TEST_F(TlsSrpGnutls, WrongPasswordIsRefused) {
    StartServer(kTlsGnutlsTestSuites[0].priority);
    CTlsSrpTestLink link;
    SignIn(link, "password124");
    EXPECT_TRUE(link.completions.empty());
    EXPECT_TRUE(link.plaintext.empty());
    ASSERT_FALSE(link.alertsReceived.empty());
    EXPECT_EQ(link.alertsReceived[0].first, unsigned(TLS_ALERT_FATAL));
}

}  // namespace
