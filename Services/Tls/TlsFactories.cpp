#include "Services/Tls/Tls.h"

namespace {

// Reference counting of the static factories, which live for the whole run.
template <class I>
class TTlsStaticFactory : public I {
public:
    void Release() override {}
    void AddRef() override {}
    uint32_t GetRefCount() const override { return 1; }
};

// AES with KEY_BYTES-byte keys in CBC mode.
template <unsigned KEY_BYTES>
class TTlsCbcCipherFactory final : public TTlsStaticFactory<ITlsCipherFactory> {
public:
    ICrypt* CreateCipher(const void* key, unsigned keyBytes) override {
        return CryptCbcCreate(CryptKeyCreateAes(keyBytes, key));
    }
    unsigned GetKeyBytes() const override { return KEY_BYTES; }
};

// HMAC over the digest that CREATE_DIGEST makes.
template <ICryptDigest* (*CREATE_DIGEST)()>
class TTlsHmacFactory final : public TTlsStaticFactory<ITlsMacFactory> {
public:
    ICryptSignedDigest* CreateMac() override { return CryptHmacCreate(CREATE_DIGEST()); }
};

TTlsCbcCipherFactory<16> s_tlsAes128Cbc;
TTlsCbcCipherFactory<32> s_tlsAes256Cbc;
TTlsHmacFactory<CryptDigestCreateSha1> s_tlsHmacSha1;
TTlsHmacFactory<CryptDigestCreateSha256> s_tlsHmacSha256;

}  // namespace

ITlsCipherFactory* TlsCipherFactoryAes128Cbc() {
    return &s_tlsAes128Cbc;
}

ITlsCipherFactory* TlsCipherFactoryAes256Cbc() {
    return &s_tlsAes256Cbc;
}

ITlsMacFactory* TlsMacFactoryHmacSha1() {
    return &s_tlsHmacSha1;
}

ITlsMacFactory* TlsMacFactoryHmacSha256() {
    return &s_tlsHmacSha256;
}
