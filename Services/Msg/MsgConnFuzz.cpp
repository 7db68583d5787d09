// Feeds arbitrary bytes to a keyed message connection, as the server's
// stream after the key exchange: the input is enciphered with the
// connection's key first, so the receive path sees it as plain messages.
// The first byte picks the channel (0 or 3), the second the read size.
// Whatever arrives, the connection ends with success or an error, never
// reading or writing out of bounds.
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgCmds.h"
#include "Services/Msg/MsgConnInt.h"

#include "Services/Crypt/Crypt.h"

#include <cstdint>
#include <cstring>

namespace {

MsgFieldDef s_fuzzItemDef[] = {MsgFieldMake(MP_WORD), MsgFieldMake(MP_CSTRING, 8), MsgFieldMake(MP_END)};
MsgFieldDef s_fuzzDef[] = {
    MsgFieldMake(MP_MSGID, 10),         MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_STRING, 16),        MsgFieldMake(MP_OPTIONAL, 0, s_fuzzItemDef),
    MsgFieldMake(MP_ARRAY_VAR_SMALL, 4, s_fuzzItemDef),
    MsgFieldMake(MP_BUFFER_VAR_LARGE, 300), MsgFieldMake(MP_END)};
MsgFieldDef s_fuzzStopDef[] = {MsgFieldMake(MP_MSGID, 1), MsgFieldMake(MP_DWORD), MsgFieldMake(MP_END)};
const uint32_t s_fuzzCmds[] = {11, MSG_FIELD(MSG_FIELD_UINT, 0, 2), MSG_FIELD(MSG_FIELD_STRUCT, 0, 3),
                               MSG_FIELD(MSG_FIELD_ARRAY_COUNT, 1, 4), MSG_FIELD(MSG_FIELD_ARRAY_DATA, 0, 0),
                               MSG_FIELD(MSG_FIELD_STRING, 1, 6)};

bool FuzzOnMessage(void*, void* msg) {
    uint16_t id;
    memcpy(&id, msg, sizeof(id));
    return id != 1 || *(static_cast<const uint8_t*>(msg) + 2) != 0;  // some notices stop
}

bool FuzzOnCmds(void*, void*) {
    return true;
}

const uint8_t FUZZ_KEY[MSG_KEY_SECRET_BYTES] = {7};

// The program owns both channels: the client's own tables, which their
// modules register at start-up, give way to the fuzz tables.
bool FuzzRegister() {
    for (uint32_t channel : {0u, 3u}) {
        Msg::MsgChannelUnregister(channel, Msg::MSG_SIDE_CLIENT);
        const Msg::MsgRecvDef recv[] = {{s_fuzzDef, FuzzOnMessage}, {s_fuzzStopDef, FuzzOnMessage}};
        Msg::MsgChannelRegisterRecvByValue(channel, Msg::MSG_SIDE_CLIENT, 2, recv);
        const Msg::MsgCmdsRecvDef cmds[] = {{s_fuzzCmds, 6, FuzzOnCmds}};
        Msg::MsgChannelRegisterCmds(channel, Msg::MSG_SIDE_CLIENT, 0, nullptr, 1, cmds);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool s_registered = FuzzRegister();
    (void)s_registered;
    if (size < 2)
        return 0;
    const uint32_t channel = (data[0] & 1) ? 3 : 0;
    const unsigned step = data[1] ? data[1] : 1;
    data += 2;
    size -= 2;

    MsgConn* conn = MsgConnCreateClient(nullptr, channel, nullptr, nullptr, 0, MSG_KEY_SECRET_BYTES, FUZZ_KEY);
    MsgConnStartCipher(conn, FUZZ_KEY);
    uint8_t streamKey[MSG_KEY_SECRET_BYTES];
    MsgConnStreamKey(FUZZ_KEY, sizeof(streamKey), streamKey);
    ICrypt* server = CryptKeyCreateRc4(sizeof(streamKey), streamKey);
    TFArray<uint8_t> stream;
    server->Encrypt(stream, unsigned(size), data);
    for (size_t at = 0; at < size; at += step) {
        const unsigned bytes = unsigned(size - at < step ? size - at : step);
        if (!MsgConnDispatch(conn, stream.Ptr() + at, bytes, nullptr).IsSuccess())
            break;
    }
    delete server;
    conn->allocator->Reset();
    MsgConnDestroy(conn, false, MSGCONN_KEEP_PROP);
    return 0;
}
