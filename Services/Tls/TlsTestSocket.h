/*
 * Joins the bytes of successive writes into one stream, so a test can compare content however it
 * was split, and notes the buffer count of each write separately. Send goes through SendBuffers,
 * so both are recorded alike; SendNotify and Duplicate refuse.
 */
#pragma once
// The platform socket under a TLS filter in tests and fuzz programs: keeps
// what the filter writes and counts closes.

#include "Core/Platform/Common/Socket.h"

#include <cstdint>
#include <vector>

using TlsTestBytes = std::vector<uint8_t>;

class CTlsTestPlatformSocket final : public ISocket {
public:
    TlsTestBytes sent;
    std::vector<unsigned> writes;  // buffers per write call
    unsigned closes = 0;

    // Swaps the bytes out, so the next call returns only what was sent since; writes and closes
    // keep their values.
    TlsTestBytes Take() {
        TlsTestBytes bytes;
        bytes.swap(sent);
        return bytes;
    }

    // Reference calls do nothing: the object lives as long as whoever declared it keeps it.
    void Release() override {}
    void AddRef() override {}
    uint32_t GetRefCount() const override { return 1; }
    // Shares its count with Close, so one of each gives closes == 2.
    void Disconnect() override { ++closes; }
    void SetNagle(bool) override {}
    bool SendBuffers(unsigned count, const SocketBuffer* buffers) override {
        writes.push_back(count);
        for (unsigned i = 0; i < count; ++i) {
            const auto* data = static_cast<const uint8_t*>(buffers[i].data);
            sent.insert(sent.end(), data, data + buffers[i].bytes);
        }
        return true;
    }
    bool Send(uint32_t bytes, const void* data) override {
        const SocketBuffer buffer{bytes, data};
        return SendBuffers(1, &buffer);
    }
    bool SendNotify(ISocketSendNotify*, uint32_t, const void*) override { return false; }
    bool Duplicate(TFArray<uint8_t>*, uint32_t) override { return false; }
    void Close() override { ++closes; }
    void HookReserved() override {}
    void HookAfterSend() override {}
};
