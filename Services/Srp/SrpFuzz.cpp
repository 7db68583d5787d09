// Feeds server messages to both SRP clients. A refused message must leave
// the outputs empty; an accepted one must give outputs whose length or
// count prefix matches what follows.
#include "Services/Srp/Srp.h"
#include "Services/Srp2/Srp2.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void SrpFuzzRandom(unsigned bytes, void* buffer) {
    uint8_t* out = static_cast<uint8_t*>(buffer);
    for (unsigned i = 0; i < bytes; ++i)
        out[i] ^= uint8_t(0xA5 + 7 * i);
}

uint32_t SrpFuzzLe32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

// {32-bit little-endian count, that many bytes}, filling the array.
void SrpFuzzCheckEntry(const TFArray<uint8_t>& entry) {
    if (entry.Count() < 4 || SrpFuzzLe32(entry.Ptr()) != entry.Count() - 4)
        abort();
}

void SrpFuzzCheckOldOutputs(const TFArray<uint8_t>& clientKeyExchange,
                            const TFArray<uint8_t>& preMasterSecret) {
    SrpFuzzCheckEntry(clientKeyExchange);
    SrpFuzzCheckEntry(preMasterSecret);
}

// A with a 2-byte length that matches it.
void SrpFuzzCheck6aOutputs(const TFArray<uint8_t>& clientKeyExchange, const TFArray<uint8_t>&) {
    if (clientKeyExchange.Count() < 2 ||
        (unsigned(clientKeyExchange[0]) << 8 | clientKeyExchange[1]) != clientKeyExchange.Count() - 2)
        abort();
}

// A refused message leaves both outputs empty; an accepted one passes
// checkOutputs.
template <class TClient, class FCheck>
void SrpFuzzKeyExchange(TClient* client, const uint8_t* data, unsigned size, FCheck checkOutputs) {
    std::unique_ptr<TClient> owner(client);
    client->SetCredentials("fuzz", "password", -1);
    TFArray<uint8_t> clientKeyExchange, preMasterSecret;
    if (client->ProcessServerKeyExchange(clientKeyExchange, preMasterSecret, size, data))
        checkOutputs(clientKeyExchange, preMasterSecret);
    else if (clientKeyExchange.Count() || preMasterSecret.Count())
        abort();
}

// The exchange outside TLS: the first byte splits the challenge from the
// server's proof.
void SrpFuzzExchange(const uint8_t* data, unsigned size) {
    if (!size)
        return;
    const unsigned split = data[0] < size ? data[0] : size - 1;
    std::unique_ptr<ISrpClient> client(CSrpClientCreate(SrpFuzzRandom));
    client->SetCredentials("fuzz", "password", -1);
    bool done = true;
    TFArray<uint8_t> output;
    const bool challenged = client->Exchange(&done, output, split, data + 1);
    if (challenged == done || (!challenged && output.Count()))
        abort();
    if (!challenged)
        return;
    if (client->Exchange(&done, output, size - 1 - split, data + 1 + split) && output.Count())
        abort();
    if (!done || output.Count())
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > 4096)
        return 0;
    const unsigned bodyBytes = unsigned(size - 1);
    switch (data[0] % 3) {
    case 0:
        SrpFuzzKeyExchange(CSrpClientCreate(SrpFuzzRandom), data + 1, bodyBytes,
                           SrpFuzzCheckOldOutputs);
        break;
    case 1:
        SrpFuzzExchange(data + 1, bodyBytes);
        break;
    default:
        SrpFuzzKeyExchange(CSrp2ClientCreate(SrpFuzzRandom), data + 1, bodyBytes,
                           SrpFuzzCheck6aOutputs);
        break;
    }
    return 0;
}
