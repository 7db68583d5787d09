#pragma once
// Watch bits of a portal object: per bit, how many holders want the portal
// service to send that aspect of the object, and which (by tag, the
// holder's source file). An object whose watched bits change is handed to
// the watch queue, which sends the new bits to the portal in batches.

#include "Core/Common/RefLink.h"
#include "Game/Portal/Cli/PlCliContext.h"

#include <cstdint>
#include <vector>

namespace PortalCommon {

class CPortalWatch {
public:
    enum : uint32_t { MAX_BIT = 10 };

    // Every bit below MAX_BIT of flags gains (loses) one holder; bits at or
    // above MAX_BIT and a tag the bit does not hold are refused with an
    // Error line. Answers whether the watched bits changed.
    bool Add(uint32_t flags, const char* tag);
    bool Remove(uint32_t flags, const char* tag);
    // The bits with at least one holder.
    uint32_t GetFlags() const;
    uint32_t GetRefs(uint32_t bit) const { return bit < MAX_BIT ? m_bits[bit].refs : 0; }
    // Logs each bit that still has holders and its holders' tags; answers
    // whether there was any.
    bool LogLeaks() const;

private:
    struct Bit {
        uint32_t refs = 0;
        std::vector<const char*> tags;
    };
    Bit m_bits[MAX_BIT];
};

// Takes objects whose watch must be sent (the client's watch manager).
class IWatchQueue {
public:
    virtual void AddObject(PortalClient::IPortalObject* object) = 0;

protected:
    ~IWatchQueue() = default;
};

// The weak-reference chain and the watch of one portal object; Interface
// derives from PortalClient::IPortalObject.
template <class Interface>
class TWatchedObject : public Interface {
public:
    explicit TWatchedObject(IWatchQueue* queue) : m_queue(queue) {}
    ~TWatchedObject() override { RefUnlinkAll(m_refs); }
    TWatchedObject(const TWatchedObject&) = delete;
    TWatchedObject& operator=(const TWatchedObject&) = delete;

    TRefLink<PortalClient::IPortalObject>* GetRefList() override { return m_refs; }
    void SetRefList(TRefLink<PortalClient::IPortalObject>* head) override { m_refs = head; }
    void ClearPendingWatch() override { m_pendingWatch = false; }
    uint32_t GetWatchFlags() override { return m_watch.GetFlags(); }
    void AddWatch(uint32_t flags, const char* tag) override { WatchChanged(m_watch.Add(flags, tag)); }
    void RemoveWatch(uint32_t flags, const char* tag) override { WatchChanged(m_watch.Remove(flags, tag)); }

    bool HasPendingWatch() const { return m_pendingWatch; }
    const CPortalWatch& GetWatch() const { return m_watch; }

protected:
    // What is watched changed apart from the watch bits (a group's event lists).
    void MarkPendingWatch() { WatchChanged(true); }

private:
    void WatchChanged(bool changed) {
        if (!changed)
            return;
        m_pendingWatch = true;
        if (m_queue)
            m_queue->AddObject(this);
    }

    IWatchQueue* m_queue;
    TRefLink<PortalClient::IPortalObject>* m_refs = nullptr;
    CPortalWatch m_watch;
    bool m_pendingWatch = false;
};

}  // namespace PortalCommon
