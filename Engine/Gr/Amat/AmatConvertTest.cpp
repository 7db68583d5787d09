/*
 * Writes material packs in old chunk versions, runs the filter over them and compares what the
 * current layout then holds with values worked out by hand. Test materials give each effect
 * recognisable numbers, and the result is dumped as text, so a mismatch shows which source record
 * ended up in which slot. The same expectations serve packs laid out byte by byte by the test
 * helpers and packs written by the pack builder. Chunks for the material, the header and the tool
 * data are covered separately.
 */
#include "Engine/Gr/Amat/AmatPackTestUtil.h"
#include "Engine/Gr/Amat/AmatVersions.h"

#include "Apps/MatPack/MatPack.h"
#include "Services/Compress/CmpApi.h"

#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

namespace {

// A pixel shader 3.0 with one constant and a vertex shader 3.0.
std::vector<AmatTestShader> AmatConvertShaders() {
    return {{{0xFFFF0300u, 0x0000FFFFu}, {0x10000u}, {0x30463360u}, 0},
            {{0xFFFE0300u, 0x0000FFFFu}, {}, {}, 0}};
}

// Effect k: render state 0 set to 0x10 + k, texGen (k), pass flags 0x4000 + k.
AmatTestEffect AmatConvertEffect(unsigned k) {
    // Each effect carries its number in three independent places, so the dump shows where render
    // state, texGen and pass flags came from even when a conversion mixes sources.
    AmatTestEffect e;
    e.token = 0xA0 + k;
    e.renderStates = {0x1, 0, 0x10 + k};
    e.samplerIndex = {0};
    e.vertexShader = 9;
    e.texGen = {k};
    e.vsGenFlags = 0x100;
    e.passFlags = 0x4000 + k;
    return e;
}

AmatTestMaterial AmatConvertMaterial(unsigned effectCount) {
    AmatTestMaterial m;
    m.samplerState = {0x0, };
    m.shaders = AmatConvertShaders();
    // Differs from the 0 that a test header holds by default, so its arrival in the header can be
    // seen.
    m.sortTri = 2;
    for (unsigned k = 0; k < effectCount; ++k)
        m.effects.push_back(AmatConvertEffect(k));
    return m;
}

// The dump of an effect as the conversion should leave it: render state
// value 0x10 + rs, texGen (tg), pass flags 0x4000 + pf.
std::string AmatConvertExpect(uint64_t token, unsigned rs, unsigned tg, uint32_t genFlags,
                              unsigned pf) {
    // With token 0xA0, zeros and genFlags 0x100, the text is "a0:[1 0 10][0][0][] ps0 vs9 g100
    // f4000".
    char text[128];
    std::snprintf(text, sizeof(text), "%llx:[1 0 %x][0][%x][] ps0 vs9 g%x f%x",
                  static_cast<unsigned long long>(token), 0x10 + rs, tg, genFlags, 0x4000 + pf);
    return text;
}

// The eighth slot that older versions lack: empty lists and zero fields. The g2 is the bit that
// conversion from these versions adds, here on top of 0 instead of 0x100.
std::string AmatConvertZeroSlot7() {
    return "5de40a268a40a4:[][][][] ps0 vs0 g2 f0";
}

// Opens a pack of a version-4 header and the material at version, filters
// it and dumps the pass of the converted material.
struct AmatConvertResult {
    std::string passes;
    // The starting values of the counts and of headerSortTri tell an unread chunk from one that
    // holds zero where that matters: 0xFFFF and 0xFF are not expected by any test here.
    uint32_t shaderCount = 0;
    uint16_t instructionCount = 0xFFFF;
    std::string techniqueName;
    uint8_t headerSortTri = 0xFF;
};

// Filters the pack and dumps the pass of the converted material; with
// saved, from the converted pack saved and opened again.
AmatConvertResult AmatConvertRead(const AmatTestBytes& image, bool saved = false) {
    AmatTestPackPtr pack = AmatTestOpen(image);
    AmatConvertResult result;
    // A pack that does not open gives the untouched defaults, so the caller's comparison fails
    // instead of the test crashing.
    if (!pack)
        return result;
    AmatPackFilter(pack.get());
    if (saved) {
        TFArray<uint8_t> out;
        pack->Save(&out);
        pack = AmatTestOpen(AmatTestBytes(out.begin(), out.end()));
        // A saved pack must need no further conversion. If the second filter run reports a change,
        // the result stays empty and the comparison of passes fails.
        if (!pack || AmatPackFilter(pack.get()))
            return result;
    }
    // Locked at the current version, so the filter must have converted the chunk for this to
    // succeed. Each successful lock is paired with an unlock once the values have been copied out.
    const auto* material = static_cast<const AmatDx9Material*>(
        PackFileLockChunkChecked(pack.get(), AMAT_CHUNK_DX9, AMAT_DX9_VERSION, AmatDx9MaterialDef));
    if (material) {
        result.shaderCount = material->shaders.Count();
        if (result.shaderCount)
            result.instructionCount = AmatRecords(material->shaders)[0].instructionCount;
        if (material->techniques.Count()) {
            // Only the first technique is read; the test materials have just one.
            const AmatDx9Technique& technique = AmatRecords(material->techniques)[0];
            result.passes = AmatTestPassesText(technique);
            result.techniqueName = technique.name.Get() ? technique.name.Get() : "";
        }
        pack->UnlockChunk(AMAT_CHUNK_DX9);
    }
    const auto* header = static_cast<const AmatGr*>(
        PackFileLockChunkChecked(pack.get(), AMAT_CHUNK_GR, AMAT_GR_VERSION, AmatGrDef));
    if (header) {
        result.headerSortTri = header->sortTri;
        pack->UnlockChunk(AMAT_CHUNK_GR);
    }
    return result;
}

AmatConvertResult AmatConvertRun(const AmatTestMaterial& m, unsigned version,
                                 unsigned grVersion = AMAT_GR_VERSION, bool saved = false) {
    // The pack description below takes the chunks by address, so both need to be named objects
    // that live through the call.
    const CAmatTestChunk gr = AmatTestGrChunk(AmatTestHeader{}, grVersion);
    const CAmatTestChunk dx9 = AmatTestDx9Chunk(m, version);
    return AmatConvertRead(AmatTestPack(
        {{AMAT_CHUNK_GR, uint16_t(grVersion), &gr}, {AMAT_CHUNK_DX9, uint16_t(version), &dx9}}),
        saved);
}

// The eight effects of a pack of version 2 to 7 (inline effects), as the
// slots' tokens; versions before 6 had seven and gain a zero eighth.
std::string AmatConvertInlineExpect(unsigned version) {
    // Conversion from version 6 and below adds bit 0x2 to the 0x100 that was written; version 7
    // keeps it as it was.
    const uint32_t genFlags = version <= 6 ? 0x102 : 0x100;
    std::string text;
    for (unsigned k = 0; k < 8; ++k) {
        text += k ? "; " : "";
        // From version 6 on, all eight effects come from the file. Up to version 5 only seven do,
        // and the last is the zero slot. In both cases the token is the one belonging to the slot,
        // not the written 0xA0 + k.
        text += k == 7 && version <= 5 ? AmatConvertZeroSlot7()
                                       : AmatConvertExpect(AmatSlotTokens[k], k, k, genFlags, k);
    }
    return text;
}

struct AmatConvertCase {
    unsigned version;
    std::string passes;
};

// The pass of AmatConvertMaterial(8) after conversion from each version,
// computed by hand.
std::vector<AmatConvertCase> AmatConvertCases() {
    // Versions 9 and 10 keep the token stored with the effect; version 8 replaces it with the
    // token of the slot and leaves the rest.
    std::string asWritten;
    std::string bySlot;
    for (unsigned k = 0; k < 8; ++k) {
        asWritten += (k ? "; " : "") + AmatConvertExpect(0xA0 + k, k, k, 0x100, k);
        bySlot += (k ? "; " : "") + AmatConvertExpect(AmatSlotTokens[k], k, k, 0x100, k);
    }
    // Version 1: slots 0 to 4 keep their render states, pixel shader and
    // pass flags, the rest comes from the pass; 5 and 6 repeat slot 0.
    std::string fromV1;
    for (unsigned k = 0; k < 7; ++k) {
        // For k = 3 the render state value is 0x13 and the pass flags 0x4003. For k = 5 both fall
        // back to slot 0, giving 0x10 and 0x4000, still under the sixth slot's token. texGen is 0
        // throughout, as it comes from the pass.
        const unsigned slot = k < 5 ? k : 0;
        fromV1 += (k ? "; " : "") + AmatConvertExpect(AmatSlotTokens[k], slot, 0, 0x102, slot);
    }
    fromV1 += "; " + AmatConvertZeroSlot7();
    // Version 0 has no slots of its own, so all seven effects repeat the same values and differ
    // only in their tokens.
    std::string fromV0;
    for (unsigned k = 0; k < 7; ++k)
        fromV0 += (k ? "; " : "") + AmatConvertExpect(AmatSlotTokens[k], 0, 0, 0x102, 0);
    fromV0 += "; " + AmatConvertZeroSlot7();

    return {
        {10, asWritten}, {9, asWritten}, {8, bySlot},
        {7, AmatConvertInlineExpect(7)}, {6, AmatConvertInlineExpect(6)},
        {5, AmatConvertInlineExpect(5)}, {4, AmatConvertInlineExpect(4)},
        {3, AmatConvertInlineExpect(3)}, {2, AmatConvertInlineExpect(2)},
        {1, fromV1}, {0, fromV0},
    };
}

TEST(AmatConvert, EveryDx9VersionReadsBackAsTheCurrentLayout) {
    const AmatTestMaterial material = AmatConvertMaterial(8);
    const std::vector<AmatConvertCase> cases = AmatConvertCases();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        AmatTestMaterial written = material;
        // A value other than 0 shows whether the count is stored: only version 10 returns 33,
        // while the earlier versions come back with 0.
        for (AmatTestShader& shader : written.shaders)
            shader.instructionCount = 33;
        const AmatConvertResult result = AmatConvertRun(written, c.version);
        EXPECT_EQ(result.passes, c.passes);
        EXPECT_EQ(result.shaderCount, 2u);
        EXPECT_EQ(result.instructionCount, c.version == 10 ? 33 : 0);
        EXPECT_EQ(result.techniqueName, "medium_base");
        // The converted records are saved at the current version and read
        // back without another conversion.
        EXPECT_EQ(AmatConvertRun(written, c.version, AMAT_GR_VERSION, true).passes, c.passes);
    }
}

// A material chunk of version 5 or below hands its technique's sortTri to the header. This has to
// work whatever the header's own version is, since old headers are themselves being converted.
TEST(AmatConvert, SortTriMovesFromTheFirstTechniqueIntoTheHeader) {
    const struct {
        unsigned dx9Version;
        unsigned grVersion;
        uint8_t sortTri;
    } cases[] = {
        {5, 1, 2},   // the header was older than the field
        {5, 4, 2},
        {0, 0, 2},
        {6, 4, 0},   // no step: the header keeps its own (0)
    };
    for (const auto& c : cases) {
        // Joins both versions into one number for the trace: versions 5 and 4 show as 54.
        SCOPED_TRACE(c.dx9Version * 10 + c.grVersion);
        EXPECT_EQ(AmatConvertRun(AmatConvertMaterial(8), c.dx9Version, c.grVersion).headerSortTri,
                  c.sortTri);
    }
}

TEST(AmatConvert, Version8SlotsDropRepeatsNullsAndSurplusMovingTheLastIntoEachHole) {
    AmatTestMaterial repeated = AmatConvertMaterial(3);
    // Positions 2 (a repeat) and 3 (null) fall away, and the last entry moves up into the hole. It
    // keeps the token of position 4, where it stood in the file, so tokens must be given out
    // before entries move.
    repeated.entries = {0, 1, 0, -1, 2};
    EXPECT_EQ(AmatConvertRun(repeated, 8).passes,
              AmatConvertExpect(AmatSlotTokens[0], 0, 0, 0x100, 0) + "; " +
                  AmatConvertExpect(AmatSlotTokens[1], 1, 1, 0x100, 1) + "; " +
                  AmatConvertExpect(AmatSlotTokens[4], 2, 2, 0x100, 2));

    // A hole at the front takes the last entry: the order changes.
    AmatTestMaterial holeFirst = AmatConvertMaterial(3);
    // Effect 2 stood at position 3 and moves to the front with that position's token. Effects 0
    // and 1 stay at positions 1 and 2.
    holeFirst.entries = {-1, 0, 1, 2};
    EXPECT_EQ(AmatConvertRun(holeFirst, 8).passes,
              AmatConvertExpect(AmatSlotTokens[3], 2, 2, 0x100, 2) + "; " +
                  AmatConvertExpect(AmatSlotTokens[1], 0, 0, 0x100, 0) + "; " +
                  AmatConvertExpect(AmatSlotTokens[2], 1, 1, 0x100, 1));

    // Thirteen distinct effects: slot 12 has no token and goes.
    AmatTestMaterial surplus = AmatConvertMaterial(13);
    std::string expect;
    // Twelve slots have tokens, so effects 0 to 11 survive and keep their order.
    for (unsigned k = 0; k < 12; ++k)
        expect += (k ? "; " : "") + AmatConvertExpect(AmatSlotTokens[k], k, k, 0x100, k);
    EXPECT_EQ(AmatConvertRun(surplus, 8).passes, expect);
}

TEST(AmatConvert, Version1WithoutSlotsGivesEmptyRenderStates) {
    // A version-1 pass whose slot array is shorter than five reads no
    // further than its end.
    AmatTestMaterial m = AmatConvertMaterial(5);
    // Only slots 0 and 1 are in the file, although the conversion asks for five.
    m.slotCountV1 = 2;
    const CAmatTestChunk dx9 = AmatTestDx9Chunk(m, 1);
    const CAmatTestChunk gr = AmatTestGrChunk(AmatTestHeader{}, 4);
    AmatTestPackPtr pack =
        AmatTestOpen(AmatTestPack({{AMAT_CHUNK_GR, 4, &gr}, {AMAT_CHUNK_DX9, 1, &dx9}}));
    ASSERT_TRUE(pack);
    AmatPackFilter(pack.get());
    const auto* material = static_cast<const AmatDx9Material*>(
        PackFileLockChunkChecked(pack.get(), AMAT_CHUNK_DX9, AMAT_DX9_VERSION, AmatDx9MaterialDef));
    ASSERT_TRUE(material);
    const std::string passes = AmatTestPassesText(AmatRecords(material->techniques)[0]);
    pack->UnlockChunk(AMAT_CHUNK_DX9);
    std::string expect;
    for (unsigned k = 0; k < 7; ++k) {
        const unsigned slot = k < 5 ? k : 0;
        std::string effect = AmatConvertExpect(AmatSlotTokens[k], slot, 0, 0x102, slot);
        // Slots 2 to 4 lie past the end, so their render states are empty while the pass flags are
        // still expected. The eight characters replaced are the whole list, such as "[1 0 12]".
        // Effects 5 and 6 repeat slot 0 and keep theirs.
        if (slot >= 2)
            effect.replace(effect.find("[1 0 "), 8, "[]");
        expect += (k ? "; " : "") + effect;
    }
    EXPECT_EQ(passes, expect + "; " + AmatConvertZeroSlot7());
}

// --- GRMT ---------------------------------------------------------------------------

AmatTestHeader AmatConvertHeader() {
    // The fields set here are all non-zero, so a field that was lost on the way cannot pass for
    // one that was read.
    AmatTestHeader h;
    h.texArrayRange = 3;
    h.texCount = 2;
    h.texTransformRange = 4;
    h.sortOrder = 7;
    h.sortTri = 1;
    h.procAnim = 5;
    h.debugFlags = 0xA;
    h.flags = 0x941;
    h.texType = 6;
    h.textureMasks[0] = 0x10;
    h.textureMasks[3] = 0x20000;
    return h;
}

// The header of AmatConvertHeader() read back from a pack with it at version.
void AmatConvertCheckHeader(const AmatTestBytes& image, unsigned version) {
    AmatTestPackPtr pack = AmatTestOpen(image);
    // A failed ASSERT leaves only this helper, not the calling test, so the loop over versions
    // goes on to the next one.
    ASSERT_TRUE(pack);
    AmatPackFilter(pack.get());
    const auto* header = static_cast<const AmatGr*>(
        PackFileLockChunkChecked(pack.get(), AMAT_CHUNK_GR, AMAT_GR_VERSION, AmatGrDef));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->texArrayRange, 3);
    EXPECT_EQ(header->texCount, 2);
    EXPECT_EQ(header->texTransformRange, 4);
    EXPECT_EQ(header->sortOrder, 7);
    EXPECT_EQ(uint32_t(header->flags), 0x941u);
    // Each version adds one field: texType with 1, sortTri with 2, debugFlags with 3, procAnim
    // with 4. A version 2 header therefore returns texType 6 and sortTri 1, but 0 for the other
    // two.
    EXPECT_EQ(uint32_t(header->texType), version >= 1 ? 6u : 0u);
    EXPECT_EQ(header->sortTri, version >= 2 ? 1 : 0);
    EXPECT_EQ(uint32_t(header->debugFlags), version >= 3 ? 0xAu : 0u);
    EXPECT_EQ(header->procAnim, version >= 4 ? 5 : 0);
    EXPECT_EQ(uint32_t(header->textureMasks[0]), 0x10u);
    EXPECT_EQ(uint32_t(header->textureMasks[1]), 0u);
    EXPECT_EQ(uint32_t(header->textureMasks[2]), 1u);
    EXPECT_EQ(uint32_t(header->textureMasks[3]), 0x20000u);
    pack->UnlockChunk(AMAT_CHUNK_GR);
}

TEST(AmatConvert, EveryHeaderVersionReadsBackWithNewFieldsZero) {
    // Runs up to and including the current version, which must come through unchanged.
    for (unsigned version = 0; version <= AMAT_GR_VERSION; ++version) {
        SCOPED_TRACE(version);
        const CAmatTestChunk gr = AmatTestGrChunk(AmatConvertHeader(), version);
        AmatConvertCheckHeader(AmatTestPack({{AMAT_CHUNK_GR, uint16_t(version), &gr}}), version);
    }
}

TEST(AmatConvert, OtherPlatformsChunksLoadAndStayUnread) {
    const CAmatTestChunk gr = AmatTestGrChunk(AmatTestHeader{}, 4);
    CAmatTestChunk ps3;
    // Neither of these two chunks is a real layout; 8 and 3 bytes are enough to show that their
    // contents are not interpreted and cause no error line.
    ps3.U32(ps3.Reserve(8), 0xDEADBEEF);
    CAmatTestChunk xbx;
    xbx.Reserve(3);
    AmatTestPackPtr pack = AmatTestOpen(AmatTestPack(
        {{AMAT_CHUNK_PS3S, 0, &ps3}, {AMAT_CHUNK_GR, 4, &gr}, {AMAT_CHUNK_XBXS, 0, &xbx}}));
    ASSERT_TRUE(pack);
    CLogCatcher log;
    AmatPackFilter(pack.get());
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    // The version still reads as 0, the number written, so the filter has left the foreign chunks
    // alone.
    EXPECT_EQ(pack->GetChunkVersion(AMAT_CHUNK_PS3S), 0u);
    EXPECT_EQ(pack->GetChunkVersion(AMAT_CHUNK_XBXS), 0u);
    const void* header = PackFileLockChunkChecked(pack.get(), AMAT_CHUNK_GR, 4, AmatGrDef);
    EXPECT_TRUE(header);
    if (header)
        pack->UnlockChunk(AMAT_CHUNK_GR);
}

TEST(AmatConvert, ChunksNewerThanTheProgramAreNotRead) {
    const CAmatTestChunk gr = AmatTestGrChunk(AmatTestHeader{}, 4);
    const CAmatTestChunk dx9 = AmatTestDx9Chunk(AmatConvertMaterial(8), AMAT_DX9_VERSION);
    // The contents are ordinary; only the version numbers are one too high. The refusal therefore
    // rests on the number alone.
    AmatTestPackPtr pack = AmatTestOpen(AmatTestPack(
        {{AMAT_CHUNK_GR, AMAT_GR_VERSION + 1, &gr}, {AMAT_CHUNK_DX9, AMAT_DX9_VERSION + 1, &dx9}}));
    ASSERT_TRUE(pack);
    CLogCatcher log;
    AmatPackFilter(pack.get());
    // One error line for each of the two chunks.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
    EXPECT_FALSE(
        PackFileLockChunkChecked(pack.get(), AMAT_CHUNK_DX9, AMAT_DX9_VERSION, AmatDx9MaterialDef));
    EXPECT_FALSE(PackFileLockChunkChecked(pack.get(), AMAT_CHUNK_GR, AMAT_GR_VERSION, AmatGrDef));
}

// --- TOOL ---------------------------------------------------------------------------

CAmatTestChunk AmatConvertToolChunk(unsigned version, const char* text,
                                    const AmatTestWords& texGen) {
    CAmatTestChunk c;
    // The root holds 8 bytes of description and flags, 2 bytes of counts and two arrays of 8
    // bytes. Before version 3 a 4-byte string reference is added, making 30; from version 3 on, a
    // 4-byte size and an 8-byte byte array, making 38.
    const uint32_t root = c.Reserve(version >= 3 ? 38 : 30);
    c.WString(root, u"desc");
    c.U32(root + 4, 0x5);
    uint32_t at = root + 8;
    // The text sits before the two count bytes in the old layout and after them in the new one, so
    // "at" is moved along and the later offsets are relative to it.
    if (version < 3) {
        c.String(at, text);
        at += 4;
    }
    c.U8(at, 2);
    c.U8(at + 1, 1);
    at += 2;
    if (version >= 3) {
        c.U32(at, uint32_t(std::strlen(text)));
        // The bytes go in as plain text with equal packed and unpacked sizes, and the check still
        // expects CmpDecompress to return the text from them.
        c.Bytes(at + 4, AmatTestBytes(text, text + std::strlen(text)));
        at += 12;
    }
    const uint32_t constant = c.Reserve(60);
    c.Array(at, 1, constant);
    c.U32(constant, 0x32FBB62A);
    c.WString(constant + 4, u"tint");
    c.F32(constant + 8, 0.5f);
    // Offset 56 is the last float of the 60-byte record, read back as maxValue[3]; offset 8 is
    // defaultValue[0].
    c.F32(constant + 56, 2.0f);
    // Before version 3 a texture has a second word array of 8 bytes at offset 20, which the newer
    // record no longer contains.
    const uint32_t textureBytes = version >= 3 ? 20 : 28;
    const uint32_t texture = c.Reserve(textureBytes);
    c.Array(at + 8, 1, texture);
    c.WString(texture, u"base");
    c.WString(texture + 4, u"white.dds");
    c.U32(texture + 8, 0x3);
    c.Words(texture + 12, texGen);
    if (version < 3)
        c.Words(texture + 20, {7, 8});
    return c;
}

std::u16string AmatConvertWide(const char16_t* text) {
    // A null string becomes visible text, so a comparison fails with a readable message instead of
    // reading through null.
    return text ? std::u16string(text) : std::u16string(u"(null)");
}

// 0x11: step 1 gives 0x21, step 2 keeps it. 0x4F: step 1 gives 0x8F, step
// 2 maps its low bits 15 to 31. 0xF3: bit 7 is lost in step 1.
const AmatTestWords kAmatConvertTexGen = {0x11, 0x4F, 0xF3, 0x20019};

// The texGen words after conversion from each TOOL version.
AmatTestWords AmatConvertToolTexGen(unsigned version) {
    // Version 0 goes through both steps: 0x4F becomes 0x8F and then 0x9F, and 0x20019 becomes
    // 0x20029, which step 2 leaves alone.
    if (version == 0)
        return {0x21, 0x9F, 0xE3, 0x20029};
    // Version 1 goes through step 2 only, so 0x11 becomes 0x1D here and not 0x21.
    if (version == 1)
        return {0x1D, 0x5F, 0xFB, 0x20015};
    return kAmatConvertTexGen;
}

// The TOOL chunk of AmatConvertToolChunk read back from a pack.
void AmatConvertCheckTool(const AmatTestBytes& image, const std::string& text,
                          const AmatTestWords& expectTexGen) {
    AmatTestPackPtr pack = AmatTestOpen(image);
    ASSERT_TRUE(pack);
    AmatPackFilter(pack.get());
    const auto* params = static_cast<const AmatToolParams*>(PackFileLockChunkChecked(
        pack.get(), AMAT_CHUNK_TOOL, AMAT_TOOL_VERSION, AmatToolParamsDef));
    ASSERT_TRUE(params);
    EXPECT_EQ(AmatConvertWide(params->description.Get()), u"desc");
    EXPECT_EQ(uint32_t(params->flags), 5u);
    EXPECT_EQ(params->texCoordCount, 2);
    EXPECT_EQ(params->texTransformCount, 1);
    EXPECT_EQ(uint32_t(params->decompressedTextCount), text.size());
    // Sized from the count in the chunk, which the line above has compared with the expected
    // length.
    std::string unpacked(params->decompressedTextCount, '\0');
    EXPECT_TRUE(CmpDecompress(unpacked.data(), unsigned(unpacked.size()),
                              AmatRecords(params->compressedText), params->compressedText.Count(),
                              nullptr, 0));
    EXPECT_EQ(unpacked, text);
    // Must stop the helper on failure, because the next line reads record 0.
    ASSERT_EQ(params->constants.Count(), 1u);
    const AmatToolConstant& constant = AmatRecords(params->constants)[0];
    EXPECT_EQ(uint32_t(constant.token), 0x32FBB62Au);
    EXPECT_EQ(AmatConvertWide(constant.displayName.Get()), u"tint");
    EXPECT_EQ(float(constant.defaultValue[0]), 0.5f);
    EXPECT_EQ(float(constant.maxValue[3]), 2.0f);
    ASSERT_EQ(params->textures.Count(), 1u);
    const AmatToolTexture& texture = AmatRecords(params->textures)[0];
    EXPECT_EQ(AmatConvertWide(texture.texDefaultFile.Get()), u"white.dds");
    EXPECT_EQ(uint32_t(texture.flags), 3u);
    AmatTestWords texGen;
    for (uint32_t i = 0; i < texture.texGen.Count(); ++i)
        texGen.push_back(AmatArrayWord(texture.texGen, i));
    EXPECT_EQ(texGen, expectTexGen);
    pack->UnlockChunk(AMAT_CHUNK_TOOL);
}

TEST(AmatConvert, EveryToolVersionReadsBackWithRenumberedTexGenAndCompressedText) {
    // Long and uniform, so that for the older versions the conversion has to pack a text of real
    // length and record its size of 300.
    const std::string text(300, 'x');
    for (unsigned version = 0; version <= AMAT_TOOL_VERSION; ++version) {
        SCOPED_TRACE(version);
        const CAmatTestChunk tool = AmatConvertToolChunk(version, text.c_str(), kAmatConvertTexGen);
        AmatConvertCheckTool(AmatTestPack({{AMAT_CHUNK_TOOL, uint16_t(version), &tool}}), text,
                             AmatConvertToolTexGen(version));
    }
}

TEST(AmatConvert, ToolTexGenRules) {
    // Both steps are applied to the original word, not one after the other. Step 1 shifts bits 4
    // to 7 up by one and drops the top one: 0x70 gives 0xE0 and 0x80 gives 0. In step 2, low five
    // bits of value v from 15 to 31 become 46 - v in these cases, so 0x11 (17) gives 29, or 0x1D;
    // smaller values stay.
    const struct {
        uint32_t word;
        uint32_t step1;
        uint32_t step2;
    } cases[] = {
        {0x11, 0x21, 0x1D}, {0x21, 0x41, 0x21}, {0x0F, 0x0F, 0x1F}, {0x1F, 0x2F, 0x0F},
        {0x80, 0x00, 0x80}, {0x70, 0xE0, 0x7E}, {0x12345, 0x12385, 0x12345},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(AmatToolTexGenStep1(c.word), c.step1);
        EXPECT_EQ(AmatToolTexGenStep2(c.word), c.step2);
    }
}

// --- Packs written by the pack builder -------------------------------------------

SMatPackGr AmatConvertBuilderHeader(const AmatTestHeader& h, unsigned version) {
    SMatPackGr gr;
    gr.version = version;
    gr.texArrayRange = h.texArrayRange;
    gr.texCount = h.texCount;
    gr.texTransformRange = h.texTransformRange;
    gr.sortOrder = h.sortOrder;
    gr.sortTri = h.sortTri;
    gr.procAnim = h.procAnim;
    gr.debugFlags = h.debugFlags;
    gr.flags = h.flags;
    gr.texType = h.texType;
    // Copies the whole array, so the builder's array must be at least as long as the test
    // header's.
    std::copy(std::begin(h.textureMasks), std::end(h.textureMasks), gr.textureMasks);
    return gr;
}

// Copies the fields one to one and leaves kind at its default, which AmatConvertBuilderPass
// changes for a repeated entry.
SMatPackEffect AmatConvertBuilderEffect(const AmatTestEffect& e) {
    SMatPackEffect effect;
    effect.token = e.token;
    effect.renderStates = e.renderStates;
    effect.samplerIndex = e.samplerIndex;
    effect.pixelShader = e.pixelShader;
    effect.vertexShader = e.vertexShader;
    effect.texGen = e.texGen;
    effect.texTransform = e.texTransform;
    effect.vsGenFlags = e.vsGenFlags;
    effect.passFlags = e.passFlags;
    return effect;
}

// The pass's entries: records, null entries and entries repeating an
// earlier one's record.
SMatPackPass AmatConvertBuilderPass(const AmatTestMaterial& m) {
    SMatPackPass pass;
    // An empty list means that every effect appears once in its own order, so the list is filled
    // in that way.
    std::vector<int> indices = m.entries;
    if (indices.empty())
        for (size_t i = 0; i < m.effects.size(); ++i)
            indices.push_back(int(i));
    for (size_t i = 0; i < indices.size(); ++i) {
        SMatPackEffect entry;
        // Handled before anything else, as a negative number cannot index the effects.
        if (indices[i] < 0) {
            entry.kind = MATPACK_EFFECT_NULL;
        } else {
            // The first position with the same number owns the record. The reference is that
            // position within the pass, not the effect's number: in {-1, 0, 1, 0, 2} the entry at
            // position 3 refers to position 1.
            const auto first = std::find(indices.begin(), indices.end(), indices[i]);
            entry = AmatConvertBuilderEffect(m.effects[size_t(indices[i])]);
            if (first != indices.begin() + ptrdiff_t(i)) {
                entry.kind = MATPACK_EFFECT_SAME;
                entry.same = uint32_t(first - indices.begin());
            }
        }
        pass.effects.push_back(entry);
    }
    return pass;
}

// The pack of AmatConvertRun, written by the builder.
AmatTestBytes AmatConvertBuild(const AmatTestMaterial& m, unsigned version, unsigned grVersion) {
    SMatPack pack;
    pack.hasGr = pack.hasDx9 = true;
    // One letter for each chunk to be written; the test of single chunks uses "G" or "T" alone.
    pack.order = "GD";
    // Uses the default header, as AmatConvertRun does, so that both ways of writing a pack can
    // share the expected values.
    pack.gr = AmatConvertBuilderHeader(AmatTestHeader{}, grVersion);
    pack.dx9.version = version;
    pack.dx9.samplers.push_back({m.textureIndex, m.samplerState});
    for (const AmatTestShader& shader : m.shaders)
        pack.dx9.shaders.push_back(
            {"", shader.shader, shader.constRegisters, shader.constTokens, shader.instructionCount});
    SMatPackTechnique technique;
    technique.name = m.techniqueName;
    technique.sortTri = m.sortTri;
    technique.maxPsVersion = m.maxPsVersion;
    technique.maxVsVersion = m.maxVsVersion;
    technique.passes.push_back(AmatConvertBuilderPass(m));
    pack.dx9.techniques.push_back(technique);
    return MatPackWrite(pack);
}

TEST(AmatConvert, BuilderPacksOfEveryDx9VersionReadBackAsTheCurrentLayout) {
    AmatTestMaterial material = AmatConvertMaterial(8);
    for (AmatTestShader& shader : material.shaders)
        shader.instructionCount = 33;
    for (const AmatConvertCase& c : AmatConvertCases()) {
        SCOPED_TRACE(c.version);
        const AmatConvertResult result =
            AmatConvertRead(AmatConvertBuild(material, c.version, AMAT_GR_VERSION));
        EXPECT_EQ(result.passes, c.passes);
        EXPECT_EQ(result.instructionCount, c.version == 10 ? 33 : 0);
        // Up to version 5 the technique's value 2 moves into the header; later versions leave the
        // header's own 0.
        EXPECT_EQ(result.headerSortTri, c.version <= 5 ? 2 : 0);
    }
    // Repeated and null entries of version 8, and sortTri into an old header.
    AmatTestMaterial repeated = AmatConvertMaterial(3);
    // The null at the front is filled by the last entry, effect 2 with the token of position 4.
    // The repeat at position 3 is dropped, so effects 0 and 1 follow at positions 1 and 2.
    repeated.entries = {-1, 0, 1, 0, 2};
    EXPECT_EQ(AmatConvertRead(AmatConvertBuild(repeated, 8, 4)).passes,
              AmatConvertExpect(AmatSlotTokens[4], 2, 2, 0x100, 2) + "; " +
                  AmatConvertExpect(AmatSlotTokens[1], 0, 0, 0x100, 0) + "; " +
                  AmatConvertExpect(AmatSlotTokens[2], 1, 1, 0x100, 1));
    // Here both chunks are old, so the value must land in a header that has been brought up to
    // date as well.
    EXPECT_EQ(AmatConvertRead(AmatConvertBuild(material, 5, 1)).headerSortTri, 2);
}

TEST(AmatConvert, BuilderPacksOfEveryHeaderAndToolVersionReadBack) {
    const std::string text(300, 'x');
    for (unsigned version = 0; version <= AMAT_GR_VERSION; ++version) {
        SCOPED_TRACE(version);
        SMatPack pack;
        pack.hasGr = true;
        pack.order = "G";
        pack.gr = AmatConvertBuilderHeader(AmatConvertHeader(), version);
        AmatConvertCheckHeader(MatPackWrite(pack), version);
    }
    for (unsigned version = 0; version <= AMAT_TOOL_VERSION; ++version) {
        SCOPED_TRACE(version);
        SMatPack pack;
        pack.hasTool = true;
        pack.order = "T";
        SMatPackTool& tool = pack.tool;
        tool.version = version;
        tool.description = u"desc";
        tool.flags = 5;
        tool.text = text;
        tool.texCoordCount = 2;
        tool.texTransformCount = 1;
        tool.decompressedTextCount = uint32_t(text.size());
        // Text and bytes are both filled in, because versions before 3 store a string and version
        // 3 stores a size with packed bytes. One description then serves the whole loop.
        tool.compressedText.assign(text.begin(), text.end());
        SMatPackToolConstant constant;
        constant.token = 0x32FBB62A;
        constant.displayName = u"tint";
        constant.defaultValue[0] = 0.5f;
        constant.maxValue[3] = 2.0f;
        tool.constants.push_back(constant);
        // The last list is the second word array of the older layouts.
        tool.textures.push_back({u"base", u"white.dds", 3, kAmatConvertTexGen, {7, 8}});
        AmatConvertCheckTool(MatPackWrite(pack), text, AmatConvertToolTexGen(version));
    }
}

}  // namespace
