// The buffer pools' cost on the GL backend: 1,000,000 vertices a frame
// written through dynamic pool allocations (discard on a buffer's first lock
// in a frame, no-overwrite afterwards), against glNamedBufferSubData of the
// same bytes in the same pieces into one buffer. "speed" is the sub-data
// time over the pools' time (above 1: the pools are faster).

#include "Bench/BenchGlDevice.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Kits/D3d9/D3d9.h"
#include "Kits/D3d9/D3d9GlContext.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

enum : uint32_t {
    BENCH_BUFFER_VERTICES = 1000000,  // a frame
    BENCH_BUFFER_STRIDE = 32,         // position, normal, one texture coordinate pair
    BENCH_BUFFER_FVF = 0x112,
    BENCH_BUFFER_PIECE_VERTICES = 8000,  // 256,000 bytes, a pooled size
    BENCH_BUFFER_PIECES = BENCH_BUFFER_VERTICES / BENCH_BUFFER_PIECE_VERTICES,
    BENCH_BUFFER_PIECE_BYTES = BENCH_BUFFER_PIECE_VERTICES * BENCH_BUFFER_STRIDE,
};
static_assert(BENCH_BUFFER_PIECES * BENCH_BUFFER_PIECE_VERTICES == BENCH_BUFFER_VERTICES);

constexpr double BENCH_BUFFER_MIN_SECONDS = 1.0;

// A frame's vertex bytes, not all alike.
const std::vector<uint8_t>& BenchBufferVertices() {
    static const std::vector<uint8_t> s_bytes = [] {
        std::vector<uint8_t> bytes(size_t(BENCH_BUFFER_VERTICES) * BENCH_BUFFER_STRIDE);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 2654435761u >> 24);
        return bytes;
    }();
    return s_bytes;
}

// The driver layer's pools on a surfaceless GL device.
class CBenchBufferPools {
public:
    CBenchBufferPools() { BenchCreateGlDevice(D3DFMT_UNKNOWN, &m_d3d, &m_context.device); }
    ~CBenchBufferPools() {
        DxBufferDestroyAll(&m_context);
        if (m_context.device)
            m_context.device->Release();
        if (m_d3d)
            m_d3d->Release();
    }
    CBenchBufferPools(const CBenchBufferPools&) = delete;
    CBenchBufferPools& operator=(const CBenchBufferPools&) = delete;

    bool Ready() const { return m_context.device != nullptr; }

    // False when a piece could not be placed.
    bool Frame(const uint8_t* bytes) {
        for (uint32_t piece = 0; piece < BENCH_BUFFER_PIECES; ++piece) {
            DxBufferAlloc* alloc = DxBufferAllocateVertices(
                &m_context, BENCH_BUFFER_FVF, BENCH_BUFFER_STRIDE, BENCH_BUFFER_PIECE_VERTICES, true);
            void* data = alloc ? DxBufferLock(&m_context, alloc) : nullptr;
            if (!data)
                return false;
            memcpy(data, bytes + size_t(piece) * BENCH_BUFFER_PIECE_BYTES, BENCH_BUFFER_PIECE_BYTES);
            DxBufferUnlock(alloc);
        }
        DxBufferEndFrame(&m_context);
        return true;
    }

private:
    IDirect3D9* m_d3d = nullptr;
    DxContext m_context;
};

// One buffer of a frame's bytes on its own surfaceless context.
class CBenchBufferSubData {
public:
    CBenchBufferSubData() : m_context(D3d9GlCreateEglContext()) {
        if (!m_context || !m_context->MakeCurrent())
            return;
        const SD3d9GlApi& gl = m_context->Gl();
        gl.CreateBuffers(1, &m_buffer);
        gl.NamedBufferData(m_buffer, GLsizeiptr(BenchBufferVertices().size()), nullptr,
                           GL_DYNAMIC_DRAW);
    }
    ~CBenchBufferSubData() {
        if (m_buffer && m_context->MakeCurrent())
            m_context->Gl().DeleteBuffers(1, &m_buffer);
    }
    CBenchBufferSubData(const CBenchBufferSubData&) = delete;
    CBenchBufferSubData& operator=(const CBenchBufferSubData&) = delete;

    bool Ready() const { return m_buffer != 0; }

    void Frame(const uint8_t* bytes) {
        m_context->MakeCurrent();
        const SD3d9GlApi& gl = m_context->Gl();
        for (uint32_t piece = 0; piece < BENCH_BUFFER_PIECES; ++piece) {
            const size_t offset = size_t(piece) * BENCH_BUFFER_PIECE_BYTES;
            gl.NamedBufferSubData(m_buffer, GLintptr(offset), BENCH_BUFFER_PIECE_BYTES, bytes + offset);
        }
    }

private:
    std::unique_ptr<ID3d9GlContext> m_context;
    GLuint m_buffer = 0;
};

void BM_GrBufferPools(benchmark::State& state) {
    CBenchBufferPools pools;
    if (!pools.Ready()) {
        state.SkipWithError("no surfaceless OpenGL 4.5 device");
        return;
    }
    const uint8_t* bytes = BenchBufferVertices().data();
    for (auto _ : state) {
        if (!pools.Frame(bytes)) {
            state.SkipWithError("the pools could not place a piece");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BenchBufferVertices().size()));
}

void BM_GrBufferSubData(benchmark::State& state) {
    CBenchBufferSubData subData;
    if (!subData.Ready()) {
        state.SkipWithError("no surfaceless OpenGL 4.5 context");
        return;
    }
    const uint8_t* bytes = BenchBufferVertices().data();
    for (auto _ : state)
        subData.Frame(bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BenchBufferVertices().size()));
}

// Both in the same loop, alternating.
void BM_GrBufferRatio(benchmark::State& state) {
    CBenchBufferPools pools;
    CBenchBufferSubData subData;
    if (!pools.Ready() || !subData.Ready()) {
        state.SkipWithError("no surfaceless OpenGL 4.5 context");
        return;
    }
    const uint8_t* bytes = BenchBufferVertices().data();
    bool placed = true;
    BenchRatioLoop(state, [&] { placed = pools.Frame(bytes) && placed; }, [&] { subData.Frame(bytes); });
    if (!placed)
        state.SkipWithError("the pools could not place a piece");
}

BENCHMARK(BM_GrBufferPools)->MinTime(BENCH_BUFFER_MIN_SECONDS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrBufferSubData)->MinTime(BENCH_BUFFER_MIN_SECONDS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrBufferRatio)->MinTime(BENCH_BUFFER_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(
        argc, argv, "Buffer pools against glNamedBufferSubData (sub-data time / pools' time):");
}
