#pragma once
// Directory sign-in over TLS: suite 0xFFAD, whose key exchange carries the
// tokens of the system's security package and whose pre-master secret is
// the SHA-256 digest of that package's session key; the sign-in name goes
// in extension 0xADAD. The owner runs the security package (ISspi) between
// the server's token and the ClientKeyExchange.

#include "Services/Tls/Tls.h"

#include "Core/Collections/Array.h"

#include <cstdint>

enum : unsigned {
    TLS_AD_CIPHER_SUITE = 0xFFAD,
    TLS_AD_EXTENSION    = 0xADAD,
    TLS_AD_NAME_MAX     = 0xFF,
    TLS_AD_TOKEN_MAX    = 0xFFFF,
};

// What the security package calls answer.
enum : unsigned {
    TLS_AD_SSPI_OK             = 0,
    TLS_AD_SSPI_LOGON_DENIED   = 11,
    TLS_AD_SSPI_FAILED         = 48,
    TLS_AD_SSPI_NO_SESSION_KEY = 51,
};

// The handshake object as its owner sees it.
class ITlsActiveDirectoryClient {
public:
    // The client's next token and the pre-master secret, for the
    // ClientKeyExchange.
    virtual void SetKeyExchange(const void* token, unsigned tokenBytes, const void* preMasterSecret,
                                unsigned preMasterSecretBytes) = 0;

protected:
    ~ITlsActiveDirectoryClient() = default;
};

// The owner's sink.
class ITlsActiveDirectoryClientNotify {
public:
    // The server's token from its ServerKeyExchange; the owner answers with
    // SetKeyExchange, or fails the socket with 40.
    virtual void OnServerToken(const uint8_t* token, unsigned tokenBytes) = 0;

protected:
    ~ITlsActiveDirectoryClientNotify() = default;
};

// Adds the extension (the name and the first token) and the suite. The
// answer lives as long as the suite entry and the handshake that use it.
ITlsActiveDirectoryClient* TlsAdClientSetup(ITlsSocket* socket, const char* name,
                                            const void* token, unsigned tokenBytes,
                                            ITlsActiveDirectoryClientNotify* notify);
// The suite without a handshake factory, for a connection that only resumes.
void TlsAdAddResumeSuite(ITlsSocket* socket);

// The system's security package (client or server side of one context).
class ISspi {
public:
    virtual ~ISspi() = default;
    // Null or empty strings are left out; answers TLS_AD_SSPI_OK or
    // TLS_AD_SSPI_FAILED.
    virtual unsigned AcquireCredentials(const char* domain, const char* user,
                                        const char* password) = 0;
    // One round of the context; *done once the package reports completion.
    virtual unsigned Step(const void* input, unsigned inputBytes, TFArray<uint8_t>& output,
                          bool* done) = 0;
    virtual unsigned GetUserName(TFArray<char>& name) = 0;
    virtual unsigned GetSessionKey(TFArray<uint8_t>& key) = 0;
};

// The named package, or null when it cannot be set up: this platform has
// none, so the answer is always null.
ISspi* CSspiCreate(const char* package, bool client);
