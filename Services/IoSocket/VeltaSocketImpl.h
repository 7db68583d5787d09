#pragma once
// The connection object and the module's internal links between the
// connection, the list of connections waiting for their header and the
// listener table.

#include "Core/Collections/List.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/IoSocket/VeltaSocket.h"

namespace VeltaSocket {

// IRefCount over a locked count for an interface I derived from it: the
// object starts with one reference and deletes itself with the last.
template <class I>
class TRefCounted : public I {
public:
    void Release() override {
        ASSERT(m_refCount);
        if (!m_refCount || AtomicDecrement(&m_refCount))
            return;
        delete this;
    }
    void AddRef() override { AtomicIncrement(&m_refCount); }
    uint32_t GetRefCount() const override { return m_refCount; }

private:
    volatile uint32_t m_refCount = 1;
};

class CVeltaSocket;

// Entry of the list of accepted connections waiting for their header.
struct NoDataNode {
    TLink<NoDataNode> link;
    CVeltaSocket* socket;

    bool IsLinked() const { return link.IsLinked(); }
};

class CVeltaSocket final : public TRefCounted<IVeltaSocket>, public ISocketNotify {
public:
    // Both start with one reference, which the platform socket's
    // notifications hold until the disconnect (or the failed connect).
    // An outgoing connection:
    CVeltaSocket(IVeltaSocketNotify* notify, uint32_t connType);
    // An accepted one, over a platform socket it keeps a reference to:
    CVeltaSocket(ISocket* socket, uint32_t listenValue, const NetAddress* addresses);

    // ISocket
    void Disconnect() override;
    void SetNagle(bool enable) override;
    bool SendBuffers(unsigned count, const SocketBuffer* buffers) override;
    bool Send(uint32_t bytes, const void* data) override;
    bool SendNotify(ISocketSendNotify* notify, uint32_t dataBytes, const void* data) override;
    bool Duplicate(TFArray<uint8_t>* info, uint32_t processId) override;
    void Close() override;
    void HookReserved() override {}
    void HookAfterSend() override {}
    // IVeltaSocket
    void SetNotify(IVeltaSocketNotify* notify) override;
    void SetFilter(IVeltaSocketFilter* filter) override;
    // ISocketNotify
    bool OnSocketConnect(ISocket* socket, const NetAddress* addresses) override;
    void OnSocketConnectFailed(const NetAddress* addresses) override;
    void OnSocketDisconnect(ISocket* socket) override;
    bool OnSocketRead(ISocket* socket, uint32_t bytes, const void* data,
                      uint32_t* bytesProcessed) override;

    // An accepted connection offered to its owner without a header.
    bool OfferAtOnce(IVeltaSocketNotify* notify);
    uint32_t GetCreateTime() const { return m_createTime; }

    NoDataNode m_noDataLink;

private:
    ~CVeltaSocket() override;

    bool HasSocket() const;
    // A read for the owner, through the filter when there is one.
    bool DeliverRead(uint32_t bytes, const void* data, uint32_t* consumed);
    // The first read of a connection waiting for its header.
    bool DispatchHeader(uint32_t bytes, const void* data, uint32_t* consumed);
    VeltaAcceptRecord MakeAcceptRecord() const;

    ISocket* m_socket = nullptr;
    uint32_t m_listenValue = 0;
    NetAddress m_addresses[2];  // the peer's, the local one
    uint32_t m_createTime;      // ms, created or accepted
    IVeltaSocketNotify* m_notify = nullptr;
    uint32_t m_connType = 0;
    IVeltaSocketFilter* m_filter = nullptr;
};

// Offers an accepted connection to notify, which becomes its notify and
// hears OnSocketAccept; answers whether it took it.
bool VeltaSocketOffer(IVeltaSocket* socket, IVeltaSocketNotify* notify,
                      VeltaAcceptRecord* record);

// The waiting list (VeltaSocketNoData.cpp). Adding starts the no-data timer
// when the list was empty; removing a connection not listed does nothing.
void VeltaNoDataAdd(CVeltaSocket* socket);
void VeltaNoDataRemove(CVeltaSocket* socket);

}  // namespace VeltaSocket
