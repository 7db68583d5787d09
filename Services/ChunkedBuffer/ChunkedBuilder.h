#pragma once
// Builders that write text into a chunked buffer: the output interface that
// writers extend, the reader interface with which the text is sent, and the
// base that serves both from one buffer.

#include "Services/ChunkedBuffer/ChunkedBuffer.h"

#include <cstdint>

// Output side of a writer.
class IChunkedBuilder {
public:
    virtual void PutChar(uint8_t byte) = 0;
    // bytes of -1: a terminated text.
    virtual void PutText(const char* text, int bytes) = 0;
    // Appends a copy of bytes already written, at an offset as PutOffset
    // gives it.
    virtual void PutBytes(unsigned offset, unsigned bytes) = 0;
    // The offset the next byte written will have for PutBytes. A builder
    // whose Bytes also counts text of its own (a message's head) keeps this
    // to what the writer wrote.
    virtual unsigned PutOffset() const = 0;
    virtual unsigned Bytes() const = 0;
    virtual unsigned Capacity() const = 0;
    virtual ~IChunkedBuilder() = default;
    virtual void Clear() = 0;
};

// Reader side: how the written text is taken out.
class IChunkedBuilderBase {
public:
    virtual void Clear() = 0;
    virtual unsigned Bytes() const = 0;
    // Answers the bytes copied.
    virtual unsigned Read(void* dest, unsigned offset, unsigned bytes) const = 0;
    virtual unsigned ReadAll(void* dest, unsigned bytes) const = 0;
    // All bytes in one run.
    virtual const uint8_t* Data() = 0;
    virtual const ChunkedBufferPiece* GetChunk(unsigned* countOut, unsigned offset,
                                               unsigned bytes) = 0;
    virtual const ChunkedBufferPiece* GetFirstChunk(unsigned* countOut) = 0;
    virtual ~IChunkedBuilderBase() = default;
};

// TWriter derives IChunkedBuilder and has a protected ClearWriterState(),
// which Clear runs before it empties the buffer.
template <class TWriter>
class CChunkedBuilderBase : public TWriter, public IChunkedBuilderBase {
public:
    // Places the buffer in the given memory (heap memory when it is too
    // small or null); the builder owns it.
    CChunkedBuilderBase(unsigned initialBytes, void* initialMemory, unsigned chunkSize)
        : m_ownsBuffer(true), m_buffer(ChunkedBufferCreateIn(initialBytes, initialMemory, chunkSize)) {
        if (!m_buffer)
            m_buffer = ChunkedBufferNew(chunkSize);
    }
    // Writes into the caller's buffer, which the builder does not destroy.
    explicit CChunkedBuilderBase(CChunkedBuffer* buffer) : m_ownsBuffer(false), m_buffer(buffer) {}
    ~CChunkedBuilderBase() override {
        if (m_ownsBuffer)
            ChunkedBufferDestroy(m_buffer);
    }
    CChunkedBuilderBase(const CChunkedBuilderBase&) = delete;
    CChunkedBuilderBase& operator=(const CChunkedBuilderBase&) = delete;

    CChunkedBuffer* Buffer() const { return m_buffer; }

    void PutChar(uint8_t byte) override { m_buffer->AppendByte(byte); }
    void PutText(const char* text, int bytes) override {
        if (bytes == -1)
            m_buffer->AppendString(text);
        else
            m_buffer->Append(text, bytes);
    }
    void PutBytes(unsigned offset, unsigned bytes) override { m_buffer->AppendRange(offset, bytes); }
    unsigned PutOffset() const override { return m_buffer->Bytes(); }
    unsigned Bytes() const override { return m_buffer->Bytes(); }
    unsigned Capacity() const override { return m_buffer->Capacity(); }
    void Clear() override {
        TWriter::ClearWriterState();
        m_buffer->Clear();
    }

    unsigned Read(void* dest, unsigned offset, unsigned bytes) const override {
        return m_buffer->CopyOut(dest, offset, bytes);
    }
    unsigned ReadAll(void* dest, unsigned bytes) const override {
        return m_buffer->CopyOut(dest, 0, bytes);
    }
    const uint8_t* Data() override { return m_buffer->Linearize(); }
    const ChunkedBufferPiece* GetChunk(unsigned* countOut, unsigned offset, unsigned bytes) override {
        return m_buffer->GetChunkList(countOut, offset, bytes);
    }
    const ChunkedBufferPiece* GetFirstChunk(unsigned* countOut) override {
        return m_buffer->GetChunkList(countOut, 0, m_buffer->Bytes());
    }

private:
    bool m_ownsBuffer;
    CChunkedBuffer* m_buffer;
};
