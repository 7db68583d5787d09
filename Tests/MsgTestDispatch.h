#pragma once
// One message's wire bytes handed to its handler on the client side of a
// channel as the connection's stream would: unpacked by the message layer
// from the bytes alone, then dispatched with a null parameter.

#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgPackBuffer.h"

#include <cstdint>
#include <cstring>
#include <vector>

// False when the channel has no handler for the id, the layer refuses the
// bytes (or waits for more), or the handler fails.
inline bool MsgTestDispatchWire(uint32_t channelId, const uint8_t* wire, size_t bytes) {
    uint16_t msgId = 0;
    if (bytes < sizeof(msgId))
        return false;
    memcpy(&msgId, wire, sizeof(msgId));
    uint32_t largest = 0;
    Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(channelId, Msg::MSG_SIDE_CLIENT, &largest);
    const Msg::MsgRecvEntry* entry = channel ? Msg::MsgChannelFindRecv(channel, msgId) : nullptr;
    bool handled = false;
    if (entry && entry->defArray && entry->dispatch) {
        CMsgPackBuffer buffer;
        void* record = buffer.Unpack(entry->defArray, wire, unsigned(bytes));
        handled = record && entry->dispatch(nullptr, record);
    }
    if (channel)
        Msg::MsgChannelRelease(channel);
    return handled;
}

// The same for a message of that id whose bytes after the id are body.
inline bool MsgTestDispatchBody(uint32_t channelId, uint16_t msgId, const uint8_t* body, size_t bytes) {
    std::vector<uint8_t> wire(sizeof(msgId) + bytes);
    memcpy(wire.data(), &msgId, sizeof(msgId));
    if (bytes)
        memcpy(wire.data() + sizeof(msgId), body, bytes);
    return MsgTestDispatchWire(channelId, wire.data(), wire.size());
}
