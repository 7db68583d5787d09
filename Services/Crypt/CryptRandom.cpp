#include "Services/Crypt/CryptRandom.h"

#include "Services/Crypt/CryptInt.h"

#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"

#include <cerrno>
#include <cstring>
#include <sys/random.h>

namespace {

enum : unsigned {
    RANDOM_POOL_BYTES = CRYPT_SHA1_BYTES,
    RANDOM_FRESH_CHUNK = 256,  // bytes asked of the kernel at a time
};

struct RandomPool {
    CCritSect lock;
    uint8_t bytes[RANDOM_POOL_BYTES] = {};
};

RandomPool& RandomGetPool() {
    // Pool threads may still draw while the process exits.
    static TImmortal<RandomPool> s_pool;
    return s_pool.Get();
}

ssize_t RandomKernelGet(void* buffer, size_t bytes) {
    return getrandom(buffer, bytes, 0);
}

FCryptKernelRandom s_kernelRandom = RandomKernelGet;

// XORs bytes of the kernel's generator into buffer. Without them a key would
// rest on the pool and the clocks alone, so a failing generator ends the
// process rather than hand out a half-mixed buffer.
void RandomXorFresh(unsigned bytes, uint8_t* buffer) {
    uint8_t fresh[RANDOM_FRESH_CHUNK];
    while (bytes) {
        const unsigned want = bytes < sizeof(fresh) ? bytes : unsigned(sizeof(fresh));
        const ssize_t got = s_kernelRandom(fresh, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            LogFatal(__FILE__, __LINE__, "Crypt: the kernel's random generator failed (%s)",
                     got < 0 ? strerror(errno) : "no bytes");
        for (ssize_t i = 0; i < got; ++i)
            buffer[i] ^= fresh[i];
        buffer += got;
        bytes -= unsigned(got);
    }
}

// The clocks and counters of the moment, into the pool's first four words.
void RandomStirClocks(uint8_t* pool) {
    uint32_t w[4];
    for (unsigned i = 0; i < 4; ++i)
        w[i] = Crypt::LoadLe32(pool + 4 * i);
    w[0] ^= TimeGetMs();
    w[1] ^= Crypt::Rotl(w[0], 1);
    w[2] ^= uint32_t(TimeGetFileTime());
    w[3] ^= Crypt::Rotl(w[0], 1);
    w[0] ^= uint32_t(PerfGet(PERF_SOCKETS_ACCEPTED));
    w[1] ^= Crypt::Rotl(w[0], 1);
    w[2] ^= uint32_t(PerfGet(PERF_CONNECTS_STARTED));
    w[3] ^= Crypt::Rotl(w[0], 1);
    for (unsigned i = 0; i < 4; ++i)
        Crypt::StoreLe32(pool + 4 * i, w[i]);
}

}  // namespace

void CryptRandomSetKernelSource(FCryptKernelRandom source) {
    s_kernelRandom = source ? source : RandomKernelGet;
}

void CryptRandomFill(unsigned bytes, void* buffer) {
    if (!bytes)
        return;
    auto* out = static_cast<uint8_t*>(buffer);
    RandomXorFresh(bytes, out);

    RandomPool& pool = RandomGetPool();
    CCritSectScope scope(pool.lock);
    const unsigned steps = bytes > RANDOM_POOL_BYTES ? bytes : unsigned(RANDOM_POOL_BYTES);
    for (unsigned step = 0; step < steps; ++step)
        pool.bytes[step % RANDOM_POOL_BYTES] ^= out[step % bytes];
    RandomStirClocks(pool.bytes);
    uint8_t digest[CRYPT_SHA1_BYTES];
    CryptSha1(digest, RANDOM_POOL_BYTES, pool.bytes);
    for (unsigned step = 0; step < steps; ++step)
        out[step % bytes] ^= digest[step % RANDOM_POOL_BYTES];
    for (unsigned i = 0; i < RANDOM_POOL_BYTES; ++i)
        pool.bytes[i] ^= digest[i];
}

void CryptRandomFill4(void* buffer) {
    CryptRandomFill(4, buffer);
}
