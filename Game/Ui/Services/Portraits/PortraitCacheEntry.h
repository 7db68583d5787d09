#pragma once
// One subject's entry of the portrait cache: the source and model its
// portraits are rendered from, the rendered pictures keyed by kind and
// size, and a time to live that every use renews. The portrait manager
// creates entries, renders into their pictures and drops the expired ones;
// the entry only keeps and counts. Client context thread only.

#include "Core/Collections/Array.h"
#include "Core/Common/RefObject.h"
#include "Core/Platform/Common/Thread.h"

#include <cstdint>

class CIGrTexture;
class IModel;

namespace Ui::Portraits {

inline constexpr float PORTRAIT_CACHE_TIME_TO_LIVE = 60.0f;

// What a portrait is made from (an agent's look, a character summary):
// counted, and asked whether it can be rendered now.
class IPortraitSource : public IRefCount {
public:
    virtual bool IsReady() = 0;
    // The model to draw while the source has one of its own (a composite's
    // current model), with a reference for the caller; null: the entry's.
    virtual IModel* GetModel() { return nullptr; }
};

// The part of a texture that holds the picture, as the manager gives it.
struct PortraitRect {
    float x0, y0, x1, y1;
};

// One rendered picture: counted; it owns one reference of its texture.
class PortraitCacheData final : public CRefObject {
public:
    PortraitCacheData(const void* owner, uint32_t kind, uint32_t width, uint32_t height, CIGrTexture* texture,
                      const PortraitRect& rect);

    const void* owner;
    uint32_t kind;
    uint32_t width;
    uint32_t height;
    PortraitRect rect;
    CIGrTexture* texture;

private:
    ~PortraitCacheData() override;
};

}  // namespace Ui::Portraits

struct PortraitCacheEntry {
    const void* subject = nullptr;  // not owned
    uintptr_t context = 0;          // the manager's, not used by the entry
    Ui::Portraits::IPortraitSource* source = nullptr;
    IModel* model = nullptr;
    float timeLeft = 0;  // seconds
    TFArray<Ui::Portraits::PortraitCacheData*> pictures;  // an element may be null
};

void PortraitCacheEntryInit(PortraitCacheEntry* entry, const void* subject, uintptr_t context);
// Each keeps the new object with a reference of its own, the old one loses
// the entry's; null for none.
void PortraitCacheEntrySetSource(PortraitCacheEntry* entry, Ui::Portraits::IPortraitSource* source);
void PortraitCacheEntrySetModel(PortraitCacheEntry* entry, IModel* model);
// With one reference added for the caller; null for none.
Ui::Portraits::IPortraitSource* PortraitCacheEntryGetSource(PortraitCacheEntry* entry);
IModel* PortraitCacheEntryGetModel(PortraitCacheEntry* entry);
// Without a model false; else the source's readiness, or without a source
// the model's (skeleton and bank files).
bool PortraitCacheEntryIsReady(PortraitCacheEntry* entry);
// The first picture of that key; a hit renews the time to live. Null for none.
Ui::Portraits::PortraitCacheData* PortraitCacheEntryFind(PortraitCacheEntry* entry, uint32_t kind,
                                                         uint32_t width, uint32_t height);
// An existing key takes the texture (with a reference added here: the
// caller keeps its own) and rectangle; a new key makes a picture that takes
// over the caller's reference of the texture and fills the first empty
// element or is appended. Renews the time to live; the answer is the
// picture (a caller that keeps it adds a reference).
Ui::Portraits::PortraitCacheData* PortraitCacheEntryStore(PortraitCacheEntry* entry, uint32_t kind,
                                                          uint32_t width, uint32_t height,
                                                          CIGrTexture* texture,
                                                          const Ui::Portraits::PortraitRect& rect);
// Releases the picture at index and moves the last element into its place;
// an empty element stays. An index past the count asserts, logs an Error
// line and does nothing.
void PortraitCacheEntryRemoveAt(PortraitCacheEntry* entry, unsigned index);
// Removes the first picture of that key, as PortraitCacheEntryRemoveAt.
void PortraitCacheEntryRemove(PortraitCacheEntry* entry, uint32_t kind, uint32_t width, uint32_t height);
// While somebody besides the entry holds a picture the time to live is
// renewed; otherwise it counts down by dt seconds.
void PortraitCacheEntryAdvance(PortraitCacheEntry* entry, float dt);
// True once the time left is below 0.
bool PortraitCacheEntryIsExpired(const PortraitCacheEntry* entry);
// Releases source, model and every picture, and frees the array.
void PortraitCacheEntryClear(PortraitCacheEntry* entry);
