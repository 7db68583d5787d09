#pragma once
// Ed25519 signatures of executables, with a private key from a PEM file.

#include "Apps/AssetContent/ContentFs.h"

#include <string>

enum : unsigned { CONTENT_SIGNATURE_BYTES = 64 };

class CContentSigner {
public:
    CContentSigner() = default;
    ~CContentSigner();
    CContentSigner(const CContentSigner&) = delete;
    CContentSigner& operator=(const CContentSigner&) = delete;

    // Reads an Ed25519 private key. False with a message on stderr.
    bool Load(const std::string& pemPath);
    // Makes a new key and writes it to a new file readable by its owner only.
    bool Create(const std::string& pemPath);

    bool Sign(const ContentBytes& data, ContentBytes* signature) const;
    bool Verify(const ContentBytes& data, const ContentBytes& signature) const;
    // The public key as 64 lower-case hexadecimal digits (the client's
    // KX_PATCH_PUBLIC_KEY setting).
    std::string PublicKeyHex() const;

private:
    struct evp_pkey_st* m_key = nullptr;
};
