/*
 * Runs cipher block chaining over a block cipher that it owns and deletes. m_initVector holds the
 * chain: SetInitVector fills it, and the loops here leave the last cipher block in it, so that
 * consecutive calls continue one message. A cipher with AES-sized blocks that also implements
 * ICbcBlocks is handed the whole run; for others the chaining is done here, with m_block and
 * m_work as scratch space that is wiped on destruction.
 */
#include "Services/Crypt/CryptInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

// dest = a XOR b over bytes, eight bytes at a time; dest may be a or b.
void CbcXor(uint8_t* dest, const uint8_t* a, const uint8_t* b, unsigned bytes) {
    unsigned i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t x, y;
        __builtin_memcpy(&x, a + i, 8);
        __builtin_memcpy(&y, b + i, 8);
        x ^= y;
        __builtin_memcpy(dest + i, &x, 8);
    }
    for (; i < bytes; ++i)
        dest[i] = a[i] ^ b[i];
}

}  // namespace

namespace Crypt {

// Sizes out and returns how many of its bytes are whole blocks, zeroing the rest: 20 bytes with
// 16-byte blocks return 16 and clear the last 4. A block size of 0 clears everything and returns
// 0.
unsigned CipherOutput(TFArray<uint8_t>& out, unsigned bytes, unsigned blockBytes) {
    out.SetCount(bytes);
    const unsigned whole = blockBytes ? bytes - bytes % blockBytes : 0;
    MemZero(out.Ptr() + whole, bytes - whole);
    return whole;
}

CCryptCbc::CCryptCbc(ICrypt* crypt)
    : m_crypt(crypt),
      m_cbcBlocks(crypt->GetBlockBytes() == CRYPT_AES_BLOCK ? dynamic_cast<ICbcBlocks*>(crypt)
                                                            : nullptr) {}

CCryptCbc::~CCryptCbc() {
    MemSecureZero(m_block.Ptr(), m_block.Count());
    MemSecureZero(m_work.Ptr(), m_work.Count());
    delete m_crypt;
}

void CCryptCbc::SetInitVector(unsigned initVectorBytes, const void* iv) {
    ASSERT(initVectorBytes == GetInitVectorBytes());
    if (initVectorBytes == GetInitVectorBytes())
        m_initVector.Set(static_cast<const uint8_t*>(iv), initVectorBytes);
}

unsigned CCryptCbc::Prepare(TFArray<uint8_t>& out, unsigned sourceBytes) {
    ASSERT(m_initVector.Count());
    ASSERT(!(sourceBytes % m_crypt->GetBlockBytes()));
    const unsigned whole = CipherOutput(out, sourceBytes, m_crypt->GetBlockBytes());
    if (m_initVector.Count())
        return whole;
    // Without an initialization vector nothing is enciphered: the output is all zero, and the 0
    // returned makes the caller stop.
    MemZero(out.Ptr(), whole);
    return 0;
}

void CCryptCbc::Encrypt(TFArray<uint8_t>& out, unsigned bytes, const void* in) {
    const unsigned whole = Prepare(out, bytes);
    if (!whole)
        return;
    const unsigned blockBytes = m_initVector.Count();
    const auto* source = static_cast<const uint8_t*>(in);
    if (m_cbcBlocks) {
        m_cbcBlocks->CbcEncrypt(m_initVector.Ptr(), out.Ptr(), source, whole / blockBytes);
        return;
    }
    m_block.SetCount(blockBytes);
    uint8_t* block = m_block.Ptr();
    uint8_t* chain = m_initVector.Ptr();
    for (unsigned offset = 0; offset < whole; offset += blockBytes) {
        // The source block is read before out is written at the same offset, so out may be the
        // input.
        CbcXor(block, source + offset, chain, blockBytes);
        m_crypt->Encrypt(m_work, blockBytes, block);
        __builtin_memcpy(chain, m_work.Ptr(), blockBytes);
        __builtin_memcpy(out.Ptr() + offset, chain, blockBytes);
    }
}

void CCryptCbc::Decrypt(TFArray<uint8_t>& out, unsigned bytes, const void* in) {
    const unsigned whole = Prepare(out, bytes);
    if (!whole)
        return;
    const unsigned blockBytes = m_initVector.Count();
    const auto* source = static_cast<const uint8_t*>(in);
    if (m_cbcBlocks) {
        m_cbcBlocks->CbcDecrypt(m_initVector.Ptr(), out.Ptr(), source, whole / blockBytes);
        return;
    }
    m_crypt->Decrypt(m_work, whole, source);
    m_block.Set(m_initVector.Ptr(), blockBytes);  // the chain before this call
    // Must come before the loop writes to out, which in place would overwrite the last cipher
    // block.
    m_initVector.Set(source + whole - blockBytes, blockBytes);
    // From the last block down, so that out may be the input itself.
    uint8_t* dest = out.Ptr();
    const uint8_t* plain = m_work.Ptr();
    for (unsigned offset = whole; offset;) {
        offset -= blockBytes;
        // For 48 bytes in 16-byte blocks: offset 32 uses the cipher block at 16, offset 16 the one
        // at 0, and offset 0 the saved chain.
        const uint8_t* chain = offset ? source + offset - blockBytes : m_block.Ptr();
        CbcXor(dest + offset, plain + offset, chain, blockBytes);
    }
}

}  // namespace Crypt

ICrypt* CryptCbcCreate(ICrypt* crypt) {
    return new Crypt::CCryptCbc(crypt);
}
