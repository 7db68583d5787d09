#pragma once
// A client context on the test thread with the connection layer started on
// it: the router, the game channel and, per protocol, a procedure the test
// chooses. Events are stepped until what the test waits for has happened.

#include "Game/Net/GcConn.h"
#include "Game/Net/GcGame.h"

#include "Core/Common/Prop.h"
#include "Engine/Event/EvtContext.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

// An EVENT_QUEUED record as a test saw it.
struct GcConnTestPost {
    uint32_t code;
    uint32_t source;
    std::vector<uint8_t> data;
};

class CGcConnTestContext {
public:
    // defaultPort: the port of game connections.
    explicit CGcConnTestContext(uint16_t defaultPort) {
        s_posts = &m_posts;
        m_context = EvtCreateContext(EvtContextDesc());
        m_now = m_context->lastTick;
        Step();
        GcConnInitialize(defaultPort);
        GcGameInitialize();
        GcSrvInitialize();
        EvtAddHandler(EVENT_QUEUED, RecordPost, 0);
    }
    ~CGcConnTestContext() {
        GcConnShutdown();
        GcSrvDestroyAll();
        GcConnWaitIdle();
        GcGameShutdown();
        GcSrvSetProtocolProc(GC_PROTOCOL_AUTH, nullptr);
        GcSrvSetTransactionHooks(nullptr, nullptr);
        EvtDestroyContext(m_context);
        PropContextSet(nullptr);
        s_posts = nullptr;
    }
    CGcConnTestContext(const CGcConnTestContext&) = delete;
    CGcConnTestContext& operator=(const CGcConnTestContext&) = delete;

    void Step() {
        m_now += 1;
        EvtFrame(m_now, m_context);
    }
    // Steps until done holds (fails the test at the deadline).
    template <class FDone>
    [[nodiscard]] ::testing::AssertionResult StepUntil(const char* what, FDone done) {
        return TestPumpUntil(what, done, [this](int) {
            Step();
            std::this_thread::yield();
        });
    }

    // Records that the router left to later handlers (codes outside 4 to 9).
    const std::vector<GcConnTestPost>& Posts() const { return m_posts; }
    bool SawPost(uint32_t code) const {
        for (const GcConnTestPost& post : m_posts) {
            if (post.code == code)
                return true;
        }
        return false;
    }

private:
    static void RecordPost(const EvtRecord* record, const void* payload) {
        EvtPostHeader header;
        memcpy(&header, payload, sizeof(header));
        const auto* data = static_cast<const uint8_t*>(payload) + sizeof(header);
        s_posts->push_back({header.code, header.source, std::vector<uint8_t>(data, data + header.bytes)});
    }

    static inline std::vector<GcConnTestPost>* s_posts = nullptr;
    Event::CContext* m_context = nullptr;
    uint32_t m_now = 0;
    std::vector<GcConnTestPost> m_posts;
};
