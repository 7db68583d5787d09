#pragma once
// Load records: reference-counted handles of one file load with a small
// state machine (idle -> loading -> complete, or idle -> cancelled). The
// completions of records that have a notify are collected from any thread
// and delivered on the thread that pumps them.

#include "Core/Collections/List.h"
#include "Core/Platform/Common/Thread.h"

#include <atomic>
#include <cstdint>

// Receives a completed load.
class ILoadNotify {
public:
    virtual void OnLoadComplete(void* buffer, uint32_t size) = 0;

protected:
    virtual ~ILoadNotify() = default;
};

class ILoadHandle : public IRefCount {
public:
    // The load has completed.
    virtual bool IsReady() const = 0;
    // Idle -> cancelled; true when the record was idle.
    virtual bool Cancel() = 0;
    // The bytes the load must deliver, and where they go.
    virtual uint32_t GetSize() const = 0;
    virtual void* GetBuffer() const = 0;
    // Back to idle, so that the record can be loaded again.
    virtual void Reset() = 0;
    // The load of path failed (the state stays loading).
    virtual void OnLoadFailed(const char16_t* path) = 0;
    // Called just before the state becomes complete.
    virtual void OnComplete() = 0;
};

enum : uint32_t {
    LOAD_STATE_IDLE      = 0,
    LOAD_STATE_LOADING   = 1,
    LOAD_STATE_COMPLETE  = 2,
    LOAD_STATE_CANCELLED = 3,
};

class CLoadRecord;

// A record's place in the completion list.
struct LoadRecordLink {
    TLink<LoadRecordLink> link;
    CLoadRecord* record;
};

// Records are made with new by their users and start without references;
// the last Release deletes them.
class CLoadRecord : public ILoadHandle {
public:
    CLoadRecord(void* buffer, uint32_t size, ILoadNotify* notify);
    CLoadRecord(const CLoadRecord&) = delete;
    CLoadRecord& operator=(const CLoadRecord&) = delete;

    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;
    bool IsReady() const override;
    bool Cancel() override;
    uint32_t GetSize() const override;
    void* GetBuffer() const override;
    void Reset() override;
    // Logs the failure, then the fatal assertion "Failed to load file.".
    void OnLoadFailed(const char16_t* path) override;
    void OnComplete() override {}

    uint32_t GetState() const { return m_state; }

protected:
    ~CLoadRecord() override;
    // The failure line: the file id and stream of an archive file-id path,
    // else the path.
    static void LogLoadFailed(const char16_t* path);

private:
    friend bool LoadRecordBegin(CLoadRecord* record);
    friend void LoadRecordComplete(CLoadRecord* record);
    friend void SerialLoaderPumpNotifications(uint32_t ms);

    // Calls the notify's OnLoadComplete.
    void Notify();

    struct {
        std::atomic<uint32_t> count;
    } m_refCount{0};
    LoadRecordLink m_completion;
    std::atomic<uint32_t> m_state{LOAD_STATE_IDLE};
    uint32_t m_size;
    void* m_buffer;
    ILoadNotify* m_notify;
};

// A record whose failure is recorded in a flag instead of ending the
// program; the caller checks the flag.
class CLoadRecordFailable : public CLoadRecord {
public:
    using CLoadRecord::CLoadRecord;

    // Clears the state and the flag.
    void Reset() override;
    // Logs the failure and sets the flag.
    void OnLoadFailed(const char16_t* path) override;

    bool HasFailed() const { return m_failed != 0; }

protected:
    ~CLoadRecordFailable() override = default;

private:
    std::atomic<uint32_t> m_failed{0};
};

// Idle -> loading; false when the record was cancelled or is busy. The
// loader calls it before any I/O.
bool LoadRecordBegin(CLoadRecord* record);
// Calls OnComplete, then loading -> complete (anything else is the fatal
// assertion "Load was not in progress when Complete() occurred."). A record
// with a notify is appended to the completion list, which references it.
void LoadRecordComplete(CLoadRecord* record);
// Delivers completions on the calling thread, oldest first: all of them
// with ms 0, else until the millisecond clock has reached the start plus ms
// (checked after each delivery).
void SerialLoaderPumpNotifications(uint32_t ms);
