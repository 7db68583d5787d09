// Shader data (one material pack each) and shaders (variants of a shader
// data), shared by content.

#include "Core/Collections/Dictionary.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrMaterialInt.h"
#include "Services/Crc/Crc.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>

namespace {

// ReadHeader checks the header's one-byte ranges against these limits and refuses the whole header
// when either is passed.
enum : uint32_t {
    GR_SHADER_MAX_TEX_ARRAY_RANGE = 8,
    GR_SHADER_MAX_TEX_TRANSFORMS = 8,
};

using GrShaderDataDictionary = TDictionary<GrShaderDataKey, CIGrShaderData*>;
using GrShaderDictionary = TDictionary<GrShaderKey, CIGrShader*>;

// The entries are plain pointers that hold no reference, so the dictionary keeps nothing alive.
// ~CIGrShaderData has to take its own entry out, or a later lookup would return a dead object.
GrShaderDataDictionary& GrShaderDatas() {
    static TImmortal<GrShaderDataDictionary> s_shaderData;
    return s_shaderData.Get();
}

// As with the shader data, entries hold no reference; ~CIGrShader removes its own by m_key.
GrShaderDictionary& GrShaders() {
    static TImmortal<GrShaderDictionary> s_shaders;
    return s_shaders.Get();
}

// Serves both classes' operator new and the key copy, so MemFree is the match for all three.
void* GrShaderAlloc(size_t bytes) {
    return MemAlloc(MEM_ARENA_DEFAULT, unsigned(bytes), 0, false, __FILE__, __LINE__, GR_MATERIAL_MEM_CATEGORY, 0);
}

// Copies instead of casting because the header's words lie at offsets such as 6 and 10, which are
// not aligned for a uint32_t read.
uint32_t GrShaderReadU32(const uint8_t* bytes) {
    uint32_t value;
    memcpy(&value, bytes, 4);
    return value;
}

// Header flag bits and the shader flags they add.
struct GrShaderHeaderBit {
    uint32_t headerFlag;
    uint32_t shaderFlags;
};
// One header bit may add several shader bits, and entries may overlap: 0x8 adds 0x1800, which
// already contains the 0x800 of 0x40. A header bit without an entry, such as 0x20, adds nothing.
constexpr GrShaderHeaderBit s_shaderHeaderBits[] = {
    {0x1, 0x80}, {0x2, 0x200}, {0x4, GR_SHADER_FLAG_LIT}, {0x8, 0x1800},
    {0x10, 0x10000}, {0x40, 0x800}, {0x80, GR_SHADER_FLAG_TRANSLUCENT},
};

// Indexed by the header's sort byte. The mapping is not one to one (bytes 4 and 11 both give 9, 5
// and 6 both give 8), so the byte cannot be recovered from the order.
constexpr uint8_t s_shaderSortTable[GR_SORTS] = {1, 2, 3, 6, 9, 8, 8, 5, 12, 13, 14, 9, 4, 10, 7};

}  // namespace

// Decodes the packed header field by field: six single bytes, then words from offset 6 on, with
// texture mask i at 18 + 4 * i. Null or short input returns false and leaves the output untouched.
bool GrMaterialReadHeader(const void* bytes, uint32_t count, AmatGr* header) {
    if (!bytes || count < sizeof(AmatGr))
        return false;
    const auto* p = static_cast<const uint8_t*>(bytes);
    header->texArrayRange = p[0];
    header->texCount = p[1];
    header->texTransformRange = p[2];
    header->sortOrder = p[3];
    header->sortTri = p[4];
    header->procAnim = p[5];
    header->debugFlags = GrShaderReadU32(p + 6);
    header->flags = GrShaderReadU32(p + 10);
    header->texType = GrShaderReadU32(p + 14);
    for (unsigned i = 0; i < GR_MATERIAL_TEXTURE_MASKS; ++i)
        header->textureMasks[i] = GrShaderReadU32(p + 18 + 4 * i);
    return true;
}

// ---- Shader data ----

bool GrShaderDataKey::operator==(const GrShaderDataKey& other) const {
    // The CRC only rejects quickly; the memcmp decides, so different contents with equal CRCs stay
    // apart. The sizes must be compared first, since memcmp reads that many bytes from both sides.
    return crc == other.crc && bytes == other.bytes && !memcmp(data, other.data, bytes);
}

void* CIGrShaderData::operator new(size_t bytes) {
    return GrShaderAlloc(bytes);
}

void CIGrShaderData::operator delete(void* object) {
    MemFree(object);
}

CIGrShaderData::CIGrShaderData() : CIGrIdObject(DDI_ID_SHADER_DATA) {}

CIGrShaderData::~CIGrShaderData() {
    // Must come before the key bytes are freed below, because finding the entry compares against
    // m_keyData. Objects that never got a data key have no entry to remove.
    if (m_inDataDictionary)
        GrShaderDatas().Remove({m_crcKey, m_keyBytes, m_keyData});
    ASSERTMSG(!m_ddiShaderData, "shaderData == NULL");
    if (m_file)
        m_file->Release();
    if (m_packFile)
        m_packFile->Release();
    MemFree(m_keyData);
    ReleaseDdiId();
}

void CIGrShaderData::SetFile(CIGrMaterialFile* file) {
    // The file can be set once: a second call asserts and keeps the first file. The reference
    // taken here is given back in the destructor.
    ASSERT(!m_file);
    if (m_file)
        return;
    file->AddRef();
    m_file = file;
}

void CIGrShaderData::SetTextureMasks(const AmatGr& header) {
    for (unsigned i = 0; i < GR_MATERIAL_TEXTURE_MASKS; ++i)
        m_textureMasks[i] = header.textureMasks[i];
}

// Takes a private copy of the content, so the dictionary key can outlive the caller's buffer. The
// flag makes the destructor remove the entry, so the caller has to add it, as
// GrShaderDataGetFromData does.
void CIGrShaderData::SetDataKey(uint32_t crc, uint32_t bytes, const void* data) {
    m_crcKey = crc;
    m_keyBytes = bytes;
    m_keyData = static_cast<uint8_t*>(GrShaderAlloc(bytes));
    memcpy(m_keyData, data, bytes);
    m_inDataDictionary = true;
}

// The header of a filtered pack.
void CIGrShaderData::TakeHeader() {
    // With another chunk version both stay empty, GrMaterialReadHeader refuses the null, and the
    // object goes on without a header.
    uint32_t headerBytes = 0;
    const void* header = nullptr;
    if (m_packFile->GetChunkVersion(AMAT_CHUNK_GR) == AMAT_GR_VERSION)
        header = m_packFile->LockChunk(AMAT_CHUNK_GR, AMAT_GR_VERSION, &headerBytes);
    if (GrMaterialReadHeader(header, headerBytes, &m_header)) {
        m_hasHeader = true;
        SetTextureMasks(m_header);
    }
    // The fields are already copied into m_header, so the lock can go. A chunk that was locked but
    // too short is unlocked here too.
    if (header)
        m_packFile->UnlockChunk(AMAT_CHUNK_GR);
}

// Leaves out the effects that do not fit the pack.
void CIGrShaderData::CheckEffects() {
    uint32_t chunkBytes = 0;
    void* chunk = nullptr;
    if (m_packFile->GetChunkVersion(AMAT_CHUNK_DX9) == AMAT_DX9_VERSION)
        chunk = m_packFile->LockChunk(AMAT_CHUNK_DX9, AMAT_DX9_VERSION, &chunkBytes);
    if (!chunk)
        return;
    // Needs TakeHeader to have run, as the header's texture count is what the effects are checked
    // against; without a header AMAT_TEXTURE_NONE is passed instead.
    if (chunkBytes >= sizeof(AmatDx9Material))
        AmatDx9Validate(static_cast<AmatDx9Material*>(chunk), m_hasHeader ? unsigned(m_header.texCount) : unsigned(AMAT_TEXTURE_NONE),
                        nullptr);
    m_packFile->UnlockChunk(AMAT_CHUNK_DX9);
}

void CIGrShaderData::LoadFromData(uint32_t bytes, const void* data) {
    if (PackFileGetType(bytes, data) != AMAT_FILE_TYPE) {
        ASSERT_ALWAYS("Invalid shader data encountered");
        return;
    }
    // A repeated load replaces the earlier pack, whose reference has to be given back first.
    if (m_packFile)
        m_packFile->Release();
    m_packFile = PackFileCreate(0, bytes, data, MEM_ARENA_DEFAULT, GR_MATERIAL_MEM_CATEGORY);
    if (!m_packFile)
        return;
    // The order matters: the header is read from the filtered pack, and the effect check then uses
    // that header.
    AmatPackFilter(m_packFile);
    TakeHeader();
    CheckEffects();
    ASSERT(!m_ddiShaderData);
}

CIGrShaderData* GrShaderDataGetFromData(uint32_t bytes, const void* data) {
    // This lookup key borrows the caller's bytes, which is enough for Find because nothing stores
    // it.
    const GrShaderDataKey key = {CrcCompute(0, data, bytes), bytes, static_cast<const uint8_t*>(data)};
    GrShaderDataDictionary& dictionary = GrShaderDatas();
    if (CIGrShaderData** found = dictionary.Find(key))
        return *found;
    auto* shaderData = new CIGrShaderData;
    shaderData->SetDataKey(key.crc, bytes, data);
    shaderData->LoadFromData(bytes, data);
    // The stored key points at the object's own copy, not at the caller's data. Content that
    // LoadFromData refuses is entered as well, so the same bytes give the same object again
    // without another load.
    dictionary.Set({key.crc, bytes, shaderData->KeyData()}, shaderData);
    return shaderData;
}

// ---- Shaders ----

uint32_t ShaderKeyHash(const GrShaderKey& key) {
    // Hashes the pointer itself, not what it points to. Shader data from GrShaderDataGetFromData
    // is shared by content, so equal content there already means an equal pointer.
    uint32_t hash = HashBytes(&key.shaderData, sizeof(key.shaderData));
    hash = HashBytesContinue(hash, &key.variantBits, sizeof(key.variantBits));
    return HashBytesContinue(hash, &key.sortOrder, sizeof(key.sortOrder));
}

uint32_t MaterialFlagsToShaderBits(uint32_t materialFlags) {
    constexpr uint32_t invalidFlags = 0x400 | 0x1000 | 0x400000;
    ASSERT(!(materialFlags & invalidFlags));
    struct Bit {
        uint32_t materialFlag;
        uint32_t shaderBit;
    };
    // Material flags without an entry are dropped, so materials that differ only in those share
    // one shader. For example, 0x1 | 0x4000 becomes 0x2 | 0x40 = 0x42.
    constexpr Bit bits[] = {{GR_MATERIAL_NO_CULL, 0x10}, {0x1, 0x2}, {0x2000, 0x20}, {0x4000, 0x40}, {0x400000, 0x100}};
    uint32_t result = 0;
    for (const Bit& bit : bits) {
        if (materialFlags & bit.materialFlag)
            result |= bit.shaderBit;
    }
    return result;
}

uint32_t GrShaderHeaderBits(uint32_t headerFlags) {
    uint32_t bits = 0;
    for (const GrShaderHeaderBit& bit : s_shaderHeaderBits) {
        if (headerFlags & bit.headerFlag)
            bits |= bit.shaderFlags;
    }
    return bits;
}

uint32_t GrShaderHeaderSortOrder(uint32_t forced, uint32_t headerByte) {
    // Zero means that no order is forced. Then header byte 3 gives 6 from the table, and a byte at
    // or above GR_SORTS gives 2.
    if (forced)
        return forced;
    return headerByte < GR_SORTS ? s_shaderSortTable[headerByte] : 2;
}

void* CIGrShader::operator new(size_t bytes) {
    return GrShaderAlloc(bytes);
}

void CIGrShader::operator delete(void* object) {
    MemFree(object);
}

CIGrShader::CIGrShader(const GrShaderKey& key) : CIGrIdObject(DDI_ID_SHADER), m_key(key) {
    // Keeps the shader data alive as long as this variant; the destructor gives the reference
    // back.
    key.shaderData->IncRef();
}

CIGrShader::~CIGrShader() {
    // Goes first, while the shader data is still held: after DecRef its address could be reused by
    // another object and m_key would then match a foreign key.
    GrShaders().Remove(m_key);
    m_key.shaderData->DecRef();
    ReleaseDdiId();
}

bool CIGrShader::ReadHeader(const AmatGr* header, GrShaderHeaderInfo* info) {
    // All refusals come before the first write, so on false neither info nor the shader has
    // changed.
    if (!header || header->texArrayRange > GR_SHADER_MAX_TEX_ARRAY_RANGE ||
        header->texTransformRange > GR_SHADER_MAX_TEX_TRANSFORMS)
        return false;
    info->headerBits = GrShaderHeaderBits(header->flags);
    info->sortOrder = GrShaderHeaderSortOrder(m_key.sortOrder, header->sortOrder);
    info->sortTri = header->sortTri;
    info->procAnim = header->procAnim;
    info->texCount = header->texCount;
    info->texTransformCount = header->texTransformRange;
    ASSERTMSG(info->texTransformCount <= 7, "*texTransformCount <= 7");
    m_key.shaderData->SetTextureMasks(*header);
    // Adds to the flags instead of replacing them, which keeps the variant bits GrShaderGet put
    // in.
    m_flags |= info->headerBits;
    m_texArrayRange = header->texArrayRange;
    return true;
}

CIGrShader* CIGrShader::GetVariant(uint32_t flags, uint32_t sortOrder) {
    return GrShaderGet(m_key.shaderData, flags, sortOrder);
}

CIGrShader* GrShaderGet(CIGrShaderData* shaderData, uint32_t flags, uint32_t sortOrder) {
    // The key holds the translated bits, not the raw flags. shaderData must not be null, since the
    // constructor takes a reference through it.
    const GrShaderKey key = {shaderData, MaterialFlagsToShaderBits(flags), sortOrder};
    GrShaderDictionary& shaders = GrShaders();
    CIGrShader* shader;
    if (CIGrShader** found = shaders.Find(key)) {
        shader = *found;
    } else {
        shader = new CIGrShader(key);
        shaders.Set(key, shader);
    }
    shader->AddFlags(key.variantBits);
    return shader;
}

// ---- By driver id ----

namespace {

template <class T>
T* GrShaderById(uint32_t type, int32_t id) {
    // An unknown id is logged and gives null, which the callers below turn into an invalid id, a
    // null chunk or zero flags.
    CIGrIdObject* object = GrIdLookup(type, id);
    if (!object) {
        LogMsg(LOG_SEVERITY_ERROR, "Dereferenced id object of type %u is null.", type);
        return nullptr;
    }
    return GrIdCast<T>(object, type);
}

const void* GrShaderDataChunk(const CIGrShaderData* shaderData, uint32_t fourcc, uint32_t version, uint32_t* bytes) {
    *bytes = 0;
    // No shader data, no pack or another chunk version all end in null with a byte count of 0. A
    // returned pointer is good only while the shader data keeps this pack: a new load or its
    // destruction releases it.
    IPackFile* pack = shaderData ? shaderData->PackFile() : nullptr;
    if (!pack || pack->GetChunkVersion(fourcc) != version)
        return nullptr;
    const void* chunk = pack->LockChunk(fourcc, version, bytes);
    if (chunk)
        pack->UnlockChunk(fourcc);  // the pack file keeps the image
    return chunk;
}

}  // namespace

int32_t GrShaderGetShaderDataId(int32_t shaderId) {
    const CIGrShader* shader = GrShaderById<CIGrShader>(DDI_ID_SHADER, shaderId);
    return shader ? shader->ShaderData()->DdiId() : DDI_INVALID_ID;
}

const void* GrShaderDataGetChunk(int32_t shaderDataId, uint32_t fourcc, uint32_t version, uint32_t* bytes) {
    return GrShaderDataChunk(GrShaderById<CIGrShaderData>(DDI_ID_SHADER_DATA, shaderDataId), fourcc, version, bytes);
}

const void* GrShaderGetChunk(int32_t shaderId, uint32_t fourcc, uint32_t version, uint32_t* bytes,
                             uint32_t* shaderFlags) {
    const CIGrShader* shader = GrShaderById<CIGrShader>(DDI_ID_SHADER, shaderId);
    *shaderFlags = shader ? shader->Flags() : 0;
    return GrShaderDataChunk(shader ? shader->ShaderData() : nullptr, fourcc, version, bytes);
}
