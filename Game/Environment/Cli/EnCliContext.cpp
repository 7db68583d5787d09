/*
 * Turns the six environment messages into calls on the modules of the thread's current map. A
 * receive table pairs each message's field definition with a handler. Each handler reads its
 * fields in definition order, checks the record as a whole, and only then looks up its module and
 * calls it. A static initialiser registers the receive table and the slot's create and destroy
 * procs, so nothing has to call into this code first. The context object itself plays no part in
 * the message path.
 */
#include "Game/Environment/Cli/EnCliContext.h"

#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Decal/DecalManager.h"
#include "Engine/Map/Environment/EnvEnvironment.h"
#include "Engine/Map/Light/LightContext.h"
#include "Engine/Map/MapModule.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/MapObject.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgRecordReader.h"

#include <bit>
#include <iterator>

namespace {

class CEnCliContext final : public EnvironmentClient::IContext {
public:
    void Unused() override {}
};

void* EnCliContextMake() {
    return new CEnCliContext;
}

// The cast names the concrete class because the interface's destructor is protected and not
// virtual, so a delete through IContext would not compile.
void EnCliContextFree(void* value) {
    delete static_cast<CEnCliContext*>(value);
}

// Puts the message id in front and the end mark behind, so a definition lists only its payload
// fields.
#define EN_MSG_DEF(id, ...) \
    { MsgFieldMake(MP_MSGID, id), __VA_ARGS__, MsgFieldMake(MP_END) }
#define EN_CDWORD MsgFieldMake(MP_VARINT)
#define EN_DWORD MsgFieldMake(MP_DWORD)
#define EN_KEY MsgFieldMake(MP_DWORD_X2)
#define EN_BYTE MsgFieldMake(MP_BYTE)

// The fields stand in wire order. A handler's reads must follow its definition in both order and
// kind, so change the two together.
MsgFieldDef s_enMsgAudioOverrideDef[] = EN_MSG_DEF(ENV_MSG_RECV_AUDIO_OVERRIDE, EN_CDWORD, EN_KEY, EN_DWORD);
MsgFieldDef s_enMsgAudioRegionDef[] = EN_MSG_DEF(ENV_MSG_RECV_AUDIO_REGION, EN_CDWORD, EN_BYTE);
MsgFieldDef s_enMsgAudioCueDef[] = EN_MSG_DEF(ENV_MSG_RECV_AUDIO_CUE, EN_KEY, EN_KEY, EN_CDWORD, EN_BYTE);
MsgFieldDef s_enMsgDecalDef[] = EN_MSG_DEF(ENV_MSG_RECV_DECAL, EN_KEY, EN_BYTE);
MsgFieldDef s_enMsgLightDef[] = EN_MSG_DEF(ENV_MSG_RECV_LIGHT, EN_KEY, EN_DWORD, EN_CDWORD);
MsgFieldDef s_enMsgEnvironmentDef[] = EN_MSG_DEF(ENV_MSG_RECV_ENVIRONMENT, EN_KEY, EN_CDWORD, EN_BYTE);

#undef EN_BYTE
#undef EN_KEY
#undef EN_DWORD
#undef EN_CDWORD
#undef EN_MSG_DEF

// A server message read through its definition; its id is read first.
class CEnMsgRead final : public CMsgRecordReader {
public:
    // The id is the first field of each definition, so it has to be consumed before any payload
    // read. It is kept for the log line in Checked.
    CEnMsgRead(const MsgFieldDef* def, const void* msg) : CMsgRecordReader(def, msg) { m_msgId = MsgId(); }

    // Two dwords, the low one first.
    uint64_t Key() {
        uint64_t key = 0;
        ReadField(MP_DWORD_X2, &key, sizeof(key));
        return key;
    }
    // Reinterprets the bits and does not convert the number: the dword 0x3F000000 becomes 0.5.
    float Float() { return std::bit_cast<float>(Dword()); }
    // Whether the record held exactly its fields (an Error line otherwise).
    bool Checked() {
        // Call this after the last field read and before touching a module, so that a mismatched
        // record has no partial effect.
        if (Done())
            return true;
        LogMsg(LOG_SEVERITY_ERROR, "Environment message %u dropped: the record does not match its fields",
               unsigned(m_msgId));
        return false;
    }

private:
    uint16_t m_msgId = 0;
};

// The thread's map module of the index, as the interface that module
// index holds; null without a map or module.
template <class T>
T* EnCliModule(uint32_t index) {
    // The cast is not checked at run time, so the index and T must belong together, as
    // MAP_MODULE_LIGHT and IMapLightContext do.
    return static_cast<T*>(MapThunkGetModule(index));
}

bool EnCliRecvAudioOverride(void*, void* msg) {
    CEnMsgRead read(s_enMsgAudioOverrideDef, msg);
    // Each field gets its own local: C++ leaves the evaluation order of call arguments open, and
    // the reads must run in sequence.
    const uint64_t region = read.Varint();
    const uint64_t key = read.Key();
    const float value = read.Float();
    if (!read.Checked())
        return true;
    if (IMapAudioContext* audio = EnCliModule<IMapAudioContext>(MAP_MODULE_AUDIO))
        audio->CueRegion(region, key, value);
    return true;
}

bool EnCliRecvAudioRegion(void*, void* msg) {
    CEnMsgRead read(s_enMsgAudioRegionDef, msg);
    const uint64_t region = read.Varint();
    const bool enabled = read.Byte() != 0;
    if (!read.Checked())
        return true;
    if (IMapAudioContext* audio = EnCliModule<IMapAudioContext>(MAP_MODULE_AUDIO))
        audio->EnableRegion(region, enabled);
    return true;
}

// The region is switched first; an override follows only for a region
// switched on with a second key.
bool EnCliRecvAudioCue(void*, void* msg) {
    CEnMsgRead read(s_enMsgAudioCueDef, msg);
    const uint64_t region = read.Key();
    const uint64_t key = read.Key();
    const uint32_t timeMs = read.Varint();
    const bool enabled = read.Byte() != 0;
    if (!read.Checked())
        return true;
    IMapAudioContext* audio = EnCliModule<IMapAudioContext>(MAP_MODULE_AUDIO);
    if (!audio)
        return true;
    audio->EnableRegion(region, enabled);
    // Dividing by 1000.0 keeps the fraction, so 2500 ms becomes 2.5, where an integer division
    // would give 2.
    if (key && enabled)
        audio->CueRegion(region, key, float(timeMs / 1000.0));
    return true;
}

bool EnCliRecvDecal(void*, void* msg) {
    CEnMsgRead read(s_enMsgDecalDef, msg);
    const uint64_t key = read.Key();
    const uint8_t shown = read.Byte();
    if (!read.Checked())
        return true;
    if (IMapDecalContext* decals = EnCliModule<IMapDecalContext>(MAP_MODULE_DECAL))
        decals->SetDecalEnabled(key, shown != 0);
    return true;
}

bool EnCliRecvLight(void*, void* msg) {
    CEnMsgRead read(s_enMsgLightDef, msg);
    const uint64_t key = read.Key();
    // The intensity is on the wire even when the packed change does not ask for it, so it is read
    // regardless.
    const float intensity = read.Float();
    const EnCliLightChange change = EnCliDecodeLightChange(read.Varint());
    if (!read.Checked())
        return true;
    auto* lights = EnCliModule<MapLightNs::IMapLightContext>(MAP_MODULE_LIGHT);
    MapLightNs::IMapLight* light = lights ? lights->FindLight(key) : nullptr;
    if (!light)
        return true;
    // The two flags are independent: both, one or neither may be set, and with neither the light
    // stays as it is.
    if (change.setColor)
        light->SetGroupColor(change.color, change.index);
    if (change.setIntensity)
        light->SetGroupIntensity(intensity, change.index);
    return true;
}

// The setting clamps the time and the weight itself.
bool EnCliRecvEnvironment(void*, void* msg) {
    CEnMsgRead read(s_enMsgEnvironmentDef, msg);
    const uint64_t key = read.Key();
    const uint32_t timeMs = read.Varint();
    const uint8_t weight = read.Byte();
    if (!read.Checked())
        return true;
    auto* environment = EnCliModule<NMap::IEnv::IEnvContext>(MAP_MODULE_ENVIRONMENT);
    NMap::IEnv::CIEnvironment* setting = environment ? environment->FindEnvironment(key) : nullptr;
    // Dividing by 255.0 maps the byte onto 0 to 1: 51 gives 0.2 and 255 gives exactly 1.
    if (setting)
        setting->SetBindBlend(float(timeMs / 1000.0), float(weight / 255.0));
    return true;
}

const Msg::MsgRecvDef s_enMsgRecv[] = {
    {s_enMsgAudioOverrideDef, EnCliRecvAudioOverride},
    {s_enMsgAudioRegionDef, EnCliRecvAudioRegion},
    {s_enMsgAudioCueDef, EnCliRecvAudioCue},
    {s_enMsgDecalDef, EnCliRecvDecal},
    {s_enMsgLightDef, EnCliRecvLight},
    {s_enMsgEnvironmentDef, EnCliRecvEnvironment},
};
// Checks the count only. A new message needs an entry here, one in s_enMsgRecvIds and a higher
// ENV_MSG_RECV_COUNT.
static_assert(std::size(s_enMsgRecv) == ENV_MSG_RECV_COUNT);

// Keep the order of s_enMsgRecv. The fuzz run picks a message by its position here, so reordering
// changes what its stored seeds mean.
const uint16_t s_enMsgRecvIds[] = {
    ENV_MSG_RECV_AUDIO_OVERRIDE, ENV_MSG_RECV_AUDIO_REGION, ENV_MSG_RECV_AUDIO_CUE,
    ENV_MSG_RECV_DECAL,          ENV_MSG_RECV_LIGHT,        ENV_MSG_RECV_ENVIRONMENT,
};
static_assert(std::size(s_enMsgRecvIds) == ENV_MSG_RECV_COUNT);

// Stands below the tables because the dynamic initialisers of one source file run in order of
// definition, and the registration reads s_enMsgRecv.
const bool s_enCliRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_ENVIRONMENT_CLIENT, EnCliContextMake);
    PropRegisterDestroyProc(PROP_SLOT_ENVIRONMENT_CLIENT, EnCliContextFree);
    EnCliMsgRegisterTables();
    return true;
}();

}  // namespace

// For example, 0x07332211 has flags 7 and gives colour (51, 34, 17), index 0 and both changes.
// Flag bits above the lowest three are ignored.
EnCliLightChange EnCliDecodeLightChange(uint32_t packed) {
    const auto byte = [packed](unsigned index) { return uint8_t(packed >> (8 * index)); };
    const uint8_t flags = byte(3);
    return EnCliLightChange{
        {byte(2), byte(1), byte(0)},
        (flags & ENV_LIGHT_CHANGE_FIRST) ? 0u : 1u,
        (flags & ENV_LIGHT_CHANGE_COLOR) != 0,
        (flags & ENV_LIGHT_CHANGE_INTENSITY) != 0,
    };
}

EnvironmentClient::IContext* EnCliContextGet() {
    PropContext* props = GetContextSafe();
    // Fills an empty slot on demand; later calls on the same thread return the same object.
    if (!props->slots[PROP_SLOT_ENVIRONMENT_CLIENT])
        PropSetSlot(PROP_SLOT_ENVIRONMENT_CLIENT, EnCliContextMake());
    return static_cast<EnvironmentClient::IContext*>(props->slots[PROP_SLOT_ENVIRONMENT_CLIENT]);
}

std::span<const uint16_t> EnCliMsgRecvIds() {
    return s_enMsgRecvIds;
}

void EnCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // The light message stands for all six, since they are registered in one call. The answer
        // is stored first so that the channel is released on both paths.
        const bool registered = Msg::MsgChannelFindRecv(channel, ENV_MSG_RECV_LIGHT) != nullptr;
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    Msg::MsgChannelRegisterRecvByValue(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, ENV_MSG_RECV_COUNT, s_enMsgRecv);
}
