/*
 * Turns a pack file's prop chunk into the live props of a context. PropContextCreate picks an
 * empty context or LoadFromPack, which holds the chunk locked while records become props and the
 * broadphase is built. ImportProps sizes the table from broad identifiers to props, and
 * ImportRecords fills it one record kind at a time. CreateBroadphase has to follow, because it
 * hands the table's size to the stored broadphase.
 */
#include "Engine/Map/Prop/PrContext.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/MapObject.h"

#include <algorithm>

namespace MapPropNs {

namespace {

// The plain record is its own head, while the other kinds carry it in base. This non-template
// overload wins for the plain kind, so ImportRecords can treat them alike.
const PackMapPropObj& PrHead(const PackMapPropObj& record) {
    return record;
}
template <class TRecord>
const PackMapPropObj& PrHead(const TRecord& record) {
    return record.base;
}

bool PrHasChunk(IPackFile* packFile) {
    TFArray<uint32_t> fourccs;
    packFile->GetChunkList(&fourccs);
    return std::find(fourccs.begin(), fourccs.end(), PROP_CHUNK_FOURCC) != fourccs.end();
}

}  // namespace

bool CPropContext::LoadFromPack(IPackFile* packFile) {
    const auto* chunk = static_cast<const PackMapProp*>(
        PackFileLockChunkChecked(packFile, PROP_CHUNK_FOURCC, PROP_CHUNK_VERSION, g_packMapPropDef));
    if (!chunk)
        return false;
    ImportProps(*chunk);
    CreateBroadphase(chunk);
    packFile->UnlockChunk(PROP_CHUNK_FOURCC);
    return true;
}

void CPropContext::CreateBroadphase(const PackMapProp* chunk) {
    ASSERTMSG(!m_broadphase, "m_broadphase == NULL");
    if (m_broadphase)
        return;
    const uint32_t bytes = chunk ? chunk->broadPhase.broadphaseData.Count() : 0;
    m_broadphase = bytes ? BroadphaseCreateStaticFromData(bytes, chunk->broadPhase.broadphaseData.Data(),
                                                          uint32_t(m_broadPhaseProps.size()))
                         : BroadphaseCreateStatic();
    m_query = m_broadphase->CreateCachingQuery(this);
}

void CPropContext::ImportProps(const PackMapProp& chunk) {
    m_nextBroadId = chunk.nextBroadId;
    // Only reported: the load goes on with the table clamped to the limit.
    if (m_nextBroadId > PROP_BROAD_ID_LIMIT)
        LogMsg(LOG_SEVERITY_ERROR, "Prop: the chunk's next identifier %u is past the %u identifiers props can have",
               m_nextBroadId, PROP_BROAD_ID_LIMIT);
    // Summed in 64 bits so the counts cannot wrap. With 3 records and a next identifier of 10 the
    // table gets 10 slots, for identifiers 1 to 9; an empty chunk still gets slot 0, which no
    // record may use.
    const uint64_t records = uint64_t(chunk.propArray.Count()) + chunk.propAnimArray.Count() +
                             chunk.propInstanceArray.Count();
    const uint64_t wanted = std::max<uint64_t>(records, m_nextBroadId);
    m_broadPhaseProps.assign(size_t(std::clamp<uint64_t>(wanted, 1, PROP_BROAD_ID_LIMIT)), nullptr);
    ImportRecords<CPropModel>(chunk.propArray, [](CPropModel*, const PackMapPropObj&) {});
    // The token is set in the finish step because LoadFromRecord resets the sequence to 0.
    ImportRecords<CPropModel>(chunk.propAnimArray, [this](CPropModel* prop, const PackMapPropObjAnimSeq& record) {
        const uint64_t token = record.animSequence;
        prop->SetAnimSequence(token);
        m_animTable[prop->GetGuid()] = token;
    });
    ImportRecords<CPropInstance>(chunk.propInstanceArray,
                                 [this](CPropInstance* prop, const PackMapPropObjInstance& record) {
                                     // Testing i + 1 against the count keeps an empty group out of
                                     // the loop below, where count - 1 would wrap.
                                     prop->LoadInstanceGroup(record);
                                     // The last member is the group's own placement.
                                     for (uint32_t i = 0; i + 1 < prop->GetMemberCount(); ++i)
                                         m_memberTable[prop->GetGuid(i)] = prop->GetGuid();
                                 });
}

template <class TProp, class TRecord, class TFinish>
void CPropContext::ImportRecords(const NPackFile::TPackArray<TRecord>& records, TFinish finish) {
    const uint32_t count = records.Count();
    const TRecord* data = records.Data();
    for (uint32_t i = 0; i < count; ++i) {
        const TRecord& record = data[i];
        const PackMapPropObj& head = PrHead(record);
        const uint64_t guid = head.guid;
        const uint32_t broadId = head.broadId;
        // Skipping here, before finish runs, keeps a rejected record out of the animation and
        // member tables too.
        if (!broadId || broadId >= m_broadPhaseProps.size()) {
            LogMsg(LOG_SEVERITY_ERROR,
                   "Prop: the prop %llu has the identifier %u outside 1 to %u; it is left out",
                   (unsigned long long)guid, broadId, uint32_t(m_broadPhaseProps.size() - 1));
            continue;
        }
        auto prop = std::make_unique<TProp>();
        // The guid must be in place before finish, which keys its tables by it.
        prop->SetContext(this, guid);
        prop->LoadFromRecord(head);
        finish(prop.get(), record);
        // The table borrows the pointer; it has to be read before the move on the next line
        // empties prop.
        m_broadPhaseProps[broadId] = prop.get();
        AddProp(std::move(prop));
        ++m_propCount;
    }
}

IMapModule* PropContextCreate(NMap::IMap* map, const MapModuleCreateParams*, IPackFile* packFile) {
    auto context = std::make_unique<CPropContext>(map);
    // A map without props has no chunk at all: an empty context. A chunk
    // that is there but cannot be read fails the load.
    if (!packFile || !PrHasChunk(packFile))
        context->CreateBroadphase(nullptr);
    else if (!context->LoadFromPack(packFile))
        return nullptr;
    // Ownership passes to the caller; after a failed load the unique_ptr deletes the context
    // instead.
    return context.release();
}

IPropContext* PropContextGet() {
    if (!MapThunkIsMapCreated())
        return nullptr;
    NMap::IMap* map = MapThunkGetMap();
    IMapModule* module = map ? map->GetModule(MAP_MODULE_PROP) : nullptr;
    return static_cast<IPropContext*>(static_cast<IMapProp*>(module));
}

}  // namespace MapPropNs
