/*
 * Loads one pack file of animation data and answers lookups of machines, sequence data and Lurk
 * timings from it. Load picks the file by thread context and LoadFile locks its chunks through
 * CManager, which owns the file, the locks and the machines built from them. Sequences are kept as
 * pointers into the locked chunk and found by binary search, so their order is checked before they
 * are accepted. Fallbacks and aim configurations go straight to the model kit. Until a load
 * succeeds, the sequence and machine lookups return null.
 */
#include "Game/Animation/Anim.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/AnimFallbacks.h"
#include "Engine/Model/ModelIKAim.h"
#include "Game/Animation/AnimMachine.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Services/File3/File.h"
#include "Services/FileUtil/FileNameTable.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Animation {

namespace {

enum : uint32_t {
    ANIM_CONTENT_TYPE_LURK = 81,
    // Model names are looked up in a buffer of this many characters with
    // the terminator.
    ANIM_MODEL_NAME_CHARS = 260,
};

// The slot holds a void pointer, so the type stored here must be exactly the CContext that
// AnimContextDestroy and AnimContextGet cast it back to.
void* AnimContextCreate() {
    return new CContext;
}

void AnimContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

// The constant's value is not used; initialising it runs the lambda, which registers both procs
// during static initialisation.
const bool s_animContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_ANIMATION, AnimContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_ANIMATION, AnimContextDestroy);
    return true;
}();

const PackFilterVersion s_animSequencesVersions[] = {{g_packAnimSequencesDef, nullptr, 0}};
const PackFilterVersion s_animFallbacksVersions[] = {{g_packAnimFallbacksDef, nullptr, 0}};
const PackFilterVersion s_animMachinesVersions[] = {{g_packAnimMachinesDef, nullptr, 0}};
const PackFilterVersion s_animConfigVersions[] = {{g_packAnimConfigDef, nullptr, 0}};
// 'seqn' first: it is the only chunk read outside the client context.
const PackFilter s_animFilters[] = {
    {ANIM_CHUNK_SEQUENCES, 1, s_animSequencesVersions},
    {ANIM_CHUNK_FALLBACKS, 1, s_animFallbacksVersions},
    {ANIM_CHUNK_MACHINES, 1, s_animMachinesVersions},
    {ANIM_CHUNK_CONFIG, 1, s_animConfigVersions},
};

// Copies the bytes instead of dereferencing, so the address inside the packed record need not be
// aligned for a uint64_t.
uint64_t AnimContextToken(const uint64_t* at) {
    uint64_t token;
    std::memcpy(&token, at, sizeof(token));
    return token;
}

// Whether the records' tokens ascend (equal neighbours allowed: the search
// then finds the first).
// The sort key of a 'seqn' record (a packed field, read by member access).
uint64_t AnimContextKey(const PackAnimSequence& record) {
    return record.sequence;
}
// The second overload lets the same sort check and search serve both the sequence table and the
// variant table inside each sequence.
uint64_t AnimContextKey(const PackAnimSequenceData& record) {
    return record.token;
}

// Compares each record with the one before it, so an empty or one-record array passes. Keys 5, 7,
// 7, 9 pass; 5, 9, 7 fail at the last pair.
template <class T>
bool AnimContextSorted(const TPackAnimArray<T>& array) {
    const uint32_t count = array.Count();
    for (uint32_t i = 1; i < count; ++i)
        if (AnimContextKey(array.Data()[i - 1]) > AnimContextKey(array.Data()[i]))
            return false;
    return true;
}

// Both levels must be sorted, because FindSequenceData searches the sequences and then the
// variants of the one found. A single unsorted variant table rejects the whole chunk.
bool AnimContextCheckSequences(const PackAnimSequences& root) {
    if (!AnimContextSorted(root.sequences)) {
        LogMsg(LOG_SEVERITY_ERROR, "Animation: the sequences of chunk 'seqn' are not sorted by token");
        return false;
    }
    const uint32_t count = root.sequences.Count();
    for (uint32_t i = 0; i < count; ++i) {
        const PackAnimSequence& sequence = root.sequences.Data()[i];
        if (!AnimContextSorted(sequence.animationData)) {
            LogMsg(LOG_SEVERITY_ERROR, "Animation: the variants of sequence %s are not sorted by token",
                   Token64ToStr(sequence.sequence));
            return false;
        }
    }
    return true;
}

// The first record whose token is not below the token, by binary search.
template <class T>
const T* AnimContextFind(const TPackAnimArray<T>& array, uint64_t token) {
    uint32_t low = 0;
    uint32_t high = array.Count();
    const T* data = array.Data();
    // The range [low, high) narrows to the first key not below the token. For keys 10, 20, 20, 30
    // and token 20, high goes 4, 2, 1 and low ends at 1, the first of the duplicates.
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (AnimContextKey(data[mid]) < token)
            low = mid + 1;
        else
            high = mid;
    }
    // Only an exact match counts: in 10, 20, 20, 30 the token 25 stops at 30 and gives null. The
    // bound is tested first because low equals the count when every key is smaller or the array is
    // empty.
    return low < array.Count() && AnimContextKey(data[low]) == token ? data + low : nullptr;
}

// Clears the model kit's fallbacks first, so the table is replaced, not merged. The targets buffer
// is refilled for each fallback, so the pointer passed on is good only for the duration of the
// call.
void AnimContextRegisterFallbacks(const PackAnimFallbacks& root) {
    NModel::ModelAnimFallbackClear();
    std::vector<uint64_t> targets;
    const uint32_t count = root.fallbacks.Count();
    for (uint32_t i = 0; i < count; ++i) {
        const PackAnimFallback& fallback = root.fallbacks.Data()[i];
        const uint32_t targetCount = fallback.targetAnims.Count();
        targets.resize(targetCount);
        for (uint32_t t = 0; t < targetCount; ++t)
            targets[t] = AnimContextToken(fallback.targetAnims.Data() + t);
        NModel::ModelAnimFallbackSet(fallback.sourceAnim, targets.data(), int32_t(targetCount));
    }
}

// Replaces the registered configurations as a whole. The per-bone records are split into four
// parallel arrays in which index b is the same bone throughout, so all four must be resized
// together.
void AnimContextRegisterAimConfigs(const PackAnimConfig& root) {
    NModel::ModelIKClearAimConfigs();
    std::vector<Token64> tokens;
    std::vector<float> limits, weights, rates;
    const uint32_t count = root.aimIKConfigs.Count();
    for (uint32_t i = 0; i < count; ++i) {
        const PackAnimAimIKConfig& config = root.aimIKConfigs.Data()[i];
        const uint32_t bones = config.bones.Count();
        tokens.resize(bones);
        limits.resize(bones);
        weights.resize(bones);
        rates.resize(bones);
        for (uint32_t b = 0; b < bones; ++b) {
            const PackAnimAimIKBone& bone = config.bones.Data()[b];
            tokens[b] = bone.boneToken;
            limits[b] = bone.clampAngle;
            weights[b] = bone.weight;
            rates[b] = bone.smoothingWeight;
        }
        // Only the low three bits of the flags are passed on; a stored 0x0D arrives as 5.
        NModel::ModelIKRegisterAimConfig(bones, tokens.data(), config.name, config.boneEye, config.boneSight,
                                         config.frustumHAngle, config.frustumVAngle, config.frustumLength,
                                         config.targetVelocityConstraint, limits.data(), weights.data(),
                                         rates.data(), config.flags & 7u);
    }
}

// A model name as the dictionary holds it: '/' becomes '\', the first
// character and every one after a '/' upper-cased, the rest lower-cased
// (ASCII letters only); a '\' starts no new component. False for a name that
// does not fit the buffer.
bool AnimContextNormaliseName(const char16_t* name, char16_t (&buffer)[ANIM_MODEL_NAME_CHARS]) {
    bool upper = true;
    unsigned i = 0;
    for (; name[i]; ++i) {
        // Keeps room for the terminator: a name of 259 characters fits, one of 260 is refused.
        if (i + 1 >= ANIM_MODEL_NAME_CHARS)
            return false;
        char16_t c = name[i];
        if (c == u'/') {
            buffer[i] = u'\\';
            upper = true;
            continue;
        }
        if (upper && c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        else if (!upper && c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        buffer[i] = c;
        upper = false;
    }
    // For example, "models/FOO/bar.MDL" has become "Models\Foo\Bar.mdl".
    buffer[i] = 0;
    return true;
}

}  // namespace

// The part built from the file.
class CManager {
public:
    ~CManager() { Release(); }

    // The order matters: the map points into the machines, and the machines are built from records
    // of a locked chunk, so both go before the unlocking, and the file's reference is dropped
    // last. With no file open this only clears empty members, so it may be called again.
    void Release() {
        machinesByModel.clear();
        machines.clear();
        if (packFile) {
            for (const uint32_t fourcc : locked)
                packFile->UnlockChunk(fourcc);
            packFile->Release();
        }
        locked.clear();
        packFile = nullptr;
        packSequences = nullptr;
        packMachines = nullptr;
    }

    // The chunk's root record, locked until the file is released; null
    // (reported) when it is missing or fails its checks.
    const void* Lock(uint32_t fourcc, const NPackFile::PackTypeDef* def) {
        const void* root = packFile->LockChunkChecked(fourcc, ANIM_CHUNK_VERSION, def);
        if (!root) {
            // The code is printed from its lowest byte up, so 0x6E716573 reads as 'seqn'.
            LogMsg(LOG_SEVERITY_ERROR, "Animation: the animation data has no readable chunk '%c%c%c%c'",
                   char(fourcc), char(fourcc >> 8), char(fourcc >> 16), char(fourcc >> 24));
            return nullptr;
        }
        locked.push_back(fourcc);
        return root;
    }

    // Ends the use of the root that Lock returned. The chunk must be one Lock has recorded; taking
    // it off the list keeps Release from unlocking it a second time.
    void Unlock(uint32_t fourcc) {
        packFile->UnlockChunk(fourcc);
        locked.erase(std::find(locked.begin(), locked.end(), fourcc));
    }

    bool BuildMachines(const PackAnimMachines* root) {
        machinesByModel.clear();
        machines.clear();
        // A chunk that fails the check leaves no machines at all, so GetMachine then answers null.
        if (!AnimMachineCheckChunk(*root))
            return false;
        packMachines = root;
        const uint32_t count = root->machines.Count();
        machines.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            machines.push_back(std::make_unique<CMachine>(root->machines.Data() + i));
        const uint32_t models = root->models.Count();
        machinesByModel.reserve(models);
        for (uint32_t i = 0; i < models; ++i) {
            const PackAnimModel& model = root->models.Data()[i];
            const std::u16string fileId = AnimReadString(model.modelFileId);
            const char16_t* key = FileUtilResolvePath(fileId.c_str());
            // A file id that does not resolve to a path is itself the key. When two models give
            // equal keys, the later one replaces the earlier.
            machinesByModel[key ? std::u16string(key) : fileId] = machines[model.machineIndex].get();
        }
        return true;
    }

    // The reference is owned here; a non-null value also marks the context as loaded.
    IPackFile* packFile = nullptr;
    std::vector<uint32_t> locked;
    const PackAnimSequences* packSequences = nullptr;
    const PackAnimMachines* packMachines = nullptr;
    // Owns the machines, in file order; the first is GetMachine's default. Each is allocated
    // separately, so its address does not change when the vector moves its elements.
    std::vector<std::unique_ptr<CMachine>> machines;
    std::unordered_map<std::u16string, const CMachine*, AnimNameHash, AnimNameEqual> machinesByModel;
};

CContext::CContext() : m_manager(new CManager) {}

CContext::~CContext() {
    delete m_manager;
}

// If the file cannot be opened, nothing has been stored and Load may be tried again. Otherwise the
// open file's reference passes to LoadFile.
bool CContext::Load() {
    const bool client = PropContextIsClient();
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(client ? ANIM_FILE_ID_CLIENT : ANIM_FILE_ID_OTHER, path);
    uint32_t fileType = 0;
    IPackFile* file = PackFileLoadDefault(path, PACKFILE_CREATE_READ_ONLY, &fileType);
    if (!file) {
        LogMsg(LOG_SEVERITY_ERROR, "Animation: Failed to open the animation data file %u",
               client ? ANIM_FILE_ID_CLIENT : ANIM_FILE_ID_OTHER);
        return false;
    }
    return LoadFile(file, client);
}

// The reference is consumed on each path, also when the call is refused because a file is already
// held. A load that returns false after that point keeps the file, so a later call is refused too.
bool CContext::LoadFile(IPackFile* packFile, bool client) {
    ASSERTMSG(packFile, "m_packFile");
    ASSERTMSG(!m_manager->packFile, "!m_packSequences");
    if (!packFile || m_manager->packFile) {
        if (packFile)
            packFile->Release();
        return false;
    }
    CManager& manager = *m_manager;
    manager.packFile = packFile;
    // The count selects a prefix of the filter table, so the order of its entries matters.
    packFile->Filter(client ? 4 : 1, s_animFilters, nullptr);

    const auto* sequences = static_cast<const PackAnimSequences*>(manager.Lock(ANIM_CHUNK_SEQUENCES, g_packAnimSequencesDef));
    if (sequences && AnimContextCheckSequences(*sequences))
        manager.packSequences = sequences;
    // A failure from here on does not stop the load: the remaining client chunks are still read,
    // and what was built stays usable although the result is false.
    bool complete = manager.packSequences != nullptr;
    if (!client)
        return complete;

    if (const auto* fallbacks = static_cast<const PackAnimFallbacks*>(manager.Lock(ANIM_CHUNK_FALLBACKS, g_packAnimFallbacksDef))) {
        AnimContextRegisterFallbacks(*fallbacks);
        // The fallbacks are not read here again, so their lock ends at once; the other chunks stay
        // locked until Release.
        manager.Unlock(ANIM_CHUNK_FALLBACKS);
    } else {
        complete = false;
    }
    const auto* machines = static_cast<const PackAnimMachines*>(manager.Lock(ANIM_CHUNK_MACHINES, g_packAnimMachinesDef));
    if (!machines || !manager.BuildMachines(machines))
        complete = false;
    if (const auto* config = static_cast<const PackAnimConfig*>(manager.Lock(ANIM_CHUNK_CONFIG, g_packAnimConfigDef)))
        AnimContextRegisterAimConfigs(*config);
    else
        complete = false;
    return complete;
}

// Walks the definitions from cursor 0. One with the right token but no timing for the model is
// passed over, so a later definition with the same token can still be chosen.
const Content::ILurkDef* CContext::FindLurk(uint32_t modelFileId, uint64_t sequence) {
    ASSERTMSG(sequence, "sequence");
    const Content::CContext* content = CnContextGet();
    if (!sequence || !content)
        return nullptr;
    uint32_t cursor = 0;
    while (const Content::IContentDef* def = content->GetNext(ANIM_CONTENT_TYPE_LURK, &cursor)) {
        const auto* lurk = static_cast<const Content::ILurkDef*>(def);
        if (lurk->GetToken() == sequence && FindLurkTiming(modelFileId, lurk))
            return lurk;
    }
    return nullptr;
}

const Content::ILurkTiming* CContext::FindLurkTiming(uint32_t modelFileId, const Content::ILurkDef* lurk) {
    ASSERTMSG(lurk, "lurkDef");
    if (!lurk)
        return nullptr;
    const uint32_t count = lurk->GetTimingCount();
    for (uint32_t i = 0; i < count; ++i) {
        const Content::ILurkTiming* timing = lurk->GetTiming(i);
        const char16_t* path = timing ? timing->GetFileModel().GetStr() : nullptr;
        // A missing timing or a null path is skipped and the search goes on.
        if (path && ExtractArchiveFileId(path, nullptr) == modelFileId)
            return timing;
    }
    return nullptr;
}

// A null, overlong or unknown name is no error: it falls through to the first machine, so a null
// result means that there are no machines.
const IMachine* CContext::GetMachine(const char16_t* modelFileName) {
    char16_t name[ANIM_MODEL_NAME_CHARS];
    if (modelFileName && AnimContextNormaliseName(modelFileName, name)) {
        const auto it = m_manager->machinesByModel.find(name);
        if (it != m_manager->machinesByModel.end())
            return it->second;
    }
    return m_manager->machines.empty() ? nullptr : m_manager->machines.front().get();
}

// The variant is compared as a whole token, without the wildcard parts of machine variants: 0
// finds only a record whose token is 0. The result points into the locked chunk and is valid until
// the manager releases the file.
const PackAnimSequenceData* CContext::FindSequenceData(uint64_t sequence, uint64_t variant) {
    if (!m_manager->packSequences)
        return nullptr;
    const PackAnimSequence* found =
        AnimContextFind(m_manager->packSequences->sequences, sequence);
    return found ? AnimContextFind(found->animationData, variant)
                 : nullptr;
}

CContext* AnimContextGet() {
    PropContext* const context = GetContextSafe();
    return static_cast<CContext*>(context->slots[PROP_SLOT_ANIMATION]);
}

}  // namespace Animation
