// Arbitrary bytes as a map pack file through the map's chunk filters and
// the prop module's creation: chunk "prp2" read into props, groups and the
// broadphase, the window moved near and far (props entering and leaving,
// fades, the model cache), every group member split out, rectangle
// queries, ray traces and the display switches, then the context deleted.
// Without a map there is no file table, so no prop names a model file and
// no model is made: the fuzzed code is the module's own.
#include "Core/Platform/Common/Error.h"
#include "Engine/Map/MapFuzzPack.h"
#include "Engine/Map/Prop/PrContext.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// An assertion of the prop code is a finding (the abort keeps the input).
void PrFuzzAssert(const char* expression, const char* file, unsigned line) {
    if (!std::strstr(file, "Map/Prop/"))
        return;
    fprintf(stderr, "PrPropFuzz: assertion \"%s\" failed at %s:%u\n", expression, file, line);
    abort();
}

void PrFuzzSplitMembers(MapPropNs::CPropContext* context) {
    std::vector<uint64_t> members;
    for (MapPropNs::IProp* prop = context->GetNextProp(nullptr); prop; prop = context->GetNextProp(prop)) {
        MapPropNs::PropToolInfo info;
        prop->GetInfo(&info);
        if (prop->IsModelProp())
            continue;
        const uint32_t count = static_cast<MapPropNs::CPropInstance*>(prop)->GetMemberCount();
        for (uint32_t i = 0; i + 1 < count; ++i)
            members.push_back(prop->GetGuid(i));
    }
    for (const uint64_t guid : members)
        context->FindProp(guid);
}

void PrFuzzExercise(MapPropNs::CPropContext* context) {
    const MapRect mapRect = {-6144.0f, -6144.0f, 6144.0f, 6144.0f};
    const Vec3 views[] = {{0, 0, 0}, {3000, -2000, 10}, {1e5f, 0, 0}, {-6000, 6000, 0}, {0, 0, 0}};
    const float distances[] = {30000.0f, 4000.0f, 500.0f, 0.0f, 15360.0f};
    for (uint32_t i = 0; i < 5; ++i)
        context->Advance(0.3f, views[i], mapRect, distances[i], i & 1);
    PrFuzzSplitMembers(context);
    context->Advance(0.5f, {100, 100, 0}, mapRect, 8000.0f, 0);
    TFArray<MapPropNs::IProp*> found;
    context->FindPropsInRect({-1e9f, -1e9f, 1e9f, 1e9f}, mapRect, &found);
    context->FindPropsInRect({10, 10, 5, 5}, mapRect, &found);
    float distance = 1e9f;
    uint32_t member = 0;
    context->TraceRay({-7000, 0, 0}, {7000, 0, 0}, &distance, &member);
    context->CycleDebugDraw();
    context->ToggleBucketTint();
    context->SetLodTint(true);
    context->SetVisible(false);
    context->ReapplyAnimSequences();
    context->RefreshModelFlags();
    context->SetModelCache(false);
    context->SetLoadLevel(2);
    context->Advance(0.1f, {0, 0, 0}, mapRect, 30000.0f, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(PrFuzzAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    if (IPackFile* file = MapFuzzOpenClientPack(data, size)) {
        std::unique_ptr<MapPropNs::CPropContext> context(static_cast<MapPropNs::CPropContext*>(
            static_cast<IMapProp*>(MapPropNs::PropContextCreate(nullptr, nullptr, file))));
        if (context)
            PrFuzzExercise(context.get());
        file->Release();
    }
    return 0;
}
