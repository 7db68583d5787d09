/*
 * Tests the context table by logging create and destroy calls to s_calls and comparing the text
 * with the expected order. The fixture registers logging procedures for slots 2, 7 and 59 before a
 * test and removes them afterwards, because the registration tables belong to the whole process.
 * Making a context also logs, so tests clear the log before the step they measure. The death tests
 * do without the fixture and register what they need inside the child process.
 */
#include "Core/Common/Prop.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

// Slots that no module of the core uses.
constexpr unsigned TEST_SLOTS[] = {2, 7, 59};

// Global because the procedures are plain function pointers and have nowhere else to report to.
std::string s_calls;
// Only the addresses count: one distinct, recognisable value for each slot.
int s_values[PROP_SLOTS];
void* s_seenByCreate7;  // slot 2 as the create procedure of slot 7 saw it

// A create procedure gets no argument, so the slot number is compiled in, with one instance for
// each slot.
template <unsigned Slot>
void* PropTestCreate() {
    s_calls += "create " + std::to_string(Slot) + ",";
    if (Slot == 7)
        s_seenByCreate7 = GetContextSafe()->slots[2];
    return &s_values[Slot];
}

// Records the call and whether the context being destroyed is the one the
// procedure sees.
template <unsigned Slot>
void PropTestDestroy(void* value) {
    // False when another context is installed during the call, which then adds "(not seen)" to the
    // log.
    const bool seen = GetContextSafe()->slots[Slot] == value;
    s_calls += "destroy " + std::to_string(Slot) + (seen ? "," : " (not seen),");
}

// Passing false stores null, which removes the registration.
void PropTestRegister(bool on) {
    PropRegisterCreateProc(2, on ? PropTestCreate<2> : nullptr);
    PropRegisterCreateProc(7, on ? PropTestCreate<7> : nullptr);
    PropRegisterCreateProc(59, on ? PropTestCreate<59> : nullptr);
    PropRegisterDestroyProc(2, on ? PropTestDestroy<2> : nullptr);
    PropRegisterDestroyProc(7, on ? PropTestDestroy<7> : nullptr);
    PropRegisterDestroyProc(59, on ? PropTestDestroy<59> : nullptr);
}

class PropTest : public ::testing::Test {
protected:
    void SetUp() override {
        PropTestRegister(true);
        s_calls.clear();
        s_seenByCreate7 = nullptr;
    }
    void TearDown() override {
        // The thread's context pointer outlives the test as well and would be picked up by the
        // next one.
        PropContextSet(nullptr);
        PropTestRegister(false);
    }
};

TEST_F(PropTest, CreateCallsProceduresInSlotOrderWithTheNewContextInstalled) {
    PropContext* outer = PropContextCreate(0);
    PropContextSet(outer);
    // Making outer has already logged three create calls.
    s_calls.clear();

    PropContext* context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    EXPECT_EQ(s_calls, "create 2,create 7,create 59,");
    for (unsigned slot : TEST_SLOTS)
        EXPECT_EQ(context->slots[slot], &s_values[slot]) << slot;
    EXPECT_EQ(s_seenByCreate7, &s_values[2]);  // read from the new context
    EXPECT_EQ(PropContextGet(), outer);        // reinstalled
    EXPECT_EQ(context->slots[1], nullptr);     // nothing registered

    PropContextDestroy(context);
    // outer is still installed here, so this also leaves the thread without a context.
    PropContextDestroy(outer);
}

// Slot 2's object makes slot 7's through the getter as the chat context's
// would; the create loop keeps it instead of making a second one.
void* PropTestCreateMaking7() {
    s_calls += "create 2,";
    // During creation the new context is the installed one, so both the check and PropSetSlot act
    // on it. When the create loop reaches slot 7 it finds a value there and skips the registered
    // procedure.
    if (!GetContextSafe()->slots[7])
        PropSetSlot(7, PropTestCreate<7>());
    return &s_values[2];
}

TEST_F(PropTest, ASlotMadeByAnEarlierSlotIsMadeOnce) {
    // Replaces the procedure that SetUp registered for slot 2.
    PropRegisterCreateProc(2, PropTestCreateMaking7);
    PropContext* context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    EXPECT_EQ(s_calls, "create 2,create 7,create 59,");
    EXPECT_EQ(context->slots[7], &s_values[7]);
    PropContextDestroy(context);
}

TEST_F(PropTest, DestroyCallsProceduresInReverseOrderForNonNullSlots) {
    PropContext* outer = PropContextCreate(0);
    PropContext* context = PropContextCreate(0);
    // PropSetSlot writes to the installed context, so context has to be installed while its slot 7
    // is cleared.
    PropContextSet(context);
    PropSetSlot(7, nullptr);  // skipped
    PropContextSet(outer);
    s_calls.clear();

    // outer is installed at this point. The log has no "(not seen)" because PropContextDestroy
    // installs context for the calls and then puts outer back.
    PropContextDestroy(context);
    EXPECT_EQ(s_calls, "destroy 59,destroy 2,");
    EXPECT_EQ(PropContextGet(), outer);
    PropContextSet(nullptr);
    PropContextDestroy(outer);
}

TEST_F(PropTest, DestroyingTheInstalledContextLeavesTheThreadWithNone) {
    PropContext* context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    PropContextSet(context);
    PropContextDestroy(context);
    EXPECT_EQ(PropContextGet(), nullptr);
    // Falls back to the static default context.
    EXPECT_NE(GetContextSafe(), nullptr);
}

TEST_F(PropTest, FlagBitOneSkipsTheCreateProcedures) {
    // Covers flags 2 and 3. Adding 0u turns the enumerator into an unsigned, so both list elements
    // have the same type.
    for (unsigned flags : {0u + PROP_CONTEXT_FLAG_SKIP_CREATE,
                           PROP_CONTEXT_FLAG_SKIP_CREATE | PROP_CONTEXT_FLAG_CLIENT}) {
        s_calls.clear();
        PropContext* context = PropContextCreate(flags);
        EXPECT_EQ(s_calls, "") << flags;
        for (void* value : context->slots)
            EXPECT_EQ(value, nullptr) << flags;
        PropContextDestroy(context);
        EXPECT_EQ(s_calls, "") << flags;  // nothing to destroy
    }
}

TEST_F(PropTest, ClientFlagDecidesIsClient) {
    // Its notClient is 0 because the static is zero-initialised.
    EXPECT_TRUE(PropContextIsClient());  // the default context
    struct Case {
        unsigned flags;
        uint32_t notClient;
    };
    for (const Case c : {Case{0, 1}, Case{PROP_CONTEXT_FLAG_CLIENT, 0}}) {
        PropContext* context = PropContextCreate(c.flags);
        EXPECT_EQ(context->notClient, c.notClient);
        PropContextSet(context);
        EXPECT_EQ(PropContextIsClient(), c.notClient == 0);
        PropContextSet(nullptr);
        PropContextDestroy(context);
    }
}

TEST_F(PropTest, ThreadWithoutContextReadsTheDefaultContext) {
    PropContext* const defaultContext = GetContextSafe();
    ASSERT_EQ(PropContextGet(), nullptr);
    PropContext* context = PropContextCreate(0);
    PropContextSet(context);

    int value = 0;
    // The three results start out as the opposite of what is expected, so a value the thread
    // failed to write would show.
    PropContext* otherGet = context;
    PropContext* otherSafe = nullptr;
    bool otherClient = false;
    std::thread other([&] {
        otherGet = PropContextGet();
        otherSafe = GetContextSafe();
        otherClient = PropContextIsClient();
        PropSetSlot(59, &value);
    });
    // The results are captured by reference and may be read only once the thread has finished.
    other.join();

    EXPECT_EQ(otherGet, nullptr);  // the pointer is per thread
    EXPECT_EQ(otherSafe, defaultContext);
    EXPECT_TRUE(otherClient);
    EXPECT_EQ(defaultContext->slots[59], &value);
    EXPECT_EQ(context->slots[59], &s_values[59]);  // this thread's own is untouched
    EXPECT_FALSE(PropContextIsClient());

    // With no context installed, the next two calls reach the default context.
    PropContextSet(nullptr);
    EXPECT_EQ(GetContextSafe()->slots[59], &value);
    // value is a local, and the default context would keep its address after the test.
    PropSetSlot(59, nullptr);
    PropContextDestroy(context);
}

TEST_F(PropTest, LaterRegistrationReplacesEarlier) {
    // Slot 2 now runs the procedure compiled for 59, so the log starts with "create 59" and slot 2
    // holds the address of s_values[59].
    PropRegisterCreateProc(2, PropTestCreate<59>);
    PropContext* context = PropContextCreate(0);
    EXPECT_EQ(s_calls, "create 59,create 7,create 59,");
    PropContextDestroy(context);
}

// Destroying the static default context asserts and neither calls its
// destroy procedures nor frees it.
TEST_F(PropTest, DestroyingTheDefaultContextAssertsAndKeepsIt) {
    // No context is installed in this test, so this is the default one, and PropSetSlot below
    // writes to it.
    PropContext* const defaultContext = GetContextSafe();
    int value = 0;
    PropSetSlot(2, &value);
    s_calls.clear();
    {
        CAssertCatcher catcher;
        // The thread had no context before, so null is reinstalled and GetContextSafe() answers
        // the default context again. That equals the argument, and the assertion fires.
        PropContextDestroy(defaultContext);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"context != GetContextSafe()"});
    }
    EXPECT_EQ(s_calls, "");
    EXPECT_EQ(PropContextGet(), nullptr);
    EXPECT_EQ(defaultContext->slots[2], &value);
    PropSetSlot(2, nullptr);
}

TEST_F(PropTest, SlotOutOfRangeAssertsAndWritesNothing) {
    PropContext* context = PropContextCreate(PROP_CONTEXT_FLAG_SKIP_CREATE);
    PropContextSet(context);
    // An unchecked store to slots[PROP_SLOTS] would land on this field, so comparing it later
    // reveals one.
    const uint32_t notClient = context->notClient;
    CAssertCatcher catcher;
    int value = 0;
    PropSetSlot(PROP_SLOTS, &value);
    PropRegisterCreateProc(PROP_SLOTS, PropTestCreate<2>);
    PropRegisterDestroyProc(PROP_SLOTS, PropTestDestroy<2>);
    // One text from each of the three calls.
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>(3, "slot < PROP_SLOTS"));
    EXPECT_EQ(context->notClient, notClient);  // the word after the slots
    PropContextSet(nullptr);
    PropContextDestroy(context);
}

// The teardown changes the process's registrations, so it runs in a child.
TEST(PropDeathTest, DefaultTeardownCallsEachDestroyProcedureOnce) {
    // This style runs the test binary again for the child instead of only forking, so the
    // statement starts in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Slot 7 is null and is skipped. The second teardown logs nothing, although slots 2 and 59
    // keep their values, because the first removed both registrations. _exit then ends the child
    // without running static destructors, which would start another teardown.
    EXPECT_EXIT(
        {
            PropTestRegister(true);
            PropSetSlot(2, &s_values[2]);
            PropSetSlot(59, &s_values[59]);
            s_calls.clear();
            PropDefaultContextTeardown();
            PropDefaultContextTeardown();
            fprintf(stderr, "teardown: %s\n", s_calls.c_str());
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "teardown: destroy 59,destroy 2,\n");
}

// Prints at once instead of using s_calls: the order in which statics of different source files
// are destroyed is not fixed, so the string may already be gone.
void PropTestPrintAtExit(void* value) {
    fprintf(stderr, "destroyed %d at exit\n", *static_cast<int*>(value));
}

TEST(PropDeathTest, DefaultContextIsTornDownAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // exit, unlike _exit, runs static destructors, and the one in Prop.cpp calls the teardown.
    EXPECT_EXIT(
        {
            static int value = 59;
            PropRegisterDestroyProc(59, PropTestPrintAtExit);
            PropSetSlot(59, &value);
            exit(0);
        },
        ::testing::ExitedWithCode(0), "destroyed 59 at exit\n");
}

TEST(PropDeathTest, TeardownAssertsWhenTheThreadHasAContext) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Slot 2 is set before a context is installed, so the value goes to the default context. The
    // teardown asserts but still destroys the default's values, while the procedure looks in the
    // installed context, whose slot 2 is null, and logs "(not seen)". The expected text is a
    // regular expression, hence the escaped parentheses.
    EXPECT_EXIT(
        {
            PropTestRegister(true);
            PropSetSlot(2, &s_values[2]);
            PropContextSet(PropContextCreate(PROP_CONTEXT_FLAG_SKIP_CREATE));
            s_calls.clear();
            CAssertCatcher catcher;
            PropDefaultContextTeardown();
            fprintf(stderr, "asserted %s: %s\n", catcher.Texts().at(0).c_str(), s_calls.c_str());
            _exit(0);
        },
        ::testing::ExitedWithCode(0),
        "asserted context == &s_defaultContext: destroy 2 \\(not seen\\),\n");
}

}  // namespace
