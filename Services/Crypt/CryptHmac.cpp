#include "Services/Crypt/CryptInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

enum : uint8_t {
    HMAC_INNER_PAD = 0x36,
    HMAC_OUTER_PAD = 0x5C,
};

}  // namespace

CCryptHmac::CCryptHmac(ICryptDigest* digest)
    : m_digest(digest), m_result(MEM_ARENA_DEFAULT, digest->GetDigestBytes()) {
    MemZero(m_result.Ptr(), m_result.Count());
}

CCryptHmac::~CCryptHmac() {
    MemSecureZero(m_innerPad.Ptr(), m_innerPad.Count());
    MemSecureZero(m_outerPad.Ptr(), m_outerPad.Count());
    MemSecureZero(m_result.Ptr(), m_result.Count());
    delete m_digest;  // its state holds the inner key
}

void CCryptHmac::Reset() {
    ASSERT_ALWAYS("CCryptHmac must be initialized with a key");
}

void CCryptHmac::SetKey(const void* key, unsigned bytes) {
    const unsigned blockBytes = m_digest->GetBlockBytes();
    m_innerPad.SetCount(blockBytes);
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
        m_outerPad[i] = m_innerPad[i] ^ HMAC_OUTER_PAD;
        m_innerPad[i] ^= HMAC_INNER_PAD;
    }
    m_digest->Reset();
    m_digest->Update(m_innerPad.Ptr(), blockBytes);
    m_initialized = true;
    m_complete = false;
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
        MemCopy(m_result.Ptr(), m_digest->GetDigest(), digestBytes);
        m_digest->Reset();
        m_digest->Update(m_outerPad.Ptr(), m_outerPad.Count());
        m_digest->Update(m_result.Ptr(), digestBytes);
        MemCopy(m_result.Ptr(), m_digest->GetDigest(), digestBytes);
        m_complete = true;
    }
    return m_result.Ptr();
}

ICryptSignedDigest* CryptHmacCreate(ICryptDigest* digest) {
    return new CCryptHmac(digest);
}
