// Effect documents read through the content schema: every effect type
// chooses its own record and the other alternatives answer null, the
// records' fields with their nested lists, the material's negated
// priority, a flux bolt's action points and their out-of-range fallback,
// the defaults, and references within a pool and from a map pool to the
// common pool.

#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentValue.h"
#include "Services/Token/Token.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Content;
using namespace ContentFixture;

// One effect of each type, with its record's fields written.
const char* const s_effectTestDocs =
    "<EffectDef Name=\"Audio\" Type=\"Audio\" NoiseLevel=\"3\"><Audio AudioToken=\"Boom\"/></EffectDef>"
    "<EffectDef Name=\"Compound\" Type=\"Compound\" Flags=\"CreateDetached UseRenderTarget\">"
    "<Compound><Effect Name=\"Audio\"/><Effect Name=\"Shake\"/></Compound></EffectDef>"
    "<EffectDef Name=\"Decal\" Type=\"Decal\"><Decal Extents=\"1,2,3\" FileMaterial=\"1\" ShaderConstant=\"4,5,6\""
    " TimeDuration=\"1.5\" TimeDelay=\"0:2\" ShaderConstantAlpha=\"0.25\">"
    "<EffectTexture FileName=\"2\"/><EffectTexture FileName=\"3\"/></Decal></EffectDef>"
    "<EffectDef Name=\"Emitter\" Type=\"Emitter\"><Emitter TimeEmit=\"2\" Effect=\"Audio\" OffsetX=\"-5,5\""
    " OffsetY=\"1\" OffsetZ=\"0,10\" RotationZ=\"0,360\"/></EffectDef>"
    "<EffectDef Name=\"Flux\" Type=\"Flux\"><Flux AttachToken=\"Hand\" FileModel=\"4\" Sequence=\"Zap\">"
    "<Bolt Token=\"Arc\"><ActionPoint Dest=\"Head\" Src=\"Foot\"/><ActionPoint Dest=\"Chest\" Src=\"Back\"/></Bolt>"
    "<Bolt Token=\"Spark\"/></Flux></EffectDef>"
    "<EffectDef Name=\"Material\" Type=\"Material\"><Material BlendIn=\"0.1\" BlendOut=\"0.2\" Color=\"10,20,30,40\""
    " Delay=\"0.3\" Duration=\"4\" FileMaterial=\"1\" Flags=\"ApplyToLinked\" Operation=\"RimLight\" Priority=\"3\">"
    "<SubToken Color=\"1,2,3,4\" FileMaterial=\"2\" Token=\"Cape\"/></Material></EffectDef>"
    "<EffectDef Name=\"Model\" Type=\"Model\"><Model Attach=\"Hand\" AudioState=\"Hum\" FileModel=\"4\" Scale=\"1.5\""
    " Sequence=\"Spin\" TimeDetach=\"0:0:3\"/></EffectDef>"
    "<EffectDef Name=\"PostProc\" Type=\"PostProc\"><PostProc ApplyTime=\"1\" BloomAmount=\"0.5\""
    " DistortionAmplitude=\"0.25\" MotionBlurAmount=\"0.75\" MotionBlurScale=\"2\" SustainTime=\"3\" RevertTime=\"4\""
    " TintAmount=\"0.125\" TintColor=\"5,6,7,8\" TintFocus=\"0.5\" TintSaturation=\"0.625\" TintTargetColor=\"9,10,11,12\"/>"
    "</EffectDef>"
    "<EffectDef Name=\"Shake\" Type=\"Shake\"><Shake Flags=\"GlobalShake\" Radius=\"300\" MagnitudeAttack=\"1.5\""
    " MagnitudeSustain=\"0.5\" TimeAttack=\"0.1\" TimeDecay=\"0.2\" TimeDelay=\"0.3\" TimeRelease=\"0.4\""
    " TimeSustain=\"0.5\"/></EffectDef>"
    "<EffectDef Name=\"ShakeSpring\" Type=\"ShakeSpring\"><ShakeSpring Damping=\"0.5\" Direction=\"0.25,0.75\""
    " Flags=\"RandomDirection VelocityFalloff\" InitialVelocity=\"2\" Radius=\"400\" SpringConstant=\"8\"/></EffectDef>"
    "<EffectDef Name=\"Streak\" Type=\"Streak\"><Streak FileModel=\"4\" Sequence=\"Trail\" Token=\"Blade\">"
    "<Anchor Attach=\"Tip\"/><Anchor Attach=\"Hilt\"/></Streak></EffectDef>"
    "<EffectDef Name=\"Team\" Type=\"Team\"><Team><EffectAlly Name=\"Audio\"/>"
    "<EffectEnemy Name=\"Shake\"/><EffectEnemy Name=\"Decal\"/></Team></EffectDef>";

// The least each record needs: every field left out.
const char* const s_effectTestBare =
    "<EffectDef Name=\"BareEmitter\" Type=\"Emitter\"/>"
    "<EffectDef Name=\"BareTeam\" Type=\"Team\"/>"
    "<EffectDef Name=\"BareMaterial\" Type=\"Material\"><Material Operation=\"Add\"/></EffectDef>"
    "<EffectDef Name=\"BareFlux\" Type=\"Flux\"><Flux><Bolt/></Flux></EffectDef>";

// Parses the documents above anew for each test, so that no test sees another's pool. The pool
// owns the definitions; the pointers that the tests take from it are good until the fixture is
// destroyed.
class ContentEffectDefTest : public testing::Test {
protected:
    // A fatal failure here keeps the test's body from running, so the bodies can use the pool
    // without checking it.
    void SetUp() override {
        // Documents name a file by its position in this list, counted from zero: FileMaterial="1"
        // is fx/glow.mat and FileModel="4" is fx/bolt.mdl. Inserting an entry shifts the files
        // that the expectations below name.
        m_documents.fileRefs = {u"", u"fx/glow.mat", u"fx/ring.tex", u"fx/smoke.tex", u"fx/bolt.mdl"};
        // The full and the bare effects share one namespace, so their names must differ from each
        // other; hence the Bare prefix.
        m_documents.Add(u"Test.Effects", FixtureDoc("Test.Effects", std::string(s_effectTestDocs) + s_effectTestBare));
        // Must exist before the parse to catch its error lines. It goes out of scope with SetUp
        // and does not listen during the test itself.
        CLogCatcher log;
        m_pool = FixtureParseSchema(m_documents);
        ASSERT_NE(m_pool, nullptr);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
    }

    // Looks an effect up by its name within Test.Effects. The cast is not checked at run time and
    // relies on the type number given to the lookup. An unknown name answers null, and most
    // callers use the answer directly, so the name has to be one from the documents above.
    const IEffectDef* Effect(const std::u16string& name) const {
        return static_cast<const IEffectDef*>(
            m_pool->FindTyped(65, CStrPtr::Make(u"Test.Effects"), CStrPtr::Make(name.c_str())));
    }

    // Declared before the pool, and so destroyed after it.
    CDocuments m_documents;
    std::unique_ptr<CPool> m_pool;
};

using EffectTestAccessor = std::function<const void*(const IEffectDef&)>;

// The variant accessors, in the interface's order, with the type each answers.
const struct {
    uint32_t type;
    // Answers a plain const void pointer, so that accessors with unrelated return types can share
    // one table and be compared with null in one loop.
    EffectTestAccessor get;
} s_effectTestAccessors[] = {
    {EFFECT_TYPE_AUDIO, [](const IEffectDef& d) -> const void* { return d.GetEffectAudio(); }},
    {EFFECT_TYPE_COMPOUND, [](const IEffectDef& d) -> const void* { return d.GetEffectCompound(); }},
    {EFFECT_TYPE_DECAL, [](const IEffectDef& d) -> const void* { return d.GetEffectDecal(); }},
    {EFFECT_TYPE_EMITTER, [](const IEffectDef& d) -> const void* { return d.GetEffectEmitter(); }},
    {EFFECT_TYPE_FLUX, [](const IEffectDef& d) -> const void* { return d.GetEffectFlux(); }},
    {EFFECT_TYPE_MATERIAL, [](const IEffectDef& d) -> const void* { return d.GetEffectMaterial(); }},
    {EFFECT_TYPE_MODEL, [](const IEffectDef& d) -> const void* { return d.GetEffectModel(); }},
    {EFFECT_TYPE_POST_PROC, [](const IEffectDef& d) -> const void* { return d.GetEffectPostProc(); }},
    {EFFECT_TYPE_SHAKE, [](const IEffectDef& d) -> const void* { return d.GetEffectShake(); }},
    {EFFECT_TYPE_SHAKE_SPRING, [](const IEffectDef& d) -> const void* { return d.GetEffectShakeSpring(); }},
    {EFFECT_TYPE_STREAK, [](const IEffectDef& d) -> const void* { return d.GetEffectStreak(); }},
    {EFFECT_TYPE_TEAM, [](const IEffectDef& d) -> const void* { return d.GetEffectTeam(); }},
};

// The four colour bytes as the record holds them.
std::vector<uint8_t> EffectTestBytes(ContentColorRgba color) {
    // Copying the raw bytes shows the order in memory, which is what the colour tests are about,
    // without going through the colour type's own members.
    uint8_t bytes[4];
    std::memcpy(bytes, &color, sizeof(bytes));
    // Two pointers can't be elements of a byte vector, so these braces choose the constructor that
    // takes a range, and the result has four bytes.
    return {bytes, bytes + 4};
}

// Runs every accessor against every listed effect: the one that matches the type must answer a
// record, the eleven others null. The two bare effects have no record element at all, which shows
// that the type alone is enough to create the record.
TEST_F(ContentEffectDefTest, EachTypeAnswersOnlyItsOwnRecord) {
    const struct {
        const char16_t* name;
        uint32_t type;
    } cases[] = {
        {u"Audio", EFFECT_TYPE_AUDIO},         {u"Compound", EFFECT_TYPE_COMPOUND},
        {u"Decal", EFFECT_TYPE_DECAL},         {u"Emitter", EFFECT_TYPE_EMITTER},
        {u"Flux", EFFECT_TYPE_FLUX},           {u"Material", EFFECT_TYPE_MATERIAL},
        {u"Model", EFFECT_TYPE_MODEL},         {u"PostProc", EFFECT_TYPE_POST_PROC},
        {u"Shake", EFFECT_TYPE_SHAKE},         {u"ShakeSpring", EFFECT_TYPE_SHAKE_SPRING},
        {u"Streak", EFFECT_TYPE_STREAK},       {u"Team", EFFECT_TYPE_TEAM},
        {u"BareTeam", EFFECT_TYPE_TEAM},       {u"BareEmitter", EFFECT_TYPE_EMITTER},
    };
    for (const auto& c : cases) {
        // The name is narrowed for the failure message. The temporary string serves only to
        // measure its length; both ends of the range point into the literal.
        SCOPED_TRACE(std::string(c.name, c.name + std::u16string(c.name).size()));
        const IEffectDef* effect = Effect(c.name);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetEffectType(), c.type);
        // Comparing the two truth values covers both directions at once: a missing record of the
        // right type fails, and so does an extra record of a wrong one.
        for (const auto& accessor : s_effectTestAccessors)
            EXPECT_EQ(accessor.get(*effect) != nullptr, accessor.type == c.type) << "accessor of type " << accessor.type;
    }
    // Fails when the number of effect types changes, as a reminder that the accessor table and the
    // cases above have to follow.
    EXPECT_EQ(EFFECT_TYPES, 12u);
}

// The flags and the noise level are written on the effect and not in its record. Each of the two
// effects leaves one of them out, so the test covers the written value as well as the zero that
// stands for an absent one.
TEST_F(ContentEffectDefTest, EffectsHoldTheirFlagsAndNoiseLevel) {
    EXPECT_EQ(Effect(u"Audio")->GetNoiseLevel(), 3);
    EXPECT_EQ(Effect(u"Audio")->GetFlags(), 0u);
    // Flags are written as words separated by spaces, and each word adds its bit: two words, two
    // bits, 9 in all.
    EXPECT_EQ(Effect(u"Compound")->GetFlags(), 1u | 8u);
    EXPECT_EQ(Effect(u"Compound")->GetNoiseLevel(), 0);
    EXPECT_EQ(Effect(u"Audio")->GetEffectAudio()->GetAudioToken(), Token64FromStr(u"Boom"));
}

// The expectations compare addresses: a resolved reference is the very definition that a lookup by
// name finds in the pool.
TEST_F(ContentEffectDefTest, ListsOfEffectsResolveInThePool) {
    const IEffectCompound* compound = Effect(u"Compound")->GetEffectCompound();
    ASSERT_EQ(compound->GetEffectCount(), 2u);
    EXPECT_EQ(compound->GetEffect(0), Effect(u"Audio"));
    // Shake stands later in the document than Compound, so this also covers a reference to an
    // effect that is not yet read when its name is met.
    EXPECT_EQ(compound->GetEffect(1), Effect(u"Shake"));

    const IEffectTeam* team = Effect(u"Team")->GetEffectTeam();
    ASSERT_EQ(team->GetEffectAllyCount(), 1u);
    EXPECT_EQ(team->GetEffectAlly(0), Effect(u"Audio"));
    ASSERT_EQ(team->GetEffectEnemyCount(), 2u);
    // The list keeps the order in which it is written, Shake and then Decal, although Decal is
    // defined first.
    EXPECT_EQ(team->GetEffectEnemy(0), Effect(u"Shake"));
    EXPECT_EQ(team->GetEffectEnemy(1), Effect(u"Decal"));

    // A team without its record element still answers a record, whose lists are empty.
    const IEffectTeam* bare = Effect(u"BareTeam")->GetEffectTeam();
    EXPECT_EQ(bare->GetEffectAllyCount(), 0u);
    EXPECT_EQ(bare->GetEffectEnemyCount(), 0u);

    EXPECT_EQ(Effect(u"Emitter")->GetEffectEmitter()->GetEffect(), Effect(u"Audio"));
    EXPECT_EQ(Effect(u"BareEmitter")->GetEffectEmitter()->GetEffect(), nullptr);
}

// The decimal fractions compared here, such as 0.25 and 1.5, are exact in binary, so plain
// equality is enough for the floats.
TEST_F(ContentEffectDefTest, DecalsEmittersAndModelsReadTheirFields) {
    const IEffectDecal* decal = Effect(u"Decal")->GetEffectDecal();
    EXPECT_EQ(decal->GetExtents().v[2], 3.0f);
    EXPECT_EQ(decal->GetShaderConstant().v[0], 4.0f);
    EXPECT_EQ(FixtureWide(decal->GetFileMaterial().m_str), u"fx/glow.mat");
    // Times are written in seconds and read back in milliseconds: 1.5 gives 1500.
    EXPECT_EQ(Time64Get(decal->GetTimeDuration()), 1500);
    EXPECT_EQ(Time64Get(decal->GetTimeDelay()), 2000);  // minutes:seconds
    // The alpha is read as a field of the concrete record, hence the cast down from the interface.
    // It holds because this effect's type is Decal.
    EXPECT_EQ(static_cast<const CEffectDecal*>(decal)->m_ShaderConstantAlpha, 0.25f);
    ASSERT_EQ(decal->GetEffectTextureCount(), 2u);
    // FileName="2" picks the third entry of the file list, as the positions count from zero.
    EXPECT_EQ(FixtureWide(decal->GetEffectTexture(0)->m_FileName.m_str), u"fx/ring.tex");
    EXPECT_EQ(FixtureWide(decal->GetEffectTexture(1)->m_FileName.m_str), u"fx/smoke.tex");

    const IEffectEmitter* emitter = Effect(u"Emitter")->GetEffectEmitter();
    EXPECT_EQ(Time64Get(emitter->GetTimeEmit()), 2000);
    // A range is held as written, first number first: "-5,5" gives -5 and 5.
    EXPECT_EQ(emitter->GetOffsetX().v[0], -5);
    EXPECT_EQ(emitter->GetOffsetX().v[1], 5);
    EXPECT_EQ(emitter->GetOffsetY().v[1], 1);  // a single number is both ends
    EXPECT_EQ(emitter->GetRotationZ().v[1], 360);

    const IEffectModel* model = Effect(u"Model")->GetEffectModel();
    EXPECT_EQ(model->GetAttach(), Token64FromStr(u"Hand"));
    EXPECT_EQ(model->GetAudioState(), Token64FromStr(u"Hum"));
    EXPECT_EQ(model->GetSequence(), Token64FromStr(u"Spin"));
    EXPECT_EQ(model->GetScale(), 1.5f);
    // With colons the last part is the seconds, so "0:0:3" gives 3000 just as "3" would.
    EXPECT_EQ(Time64Get(model->GetTimeDetach()), 3000);
    EXPECT_EQ(FixtureWide(model->GetFileModel().m_str), u"fx/bolt.mdl");

    const IEffectStreak* streak = Effect(u"Streak")->GetEffectStreak();
    ASSERT_EQ(streak->GetAnchorCount(), 2u);
    // Repeated child elements form a list in document order, Tip before Hilt.
    EXPECT_EQ(streak->GetAnchor(0)->m_Attach, Token64FromStr(u"Tip"));
    EXPECT_EQ(streak->GetAnchor(1)->m_Attach, Token64FromStr(u"Hilt"));
    EXPECT_EQ(streak->GetToken(), Token64FromStr(u"Blade"));
}

// Each colour is written with four different numbers, so any wrong order of the bytes shows. The
// colours lie at three places: in the record, in a nested list entry and in the post process.
TEST_F(ContentEffectDefTest, MaterialsAndPostProcessesCopyTheirColours) {
    const IEffectMaterial* material = Effect(u"Material")->GetEffectMaterial();
    // Colours are held with red and blue swapped, as every colour field.
    EXPECT_EQ(EffectTestBytes(material->GetColor()), (std::vector<uint8_t>{30, 20, 10, 40}));
    EXPECT_EQ(material->GetOperation(), EFFECT_MATERIAL_OPERATION_RIM_LIGHT);
    EXPECT_EQ(material->GetFlags(), 1u);
    // 0.1 has no exact binary form, yet the time has to come out as 100 whole milliseconds.
    EXPECT_EQ(Time64Get(material->GetBlendIn()), 100);
    EXPECT_EQ(Time64Get(material->GetDuration()), 4000);
    ASSERT_EQ(material->GetSubTokenCount(), 1u);
    const IEffectMaterialSubToken* sub = material->GetSubToken(0);
    // A nested entry's colour is swapped the same way: 1,2,3,4 is held as 3,2,1,4. Fourth place,
    // the alpha, stays where it is.
    EXPECT_EQ(EffectTestBytes(sub->GetColor()), (std::vector<uint8_t>{3, 2, 1, 4}));
    EXPECT_EQ(sub->GetToken(), Token64FromStr(u"Cape"));
    // The sub-token has a file of its own, the entry at position 2, and does not take over the
    // material's, which is at position 1.
    EXPECT_EQ(FixtureWide(sub->GetFileMaterial().m_str), u"fx/ring.tex");

    const IEffectPostProc* post = Effect(u"PostProc")->GetEffectPostProc();
    EXPECT_EQ(EffectTestBytes(post->GetTintColor()), (std::vector<uint8_t>{7, 6, 5, 8}));
    EXPECT_EQ(EffectTestBytes(post->GetTintTargetColor()), (std::vector<uint8_t>{11, 10, 9, 12}));
    EXPECT_EQ(post->GetBloomAmount(), 0.5f);
    EXPECT_EQ(post->GetTintSaturation(), 0.625f);
    EXPECT_EQ(Time64Get(post->GetSustainTime()), 3000);
    EXPECT_EQ(Time64Get(post->GetRevertTime()), 4000);
}

// The two records share field names such as Flags and Radius, but are written with different
// values, so reading one in place of the other would fail.
TEST_F(ContentEffectDefTest, ShakesAndSpringsReadTheirFields) {
    const IEffectShake* shake = Effect(u"Shake")->GetEffectShake();
    EXPECT_EQ(shake->GetFlags(), 1u);
    EXPECT_EQ(shake->GetRadius(), 300);
    EXPECT_EQ(shake->GetMagnitudeAttack(), 1.5f);
    EXPECT_EQ(Time64Get(shake->GetTimeAttack()), 100);
    // The five times of the shake run from 0.1 to 0.5 seconds, all different, so a value read from
    // a neighbouring field would show.
    EXPECT_EQ(Time64Get(shake->GetTimeSustain()), 500);

    const IEffectShakeSpring* spring = Effect(u"ShakeSpring")->GetEffectShakeSpring();
    // Two words, two bits: 1 and 2 together give 3.
    EXPECT_EQ(spring->GetFlags(), 3u);
    EXPECT_EQ(spring->GetDirection().v[0], 0.25f);
    EXPECT_EQ(spring->GetDirection().v[1], 0.75f);
    EXPECT_EQ(spring->GetSpringConstant(), 8.0f);
    EXPECT_EQ(spring->GetRadius(), 400.0f);
}

TEST(ContentEffectMaterial, ThePriorityIsAnsweredNegated) {
    // Negating turns the order round: of two written priorities, the larger is answered as the
    // smaller. The two lowest values, -2147483648 and -2147483647, are both answered as
    // 2147483647.
    const struct {
        int32_t written;
        int32_t answered;
    } cases[] = {
        {3, -3},
        {0, 0},
        {-7, 7},
        {std::numeric_limits<int32_t>::max(), -std::numeric_limits<int32_t>::max()},
        // No 32-bit negation: the highest priority instead of an overflow.
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
    };
    for (const auto& c : cases) {
        // The record is made directly, without a document or a pool, since the accessor reads
        // nothing but the priority field.
        CEffectMaterial material{};
        material.m_Priority = c.written;
        EXPECT_EQ(material.GetPriority(), c.answered) << c.written;
    }
}

// The four tokens of the first bolt all differ, so mixing up the two ends of a point, or the two
// points, would fail.
TEST_F(ContentEffectDefTest, FluxBoltsReadTheirActionPointsByIndex) {
    const IEffectFlux* flux = Effect(u"Flux")->GetEffectFlux();
    EXPECT_EQ(flux->GetAttachToken(), Token64FromStr(u"Hand"));
    EXPECT_EQ(flux->GetSequence(), Token64FromStr(u"Zap"));
    ASSERT_EQ(flux->GetBoltCount(), 2u);
    const IEffectFluxBolt* bolt = flux->GetBolt(0);
    EXPECT_EQ(bolt->GetToken(), Token64FromStr(u"Arc"));
    ASSERT_EQ(bolt->GetActionPointCount(), 2u);
    EXPECT_EQ(bolt->GetActionPointDest(0), Token64FromStr(u"Head"));
    EXPECT_EQ(bolt->GetActionPointSrc(0), Token64FromStr(u"Foot"));
    EXPECT_EQ(bolt->GetActionPointDest(1), Token64FromStr(u"Chest"));
    EXPECT_EQ(bolt->GetActionPointSrc(1), Token64FromStr(u"Back"));
    // A bolt written without action points is still an entry of the list, with a count of zero.
    EXPECT_EQ(flux->GetBolt(1)->GetActionPointCount(), 0u);
}

// An index at or past the count is the caller's fault: reported, and read
// as no token, never past the list (also for a bolt without points).
TEST_F(ContentEffectDefTest, AnActionPointPastTheCountReadsNoToken) {
    const IEffectFluxBolt* withPoints = Effect(u"Flux")->GetEffectFlux()->GetBolt(0);
    const IEffectFluxBolt* without = Effect(u"BareFlux")->GetEffectFlux()->GetBolt(0);
    // 2 is the first index past a list of two, the largest 32-bit value would pass for -1 in a
    // signed comparison, and for a bolt without points even index 0 is too high.
    const struct {
        const IEffectFluxBolt* bolt;
        uint32_t index;
    } cases[] = {{withPoints, 2}, {withPoints, 0xFFFFFFFFu}, {without, 0}};
    for (const auto& c : cases) {
        // A new catcher for each case, so that the texts compared below are those of this case
        // alone.
        CAssertCatcher asserts;
        EXPECT_EQ(c.bolt->GetActionPointDest(c.index), 0u) << c.index;
        EXPECT_EQ(c.bolt->GetActionPointSrc(c.index), 0u) << c.index;
        // Each accessor checks the index for itself, so the two calls leave exactly two reports.
        EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"index < m_count", "index < m_count"}));
    }
}

// The material has to name its operation, because a material without one fails to load; its other
// fields are left out. The emitter has no record element at all, and the flux holds one empty
// bolt.
TEST_F(ContentEffectDefTest, AbsentFieldsTakeTheirDefaults) {
    const IEffectMaterial* material = Effect(u"BareMaterial")->GetEffectMaterial();
    EXPECT_EQ(material->GetOperation(), EFFECT_MATERIAL_OPERATION_ADD);
    // Zero is its own negation, so the default reads the same through the negating accessor.
    EXPECT_EQ(material->GetPriority(), 0);
    EXPECT_EQ(material->GetSubTokenCount(), 0u);
    // An absent file is a null pointer and not an empty text, so code that uses the path has to
    // test for null first.
    EXPECT_EQ(material->GetFileMaterial().m_str, nullptr);
    // All four bytes are zero, the alpha included: an absent colour is fully transparent black and
    // not opaque.
    EXPECT_EQ(EffectTestBytes(material->GetColor()), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(Time64Get(material->GetDuration()), 0);

    const IEffectEmitter* emitter = Effect(u"BareEmitter")->GetEffectEmitter();
    EXPECT_EQ(emitter->GetOffsetX().v[0], 0);
    EXPECT_EQ(emitter->GetOffsetX().v[1], 0);
    EXPECT_EQ(Time64Get(emitter->GetTimeEmit()), 0);
    EXPECT_EQ(Effect(u"BareFlux")->GetEffectFlux()->GetBolt(0)->GetToken(), 0u);
}

// A document fails an effect whose type is missing or no effect type, or
// whose material has no operation; the others of the document still load.
TEST(ContentEffectDocuments, AnEffectWithoutAValidTypeFails) {
    const struct {
        const char* text;
    } cases[] = {
        {"<EffectDef Name=\"Broken\"/>"},
        {"<EffectDef Name=\"Broken\" Type=\"Sparkle\"/>"},
        {"<EffectDef Name=\"Broken\" Type=\"Material\"><Material/></EffectDef>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CDocuments documents;
        documents.Add(u"Test.Broken",
                      FixtureDoc("Test.Broken", std::string(c.text) + "<EffectDef Name=\"Fine\" Type=\"Audio\"/>"));
        CLogCatcher log;
        std::unique_ptr<CPool> pool = FixtureParseSchema(documents);
        // Asks only that some error line was written, so the wording of the messages can change
        // without touching this test.
        EXPECT_FALSE(log.Texts(LOG_SEVERITY_ERROR).empty());
        EXPECT_EQ(pool->FindTyped(65, CStrPtr::Make(u"Test.Broken"), CStrPtr::Make(u"Broken")), nullptr);
        EXPECT_NE(pool->FindTyped(65, CStrPtr::Make(u"Test.Broken"), CStrPtr::Make(u"Fine")), nullptr);
    }
}

// A map's effects refer to the common pool's by their full names.
TEST(ContentEffectDocuments, AMapEffectRefersToCommonEffects) {
    CDocuments common;
    common.Add(u"Test.Common", FixtureDoc("Test.Common", "<EffectDef Name=\"Spark\" Type=\"Audio\"/>"
                                                         "<EffectDef Name=\"Smoke\" Type=\"Audio\"/>"));
    // Parsed first, and declared before the map's pool so that it is destroyed after it: the map's
    // effects point into this pool.
    std::unique_ptr<CPool> commonPool = FixtureParseSchema(common);
    CDocuments map;
    map.Add(u"Test.Map", FixtureDoc("Test.Map", "<EffectDef Name=\"Duel\" Type=\"Team\"><Team>"
                                                "<EffectAlly Name=\"Test.Common.Spark\"/>"
                                                "<EffectEnemy Name=\"Test.Common.Smoke\"/></Team></EffectDef>"
                                                "<EffectDef Name=\"Fountain\" Type=\"Emitter\">"
                                                "<Emitter Effect=\"Test.Common.Spark\"/></EffectDef>"));
    // Starts after the common pool is parsed, so the comparison below covers the map's parse
    // alone.
    CLogCatcher log;
    std::unique_ptr<CPool> mapPool = FixtureParseSchema(map, commonPool.get());
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
    const IContentDef* spark = commonPool->FindTyped(65, CStrPtr::Make(u"Test.Common"), CStrPtr::Make(u"Spark"));
    const IContentDef* smoke = commonPool->FindTyped(65, CStrPtr::Make(u"Test.Common"), CStrPtr::Make(u"Smoke"));
    const auto* duel = static_cast<const IEffectDef*>(
        mapPool->FindTyped(65, CStrPtr::Make(u"Test.Map"), CStrPtr::Make(u"Duel")));
    ASSERT_NE(duel, nullptr);
    // The same address as in the common pool: the map's effect refers to the common definition
    // itself and holds no copy of its own.
    EXPECT_EQ(duel->GetEffectTeam()->GetEffectAlly(0), spark);
    EXPECT_EQ(duel->GetEffectTeam()->GetEffectEnemy(0), smoke);
    const auto* fountain = static_cast<const IEffectDef*>(
        mapPool->FindTyped(65, CStrPtr::Make(u"Test.Map"), CStrPtr::Make(u"Fountain")));
    // The emitter holds a single reference and the team lists of them, so both kinds of field are
    // followed across the pools.
    EXPECT_EQ(fountain->GetEffectEmitter()->GetEffect(), spark);
}

}  // namespace
