/*
 * Builds 4 x 4 pixel blocks from one generator whose state runs on through all of them, so adding
 * or moving a draw shifts the values that follow. No draw depends on withAlpha, so the colours are
 * the same with and without it.
 */
#pragma once
// Test blocks for the block codec: smooth photograph-like gradients with a
// little noise, hard two-colour edges, noise, greys and alpha ramps, made
// from a fixed seed so every run sees the same blocks.

#include <cstdint>
#include <vector>

struct ImgDxtTestBlock {
    uint32_t pixels[16];
};

class CImgDxtTestRandom {
public:
    explicit CImgDxtTestRandom(uint32_t seed) : m_state(seed) {}
    uint32_t Next() {
        m_state = m_state * 1664525u + 1013904223u;
        // The low bits of a generator modulo 2^32 repeat soonest (the lowest just alternates), so
        // they are dropped, leaving 24 bits.
        return m_state >> 8;
    }
    uint32_t NextBelow(uint32_t limit) { return Next() % limit; }

private:
    uint32_t m_state;
};

inline uint32_t ImgDxtTestClampByte(int value) {
    return value < 0 ? 0u : value > 255 ? 255u : uint32_t(value);
}

// count blocks of each kind; alpha is 255 unless withAlpha.
inline std::vector<ImgDxtTestBlock> ImgDxtTestMakeBlocks(unsigned count, bool withAlpha) {
    CImgDxtTestRandom random(12345);
    std::vector<ImgDxtTestBlock> blocks;
    for (unsigned n = 0; n < count; ++n) {
        for (unsigned kind = 0; kind < 4; ++kind) {
            ImgDxtTestBlock block{};
            int base[3];
            int step[3];
            int other[3];
            for (unsigned c = 0; c < 3; ++c) {
                base[c] = int(random.NextBelow(256));
                step[c] = int(random.NextBelow(41)) - 20;
                other[c] = int(random.NextBelow(256));
            }
            const uint32_t alphaBase = random.NextBelow(256);
            for (unsigned i = 0; i < 16; ++i) {
                const int x = int(i % 4);
                const int y = int(i / 4);
                uint32_t rgb[3];
                for (unsigned c = 0; c < 3; ++c) {
                    int value = base[c];
                    // Multiplying before halving keeps odd steps: step 5 at x + y = 3 adds 7, then
                    // noise of -3 to 3. Kind 1 splits diagonally, 10 pixels against 6; kind 3 uses
                    // channel 0 for all three, which makes it grey.
                    if (kind == 0)
                        value += step[c] * (x + y) / 2 + int(random.NextBelow(7)) - 3;
                    else if (kind == 1)
                        value = x + y < 4 ? base[c] : other[c];
                    else if (kind == 2)
                        value = int(random.NextBelow(256));
                    else
                        value = base[0] + step[0] * x;
                    rgb[c] = ImgDxtTestClampByte(value);
                }
                // Alpha moves -27 to 36 from its base and may saturate: 240 at x = 3, y = 0 gives
                // 276, stored as 255.
                const uint32_t alpha = withAlpha ? ImgDxtTestClampByte(int(alphaBase) + 12 * x - 9 * y) : 255;
                block.pixels[i] = (alpha << 24) | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
            }
            blocks.push_back(block);
        }
    }
    return blocks;
}
