// The creation scene's tables: the step order, the steps' titles and how
// the doll stands for each race.

#include "Game/Ui/Scenes/ScnCharCreate.h"

#include "Core/Platform/Common/Log.h"

namespace {

constexpr uint32_t kScnCharCreateSteps = Ui::ICharCreate::SCENES;

// One row per step, indexed by the step number; -1 in a step column is SCN_CHAR_CREATE_LEAVE.
struct ScnCharCreateStepRow {
    int32_t next;
    int32_t nextPvp;
    int32_t back;
    int32_t backPvp;
    uint32_t title;
};

// The pvp demonstration goes from the profession straight to the name.
constexpr ScnCharCreateStepRow kScnCharCreateStepRows[kScnCharCreateSteps] = {
    {1, 1, -1, -1, 48771}, {2, 2, 0, 0, 47552},   {3, 9, 1, 1, 46297},   {4, -1, 2, -1, 47226},
    {5, -1, 3, -1, 48258}, {6, -1, 4, -1, 48258}, {7, -1, 5, -1, 48258}, {8, -1, 6, -1, 48258},
    {9, -1, 7, -1, 48258}, {-1, -1, 8, 2, 48890},
};

constexpr uint32_t kScnCharCreateRaces = 5;
// An index into the race rows below, so it must move if their order changes.
constexpr uint32_t kScnCharCreateRaceHuman = 2;

// Tiblet, Krevv, Human, Jotvar, Fernling.
constexpr ScnCharCreateRaceFraming kScnCharCreateRaceRows[kScnCharCreateRaces] = {
    {1.4f, {-7, -210, 33}, {0, 0, 26}}, {0.9f, {-10, -173, 28}, {0, 0, 10}}, {1.0f, {-7, -400, 28}, {0, 0, 0}},
    {0.75f, {-7, -390, 27}, {0, 0, 0}}, {1.0f, {-5, -370, 28}, {0, 0, 0}},
};

}  // namespace

int32_t ScnCharCreateNextStep(uint32_t step, bool pvpDemo) {
    // The step is unsigned, so this one comparison also catches a LEAVE passed back in, which
    // arrives as 0xFFFFFFFF.
    if (step >= kScnCharCreateSteps)
        return SCN_CHAR_CREATE_LEAVE;
    // Step 2 shows the difference: 3 normally, 9 in the pvp demonstration.
    return pvpDemo ? kScnCharCreateStepRows[step].nextPvp : kScnCharCreateStepRows[step].next;
}

int32_t ScnCharCreateBackStep(uint32_t step, bool pvpDemo) {
    if (step >= kScnCharCreateSteps)
        return SCN_CHAR_CREATE_LEAVE;
    // From the name, step 9, this gives 8 normally and 2 in the pvp demonstration, which skips
    // steps 3 to 8; their pvp columns hold -1.
    return pvpDemo ? kScnCharCreateStepRows[step].backPvp : kScnCharCreateStepRows[step].back;
}

uint32_t ScnCharCreateStepTitle(uint32_t step) {
    return step < kScnCharCreateSteps ? kScnCharCreateStepRows[step].title : 0;
}

ScnCharCreateRaceFraming ScnCharCreateGetRaceFraming(uint32_t race) {
    if (race < kScnCharCreateRaces)
        return kScnCharCreateRaceRows[race];
    // The error does not stop the caller: race 5, for example, still gets a usable row with scale
    // 1.
    LogMsg(LOG_SEVERITY_ERROR, "Character create: race %u has no doll framing; the human one stands in.", race);
    return kScnCharCreateRaceRows[kScnCharCreateRaceHuman];
}
