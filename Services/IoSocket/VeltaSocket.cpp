/*
 * Passes a platform socket's events on to the connection's owner and the owner's sends back to the
 * socket, with an optional filter in between. An outgoing connection knows its notify from the
 * start and gets its socket in OnSocketConnect. An accepted one has the socket first and gets a
 * notify either at once, through OfferAtOnce, or from the listener table when its first read has
 * been parsed as a header. Until then m_notify is null, and that is how OnSocketRead tells a
 * header from ordinary data.
 */
#include "Services/IoSocket/VeltaSocketImpl.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"

namespace VeltaSocket {

CVeltaSocket::CVeltaSocket(IVeltaSocketNotify* notify, uint32_t connType)
    : m_createTime(TimeGetMs()), m_notify(notify), m_connType(connType) {
    m_noDataLink.socket = this;
}

CVeltaSocket::CVeltaSocket(ISocket* socket, uint32_t listenValue, const NetAddress* addresses)
    : m_socket(socket), m_listenValue(listenValue), m_createTime(TimeGetMs()) {
    m_noDataLink.socket = this;
    m_socket->AddRef();
    m_addresses[0] = addresses[0];
    m_addresses[1] = addresses[1];
}

CVeltaSocket::~CVeltaSocket() {
    // The list node is part of this object, so destroying it while linked would leave the waiting
    // list pointing at freed memory.
    ASSERT(!m_noDataLink.IsLinked());
    if (m_filter)
        m_filter->Release();
    if (m_socket)
        m_socket->Release();
}

bool CVeltaSocket::HasSocket() const {
    ASSERT(m_socket);
    // Tested again after the assert, so callers back out when the program goes on past it.
    return m_socket != nullptr;
}

void CVeltaSocket::Disconnect() {
    ASSERT(!m_noDataLink.IsLinked());
    if (HasSocket())
        m_socket->Disconnect();
}

void CVeltaSocket::SetNagle(bool enable) {
    if (HasSocket())
        m_socket->SetNagle(enable);
}

bool CVeltaSocket::SendBuffers(unsigned count, const SocketBuffer* buffers) {
    if (!HasSocket())
        return false;
    return m_filter ? m_filter->Send(m_socket, count, buffers) : m_socket->SendBuffers(count, buffers);
}

bool CVeltaSocket::Send(uint32_t bytes, const void* data) {
    const SocketBuffer buffer = {bytes, data};
    return SendBuffers(1, &buffer);
}

bool CVeltaSocket::SendNotify(ISocketSendNotify* notify, uint32_t dataBytes, const void* data) {
    // This path bypasses the filter, so with one set the peer would get untransformed bytes.
    ASSERT(!m_filter);
    if (m_filter || !HasSocket())
        return false;
    return m_socket->SendNotify(notify, dataBytes, data);
}

bool CVeltaSocket::Duplicate(TFArray<uint8_t>* info, uint32_t processId) {
    if (HasSocket())
        return m_socket->Duplicate(info, processId);
    info->SetCount(0);
    return false;
}

void CVeltaSocket::Close() {
    if (HasSocket())
        m_socket->Close();
}

void CVeltaSocket::SetNotify(IVeltaSocketNotify* notify) {
    // Null is refused because a null m_notify means that the next read is a header.
    ASSERT(notify);
    if (!notify)
        return;
    m_notify = notify;
    VeltaNoDataRemove(this);
}

void CVeltaSocket::SetFilter(IVeltaSocketFilter* filter) {
    ASSERT(filter);
    if (!filter || !HasSocket())
        return;
    // Referenced before the old one is released, so setting the same filter again cannot destroy
    // it.
    filter->AddRef();
    if (m_filter)
        m_filter->Release();
    m_filter = filter;
    // The filter sees the notify of this moment; OnRead and Detach pass the current one again, so
    // a later SetNotify needs no new Attach.
    filter->Attach(this, m_notify, m_socket);
}

bool CVeltaSocket::OnSocketConnect(ISocket* socket, const NetAddress* addresses) {
    ASSERT(!m_socket);
    if (m_socket)
        return false;
    m_socket = socket;
    m_socket->AddRef();
    m_addresses[0] = addresses[0];
    m_addresses[1] = addresses[1];
    return m_notify->OnSocketConnect(this, {addresses[0], addresses[1], m_connType});
}

void CVeltaSocket::OnSocketConnectFailed(const NetAddress* addresses) {
    m_notify->OnSocketConnectFailed({addresses[0], addresses[1], m_connType});
    // Drops the creation reference, as no disconnect follows a failed connect.
    Release();
}

void CVeltaSocket::OnSocketDisconnect(ISocket*) {
    VeltaNoDataRemove(this);
    if (m_filter)
        m_filter->Detach(m_notify, this);
    else if (m_notify)
        m_notify->OnSocketDisconnect(this);
    // Must come last: this may delete the object.
    Release();
}

bool CVeltaSocket::OnSocketRead(ISocket*, uint32_t bytes, const void* data,
                                uint32_t* bytesProcessed) {
    if (!m_notify)
        return DispatchHeader(bytes, data, bytesProcessed);
    return DeliverRead(bytes, data, bytesProcessed);
}

bool CVeltaSocket::DeliverRead(uint32_t bytes, const void* data, uint32_t* consumed) {
    if (m_filter)
        return m_filter->OnRead(m_notify, this, bytes, data, consumed);
    return m_notify->OnSocketRead(this, bytes, data, consumed);
}

VeltaAcceptRecord CVeltaSocket::MakeAcceptRecord() const {
    VeltaAcceptRecord record = {};
    record.peer = m_addresses[0];
    record.local = m_addresses[1];
    record.listenValue = m_listenValue;
    return record;
}

bool CVeltaSocket::OfferAtOnce(IVeltaSocketNotify* notify) {
    VeltaAcceptRecord record = MakeAcceptRecord();
    return VeltaSocketOffer(this, notify, &record);
}

bool CVeltaSocket::DispatchHeader(uint32_t bytes, const void* data, uint32_t* consumed) {
    VeltaConnectHeader header;
    // The header has to be whole in this read; a part of one ends the connection instead of
    // waiting for the rest.
    if (!VeltaConnectHeaderParse(data, bytes, &header))
        return false;
    VeltaAcceptRecord record = MakeAcceptRecord();
    record.buildId = header.buildId;
    record.programId = header.programId;
    record.connType = header.connType;
    record.bytes = bytes - header.bytes;
    record.data = static_cast<const uint8_t*>(data) + header.bytes;
    if (!VeltaListenerAccept(this, header.kind, &record, 0)) {
        // A listener that refused never owned the connection.
        m_notify = nullptr;
        return false;
    }
    ASSERT(record.consumed <= record.bytes);
    // With a 16-byte header and 10 bytes after it, a taker that uses 4 makes *consumed 20, and the
    // other 6 go to DeliverRead. The clamp keeps an excessive count from passing the end of the
    // data.
    const uint32_t used = record.consumed < record.bytes ? record.consumed : record.bytes;
    *consumed = header.bytes + used;
    if (used == record.bytes)
        return true;
    uint32_t more = 0;
    // Sent through DeliverRead so that a filter set during the accept also transforms these bytes.
    const bool keep = DeliverRead(record.bytes - used, static_cast<const uint8_t*>(record.data) + used,
                                  &more);
    *consumed += more;
    return keep;
}

bool VeltaSocketOffer(IVeltaSocket* socket, IVeltaSocketNotify* notify,
                      VeltaAcceptRecord* record) {
    // Set before the offer, which takes the connection off the waiting list, so the no-data timer
    // cannot drop it while the owner decides.
    socket->SetNotify(notify);
    return notify->OnSocketAccept(socket, record);
}

}  // namespace VeltaSocket

using VeltaSocket::CVeltaSocket;

void VeltaSocketConnect(uint32_t* connectId, IVeltaSocketNotify* notify, uint32_t initialBytes,
                        const void* initialData, const NetAddress& target,
                        const NetAddress* localAddress, unsigned sendBufferSize,
                        unsigned receiveBufferSize) {
    ASSERT(notify);
    if (!notify)
        return;
    auto* connection = new CVeltaSocket(notify, VeltaConnectHeaderType(initialData, initialBytes));
    const NetAddress local = localAddress ? *localAddress : NetAddress();
    SocketConnect(connectId, target, connection, initialBytes, initialData, 0, local,
                  AddressGetPort(local), sendBufferSize, receiveBufferSize, 0);
}

ISocketNotify* VeltaSocketCreateAccepted(ISocket* socket, uint32_t listenValue,
                                         const NetAddress* addresses, IVeltaSocketNotify* notify) {
    auto* connection = new CVeltaSocket(socket, listenValue, addresses);
    if (!notify) {
        VeltaSocket::VeltaNoDataAdd(connection);
        return connection;
    }
    if (connection->OfferAtOnce(notify))
        return connection;
    // Refused: this drops the only reference held here, and the destructor gives back the one on
    // the platform socket.
    connection->Release();
    return nullptr;
}
