#pragma once
// The SRP key exchanges of the TLS client: six suites over three SRP
// variants, each variant's client wrapped in a handshake factory, and the
// SRP extension that names the user.

#include "Services/Srp/Srp.h"
#include "Services/Srp2/Srp2.h"
#include "Services/Tls/Tls.h"

#include "Core/Collections/Array.h"

#include <cstdint>

enum ETlsSrpVersion : unsigned {
    TLS_SRP_VERSION_OLD     = 0,  // the older SRP of this system (CSrpClient)
    TLS_SRP_VERSION_6A      = 1,  // SRP-6a (CSrp2Client)
    TLS_SRP_VERSION_6A_KX1  = 2,  // SRP-6a with the Kx1 password hash
    TLS_SRP_VERSION_NONE    = 3,  // not an SRP suite
};

enum : unsigned {
    TLS_SRP_EXTENSION    = 12,
    TLS_SRP_SUITE_COUNT  = 6,
    TLS_SRP_USER_MAX     = 0xFF,
};

struct TlsSrpSuite {
    ETlsSrpVersion version;
    unsigned suite;
    ITlsCipherFactory* cipherFactory;
    ITlsMacFactory* macFactory;
};

// The suite table, in the order the suites are offered.
const TlsSrpSuite* TlsSrpSuites();
// The version of the first row with that suite; TLS_SRP_VERSION_NONE when
// there is none.
ETlsSrpVersion TlsSrpSuiteVersion(unsigned suite);

// A handshake factory over an SRP client, which it takes over; created
// without references.
ITlsHandshakeFactory* TlsSrpClientHandshakeFactoryCreate(ITlsSocket* socket, ISrpClient* client);
ITlsHandshakeFactory* TlsSrpClientHandshakeFactoryCreate(ITlsSocket* socket, ISrp2Client* client);

// All three variants from the password.
void TlsSrpClientSetupPassword(ITlsSocket* socket, const char* user, const char* password,
                               FTlsRandomFill randomFill);
// One variant from a credential of TlsSrpClientMakeCredential.
void TlsSrpClientSetupStored(ITlsSocket* socket, ETlsSrpVersion version, const char* user,
                             const void* credential, unsigned credentialBytes,
                             FTlsRandomFill randomFill);
// Adds the SRP extension and, in table order, every suite whose version
// has a factory; at least one factory must be given.
void TlsSrpClientSetupSuites(ITlsSocket* socket, const char* user,
                             ITlsHandshakeFactory* srpFactory, ITlsHandshakeFactory* srp2Factory,
                             ITlsHandshakeFactory* srp2Kx1Factory);
// The credential that TlsSrpClientSetupStored accepts for version.
void TlsSrpClientMakeCredential(TFArray<uint8_t>& credential, ETlsSrpVersion version,
                                const char* user, const char* password,
                                FTlsRandomFill randomFill);
// The Kx1 hash (SHA-1 over the UTF-16 password and the user name folded
// to lower case, result words little-endian) as the client's password.
void TlsSrpKx1SetCredentials(ISrp2Client* client, const char* user, const char* password);
// The six suites without handshake factories, for a connection that only
// resumes a session.
void TlsSrpAddResumeSuites(ITlsSocket* socket);
