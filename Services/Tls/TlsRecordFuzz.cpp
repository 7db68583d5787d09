// Feeds arbitrary bytes to the record parser, plain or with record keys
// installed, in pieces whose sizes the input chooses, pausing at handshake
// messages now and then. Handshake messages handed on must be whole and lie
// inside what was fed; vectors read from them must stay inside them.
#include "Services/Tls/TlsRecord.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class CTlsRecordFuzzNotify final : public ITlsRecordParserNotify {
public:
    CTlsRecordParser* parser = nullptr;
    bool pauseOnMessages = false;
    unsigned errors = 0;

    void OnRecordError(unsigned) override {
        if (++errors > 1 || !parser->IsPaused())
            abort();
    }
    void OnAlertReceived(unsigned, unsigned) override {}
    void OnChangeCipherSpec() override {}
    void OnHandshakeMessage(unsigned type, ITlsReader* body, const uint8_t* message,
                            unsigned messageBytes) override {
        if (message[0] != type || messageBytes != body->Remaining() + TLS_HANDSHAKE_HEADER_BYTES)
            abort();
        // Walk the body as nested vectors of every width.
        for (unsigned maximum : {0xFFu, 0xFFFFu, 0xFFFFFFu}) {
            body->Rewind();
            ITlsReader* vector = body->ReadVector(maximum);
            if (!vector->HasError() && vector->Read(vector->Remaining()) == nullptr &&
                vector->Remaining())
                abort();
        }
        if (pauseOnMessages)
            parser->Pause();
    }
    void OnApplicationData(const uint8_t*, unsigned bytes) override {
        if (bytes > TLS_RECORD_BODY_MAX)
            abort();
    }
};

void TlsRecordFuzzNoRandom(unsigned, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 0x30000)
        return 0;
    const uint8_t mode = data[0];
    const unsigned piece = data[1] ? data[1] : 0x10000;
    // A copy of exactly the input, so that any read beyond it is caught.
    const std::vector<uint8_t> bytes(data + 2, data + size);

    CTlsRecordFuzzNotify notify;
    CTlsRecordParser parser(&notify);
    notify.parser = &parser;
    notify.pauseOnMessages = mode & 1;
    if (mode & 2)
        parser.SetExpectedVersion(3, 3);
    if (mode & 4) {
        const uint8_t macKey[CRYPT_SHA1_BYTES] = {1, 2, 3};
        const uint8_t key[32] = {4, 5, 6};
        ITlsCipherFactory* cipher =
            (mode & 8) ? TlsCipherFactoryAes256Cbc() : TlsCipherFactoryAes128Cbc();
        parser.SetReadSecurity(new TlsSecurity(cipher->CreateCipher(key, cipher->GetKeyBytes()),
                                               TlsMacFactoryHmacSha1()->CreateMac(), macKey));
    }
    for (size_t at = 0; at < bytes.size(); at += piece) {
        const size_t take = bytes.size() - at < piece ? bytes.size() - at : piece;
        parser.Feed(bytes.data() + at, unsigned(take));
        if (parser.IsPaused() && !notify.errors)
            parser.Resume();
    }
    // What the parser writes back must be readable as it claims.
    if (mode & 16) {
        const uint8_t macKey[CRYPT_SHA1_BYTES] = {};
        const uint8_t key[16] = {};
        TlsSecurity security(TlsCipherFactoryAes128Cbc()->CreateCipher(key, 16),
                             TlsMacFactoryHmacSha1()->CreateMac(), macKey);
        TFArray<uint8_t> work;
        TFArray<uint8_t> ciphertext;
        uint8_t iv[TLS_RECORD_IV_MAX_BYTES];
        const unsigned plain = bytes.size() < MAX_TLS_COMPRESSED_LENGTH ? unsigned(bytes.size())
                                                                        : MAX_TLS_COMPRESSED_LENGTH;
        TlsRecordSeal(security, 5, {23, 3, 3}, bytes.data(), plain, TlsRecordFuzzNoRandom, work, iv,
                      &ciphertext);
        std::vector<uint8_t> body(iv, iv + 16);
        body.insert(body.end(), ciphertext.begin(), ciphertext.end());
        TFArray<uint8_t> opened;
        unsigned openedBytes = 0;
        if (!TlsRecordOpen(security, 5, {23, 3, 3}, body.data(), unsigned(body.size()), &opened,
                           &openedBytes) ||
            openedBytes != plain || (plain && __builtin_memcmp(opened.Ptr(), bytes.data(), plain)))
            abort();
    }
    return 0;
}
