/*
 * Builds the AES lookup tables at compile time, expands keys into schedules, and picks at run time
 * between table code and processor instructions. CKeyAes holds one schedule per direction and
 * function pointers fixed in its constructor, so every later call goes straight to the chosen
 * routine. Both kinds of routine read the same schedules, which is why a key must be expanded
 * before blocks are processed. Encrypt and Decrypt treat blocks independently through Run, while
 * CbcEncrypt and CbcDecrypt work on a chain block that the caller owns.
 */
#include "Services/Crypt/CryptInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <array>

namespace Crypt {
namespace {

// The tables are built by the compiler from the field arithmetic. Each
// 4-byte column is read little-endian: row r of a column is its byte r.

constexpr uint8_t AesTimes2(uint8_t x) {
    // Doubling in the AES field: the shift is done in int, so a top bit carried out is dropped by
    // the cast and replaced by 0x1B. For example 0x80 becomes 0x1B, and 0x01 becomes 0x02.
    return uint8_t((x << 1) ^ ((x & 0x80) ? 0x1B : 0));
}

// Shift-and-add multiplication with XOR as the addition: a doubles for each bit of b. With a =
// 0x80 and b = 3, the product is 0x80 ^ 0x1B = 0x9B.
constexpr uint8_t AesMultiply(uint8_t a, uint8_t b) {
    uint8_t product = 0;
    for (; b; b >>= 1, a = AesTimes2(a)) {
        if (b & 1)
            product ^= a;
    }
    return product;
}

constexpr uint8_t AesRotl8(uint8_t x, unsigned bits) {
    return uint8_t((x << bits) | (x >> (8 - bits)));
}

constexpr std::array<uint8_t, 256> AesMakeSbox() {
    // Powers of the generator 3 give each non-zero element's inverse:
    // 3^i * 3^(255 - i) = 1.
    std::array<uint8_t, 256> power{};
    std::array<uint8_t, 256> logarithm{};
    uint8_t x = 1;
    for (unsigned i = 0; i < 255; ++i) {
        power[i] = x;
        logarithm[x] = uint8_t(i);
        // x ^ 2x is 3x in this field, which steps to the next power of the generator.
        x = uint8_t(x ^ AesTimes2(x));
    }
    std::array<uint8_t, 256> sbox{};
    for (unsigned value = 0; value < 256; ++value) {
        // Zero has no inverse and maps to 0. The remainder matters for value 1: its logarithm is
        // 0, so the index would be 255, an entry the loop above never fills, instead of 0.
        const uint8_t inverse = value ? power[(255 - logarithm[value]) % 255] : 0;
        // The affine step of the S-box. For value 1 the inverse is 1, the five rotations XOR to
        // 0x1F, and 0x1F ^ 0x63 gives 0x7C.
        sbox[value] = uint8_t(inverse ^ AesRotl8(inverse, 1) ^ AesRotl8(inverse, 2) ^
                              AesRotl8(inverse, 3) ^ AesRotl8(inverse, 4) ^ 0x63);
    }
    return sbox;
}

// Relies on sbox being a permutation: each index is then written exactly once and no entry keeps
// its initial 0 by accident.
constexpr std::array<uint8_t, 256> AesMakeInverse(const std::array<uint8_t, 256>& sbox) {
    std::array<uint8_t, 256> inverse{};
    for (unsigned x = 0; x < 256; ++x)
        inverse[sbox[x]] = uint8_t(x);
    return inverse;
}

constexpr uint32_t AesColumn(uint8_t row0, uint8_t row1, uint8_t row2, uint8_t row3) {
    return uint32_t(row0) | (uint32_t(row1) << 8) | (uint32_t(row2) << 16) | (uint32_t(row3) << 24);
}

constexpr uint32_t AesRotlConst(uint32_t value, unsigned bits) {
    // A rotation by 0 must skip the shifts, because shifting a 32-bit value by 32 is undefined and
    // would not compile in a constant expression. Table 0 needs this case.
    return bits ? (value << bits) | (value >> (32 - bits)) : value;
}

using AesRoundTables = std::array<std::array<uint32_t, 256>, 4>;

// Table t holds what a byte of row t adds to a column: the substituted
// byte times the mixing coefficients (row0..row3), moved down t rows.
constexpr AesRoundTables AesMakeRoundTables(const std::array<uint8_t, 256>& box, uint8_t c0,
                                            uint8_t c1, uint8_t c2, uint8_t c3) {
    AesRoundTables tables{};
    for (unsigned x = 0; x < 256; ++x) {
        const uint8_t s = box[x];
        // Encryption entry 0 as an example: s is 0x63, the products are 0xC6, 0x63, 0x63, 0xA5,
        // and the column reads 0xA56363C6. Table 1 holds it rotated by 8 bits, 0x6363C6A5.
        const uint32_t column = AesColumn(AesMultiply(s, c0), AesMultiply(s, c1),
                                          AesMultiply(s, c2), AesMultiply(s, c3));
        for (unsigned t = 0; t < 4; ++t)
            tables[t][x] = AesRotlConst(column, 8 * t);
    }
    return tables;
}

constexpr std::array<uint8_t, 256> s_aesSbox = AesMakeSbox();
constexpr std::array<uint8_t, 256> s_aesInverseSbox = AesMakeInverse(s_aesSbox);
constexpr AesRoundTables s_aesEncryptTables = AesMakeRoundTables(s_aesSbox, 2, 1, 1, 3);
constexpr AesRoundTables s_aesDecryptTables =
    AesMakeRoundTables(s_aesInverseSbox, 0x0E, 0x09, 0x0D, 0x0B);

// A mistake in the generated tables stops the build here instead of producing wrong ciphertext.
static_assert(s_aesSbox[0x00] == 0x63 && s_aesSbox[0x53] == 0xED && s_aesSbox[0xFF] == 0x16);
static_assert(s_aesInverseSbox[0x63] == 0x00);

inline uint8_t AesByte(uint32_t column, unsigned row) {
    return uint8_t(column >> (8 * row));
}

uint32_t AesSubWord(uint32_t column) {
    return AesColumn(s_aesSbox[AesByte(column, 0)], s_aesSbox[AesByte(column, 1)],
                     s_aesSbox[AesByte(column, 2)], s_aesSbox[AesByte(column, 3)]);
}

// InvMixColumns of one column: the decryption tables undo the substitution
// that the forward box applies first.
uint32_t AesInverseMix(uint32_t column) {
    uint32_t mixed = 0;
    for (unsigned row = 0; row < 4; ++row)
        mixed ^= s_aesDecryptTables[row][s_aesSbox[AesByte(column, row)]];
    return mixed;
}

// One block. Output column c takes row r from input column c + r (forward)
// or c - r (inverse), i.e. index c + r * step mod 4.
inline void AesBlock(const AesRoundTables& tables, const std::array<uint8_t, 256>& box,
                     unsigned step, const AesSchedule& schedule, uint8_t* out, const uint8_t* in) {
    // The four state columns are loaded before anything is written, so out may be the same block
    // as in.
    const uint32_t* key = schedule.words;
    uint32_t s[4];
    for (unsigned c = 0; c < 4; ++c)
        s[c] = LoadLe32(in + 4 * c) ^ key[c];
    for (unsigned round = 1; round < schedule.rounds; ++round) {
        key += 4;
        uint32_t t[4];
        for (unsigned c = 0; c < 4; ++c) {
            // One lookup per byte does substitution, row shift and column mixing together. With
            // step 1, column 0 takes row 1 from column 1; with step 3 it takes it from column (0 +
            // 3) & 3 = 3, which is one column back.
            t[c] = tables[0][AesByte(s[c], 0)] ^ tables[1][AesByte(s[(c + step) & 3], 1)] ^
                   tables[2][AesByte(s[(c + 2 * step) & 3], 2)] ^
                   tables[3][AesByte(s[(c + 3 * step) & 3], 3)] ^ key[c];
        }
        // The new columns are gathered in t first, since each of them reads all four old ones.
        MemCopy(s, t, sizeof(s));
    }
    // The last round has no column mixing, so it uses the plain box instead of the round tables.
    key += 4;
    for (unsigned c = 0; c < 4; ++c) {
        const uint32_t column = AesColumn(box[AesByte(s[c], 0)], box[AesByte(s[(c + step) & 3], 1)],
                                          box[AesByte(s[(c + 2 * step) & 3], 2)],
                                          box[AesByte(s[(c + 3 * step) & 3], 3)]);
        StoreLe32(out + 4 * c, column ^ key[c]);
    }
}

}  // namespace

// keyBytes must be 16, 24 or 32, which is not checked here; SetKey does that. The two schedules
// must be separate objects, because the second is derived from the finished first.
void AesExpandKey(AesSchedule& encrypt, AesSchedule& decrypt, unsigned keyBytes,
                  const uint8_t* key) {
    // A 16-byte key gives 4 words, 10 rounds and 44 schedule words; a 32-byte key gives 8, 14 and
    // 60.
    const unsigned keyWords = keyBytes / 4;
    const unsigned rounds = keyWords + 6;
    const unsigned words = 4 * (rounds + 1);
    uint32_t* w = encrypt.words;
    for (unsigned i = 0; i < keyWords; ++i)
        w[i] = LoadLe32(key + 4 * i);
    uint8_t roundConstant = 1;
    for (unsigned i = keyWords; i < words; ++i) {
        uint32_t word = w[i - 1];
        if (i % keyWords == 0) {
            // Columns are little-endian, so rotating left by 24 bits moves row 1 to row 0, the
            // byte rotation the key schedule asks for. The round constant lands in row 0 for the
            // same reason.
            word = AesSubWord(AesRotlConst(word, 24)) ^ roundConstant;
            roundConstant = AesTimes2(roundConstant);
        } else if (keyWords > 6 && i % keyWords == 4) {
            // Only 256-bit keys, with 8 words, get this extra substitution halfway between two
            // round constants.
            word = AesSubWord(word);
        }
        w[i] = w[i - keyWords] ^ word;
    }
    encrypt.rounds = rounds;

    // The equivalent inverse cipher: round keys in reverse order, the inner
    // ones through InvMixColumns.
    for (unsigned round = 0; round <= rounds; ++round) {
        const uint32_t* source = encrypt.words + 4 * (rounds - round);
        uint32_t* dest = decrypt.words + 4 * round;
        // The first and last keys stay unmixed, as no inverse mixing step is swapped with their
        // addition. The inner keys need it because the decryption tables mix before the key is
        // added.
        const bool inner = round && round < rounds;
        for (unsigned c = 0; c < 4; ++c)
            dest[c] = inner ? AesInverseMix(source[c]) : source[c];
    }
    decrypt.rounds = rounds;
}

void AesTableEncrypt(const AesSchedule& schedule, uint8_t* out, const uint8_t* in, size_t blocks) {
    for (; blocks; --blocks, in += CRYPT_AES_BLOCK, out += CRYPT_AES_BLOCK)
        AesBlock(s_aesEncryptTables, s_aesSbox, 1, schedule, out, in);
}

void AesTableDecrypt(const AesSchedule& schedule, uint8_t* out, const uint8_t* in, size_t blocks) {
    for (; blocks; --blocks, in += CRYPT_AES_BLOCK, out += CRYPT_AES_BLOCK)
        AesBlock(s_aesDecryptTables, s_aesInverseSbox, 3, schedule, out, in);
}

void AesTableCbcEncrypt(const AesSchedule& schedule, uint8_t* chain, uint8_t* out,
                        const uint8_t* in, size_t blocks) {
    // Points at the last ciphertext block in out rather than copying it each time; out only moves
    // forward, so that block stays intact while it is needed.
    const uint8_t* previous = chain;
    uint8_t block[CRYPT_AES_BLOCK];
    for (; blocks; --blocks, in += CRYPT_AES_BLOCK, out += CRYPT_AES_BLOCK) {
        for (unsigned i = 0; i < CRYPT_AES_BLOCK; ++i)
            block[i] = in[i] ^ previous[i];
        AesBlock(s_aesEncryptTables, s_aesSbox, 1, schedule, out, block);
        previous = out;
    }
    // With zero blocks previous is still chain, and the chain stays as it was.
    if (previous != chain)
        MemCopy(chain, previous, CRYPT_AES_BLOCK);
    // The buffer last held plaintext XORed with the chain value, which would reveal the plaintext.
    MemSecureZero(block, sizeof(block));
}

void AesTableCbcDecrypt(const AesSchedule& schedule, uint8_t* chain, uint8_t* out,
                        const uint8_t* in, size_t blocks) {
    for (; blocks; --blocks, in += CRYPT_AES_BLOCK, out += CRYPT_AES_BLOCK) {
        uint8_t cipher[CRYPT_AES_BLOCK];  // kept: out may be in
        MemCopy(cipher, in, CRYPT_AES_BLOCK);
        AesBlock(s_aesDecryptTables, s_aesInverseSbox, 3, schedule, out, cipher);
        for (unsigned i = 0; i < CRYPT_AES_BLOCK; ++i)
            out[i] ^= chain[i];
        MemCopy(chain, cipher, CRYPT_AES_BLOCK);  // ciphertext: no secret
    }
}

bool AesPathAvailable(EAesPath path) {
    switch (path) {
    case EAesPath::TABLES: return true;
    case EAesPath::INSTRUCTIONS: return AesInstructionsAvailable();
    case EAesPath::WIDE: return AesWideInstructionsAvailable();
    }
    return false;
}

EAesPath AesBestPath() {
    // Evaluated once, on the first call. The order runs from the fastest path down, and TABLES is
    // the fallback that needs no processor support.
    static const EAesPath s_path = AesPathAvailable(EAesPath::WIDE) ? EAesPath::WIDE
                                   : AesPathAvailable(EAesPath::INSTRUCTIONS)
                                       ? EAesPath::INSTRUCTIONS
                                       : EAesPath::TABLES;
    return s_path;
}

namespace {

EAesPath AesRunnablePath(EAesPath path) {
    // An unavailable path becomes TABLES directly, without trying the next lower one. AesBestPath
    // therefore tests each path itself.
    return AesPathAvailable(path) ? path : EAesPath::TABLES;
}

}  // namespace

CKeyAes::CKeyAes(EAesPath wanted) {
    const EAesPath path = AesRunnablePath(wanted);
    const bool instructions = path != EAesPath::TABLES;
    m_encryptBlocks = instructions ? AesInstructionEncrypt : AesTableEncrypt;
    m_decryptBlocks = instructions ? AesInstructionDecrypt : AesTableDecrypt;
    m_cbcEncrypt = instructions ? AesInstructionCbcEncrypt : AesTableCbcEncrypt;
    // WIDE differs from INSTRUCTIONS only here: CBC decryption can process many blocks at once,
    // while CBC encryption has to go one by one.
    m_cbcDecrypt = path == EAesPath::WIDE ? AesWideCbcDecrypt
                   : instructions        ? AesInstructionCbcDecrypt
                                         : AesTableCbcDecrypt;
    // Until a key is set, the schedules are those of the all-zero key.
    const uint8_t zeroKey[16] = {};
    AesExpandKey(m_encrypt, m_decrypt, sizeof(zeroKey), zeroKey);
}

CKeyAes::~CKeyAes() {
    // The first words of the encryption schedule are the key itself, so both schedules are wiped
    // with the object.
    MemSecureZero(&m_encrypt, sizeof(m_encrypt));
    MemSecureZero(&m_decrypt, sizeof(m_decrypt));
}

void CKeyAes::SetKey(unsigned keyBytes, const void* key) {
    if (keyBytes != 16 && keyBytes != 24 && keyBytes != 32) {
        // A wrong size leaves the schedules of the previous key in force.
        ASSERT_ALWAYS("AES key must be 128, 192, or 256 bits");
        return;
    }
    AesExpandKey(m_encrypt, m_decrypt, keyBytes, static_cast<const uint8_t*>(key));
}

void CKeyAes::SetInitVector(unsigned, const void*) {
    ASSERT_ALWAYS("CKeyAes does not have an initialization vector");
}

void CKeyAes::Encrypt(TFArray<uint8_t>& out, unsigned bytes, const void* in) {
    Run(m_encryptBlocks, m_encrypt, out, bytes, in);
}

void CKeyAes::Decrypt(TFArray<uint8_t>& out, unsigned bytes, const void* in) {
    Run(m_decryptBlocks, m_decrypt, out, bytes, in);
}

// chain is 16 bytes, read as the block before in and left holding the last ciphertext block.
// Passing it on to the next call continues the same message.
void CKeyAes::CbcEncrypt(uint8_t* chain, uint8_t* out, const uint8_t* in, size_t blocks) {
    m_cbcEncrypt(m_encrypt, chain, out, in, blocks);
}

void CKeyAes::CbcDecrypt(uint8_t* chain, uint8_t* out, const uint8_t* in, size_t blocks) {
    m_cbcDecrypt(m_decrypt, chain, out, in, blocks);
}

void CKeyAes::Run(FAesBlocks run, const AesSchedule& schedule, TFArray<uint8_t>& out,
                  unsigned sourceBytes, const void* in) {
    ASSERT(!(sourceBytes % BLOCK_SIZE));
    // The count returned here, not sourceBytes, decides how much is processed. The routines take
    // blocks: 48 bytes are 3.
    const unsigned whole = CipherOutput(out, sourceBytes, BLOCK_SIZE);
    run(schedule, out.Ptr(), static_cast<const uint8_t*>(in), whole / BLOCK_SIZE);
}

}  // namespace Crypt

namespace {

ICrypt* CryptAesCreate(Crypt::EAesPath path, unsigned keyBytes, const void* key) {
    auto* crypt = new Crypt::CKeyAes(path);
    crypt->SetKey(keyBytes, key);
    return crypt;
}

}  // namespace

ICrypt* CryptKeyCreateAes(unsigned keyBytes, const void* key) {
    return CryptAesCreate(Crypt::AesBestPath(), keyBytes, key);
}

ICrypt* CryptKeyCreateAesTable(unsigned keyBytes, const void* key) {
    return CryptAesCreate(Crypt::EAesPath::TABLES, keyBytes, key);
}

bool CryptAesHasInstructions() {
    // Speaks of the one-block instructions only, not of the wide path.
    return Crypt::AesInstructionsAvailable();
}
