/*
 * Keeps the references and the lifetime of one subject's rendered portraits. An entry goes through
 * PortraitCacheEntryInit, then takes a source, a model and pictures, and ends with
 * PortraitCacheEntryClear, which gives back every reference it holds. Lookups and stores set the
 * time left to its full value, while PortraitCacheEntryAdvance runs it down once the entry is the
 * only holder of its pictures. Nothing here removes an expired entry; the caller asks
 * PortraitCacheEntryIsExpired and acts on it.
 */
#include "Game/Ui/Services/Portraits/PortraitCacheEntry.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Model/IModel.h"

namespace {

using Ui::Portraits::PortraitCacheData;

constexpr unsigned PORTRAIT_CACHE_GROW_SIZE = 64;
// Skeleton and bank files.
constexpr uint32_t PORTRAIT_CACHE_MODEL_READY = 3;

// Keeps object in *slot with a reference of the slot's own (either null).
template <class T>
void PortraitCacheAssign(T** slot, T* object) {
    // The new object gains its reference before the old one loses its own. When both are the same
    // object and the slot holds the last reference, the other order would destroy it before it was
    // stored again.
    if (object)
        object->AddRef();
    if (*slot)
        (*slot)->Release();
    *slot = object;
}

template <class T>
T* PortraitCacheShare(T* object) {
    if (object)
        object->AddRef();
    return object;
}

// An empty element matches no key, so searches pass over the gaps in the array.
bool PortraitCacheDataHasKey(const PortraitCacheData* picture, uint32_t kind, uint32_t width, uint32_t height) {
    return picture && picture->width == width && picture->height == height && picture->kind == kind;
}

// Answers -1 for no match, so callers test the sign before they turn the index to unsigned.
int PortraitCacheIndexOf(const PortraitCacheEntry& entry, uint32_t kind, uint32_t width, uint32_t height) {
    for (unsigned i = 0; i < entry.pictures.Count(); ++i) {
        if (PortraitCacheDataHasKey(entry.pictures[i], kind, width, height))
            return int(i);
    }
    return -1;
}

}  // namespace

namespace Ui::Portraits {

PortraitCacheData::PortraitCacheData(const void* owner, uint32_t kind, uint32_t width, uint32_t height,
                                     CIGrTexture* texture, const PortraitRect& rect)
    : owner(owner), kind(kind), width(width), height(height), rect(rect), texture(texture) {}

// Runs when the last holder lets go, which may be long after the entry was cleared; until then the
// texture stays with the picture.
PortraitCacheData::~PortraitCacheData() {
    GrTextureRelease(texture);
}

}  // namespace Ui::Portraits

// Overwrites source and model and frees the array without releasing what they point to, so it is
// for a new entry or one that has been cleared. An entry in use would lose its references.
void PortraitCacheEntryInit(PortraitCacheEntry* entry, const void* subject, uintptr_t context) {
    entry->subject = subject;
    entry->context = context;
    entry->source = nullptr;
    entry->model = nullptr;
    entry->timeLeft = Ui::Portraits::PORTRAIT_CACHE_TIME_TO_LIVE;
    entry->pictures.Free();
    entry->pictures.SetGrowSize(PORTRAIT_CACHE_GROW_SIZE);
}

void PortraitCacheEntrySetSource(PortraitCacheEntry* entry, Ui::Portraits::IPortraitSource* source) {
    PortraitCacheAssign(&entry->source, source);
}

void PortraitCacheEntrySetModel(PortraitCacheEntry* entry, IModel* model) {
    PortraitCacheAssign(&entry->model, model);
}

Ui::Portraits::IPortraitSource* PortraitCacheEntryGetSource(PortraitCacheEntry* entry) {
    return PortraitCacheShare(entry->source);
}

IModel* PortraitCacheEntryGetModel(PortraitCacheEntry* entry) {
    return PortraitCacheShare(entry->model);
}

// The model is asked for first: without one, even a ready source answers false. With both, the
// source alone decides and the model's files are not looked at.
bool PortraitCacheEntryIsReady(PortraitCacheEntry* entry) {
    if (!entry->model)
        return false;
    if (entry->source)
        return entry->source->IsReady();
    return entry->model->IsReady(PORTRAIT_CACHE_MODEL_READY) != 0;
}

PortraitCacheData* PortraitCacheEntryFind(PortraitCacheEntry* entry, uint32_t kind, uint32_t width,
                                          uint32_t height) {
    const int index = PortraitCacheIndexOf(*entry, kind, width, height);
    if (index < 0)
        return nullptr;
    entry->timeLeft = Ui::Portraits::PORTRAIT_CACHE_TIME_TO_LIVE;
    return entry->pictures[unsigned(index)];
}

PortraitCacheData* PortraitCacheEntryStore(PortraitCacheEntry* entry, uint32_t kind, uint32_t width,
                                           uint32_t height, CIGrTexture* texture,
                                           const Ui::Portraits::PortraitRect& rect) {
    // A hit here keeps the picture object itself, so whoever holds it sees the new texture and
    // rectangle without another lookup.
    PortraitCacheData* picture = PortraitCacheEntryFind(entry, kind, width, height);
    if (picture) {
        // Added before the old texture is released, so storing the texture the picture already has
        // cannot drop its last reference in between.
        if (texture)
            GrTextureAddRef(texture);
        GrTextureRelease(picture->texture);
        picture->texture = texture;
        picture->rect = rect;
    } else {
        picture = new PortraitCacheData(entry->subject, kind, width, height, texture, rect);
        // A new picture starts at count 0; this is the entry's own reference, the one that
        // PortraitCacheEntryAdvance allows for.
        picture->IncRef();
        // Gaps are filled before the array grows; slot equal to the count means there was none.
        unsigned slot = 0;
        while (slot < entry->pictures.Count() && entry->pictures[slot])
            ++slot;
        if (slot < entry->pictures.Count())
            entry->pictures[slot] = picture;
        else
            entry->pictures.Add(picture);
    }
    // Needed for a new key, as the lookup above renews only on a hit.
    entry->timeLeft = Ui::Portraits::PORTRAIT_CACHE_TIME_TO_LIVE;
    return picture;
}

// The last element takes the freed index, so a caller that removes while walking upwards must look
// at the same index again.
void PortraitCacheEntryRemoveAt(PortraitCacheEntry* entry, unsigned index) {
    ASSERTMSG(index < entry->pictures.Count(), "index < m_count");
    if (index >= entry->pictures.Count()) {
        LogMsg(LOG_SEVERITY_ERROR, "Portrait cache: no picture %u of %u to remove.", index,
               entry->pictures.Count());
        return;
    }
    if (!entry->pictures[index])
        return;
    // Gives up only the entry's reference; a picture held elsewhere lives on outside the cache.
    entry->pictures[index]->DecRef();
    entry->pictures.DeleteUnordered(index);
}

void PortraitCacheEntryRemove(PortraitCacheEntry* entry, uint32_t kind, uint32_t width, uint32_t height) {
    const int index = PortraitCacheIndexOf(*entry, kind, width, height);
    if (index >= 0)
        PortraitCacheEntryRemoveAt(entry, unsigned(index));
}

void PortraitCacheEntryAdvance(PortraitCacheEntry* entry, float dt) {
    for (const PortraitCacheData* picture : entry->pictures) {
        // A count of 1 is the entry's own reference, so anything above it means another holder.
        // One such picture keeps the whole entry, with all its other pictures, at the full time.
        if (picture && picture->GetRefCount() > 1) {
            entry->timeLeft = Ui::Portraits::PORTRAIT_CACHE_TIME_TO_LIVE;
            return;
        }
    }
    entry->timeLeft -= dt;
}

bool PortraitCacheEntryIsExpired(const PortraitCacheEntry* entry) {
    // Exactly 0 is not yet expired: 60 seconds used up to the last one still leaves the entry
    // valid.
    return entry->timeLeft < 0;
}

// May be called again on a cleared entry, since the pointers are null and the array is empty by
// then. Subject, context and time left stay as they were.
void PortraitCacheEntryClear(PortraitCacheEntry* entry) {
    PortraitCacheEntrySetSource(entry, nullptr);
    PortraitCacheEntrySetModel(entry, nullptr);
    for (PortraitCacheData*& picture : entry->pictures) {
        if (picture)
            picture->DecRef();
        picture = nullptr;
    }
    entry->pictures.Free();
}
