// Arbitrary bytes as a portal manifest through the portal loader: read as
// the map's own manifest and as the destination manifest of its portals,
// then frames near each portal and start point, the player's start preload
// and a reset.
#include "Core/Platform/Common/Error.h"
#include "Engine/Map/PortalLoader/PoManager.h"
#include "Services/Asset/Asset.h"
#include "Services/SerialLoader/SerialLoader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> s_poFuzzBytes;

// A model of another type with the preload bit is a check the data may
// fail; any other assertion is a finding.
void PoFuzzAssert(const char* expression, const char* file, unsigned line) {
    if (!strcmp(expression, "No valid case for switch variable 'type'"))
        return;
    fprintf(stderr, "PoManifestFuzz: assertion \"%s\" failed at %s:%u\n", expression, file, line);
    abort();
}

bool PoFuzzGetInfo(const char16_t*, uint32_t* size) {
    *size = uint32_t(s_poFuzzBytes.size());
    return true;
}

// Every load completes at once; the pump delivers it.
void PoFuzzLoad(const char16_t*, uint32_t size, void* buffer, ILoadNotify* notify, ILoadHandle**) {
    auto* record = new CLoadRecord(buffer, size, notify);
    record->AddRef();
    LoadRecordBegin(record);
    if (size)
        memcpy(buffer, s_poFuzzBytes.data(), size);
    LoadRecordComplete(record);
    record->Release();
}

// Map 1's manifest and every other map's are the fuzz bytes.
class CPoFuzzQuery final : public PortalLoader::IPortalQuery {
public:
    const char16_t* GetMapPortalFile(uint32_t mapId) override {
        return mapId == 1 ? u"maps/fuzz.mfst" : u"maps/destination.mfst";
    }
};

void PoFuzzFrames(PortalLoader::CPortalManager* manager, const Vec3& position) {
    for (unsigned frame = 0; frame < 4; ++frame) {
        SerialLoaderPumpNotifications(0);
        manager->UpdatePortals(position, 0.5f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(PoFuzzAssert);
    AssetSetBackend(PoFuzzGetInfo, PoFuzzLoad, nullptr, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    s_poFuzzBytes.assign(data, data + size);
    CPoFuzzQuery query;
    PortalLoader::CPortalManager manager(&query);
    manager.SetMap(1);
    PoFuzzFrames(&manager, {0, 0, 0});
    if (!manager.IsReady())
        abort();
    for (unsigned i = 0; i < manager.GetPortalCount(); ++i)
        PoFuzzFrames(&manager, manager.GetPortal(i).GetPosition());
    manager.PreloadStart({0, 0, 0});
    manager.IsPreloadComplete();
    manager.ReleasePreload();
    PoFuzzFrames(&manager, {1e9f, 1e9f, 1e9f});
    manager.Reset();
    if (manager.GetModelRequestCount() != 0)
        abort();
    return 0;
}
