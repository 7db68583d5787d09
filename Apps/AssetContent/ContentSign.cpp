/*
 * Signs and verifies byte arrays with one Ed25519 key through OpenSSL's EVP functions. Load or
 * Create fills m_key, which the signer owns, and one of them has to succeed before Sign, Verify or
 * PublicKeyHex is used.
 */
#include "Apps/AssetContent/ContentSign.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <sys/stat.h>

namespace {

bool SignFail(const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, ERR_error_string(ERR_get_error(), nullptr));
    return false;
}

}  // namespace

CContentSigner::~CContentSigner() {
    EVP_PKEY_free(m_key);
}

bool CContentSigner::Load(const std::string& pemPath) {
    FILE* file = std::fopen(pemPath.c_str(), "r");
    if (!file) {
        std::fprintf(stderr, "cannot open the key %s\n", pemPath.c_str());
        return false;
    }
    // Frees the key of an earlier Load or Create; on null this does nothing.
    EVP_PKEY_free(m_key);
    m_key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    if (!m_key)
        return SignFail("cannot read the private key");
    // PEM files can hold other kinds of key, but the fixed signature size and the 32-byte public
    // key below hold for Ed25519.
    if (EVP_PKEY_get_id(m_key) != EVP_PKEY_ED25519) {
        std::fprintf(stderr, "%s is not an Ed25519 key\n", pemPath.c_str());
        return false;
    }
    return true;
}

bool CContentSigner::Create(const std::string& pemPath) {
    EVP_PKEY_free(m_key);
    m_key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!m_key)
        return SignFail("cannot make a key");
    // fopen asks for mode 0666, and the mask 077 leaves 0600. The mask belongs to the whole
    // process, so it is put back at once.
    const mode_t previous = umask(077);
    // The "x" makes fopen fail when the file exists, so an existing key is never overwritten.
    FILE* file = std::fopen(pemPath.c_str(), "wx");
    umask(previous);
    if (!file) {
        std::fprintf(stderr, "cannot write the key %s\n", pemPath.c_str());
        return false;
    }
    const bool written = PEM_write_PrivateKey(file, m_key, nullptr, nullptr, 0, nullptr, nullptr);
    // fclose stands first so that the file is closed even when writing failed.
    return (std::fclose(file) == 0 && written) || SignFail("cannot write the key");
}

bool CContentSigner::Sign(const ContentBytes& data, ContentBytes* signature) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    size_t bytes = CONTENT_SIGNATURE_BYTES;
    signature->resize(bytes);
    // Ed25519 hashes the message itself, so no digest is named and the data goes in by one call.
    // bytes enters as the room in the buffer and returns as the length written.
    const bool made = context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key) == 1 &&
                         EVP_DigestSign(context, signature->data(), &bytes, data.data(), data.size()) == 1 &&
                         bytes == CONTENT_SIGNATURE_BYTES;
    EVP_MD_CTX_free(context);
    return made || SignFail("cannot sign");
}

bool CContentSigner::Verify(const ContentBytes& data, const ContentBytes& signature) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Only 1 means a match; errors can be negative, which a plain truth test would take for
    // success. A mismatch prints no message.
    const bool valid = context &&
                       EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, m_key) == 1 &&
                       EVP_DigestVerify(context, signature.data(), signature.size(), data.data(),
                                        data.size()) == 1;
    EVP_MD_CTX_free(context);
    return valid;
}

std::string CContentSigner::PublicKeyHex() const {
    uint8_t key[32];
    size_t bytes = sizeof(key);
    if (EVP_PKEY_get_raw_public_key(m_key, key, &bytes) != 1 || bytes != sizeof(key))
        return {};
    std::string hex;
    for (uint8_t byte : key) {
        static const char s_digits[] = "0123456789abcdef";
        // The high half comes first: 0xA7 becomes "a7".
        hex.push_back(s_digits[byte >> 4]);
        hex.push_back(s_digits[byte & 15]);
    }
    return hex;
}
