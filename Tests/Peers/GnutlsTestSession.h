#pragma once
// The server side of a TLS 1.2 session on a connected socket, the demo
// portal's session (Apps/DemoServers/DemoTls.h) for one user whose
// verifier GnuTLS makes from the password and a fixed salt. What the
// session writes goes out on the socket at once. Other user names get
// GnuTLS's made-up verifier, so they fail as a wrong password does.

#include "Apps/DemoServers/DemoTls.h"

#include <memory>
#include <string>

class CGnutlsTestConfig {
public:
    CGnutlsTestConfig(const std::string& user, const std::string& password);

private:
    friend class CGnutlsTestSession;

    std::unique_ptr<CDemoTlsConfig> m_config;
};

class CGnutlsTestSession : public CDemoTlsSession {
public:
    CGnutlsTestSession(int socket, const CGnutlsTestConfig* config);
};
