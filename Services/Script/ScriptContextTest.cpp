/*
 * Checks the script context by running small pieces of byte code and comparing the values, stack
 * bytes and error text they leave. A builder appends instructions byte by byte, and a wrapper
 * holds a context, runs the built code and gives its reference back at the end of the scope.
 * Results are popped from the same stack the byte code used, so they come back in the reverse of
 * the order in which the code made them. The error belongs to the context and is cleared only when
 * an execution starts, so a test reads it before running anything else. Natives are called by the
 * index at which they were added.
 */
#include "Services/Script/Script.h"
#include "Services/Script/ScriptContext.h"

#include "Services/Token/Token.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Script;

namespace {

// Byte code built instruction by instruction.
class CScriptTestCode {
public:
    CScriptTestCode& Op(uint8_t opcode) {
        m_bytes.push_back(opcode);
        return *this;
    }
    // Used for load and store, whose one operand byte is the variable's index within the running
    // execution's window.
    CScriptTestCode& Op8(uint8_t opcode, uint8_t operand) { return Op(opcode).Byte(operand); }
    // The low byte goes first, as ScriptRead16 expects: an operand of 0x0102 is appended as 02 01.
    CScriptTestCode& Op16(uint8_t opcode, uint16_t operand) {
        return Op(opcode).Byte(uint8_t(operand)).Byte(uint8_t(operand >> 8));
    }
    // Six bytes in all: the opcode, the type and the float's bits. The bits are copied, not
    // converted, because the context reads the payload back as a float's bit pattern.
    CScriptTestCode& Number(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return Op(OP_PUSH).Byte(VALUE_TYPE_NUMBER).Le(bits, 4);
    }
    // Ten bytes in all: the opcode, the type and the full eight-byte payload.
    CScriptTestCode& Token(uint64_t token) { return Op(OP_PUSH_WIDE).Byte(VALUE_TYPE_TOKEN).Le(token, 8); }
    CScriptTestCode& Byte(uint8_t value) {
        m_bytes.push_back(value);
        return *this;
    }
    // Appends the count lowest bytes of value, least significant first; higher bytes are dropped.
    // The order has to match ScriptRead32 and ScriptRead64.
    CScriptTestCode& Le(uint64_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            Byte(uint8_t(value >> (8 * i)));
        return *this;
    }
    // The offset the next appended byte will get. Jump operands are offsets from the start of the
    // code, so this value can serve directly as a target, as long as the code stays below 65,536
    // bytes.
    uint16_t Here() const { return uint16_t(m_bytes.size()); }
    const uint8_t* Data() const { return m_bytes.data(); }
    uint32_t Size() const { return uint32_t(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
};

// Copies the text into a string, so that comparisons look at characters and not at pointers.
std::u16string ScriptTestError(IContext* context) {
    return context->GetErrorText();
}

// Owns the one reference that ScriptContextCreate adds, and releases it in the destructor. Copying
// is deleted because a second owner would release the same reference again.
class CScriptTestContext {
public:
    CScriptTestContext() : m_context(ScriptContextCreate()) {}
    ~CScriptTestContext() { m_context->Release(); }
    CScriptTestContext(const CScriptTestContext&) = delete;
    CScriptTestContext& operator=(const CScriptTestContext&) = delete;
    IContext* operator->() const { return m_context; }
    IContext* Get() const { return m_context; }
    // Passes on Execute's answer: 1 when the run ended without an error, 0 otherwise. The user
    // pointer reaches the natives unchanged.
    uint32_t Run(const CScriptTestCode& code, void* user = nullptr) {
        return m_context->Execute(code.Data(), code.Size(), user);
    }

private:
    IContext* m_context;
};

// An object that counts its references.
class CScriptTestObject final : public IRefCount {
public:
    // Only counts and never deletes, so the object can live on a test's own stack and its count
    // can still be read after the context is gone.
    void Release() override { --m_refs; }
    void AddRef() override { ++m_refs; }
    uint32_t GetRefCount() const override { return m_refs; }
    ~CScriptTestObject() override = default;

private:
    // The starting 1 stands for the test's own reference; whatever lies above it is held by
    // contexts.
    uint32_t m_refs = 1;
};

}  // namespace

// The texts are compared character by character and in the order of the codes, so a change to the
// table's wording or order needs the same change here.
TEST(ScriptContext, ErrorTextsByCode) {
    const char16_t* expected[ERROR_COUNT] = {
        u"No script error", u"Invalid instruction", u"Invalid arguments",
        u"Stack overflow", u"Stack underflow", u"Heap memory access violation",
        u"Inifinite loop", u"Unknown function", u"Recursion error"};
    for (uint32_t code = 0; code < ERROR_COUNT; ++code)
        EXPECT_EQ(std::u16string(ScriptErrorText(code)), expected[code]) << code;
}

struct ScriptNumberCase {
    // The operands are pushed in the order a, b, which makes b the top of the stack and the
    // right-hand side: 2.5 and 4 under OP_SUB give -1.5.
    uint8_t opcode;
    float a;
    float b;
    float result;
};

// Covers the number pairs of each two-operand opcode. A division by zero is not a script error: 1
// / 0 leaves infinity and the run succeeds. OP_LESS is strict, so 2 against 2 gives 0.
TEST(ScriptContext, NumberOperations) {
    const float inf = INFINITY;
    const ScriptNumberCase cases[] = {
        {OP_ADD, 2.5f, 4.0f, 6.5f},    {OP_SUB, 2.5f, 4.0f, -1.5f},  {OP_MUL, 2.5f, 4.0f, 10.0f},
        {OP_DIV, 10.0f, 4.0f, 2.5f},   {OP_DIV, 1.0f, 0.0f, inf},    {OP_LESS, 1.0f, 2.0f, 1.0f},
        {OP_LESS, 2.0f, 2.0f, 0.0f},   {OP_EQUAL, 3.0f, 3.0f, 1.0f}, {OP_EQUAL, 3.0f, 4.0f, 0.0f},
        {OP_NOT_EQUAL, 3.0f, 4.0f, 1.0f}, {OP_NOT_EQUAL, 3.0f, 3.0f, 0.0f},
        {OP_AND, 1.0f, 2.0f, 1.0f},    {OP_AND, 1.0f, 0.0f, 0.0f},   {OP_OR, 0.0f, 2.0f, 1.0f},
        {OP_OR, 0.0f, 0.0f, 0.0f},
    };
    for (const ScriptNumberCase& c : cases) {
        CScriptTestContext context;
        CScriptTestCode code;
        code.Number(c.a).Number(c.b).Op(c.opcode);
        ASSERT_EQ(context.Run(code), 1u) << int(c.opcode);
        // Both operands are gone and one number remains: four payload bytes and one type byte.
        EXPECT_EQ(context->GetStackSize(), 5u);
        EXPECT_EQ(context->PeekType(), VALUE_TYPE_NUMBER);
        EXPECT_EQ(context->PopNumber(), c.result) << int(c.opcode) << " " << c.a << " " << c.b;
    }
}

struct ScriptTokenCase {
    uint8_t opcode;
    float amount;
    // The expected top four bits of the result, which hold a token's number part.
    unsigned number;
};

// The base has number part 3. The amount is truncated toward zero before it is added, so 4.9 gives
// 3 + 4 = 7 and -1.5 gives 3 - 1 = 2. Sums outside 0..15 are clamped: 23 becomes 15 and -17
// becomes 0. NaN fails the test for being at least 0 and so ends as 0.
TEST(ScriptContext, TokenNumberPartMovesWithinRange) {
    const Token64 base = Token64FromStr("walk03");
    const ScriptTokenCase cases[] = {
        {OP_ADD, 4.0f, 7}, {OP_ADD, 4.9f, 7},  {OP_ADD, 20.0f, 15}, {OP_SUB, 2.0f, 1},
        {OP_SUB, 20.0f, 0}, {OP_ADD, -1.5f, 2}, {OP_ADD, NAN, 0},
    };
    for (const ScriptTokenCase& c : cases) {
        CScriptTestContext context;
        CScriptTestCode code;
        code.Token(base).Number(c.amount).Op(c.opcode);
        ASSERT_EQ(context.Run(code), 1u);
        const uint64_t result = context->PopToken();
        EXPECT_EQ(result >> 60, c.number) << c.amount;
        // The lower 60 bits must come through untouched; only the number part may move.
        EXPECT_EQ(result & ~(uint64_t(0xF) << 60), base & ~(uint64_t(0xF) << 60));
    }
}

TEST(ScriptContext, TokenPlusTokenConcatenatesAndOtherPairsKeepA) {
    const Token64 a = Token64FromStr("foot01");
    const Token64 b = Token64FromStr("step02");
    CScriptTestContext context;
    CScriptTestCode code;
    code.Token(a).Token(b).Op(OP_ADD);       // concatenation
    code.Token(a).Token(b).Op(OP_SUB);       // token - token: a
    code.Token(a).Number(3.0f).Op(OP_MUL);   // token x number: a
    ASSERT_EQ(context.Run(code), 1u);
    // The first two pops belong to the multiplication and the subtraction, which both leave a; the
    // concatenation was made first and so comes out last.
    EXPECT_EQ(context->PopToken(), a);
    EXPECT_EQ(context->PopToken(), a);
    EXPECT_EQ(context->PopToken(), Token64Concat(a, b));
    EXPECT_EQ(context->GetStackSize(), 0u);
}

TEST(ScriptContext, ComparisonsFollowTheSecondOperand) {
    const Token64 a = Token64FromStr("rain00");
    CScriptTestContext context;
    CScriptTestCode code;
    code.Token(a).Token(a).Op(OP_EQUAL);                  // 1
    // Adding 1 << 32 leaves the low half as it was, so a comparison of only 32 bits would wrongly
    // find the two tokens equal.
    code.Token(a).Token(a + (uint64_t(1) << 32)).Op(OP_NOT_EQUAL);  // high halves differ: 1
    code.Token(a).Number(0.0f).Op(OP_EQUAL);              // a's low half read as a float: 0
    code.Token(0).Token(a).Op(OP_OR);                     // 1
    code.Token(0).Number(1.0f).Op(OP_AND);                // tokens: both payloads against 0
    ASSERT_EQ(context.Run(code), 1u);
    // The last expression comes out first. The token's type is the wider of the two, so both
    // payloads are tested as integers; a's is 0, which makes the OP_AND 0.
    EXPECT_EQ(context->PopNumber(), 0.0f);
    EXPECT_EQ(context->PopNumber(), 1.0f);
    EXPECT_EQ(context->PopNumber(), uint32_t(a) == 0 ? 1.0f : 0.0f);
    EXPECT_EQ(context->PopNumber(), 1.0f);
    EXPECT_EQ(context->PopNumber(), 1.0f);
}

// Operands missing from the stack are none values: comparisons with a none
// b give 0, logic of two nones gives a none value (nothing on the stack),
// and the execution stops with the underflow.
TEST(ScriptContext, OperationsOnNones) {
    // With an empty stack each handler leaves the work to Step, where Binary still pushes its
    // result after the failed pops. A comparison therefore leaves a number of five bytes even
    // though the run fails, while a none result is not pushed at all.
    const struct {
        uint8_t opcode;
        uint32_t stackBytes;
    } cases[] = {{OP_EQUAL, 5}, {OP_NOT_EQUAL, 5}, {OP_AND, 0}, {OP_OR, 0}, {OP_LESS, 5}};
    for (const auto& c : cases) {
        CScriptTestContext context;
        const uint8_t code[] = {c.opcode};
        EXPECT_EQ(context->Execute(code, 1, nullptr), 0u);
        EXPECT_EQ(std::u16string(context->GetErrorText()), u"Stack underflow");
        ASSERT_EQ(context->GetStackSize(), c.stackBytes) << int(c.opcode);
        if (c.stackBytes) {
            EXPECT_EQ(context->PopNumber(), 0.0f) << int(c.opcode);
        }
    }
}

TEST(ScriptContext, VariablesAndJumps) {
    // v0 = 3; loop: v0 = v0 - 1 while v0 != 0; count the turns in v1.
    CScriptTestContext context;
    CScriptTestCode code;
    // OP_STORE copies the top and leaves it in place, so each store whose value is no longer
    // needed is followed by OP_POP.
    code.Number(3.0f).Op8(OP_STORE, 0).Op(OP_POP);
    code.Number(0.0f).Op8(OP_STORE, 1).Op(OP_POP);
    const uint16_t loop = code.Here();
    code.Op8(OP_LOAD, 1).Number(1.0f).Op(OP_ADD).Op8(OP_STORE, 1).Op(OP_POP);
    // No OP_POP follows this store: the value left on the stack is the one OP_JUMP_SET tests and
    // removes. v0 goes 3, 2, 1, 0, so the body runs three times.
    code.Op8(OP_LOAD, 0).Number(1.0f).Op(OP_SUB).Op8(OP_STORE, 0);
    code.Op16(OP_JUMP_SET, loop);
    // OP_END has to stop the run before the last push; otherwise the pop below would give 99 and
    // not the three turns counted.
    code.Op8(OP_LOAD, 1).Op(OP_END).Number(99.0f);
    ASSERT_EQ(context.Run(code), 1u) << std::string(ScriptTestError(context.Get()).begin(),
                                                    ScriptTestError(context.Get()).end());
    EXPECT_EQ(context->PopNumber(), 3.0f);
    EXPECT_EQ(context->GetStackSize(), 0u);
}

TEST(ScriptContext, ZeroTestOfEachType) {
    struct Case {
        CScriptTestCode value;
        bool jumps;  // by OP_JUMP_ZERO
    };
    std::vector<Case> cases(4);
    cases[0].value.Number(0.0f), cases[0].jumps = true;
    // The bits of -0.0f are not all zero, but numbers are tested as floats, and there it equals 0.
    cases[1].value.Number(-0.0f), cases[1].jumps = true;
    cases[2].value.Number(0.5f), cases[2].jumps = false;
    cases[3].value.Token(0), cases[3].jumps = true;
    for (size_t i = 0; i < cases.size(); ++i) {
        CScriptTestContext context;
        CScriptTestCode code = cases[i].value;
        // The target lies past the jump's three bytes and the push's six, which is the end of the
        // code. For a number value that is 6 + 3 + 6 = 15.
        const uint16_t skip = uint16_t(code.Here() + 3 + 6);
        code.Op16(OP_JUMP_ZERO, skip).Number(1.0f);
        ASSERT_EQ(context.Run(code), 1u) << i;
        // The conditional jump pops the tested value whether or not it jumps, so five bytes can
        // only come from the push behind it.
        const bool pushed = context->GetStackSize() == 5u;
        EXPECT_EQ(pushed, !cases[i].jumps) << i;
    }
}

TEST(ScriptContext, JumpToTheEndSucceeds) {
    CScriptTestContext context;
    // The target 5 equals the length, one past the last byte. If either OP_POP ran, it would fail
    // on the empty stack.
    const uint8_t code[] = {OP_JUMP, 5, 0, OP_POP, OP_POP};
    EXPECT_EQ(context->Execute(code, sizeof(code), nullptr), 1u);
    const uint8_t beyond[] = {OP_JUMP, 0xFF, 0xFF};
    EXPECT_EQ(context->Execute(beyond, sizeof(beyond), nullptr), 1u);
    EXPECT_EQ(context->Execute(nullptr, 0, nullptr), 1u);
    // A null code pointer counts as length 0 whatever length is passed, so the run ends at once
    // without an error.
    EXPECT_EQ(context->Execute(nullptr, 12, nullptr), 1u);
}

struct ScriptErrorCase {
    std::vector<uint8_t> code;
    uint32_t error;
};

TEST(ScriptContext, ErrorsStopTheExecution) {
    // Several entries sit on a boundary: 19 is the first code after the last opcode, and 128 the
    // first variable index past the slots. Each entry leaves the stack empty, because a refused
    // constant, a failed load or a missing operand pushes nothing.
    const ScriptErrorCase cases[] = {
        {{19}, ERROR_INVALID_INSTRUCTION},
        {{0xFF}, ERROR_INVALID_INSTRUCTION},
        {{OP_PUSH, VALUE_TYPE_NUMBER, 0, 0}, ERROR_INVALID_ARGUMENTS},         // cut operand
        {{OP_JUMP, 0}, ERROR_INVALID_ARGUMENTS},
        {{OP_PUSH, VALUE_TYPE_OBJECT, 1, 0, 0, 0}, ERROR_INVALID_ARGUMENTS},   // object constant
        {{OP_PUSH_WIDE, VALUE_TYPE_OBJECT, 1, 0, 0, 0, 0, 0, 0, 0}, ERROR_INVALID_ARGUMENTS},
        {{OP_PUSH, 7, 1, 0, 0, 0}, ERROR_INVALID_ARGUMENTS},                   // no such type
        {{OP_POP}, ERROR_STACK_UNDERFLOW},
        {{OP_ADD}, ERROR_STACK_UNDERFLOW},
        {{OP_STORE, 0}, ERROR_STACK_UNDERFLOW},
        {{OP_STORE, 200}, ERROR_STACK_UNDERFLOW},  // the underflow comes first
        {{OP_JUMP_ZERO, 0, 0}, ERROR_STACK_UNDERFLOW},
        {{OP_LOAD, 128}, ERROR_HEAP_ACCESS},
        {{OP_CALL, 0, 0}, ERROR_UNKNOWN_FUNCTION},
        {{OP_JUMP, 0, 0}, ERROR_INFINITE_LOOP},
    };
    for (const ScriptErrorCase& c : cases) {
        CScriptTestContext context;
        EXPECT_EQ(context->Execute(c.code.data(), uint32_t(c.code.size()), nullptr), 0u)
            << int(c.code[0]);
        EXPECT_EQ(std::u16string(context->GetErrorText()), ScriptErrorText(c.error)) << int(c.code[0]);
        EXPECT_EQ(context->GetStackSize(), 0u);
    }
}

TEST(ScriptContext, ExecutionStopsAtTheFirstError) {
    CScriptTestContext context;
    CScriptTestCode code;
    // If the run went on after the failed pop, the number would be left on the stack as five
    // bytes.
    code.Op(OP_POP).Number(1.0f);
    EXPECT_EQ(context.Run(code), 0u);
    EXPECT_EQ(context->GetStackSize(), 0u);
    // The next execution starts without the error.
    EXPECT_EQ(context.Run(CScriptTestCode().Number(2.0f)), 1u);
    EXPECT_EQ(std::u16string(context->GetErrorText()), u"No script error");
}

// Each dispatch takes a step before it looks for the end of the code, so reaching the end costs
// one too. 9,998 jumps and the end make 9,999 dispatches, which pass; with 9,999 jumps the end
// would be the 10,000th, and that one fails.
TEST(ScriptContext, AtMostNineThousandNineHundredNinetyNineSteps) {
    // 9,998 jumps to the next instruction and the end; one jump more fails.
    for (const uint32_t instructions : {9998u, 9999u}) {
        CScriptTestContext context;
        CScriptTestCode code;
        // Here() gives the jump's offset plus 1, and 2 more make the offset of the next
        // instruction. This relies on Op being evaluated before the argument of Le, which C++
        // guarantees from C++17 on.
        for (uint32_t i = 0; i < instructions; ++i)
            code.Op(OP_JUMP).Le(code.Here() + 2u, 2);  // Here() follows the opcode
        const uint32_t result = context.Run(code);
        EXPECT_EQ(result, instructions == 9998u ? 1u : 0u) << instructions;
    }
}

// The limit counts instructions of every kind alike: those carried out on
// the registers, those that go through the general step (a native call) and
// a jump taken.
TEST(ScriptContext, StepLimitCountsEveryKindOfInstruction) {
    enum Kind { JUMP_TO_NEXT, CALL_NATIVE, PUSH_THEN_POP };
    for (const Kind kind : {JUMP_TO_NEXT, CALL_NATIVE, PUSH_THEN_POP}) {
        for (const uint32_t instructions : {9998u, 9999u}) {
            CScriptTestContext context;
            // The native does nothing, so a call changes neither the stack nor the error and only
            // its step counts. Being the first function added, it has index 0.
            context->AddFunction([](IContext*, void*) {});
            CScriptTestCode code;
            for (uint32_t i = 0; i < instructions; ++i) {
                if (kind == JUMP_TO_NEXT)
                    code.Op16(OP_JUMP, uint16_t(code.Here() + 3));
                else if (kind == CALL_NATIVE)
                    code.Op16(OP_CALL, 0);
                else if (i % 2 == 0)
                    code.Number(1.0f);
                else
                    code.Op(OP_POP);
            }
            // The explicit OP_END takes one step, just as running off the end does, so the limits
            // are the same as in the test above.
            code.Op(OP_END);
            EXPECT_EQ(context.Run(code), instructions == 9998u ? 1u : 0u) << kind << " " << instructions;
        }
    }
}

TEST(ScriptContext, ConditionalJumpsBeyondTheCodeEndIt) {
    for (const uint8_t opcode : {OP_JUMP_ZERO, OP_JUMP_SET}) {
        CScriptTestContext context;
        CScriptTestCode code;
        // The number is chosen so that the jump is taken. The jump has already popped it, so the
        // OP_POP behind would underflow if the target were not cut to the code's end.
        code.Number(opcode == OP_JUMP_ZERO ? 0.0f : 1.0f).Op16(opcode, 0xFFFF).Op(OP_POP);
        EXPECT_EQ(context.Run(code), 1u) << int(opcode);
        EXPECT_EQ(context->GetStackSize(), 0u) << int(opcode);
    }
}

TEST(ScriptContext, StackLimits) {
    // A token counts nine bytes, so 14 make 126. For the next one the check sees 126 + 8 = 134,
    // which is not below 128, and refuses it; the refused push leaves the stack as it was.
    CScriptTestContext tokens;
    for (int i = 0; i < 14; ++i)
        tokens->PushToken(uint64_t(i + 1));
    EXPECT_EQ(tokens->GetStackSize(), 126u);
    tokens->PushToken(99);
    EXPECT_EQ(tokens->GetStackSize(), 126u);
    EXPECT_EQ(std::u16string(tokens->GetErrorText()), u"Stack overflow");
    EXPECT_EQ(tokens->PopToken(), 14u);

    // A number counts five bytes: 25 of them make 125 and also fill every slot of the value array.
    // The 26th is refused because 125 + 4 = 129.
    CScriptTestContext numbers;
    for (int i = 0; i < 25; ++i)
        numbers->PushNumber(float(i));
    EXPECT_EQ(numbers->GetStackSize(), 125u);
    EXPECT_EQ(std::u16string(numbers->GetErrorText()), u"No script error");
    numbers->PushNumber(25.0f);
    EXPECT_EQ(numbers->GetStackSize(), 125u);
    EXPECT_EQ(std::u16string(numbers->GetErrorText()), u"Stack overflow");

    // Byte code that overflows stops with the error.
    CScriptTestContext running;
    CScriptTestCode code;
    for (int i = 0; i < 26; ++i)
        code.Number(1.0f);
    EXPECT_EQ(running.Run(code), 0u);
    EXPECT_EQ(std::u16string(running->GetErrorText()), u"Stack overflow");
}

TEST(ScriptContext, EmptyStackPopsYieldNone) {
    CScriptTestContext context;
    // Even looking at the type of an empty stack sets the underflow error. The pops that follow
    // return the none value's zero payload, read as a number, a token or a handle; handle 0 means
    // no object.
    EXPECT_EQ(context->PeekType(), VALUE_TYPE_NONE);
    EXPECT_EQ(std::u16string(context->GetErrorText()), u"Stack underflow");
    EXPECT_EQ(context->PopNumber(), 0.0f);
    EXPECT_EQ(context->PopToken(), 0u);
    EXPECT_EQ(context->PopObject(), nullptr);
}

// Natives of the exchange test: double the number argument; push the
// object the user argument names.
void ScriptTestDouble(IContext* context, void*) {
    // The pop comes before the push, so the result goes into the room its argument has just freed.
    context->PushNumber(context->PopNumber() * 2.0f);
}
void ScriptTestPushUser(IContext* context, void* user) {
    context->PushObject(static_cast<IRefCount*>(user));
}

TEST(ScriptContext, NativesExchangeValuesByIndex) {
    // Declared outside the inner scope because the context releases its references when it is
    // destroyed, and the object must still exist then.
    CScriptTestObject object;
    {
        CScriptTestContext context;
        context->AddFunction(ScriptTestDouble);
        context->AddFunction(ScriptTestPushUser);
        CScriptTestCode code;
        // A number against an object compares its payload with the handle.
        code.Number(21.0f).Op16(OP_CALL, 0).Op16(OP_CALL, 1).Op(OP_NOT_EQUAL);
        code.Op16(OP_CALL, 1).Op16(OP_CALL, 1).Op(OP_EQUAL);  // two handles of one object differ
        code.Op16(OP_CALL, 1);
        // Each call of the second native adds a reference and a new handle, so the four calls make
        // handles 1 to 4. The doubled number, 42, is compared by its bits with handle 1 and
        // differs, which gives 1; handles 2 and 3 differ as well, so OP_EQUAL gives 0.
        ASSERT_EQ(context.Run(code, &object), 1u);
        EXPECT_EQ(context->PeekType(), VALUE_TYPE_OBJECT);
        // The handle on top is 4, which names the fourth entry of the context's object list.
        EXPECT_EQ(context->PopObject(), &object);
        EXPECT_EQ(context->PopNumber(), 0.0f);
        EXPECT_EQ(context->PopNumber(), 1.0f);
        // One reference is the test's own and four come from the pushes. Popping gives none back;
        // the context's destructor does, which brings the count to 1 below.
        EXPECT_EQ(object.GetRefCount(), 5u);     // popped objects stay referenced
    }
    EXPECT_EQ(object.GetRefCount(), 1u);
}

// A native that runs the code of its user argument again, one level deeper.
struct ScriptTestNest {
    CScriptTestCode code;
    // Rises and falls with the nesting, while deepest keeps the greatest value it had.
    unsigned depth = 0;
    unsigned deepest = 0;
    IContext* context = nullptr;
};

void ScriptTestRecurse(IContext* context, void* user) {
    auto* nest = static_cast<ScriptTestNest*>(user);
    ++nest->depth;
    if (nest->depth > nest->deepest)
        nest->deepest = nest->depth;
    // The result is not looked at: the error stays in the shared context, so each calling
    // execution stops as soon as its native returns.
    context->Execute(nest->code.Data(), nest->code.Size(), user);
    --nest->depth;
}

TEST(ScriptContext, NestedExecutionsGetFreshFramesUpToThirtyTwo) {
    // Each level stores its depth marker in its variable 0 and checks, after
    // the nested run, that the caller's variable 0 is unchanged.
    CScriptTestContext context;
    context->AddFunction(ScriptTestRecurse);
    ScriptTestNest nest;
    nest.code.Number(5.0f).Op8(OP_STORE, 0).Op(OP_POP).Op16(OP_CALL, 0);
    // The outermost run is the first execution and its native sets depth to 1. The native of the
    // 32nd execution sets it to 32 and asks for a 33rd, which sets the error without running any
    // code. That error makes every level return 0.
    ASSERT_EQ(context.Run(nest.code, &nest), 0u);
    EXPECT_EQ(std::u16string(context->GetErrorText()), u"Recursion error");
    EXPECT_EQ(nest.deepest, 32u);  // the 33rd execution is refused

    // Two levels: the inner frame lies above the outer's variables.
    CScriptTestContext pair;
    pair->AddFunction([](IContext* inner, void*) {
        // The four payload bytes are 1.0f, low byte first. The outer code has used one variable,
        // so the inner variable 0 is slot 1; if the window did not move, the outer load would give
        // 1 and not 7.
        const uint8_t code[] = {OP_PUSH, VALUE_TYPE_NUMBER, 0, 0, 0x80, 0x3F, OP_STORE, 0, OP_POP};
        inner->Execute(code, sizeof(code), nullptr);
    });
    CScriptTestCode outer;
    outer.Number(7.0f).Op8(OP_STORE, 0).Op(OP_POP).Op16(OP_CALL, 0).Op8(OP_LOAD, 0);
    ASSERT_EQ(pair.Run(outer), 1u);
    EXPECT_EQ(pair->PopNumber(), 7.0f);
}

TEST(ScriptContext, VariableWindowBeyondTheSlotsUsesTheDummy) {
    // The caller used 100 variables; the nested frame's variable 30 lies at
    // slot 130: its write is lost with the heap error.
    CScriptTestContext context;
    context->AddFunction([](IContext* inner, void*) {
        // The nested window starts at slot 100 and has 28 slots left, so index 30 is refused
        // although it is well below 128.
        const uint8_t code[] = {OP_PUSH, VALUE_TYPE_NUMBER, 0, 0, 0x80, 0x3F, OP_STORE, 30};
        EXPECT_EQ(inner->Execute(code, sizeof(code), nullptr), 0u);
        EXPECT_EQ(std::u16string(inner->GetErrorText()), u"Heap memory access violation");
        // The store only looked at its value, so the number is still on the shared stack and has
        // to be removed here. The pop succeeds and leaves the heap error set, which is why the
        // outer run fails as well.
        inner->PopNumber();
    });
    CScriptTestCode code;
    code.Number(2.0f).Op8(OP_STORE, 99).Op(OP_POP).Op16(OP_CALL, 0);
    EXPECT_EQ(context.Run(code), 0u);
    // The window closed again: the caller's variable 99 kept its value.
    EXPECT_EQ(context.Run(CScriptTestCode().Op8(OP_LOAD, 99)), 1u);
    // Variables are not cleared between executions. The second run starts at slot 0 again, so it
    // finds the value the first one stored.
    EXPECT_EQ(context->PopNumber(), 2.0f);
}

// A wide number constant keeps the four bytes a number has: compared with a
// token, its payload is the low half alone.
TEST(ScriptContext, WideNumberConstantKeepsItsLowHalf) {
    const float one = 1.0f;
    uint32_t bits;
    std::memcpy(&bits, &one, sizeof(bits));
    // The upper half is arbitrary but not zero, so it would show in the comparison if it were
    // kept.
    const uint64_t wide = uint64_t(0xDEADBEEF) << 32 | bits;
    CScriptTestContext context;
    CScriptTestCode code;
    code.Op(OP_PUSH_WIDE).Byte(VALUE_TYPE_NUMBER).Le(wide, 8);
    // The token on top makes the comparison use all 64 bits of both payloads, so it gives 1 only
    // if the number's upper half was dropped when it was pushed.
    code.Op(OP_PUSH_WIDE).Byte(VALUE_TYPE_NUMBER).Le(wide, 8).Token(bits).Op(OP_EQUAL);
    ASSERT_EQ(context.Run(code), 1u);
    EXPECT_EQ(context->GetStackSize(), 10u);
    EXPECT_EQ(context->PopNumber(), 1.0f);
    EXPECT_EQ(context->PeekType(), VALUE_TYPE_NUMBER);
    // PopToken returns the payload without looking at the type, which shows the whole 64 bits kept
    // for the first number.
    EXPECT_EQ(context->PopToken(), uint64_t(bits));
}

// Pushes by byte code onto a stack the host filled: each kind of push stops
// at the byte where the next value would not fit, however many values lie
// below.
TEST(ScriptContext, ByteCodePushesStopAtTheLastFittingByte) {
    enum Kind { NUMBER, TOKEN, NARROW_TOKEN, LOADED_NUMBER };
    // A push fits while the bytes already counted plus its payload stay below 128. Thirteen
    // numbers take 65 bytes and six tokens 54 more; at 119 a seventh still fits, since 119 + 8 =
    // 127, and fills the stack to exactly 128. The host's values vary so that pushes run both
    // below 14 values, where the handlers push directly, and from there on, where Step checks the
    // bytes.
    const struct {
        uint32_t hostNumbers;
        uint32_t hostTokens;
        Kind kind;
        uint32_t fitting;  // pushes that fit; one more overflows
        uint32_t fullBytes;
    } cases[] = {
        {0, 0, NUMBER, 25, 125},        {13, 0, TOKEN, 7, 128},        {10, 0, TOKEN, 8, 122},
        {0, 10, NUMBER, 7, 125},        {0, 0, NARROW_TOKEN, 14, 126}, {12, 0, LOADED_NUMBER, 13, 125},
        {0, 13, TOKEN, 1, 126},
    };
    for (const auto& c : cases) {
        for (const uint32_t pushes : {c.fitting, c.fitting + 1}) {
            CScriptTestContext context;
            for (uint32_t i = 0; i < c.hostNumbers; ++i)
                context->PushNumber(float(i));
            for (uint32_t i = 0; i < c.hostTokens; ++i)
                context->PushToken(i + 1);
            CScriptTestCode code;
            // The setup needs room for one number for a moment and then removes it, so the loads
            // start from just the host's values.
            if (c.kind == LOADED_NUMBER)
                code.Number(2.0f).Op8(OP_STORE, 0).Op(OP_POP);
            for (uint32_t i = 0; i < pushes; ++i) {
                if (c.kind == NUMBER)
                    code.Number(float(i));
                else if (c.kind == TOKEN)
                    code.Token(i + 100);
                else if (c.kind == NARROW_TOKEN)
                    code.Op(OP_PUSH).Byte(VALUE_TYPE_TOKEN).Le(i + 100, 4);
                else
                    code.Op8(OP_LOAD, 0);
            }
            const bool fits = pushes == c.fitting;
            EXPECT_EQ(context.Run(code), fits ? 1u : 0u) << c.kind << " " << pushes;
            EXPECT_EQ(std::u16string(context->GetErrorText()), fits ? u"No script error" : u"Stack overflow");
            // The same byte count holds for both runs, because the push that overflows adds
            // nothing.
            EXPECT_EQ(context->GetStackSize(), c.fullBytes) << c.kind << " " << pushes;
        }
    }
}

// However an execution ends, the stack it leaves holds what its
// instructions made: here a token moved by a number and a number, below the
// failing instruction.
TEST(ScriptContext, EveryEndLeavesTheValuesMade) {
    const Token64 token = Token64FromStr("walk03");
    const struct {
        std::vector<uint8_t> last;
        uint32_t error;
    } cases[] = {
        {{OP_END}, ERROR_NONE},
        {{0xFF}, ERROR_INVALID_INSTRUCTION},
        {{OP_PUSH, VALUE_TYPE_NUMBER, 0}, ERROR_INVALID_ARGUMENTS},
        {{OP_PUSH, VALUE_TYPE_OBJECT, 1, 0, 0, 0}, ERROR_INVALID_ARGUMENTS},
        {{OP_LOAD, 200}, ERROR_HEAP_ACCESS},
        {{OP_CALL, 5, 0}, ERROR_UNKNOWN_FUNCTION},
    };
    for (const auto& c : cases) {
        CScriptTestContext context;
        CScriptTestCode code;
        // The token's number part goes from 3 to 5. That token and the number above it count 9 + 5
        // = 14 bytes, whichever instruction comes last.
        code.Token(token).Number(2.0f).Op(OP_ADD).Number(1.0f);
        for (const uint8_t byte : c.last)
            code.Byte(byte);
        EXPECT_EQ(context.Run(code), c.error == ERROR_NONE ? 1u : 0u) << int(c.last[0]);
        EXPECT_EQ(std::u16string(context->GetErrorText()), ScriptErrorText(c.error)) << int(c.last[0]);
        // While the handlers run, the context's own count of values and bytes is out of date; this
        // checks that each way out writes it back.
        ASSERT_EQ(context->GetStackSize(), 14u) << int(c.last[0]);
        EXPECT_EQ(context->PopNumber(), 1.0f);
        EXPECT_EQ(context->PopToken() >> 60, 5u);
    }

    // The step limit, met in a loop that keeps one number on the stack: the
    // 9,998 steps after the first make 3,332 turns and a push and its pop.
    CScriptTestContext looping;
    CScriptTestCode loop;
    loop.Number(1.0f);
    const uint16_t top = loop.Here();
    // Each turn is three steps. The limit falls just after an OP_POP; one step earlier, the 2
    // would still be on the stack and the size would be 10.
    loop.Number(2.0f).Op(OP_POP).Op16(OP_JUMP, top);
    EXPECT_EQ(looping.Run(loop), 0u);
    EXPECT_EQ(std::u16string(looping->GetErrorText()), u"Inifinite loop");
    EXPECT_EQ(looping->GetStackSize(), 5u);
    EXPECT_EQ(looping->PopNumber(), 1.0f);
}
