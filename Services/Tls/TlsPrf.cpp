/*
 * Produces a stream of pseudo-random bytes from a secret and a seed, one HMAC-SHA256 block at a
 * time. Begin sets the secret and empties the seed, AddLabel and AddSeed append to it, and the
 * first Generate closes it. Later calls go on where the last one stopped.
 */
#include "Services/Tls/TlsPrf.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

CTlsPrf::CTlsPrf() : m_hmac(CryptHmacCreate(CryptDigestCreateSha256())) {}

CTlsPrf::~CTlsPrf() {
    MemSecureZero(m_secret.Ptr(), m_secret.Count());
    MemSecureZero(m_block.Ptr(), m_block.Count());
    delete m_hmac;
}

void CTlsPrf::Begin(const void* secret, unsigned bytes) {
    // Wiped before Set, as a shorter secret would leave the old one's tail behind.
    MemSecureZero(m_secret.Ptr(), m_secret.Count());
    m_secret.Set(static_cast<const uint8_t*>(secret), bytes);
    m_seed.SetCount(0);
    m_initialized = true;
    m_complete = false;
}

void CTlsPrf::AddLabel(const char* label) {
    AddSeed(label, StrLen(label));
}

void CTlsPrf::AddSeed(const void* data, unsigned bytes) {
    ASSERT(m_initialized && !m_complete);
    m_seed.Add(static_cast<const uint8_t*>(data), bytes);
}

void CTlsPrf::Hmac(TFArray<uint8_t>* out, const TFArray<uint8_t>& first,
                   const TFArray<uint8_t>* second) {
    m_hmac->SetKey(m_secret.Ptr(), m_secret.Count());
    m_hmac->Update(first.Ptr(), first.Count());
    if (second)
        m_hmac->Update(second->Ptr(), second->Count());
    out->SetCount(m_hmac->GetDigestBytes());
    MemCopy(out->Ptr(), m_hmac->GetDigest(), out->Count());
}

void CTlsPrf::NextBlock() {
    // m_a can be input and output at once, because Hmac has read the input before it resizes the
    // output.
    Hmac(&m_a, m_a, nullptr);
    Hmac(&m_block, m_a, &m_seed);
    m_blockUsed = 0;
}

void CTlsPrf::Generate(void* out, unsigned bytes) {
    ASSERT(m_initialized);
    if (!m_complete) {
        m_a = m_seed;
        NextBlock();
        m_complete = true;
    }
    auto* next = static_cast<uint8_t*>(out);
    while (bytes) {
        // A request for 40 bytes takes 32 from the first block and 8 from the second; the next
        // call starts at byte 8 there.
        if (m_blockUsed == m_block.Count())
            NextBlock();
        const unsigned left = m_block.Count() - m_blockUsed;
        const unsigned take = bytes < left ? bytes : left;
        MemCopy(next, m_block.Ptr() + m_blockUsed, take);
        m_blockUsed += take;
        next += take;
        bytes -= take;
    }
}
