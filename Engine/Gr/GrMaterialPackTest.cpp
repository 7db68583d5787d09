/*
 * Tests the walk over state blocks and the check that drops effects from a DX9S chunk. The
 * state-block cases run on plain word lists. The other tests build a material or open a built-in
 * pack, run AmatDx9Validate on its locked chunk, and look at the returned count, the caught error
 * lines and the effects that remain. The shared shader list gives each shader fault a fixed index,
 * so a case selects a fault by pointing an effect at it. The chunk stays locked until the
 * comparisons are done, since the material is read from it.
 */
#include "Engine/Gr/GrMaterialPack.h"

#include "Engine/Gr/Amat/AmatPackTestUtil.h"

#include "Tests/LogCatcher.h"

#include "GrBuiltinPacks.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// --- State blocks ---------------------------------------------------------------

using GrPackStates = std::vector<std::pair<unsigned, uint32_t>>;

// Collects the pairs in the order the iterator gives them, so comparing with an expected list also
// checks the ascending order.
GrPackStates GrPackWalk(EAmatStateBlock kind, const AmatTestWords& words) {
    AmatStateBlockIter iter;
    AmatStateBlockBegin(&iter, kind, words.data(), unsigned(words.size()));
    GrPackStates states;
    unsigned state;
    uint32_t value;
    while (AmatStateBlockNext(&iter, &state, &value))
        states.emplace_back(state, value);
    return states;
}

// The first case has bits 0, 2 and 31 in mask 0 and bit 0 in mask 1, hence states 0, 2, 31 and 32;
// two masks and four values make length 6. The sampler kind has one mask, so in {0x80000000, 9,
// 99} the 99 is surplus and is neither walked nor counted.
TEST(GrMaterialPack, StateBlocksListTheirStatesInAscendingOrderAndStopAtTheirEnd) {
    const struct {
        EAmatStateBlock kind;
        AmatTestWords words;
        GrPackStates states;
        unsigned length;
    } cases[] = {
        {AMAT_STATE_BLOCK_RENDER, {0x80000005, 0x1, 10, 20, 30, 40},
         {{0, 10}, {2, 20}, {31, 30}, {32, 40}}, 6},
        {AMAT_STATE_BLOCK_RENDER, {0, 0x80000000, 7}, {{63, 7}}, 3},
        {AMAT_STATE_BLOCK_RENDER, {0, 0}, {}, 2},
        // Short blocks: values missing, the second mask missing, no masks.
        {AMAT_STATE_BLOCK_RENDER, {0x3, 0, 7}, {{0, 7}}, 4},
        {AMAT_STATE_BLOCK_RENDER, {0x1}, {}, 3},
        {AMAT_STATE_BLOCK_RENDER, {}, {}, 2},
        {AMAT_STATE_BLOCK_SAMPLER, {0x6, 2, 3}, {{1, 2}, {2, 3}}, 3},
        {AMAT_STATE_BLOCK_SAMPLER, {0x80000000, 9, 99}, {{31, 9}}, 2},
        {AMAT_STATE_BLOCK_SAMPLER, {0xFF}, {}, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        EXPECT_EQ(GrPackWalk(c.kind, c.words), c.states);
        // For a short block the length is what the masks call for, not what is there: {0xFF} has
        // one word but a length of 1 + 8 = 9.
        EXPECT_EQ(AmatStateBlockLength(c.kind, c.words.data(), unsigned(c.words.size())), c.length);
    }
}

// --- Checks of a read DX9S chunk --------------------------------------------------

constexpr uint32_t kGrPackBonesAt16 = 16 | 8u << 16;

// Shaders 0 to 7: a good pixel shader, a good vertex shader, and pixel or
// vertex shaders each with one fault (or the bone constant's eight
// registers, which are allowed).
std::vector<AmatTestShader> GrPackShaders() {
    // The order matters, because the tests name shaders by index. Shader 1 ends exactly at the
    // vertex limit, 252 + 4 = 256, while shader 5 ends at 222 + 4 = 226, past the pixel limit of
    // 224. Shader 2 has two register words for one token, shader 3 asks for five registers without
    // the bone token, and shader 6 asks for none.
    return {
        {{0xFFFF0300u, 0xFFFF}, {0x10000u}, {0x30463360u}, 0},
        {{0xFFFE0300u, 0xFFFF}, {0x40000u | 252}, {0x30463360u}, 0},
        {{0xFFFF0300u, 0xFFFF}, {0x10000u, 0x10001u}, {0x30463360u}, 0},
        {{0xFFFF0300u, 0xFFFF}, {0x50000u}, {0x30463360u}, 0},
        {{0xFFFE0300u, 0xFFFF}, {kGrPackBonesAt16}, {AMAT_CONST_TOKEN_BONES}, 0},
        {{0xFFFF0300u, 0xFFFF}, {0x40000u | 222}, {0x30463360u}, 0},
        {{0xFFFF0300u, 0xFFFF}, {0x00000u | 3}, {0x30463360u}, 0},
        {{}, {}, {}, 0},
    };
}

// An effect that fits, for the cases to break in one place. Its render block is two masks and one
// value, length 3. Vertex shader 9 lies past the eight shaders, so no vertex shader is checked
// until a case sets a lower index.
AmatTestEffect GrPackEffect(uint64_t token) {
    AmatTestEffect e;
    e.token = token;
    e.renderStates = {0x1, 0, 5};
    e.samplerIndex = {0};
    e.pixelShader = 0;
    e.vertexShader = 9;
    e.texGen = {0};
    return e;
}

// The material of one pass with the effects, read back from a pack, which
// the caller keeps open.
AmatDx9Material* GrPackRead(const AmatTestMaterial& m, AmatTestPackPtr* pack) {
    return AmatTestReadDx9(m, pack);
}

// Looks only at the first pass of the first technique. Entries are followed without a null test,
// so this must run after AmatDx9Validate has removed the null ones.
std::vector<uint64_t> GrPackTokens(const AmatDx9Material& material) {
    std::vector<uint64_t> tokens;
    const AmatDx9Technique& technique = AmatRecords(material.techniques)[0];
    const AmatDx9Pass& pass = AmatRecords(technique.passes)[0];
    for (uint32_t i = 0; i < pass.effects.Count(); ++i) {
        const uint64_t token = AmatRecords(pass.effects)[i]->token;
        tokens.push_back(token);
    }
    return tokens;
}

// The cases share one pass, which also shows that dropping an effect leaves its neighbours alone.
// Of the 17 effects, those with tokens 1, 7, 8, 15 and 17 stay and 12 are left out.
TEST(GrMaterialPack, EffectsThatDoNotFitThePackAreLeftOutWithOneErrorLineEach) {
    AmatTestMaterial m;
    // One mask bit and one value make a sampler block that fits, so the faults come from the edits
    // alone.
    m.samplerState = {0x1, 2};
    m.shaders = GrPackShaders();
    const struct {
        const char* fault;  // null: kept
        void (*edit)(AmatTestEffect*);
    } cases[] = {
        {nullptr, [](AmatTestEffect*) {}},
        {"pixel shader index", [](AmatTestEffect* e) { e->pixelShader = 8; }},
        {"shader kind", [](AmatTestEffect* e) { e->pixelShader = 1; }},
        {"shader kind", [](AmatTestEffect* e) { e->vertexShader = 0; }},
        {"constant counts", [](AmatTestEffect* e) { e->pixelShader = 2; }},
        {"register counts", [](AmatTestEffect* e) { e->pixelShader = 3; }},
        {nullptr, [](AmatTestEffect* e) { e->vertexShader = 4; }},
        {nullptr, [](AmatTestEffect* e) { e->vertexShader = 1; }},
        {"register counts", [](AmatTestEffect* e) { e->pixelShader = 5; }},
        {"register counts", [](AmatTestEffect* e) { e->pixelShader = 6; }},
        {"shader kind", [](AmatTestEffect* e) { e->pixelShader = 7; }},
        {"sampler index", [](AmatTestEffect* e) { e->samplerIndex = {0, 1}; }},
        {"render-state block", [](AmatTestEffect* e) { e->renderStates = {0x3, 0, 5}; }},
        {"render-state block", [](AmatTestEffect* e) { e->renderStates = {0x1}; }},
        {nullptr, [](AmatTestEffect* e) { e->renderStates.clear(); }},
        {"sampler count", [](AmatTestEffect* e) { e->samplerIndex.assign(17, 0); }},
        {nullptr, [](AmatTestEffect* e) { e->samplerIndex.assign(16, 0); }},
    };
    std::vector<uint64_t> kept;
    std::vector<std::u16string> lines;
    for (const auto& c : cases) {
        // Tokens count from 1 in the order of the cases. That ties each error line to its case and
        // keeps the tokens apart from the 0 logged for a null entry.
        AmatTestEffect effect = GrPackEffect(m.effects.size() + 1);
        c.edit(&effect);
        m.effects.push_back(effect);
        if (!c.fault) {
            kept.push_back(effect.token);
            continue;
        }
        char line[160];
        std::snprintf(line, sizeof(line),
                      "Material pack 'test': effect 0x%016llx of technique 'medium_base' left "
                      "out: %s",
                      static_cast<unsigned long long>(effect.token), c.fault);
        // Widening char by char is enough here, as the line is plain ASCII.
        lines.push_back(std::u16string(line, line + std::strlen(line)));
    }
    AmatTestPackPtr pack;
    AmatDx9Material* material = GrPackRead(m, &pack);
    ASSERT_TRUE(material);
    // Created after the read, so the lines compared below are those of the check.
    CLogCatcher log;
    EXPECT_EQ(AmatDx9Validate(material, 1, "test"), lines.size());
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), lines);
    // Equal lists also mean that the effects kept their order when the gaps were closed.
    EXPECT_EQ(GrPackTokens(*material), kept);
    EXPECT_TRUE(AmatDx9TechniqueHasEffects(AmatRecords(material->techniques)[0]));
    // What is left passes again unchanged.
    EXPECT_EQ(AmatDx9Validate(material, 1, "test"), 0u);
    pack->UnlockChunk(AMAT_CHUNK_DX9);
}

// Each material has one effect with one sampler, so a single fault empties the pass. Texture index
// 1 fails with one texture but passes with a count of AMAT_TEXTURE_NONE, which turns the bound
// off. {0x3, 2} calls for 1 + 2 = 3 words and has two; {0} and {} set no states and fit.
TEST(GrMaterialPack, SamplersMustFitTheHeadersTexturesAndHoldWholeStateBlocks) {
    const struct {
        uint32_t textureIndex;
        AmatTestWords samplerState;
        unsigned textureCount;
        bool kept;
    } cases[] = {
        {0, {0x1, 2}, 1, true},
        {0, {0x1, 2}, 0, false},
        {1, {0x1, 2}, 1, false},
        {1, {0x1, 2}, AMAT_TEXTURE_NONE, true},
        {AMAT_TEXTURE_NONE, {0x1, 2}, 0, true},
        {0, {0x3, 2}, 1, false},
        {0, {0}, 1, true},
        {0, {}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textureIndex * 100 + c.textureCount);
        AmatTestMaterial m;
        m.textureIndex = c.textureIndex;
        m.samplerState = c.samplerState;
        m.shaders = GrPackShaders();
        m.effects = {GrPackEffect(1)};
        AmatTestPackPtr pack;
        AmatDx9Material* material = GrPackRead(m, &pack);
        ASSERT_TRUE(material);
        CLogCatcher log;
        // The pack name may be null; the error line then shows an empty name.
        EXPECT_EQ(AmatDx9Validate(material, c.textureCount, nullptr), c.kept ? 0u : 1u);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.kept ? 0u : 1u);
        EXPECT_EQ(AmatDx9TechniqueHasEffects(AmatRecords(material->techniques)[0]), c.kept);
        pack->UnlockChunk(AMAT_CHUNK_DX9);
    }
}

TEST(GrMaterialPack, NullEffectEntriesAreLeftOut) {
    AmatTestMaterial m;
    m.samplerState = {0x1, 2};
    m.shaders = GrPackShaders();
    m.effects = {GrPackEffect(7)};
    // Each number picks an effect from the list and -1 makes a null entry. Effect 7 stands between
    // two nulls and has to move from index 1 to index 0.
    m.entries = {-1, 0, -1};
    AmatTestPackPtr pack;
    AmatDx9Material* material = GrPackRead(m, &pack);
    ASSERT_TRUE(material);
    CLogCatcher log;
    EXPECT_EQ(AmatDx9Validate(material, 1, "p"), 2u);
    EXPECT_EQ(GrPackTokens(*material), std::vector<uint64_t>{7});
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        u"Material pack 'p': effect 0x0000000000000000 of technique "
                        u"'medium_base' left out: no effect"));
    pack->UnlockChunk(AMAT_CHUNK_DX9);
}

// Each pack is checked against the texture count of its own header, so a built-in pack that would
// lose an effect when checked fails here.
TEST(GrMaterialPack, EveryEffectOfTheBuiltInPacksFitsItsPack) {
    const struct {
        const uint8_t* bytes;
        size_t size;
    } packs[] = {
        {GR_PACK_ONE_TEXTURE, sizeof(GR_PACK_ONE_TEXTURE)},
        {GR_PACK_ONE_TEXTURE_CLAMP, sizeof(GR_PACK_ONE_TEXTURE_CLAMP)},
        {GR_PACK_ONE_TEXTURE_COLOR, sizeof(GR_PACK_ONE_TEXTURE_COLOR)},
        {GR_PACK_ONE_TEXTURE_WIRE, sizeof(GR_PACK_ONE_TEXTURE_WIRE)},
        {GR_PACK_ONE_TEXTURE_WIRE_COLOR, sizeof(GR_PACK_ONE_TEXTURE_WIRE_COLOR)},
        {GR_PACK_OPAQUE, sizeof(GR_PACK_OPAQUE)},
    };
    for (const auto& p : packs) {
        SCOPED_TRACE(p.size);
        AmatTestPackPtr pack = AmatTestOpen(AmatTestBytes(p.bytes, p.bytes + p.size));
        ASSERT_TRUE(pack);
        AmatPackFilter(pack.get());
        const auto* header = static_cast<const AmatGr*>(
            PackFileLockChunkChecked(pack.get(), AMAT_CHUNK_GR, AMAT_GR_VERSION, AmatGrDef));
        ASSERT_TRUE(header);
        // Copied out first, because the header belongs to a chunk that is unlocked on the next
        // line.
        const unsigned textureCount = header->texCount;
        pack->UnlockChunk(AMAT_CHUNK_GR);
        uint32_t bytes = 0;
        // Not const, because AmatDx9Validate rewrites the effect lists of the passes inside the
        // chunk.
        auto* material = static_cast<AmatDx9Material*>(
            pack->LockChunk(AMAT_CHUNK_DX9, AMAT_DX9_VERSION, &bytes));
        ASSERT_TRUE(material);
        CLogCatcher log;
        EXPECT_EQ(AmatDx9Validate(material, textureCount, "built-in"), 0u);
        EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
        // Ends the test before techniques[0] could be read from an empty array.
        ASSERT_EQ(material->techniques.Count(), 1u);
        EXPECT_TRUE(AmatDx9TechniqueHasEffects(AmatRecords(material->techniques)[0]));
        pack->UnlockChunk(AMAT_CHUNK_DX9);
    }
}

}  // namespace
