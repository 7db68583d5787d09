/*
 * Computes an HMAC over any digest: the hash of the outer pad followed by the hash of the inner
 * pad and the message. SetKey starts each message, Update feeds it to the shared digest object,
 * and GetDigest closes it with the outer pass. A further message needs SetKey again, even under
 * the same key.
 */
#include "Services/Crypt/CryptInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

enum : uint8_t {
    HMAC_INNER_PAD = 0x36,
    HMAC_OUTER_PAD = 0x5C,
};

}  // namespace

// Takes ownership of digest, which must not be null: its size is read here and the destructor
// deletes it.
CCryptHmac::CCryptHmac(ICryptDigest* digest)
    : m_digest(digest),
      m_midStates(dynamic_cast<Crypt::IShaMidState*>(digest)),
      m_result(MEM_ARENA_DEFAULT, digest->GetDigestBytes()) {
    MemZero(m_result.Ptr(), m_result.Count());
}

CCryptHmac::~CCryptHmac() {
    MemSecureZero(&m_innerState, sizeof(m_innerState));
    MemSecureZero(&m_outerState, sizeof(m_outerState));
    MemSecureZero(m_innerPad.Ptr(), m_innerPad.Count());
    MemSecureZero(m_outerPad.Ptr(), m_outerPad.Count());
    MemSecureZero(m_result.Ptr(), m_result.Count());
    delete m_digest;  // its state holds the inner key
}

void CCryptHmac::Reset() {
    ASSERT_ALWAYS("CCryptHmac must be initialized with a key");
}

bool CCryptHmac::HasKey(const uint8_t* key, unsigned bytes) const {
    const unsigned blockBytes = m_innerPad.Count();
    if (!m_initialized || bytes > blockBytes)
        return false;
    // Every byte compared, so that the time tells nothing of the key.
    unsigned differ = 0;
    // A short key counts as zero-filled: with 3 key bytes and a 64-byte block, pad bytes 3 to 63
    // must equal 0x36.
    for (unsigned i = 0; i < blockBytes; ++i)
        differ |= m_innerPad[i] ^ ((i < bytes ? key[i] : 0) ^ HMAC_INNER_PAD);
    return differ == 0;
}

void CCryptHmac::SetKey(const void* key, unsigned bytes) {
    m_complete = false;
    if (m_midStates && HasKey(static_cast<const uint8_t*>(key), bytes)) {
        m_midStates->LoadMidState(m_innerState);
        return;
    }
    const unsigned blockBytes = m_digest->GetBlockBytes();
    m_innerPad.SetCount(blockBytes);
    // The zeros fill out a short key and clear the previous one.
    MemZero(m_innerPad.Ptr(), blockBytes);
    if (bytes > blockBytes) {
        m_digest->Reset();
        m_digest->Update(key, bytes);
        MemCopy(m_innerPad.Ptr(), m_digest->GetDigest(), m_digest->GetDigestBytes());
    } else {
        MemCopy(m_innerPad.Ptr(), key, bytes);
    }
    m_outerPad.SetCount(blockBytes);
    for (unsigned i = 0; i < blockBytes; ++i) {
        // The outer byte must be derived first, while m_innerPad still holds the plain key: key
        // byte 0x0B gives 0x57 here, then 0x3D below.
        m_outerPad[i] = m_innerPad[i] ^ HMAC_OUTER_PAD;
        m_innerPad[i] ^= HMAC_INNER_PAD;
    }
    if (m_midStates) {
        // Each pad is hashed once per key; later messages start from the states.
        m_digest->Reset();
        m_digest->Update(m_outerPad.Ptr(), blockBytes);
        m_midStates->SaveMidState(m_outerState);
    }
    // The inner pad goes last, so the digest is left ready for the message bytes.
    m_digest->Reset();
    m_digest->Update(m_innerPad.Ptr(), blockBytes);
    if (m_midStates)
        m_midStates->SaveMidState(m_innerState);
    m_initialized = true;
}

void CCryptHmac::Update(const void* data, unsigned bytes) {
    ASSERT(m_initialized && !m_complete);
    if (m_initialized && !m_complete)
        m_digest->Update(data, bytes);
}

const uint8_t* CCryptHmac::GetDigest() {
    ASSERT(m_initialized);
    if (m_initialized && !m_complete) {
        const unsigned digestBytes = m_result.Count();
        // Copied out first, because the digest is about to be restarted for the outer pass.
        MemCopy(m_result.Ptr(), m_digest->GetDigest(), digestBytes);
        if (m_midStates) {
            m_midStates->LoadMidState(m_outerState);
        } else {
            m_digest->Reset();
            m_digest->Update(m_outerPad.Ptr(), m_outerPad.Count());
        }
        m_digest->Update(m_result.Ptr(), digestBytes);
        MemCopy(m_result.Ptr(), m_digest->GetDigest(), digestBytes);
        // Later calls return the same result, and Update drops data until the next SetKey.
        m_complete = true;
    }
    return m_result.Ptr();
}

ICryptSignedDigest* CryptHmacCreate(ICryptDigest* digest) {
    return new CCryptHmac(digest);
}
