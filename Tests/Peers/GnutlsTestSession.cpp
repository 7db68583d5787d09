/*
 * Supplies a TLS server session with one user whose verifier comes from GnuTLS. The config wraps a
 * lookup callback that works out the salt and verifier anew at each matching lookup, and checks at
 * construction that it is ready. The session hands the base class a write callback and the
 * config's raw pointer, so ownership stays with the config object.
 */
#include "Tests/Peers/GnutlsTestSession.h"

#include "Tests/Peers/GnutlsTestPeer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

namespace {

const unsigned kGnutlsTestSaltBytes = 16;

// GnuTLS's own verifier of the password, with the salt A0 A1 .. AF.
bool GnutlsTestUser(const std::string& user, const std::string& password, DemoTlsUser* entry) {
    entry->salt.resize(kGnutlsTestSaltBytes);
    for (unsigned i = 0; i < kGnutlsTestSaltBytes; ++i)
        entry->salt[i] = uint8_t(0xA0 + i);
    entry->verifier = GnutlsTestVerifier(user, password, entry->salt);
    return !entry->verifier.empty();
}

}  // namespace

CGnutlsTestConfig::CGnutlsTestConfig(const std::string& user, const std::string& password)
    : m_config(std::make_unique<CDemoTlsConfig>([user, password](const std::string& name, DemoTlsUser* entry) {
          return name == user && GnutlsTestUser(user, password, entry);
      })) {
    EXPECT_TRUE(m_config->Ready());
}

CGnutlsTestSession::CGnutlsTestSession(int socket, const CGnutlsTestConfig* config)
    : CDemoTlsSession(
          [socket](const void* data, size_t bytes) {
              const auto* at = static_cast<const char*>(data);
              while (bytes) {
                  // send may take fewer bytes than asked, so the loop goes on from where it
                  // stopped. MSG_NOSIGNAL turns a closed peer into an error return instead of a
                  // SIGPIPE.
                  const ssize_t sent = send(socket, at, bytes, MSG_NOSIGNAL);
                  if (sent <= 0)
                      return false;
                  at += sent;
                  bytes -= size_t(sent);
              }
              return true;
          },
          config->m_config.get()) {}
