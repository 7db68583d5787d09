#pragma once
// GnuTLS's echo server as a peer of the TLS client on loopback: gnutls-serv
// (package gnutls-bin) with SRP verifier files for one user, on a free
// loopback port, run as a child process. Every wait ends at the test
// deadline; failures are answers rather than test assertions, so that
// benchmarks can run the peer too.

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

inline constexpr char GNUTLS_TEST_USER[] = "alice";
inline constexpr char GNUTLS_TEST_PASSWORD[] = "password123";

// The standard SRP suites over TLS 1.2 with HMAC-SHA-1: 0xC020 and 0xC01D.
inline constexpr char GNUTLS_TEST_SRP_AES256[] =
    "NORMAL:-KX-ALL:+SRP:-VERS-TLS1.3:-CIPHER-ALL:+AES-256-CBC:-MAC-ALL:+SHA1";
inline constexpr char GNUTLS_TEST_SRP_AES128[] =
    "NORMAL:-KX-ALL:+SRP:-VERS-TLS1.3:-CIPHER-ALL:+AES-128-CBC:-MAC-ALL:+SHA1";

// GnuTLS's own SRP verifier (gnutls_srp_verifier, the 1024-bit group of
// RFC 5054 with generator 2) of the user's password with the salt, which
// it hashes as its bytes stand; empty when GnuTLS refuses.
std::vector<uint8_t> GnutlsTestVerifier(const std::string& user, const std::string& password,
                                        const std::vector<uint8_t>& salt);

// A program run with its standard input on a pipe and its standard output
// and errors on another.
class CGnutlsTestProcess {
public:
    explicit CGnutlsTestProcess(const std::vector<std::string>& arguments);
    // Ends the program (SIGTERM) unless Wait saw it end.
    ~CGnutlsTestProcess();
    CGnutlsTestProcess(const CGnutlsTestProcess&) = delete;
    CGnutlsTestProcess& operator=(const CGnutlsTestProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    // Sends the program a signal (gnutls-cli --starttls begins TLS on
    // SIGALRM).
    void Signal(int signal);
    // Writes all of text; false when the input is gone.
    bool Write(const std::string& text);
    void CloseInput();
    // Reads output until a line holds text and ends, the program ends or
    // the deadline passes; the rest of that line after text, "" if none.
    std::string ReadLineAfter(const std::string& text);
    // From now on a thread reads and drops the output, so that a program
    // that reports every record it handles never blocks on a full pipe.
    void DropOutput();
    // Waits for the program to end; its exit status.
    int Wait();
    // The output read so far.
    const std::string& Seen() const { return m_seen; }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::string m_seen;
    std::thread m_dropper;
};

// gnutls-serv --echo: every record it reads comes back. The verifier files
// live in a folder of their own, removed with the server.
class CGnutlsTestServer {
public:
    // Starts the server with a GnuTLS priority string and waits until it
    // listens.
    explicit CGnutlsTestServer(const std::string& priority);
    // The same with the verifier file of one user whose salt and verifier
    // (big-endian) come from elsewhere, in place of srptool's.
    CGnutlsTestServer(const std::string& priority, const std::string& user, const std::vector<uint8_t>& salt,
                      const std::vector<uint8_t>& verifier);
    ~CGnutlsTestServer();
    CGnutlsTestServer(const CGnutlsTestServer&) = delete;
    CGnutlsTestServer& operator=(const CGnutlsTestServer&) = delete;

    // Whether the server listens; Log tells why not.
    bool Ready() const { return m_ready; }
    uint16_t Port() const { return m_port; }
    const std::string& Log() const { return m_log; }

private:
    enum { GNUTLS_TEST_SALT_BYTES = 16 };

    bool MakeFolder();
    // The group file; false when it was not written.
    bool WriteGroup();
    // srptool's verifier for GNUTLS_TEST_USER.
    bool WriteVerifier();
    void Listen(const std::string& priority);
    // Whether the server's IPv4 listener stands (the client connects over
    // IPv4; gnutls-serv goes on with IPv6 alone when the IPv4 bind fails).
    bool ListensOnIpv4();

    std::string m_folder;
    uint16_t m_port = 0;
    bool m_ready = false;
    std::string m_log;
    std::unique_ptr<CGnutlsTestProcess> m_server;
};
