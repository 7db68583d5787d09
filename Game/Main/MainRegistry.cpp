/*
 * Keeps one row per module with its context slot and its send and receive ids, and searches such
 * rows for anything claimed twice. The id arrays feed the spans of the row table, MainRegistryRows
 * hands that table out, and MainRegistryCheck walks whatever rows it is given, so it also works on
 * made-up ones. Slots, send ids and receive ids are three separate number spaces, each with its
 * own claims map, while one report string is shared by all three.
 */
#include "Game/Main/MainRegistry.h"

#include "Core/Common/PropSlots.h"

#include <map>

namespace {

// Channel 0's ids by module.
constexpr uint16_t s_mainNetSend[] = {1, 2};
// Ids 1 and 2 stand in both Net arrays without a clash, because the two directions are checked
// apart. Order inside an array does not decide whether a clash is found, so 485 may stand between
// 2 and 3.
constexpr uint16_t s_mainNetRecv[] = {1, 2, 485, 3, 4, 5};
constexpr uint16_t s_mainTextRecv[] = {533};
constexpr uint16_t s_mainAgentSend[] = {3, 4, 5, 6, 7, 8, 10, 11, 13, 142, 14, 15, 16, 17};
// The run skips 26, which MapLayoutClient receives, just as the send array above skips 9, which
// MapLayoutClient sends. Filling such a gap here would make the check report the id.
constexpr uint16_t s_mainAgentRecv[] = {8,  9,  10, 11, 12, 13,  14,  15,  16,  17,  18,  19,  20,  21,  22,  23, 24,
                                        25, 27, 28, 29, 30, 31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41, 519,
                                        524, 563, 584, 593, 594};
constexpr uint16_t s_mainCharSend[] = {25,  45,  48,  49,  50,  51,  52,  53,  57,  59,  61,  62,  69, 143,
                                       144, 146, 147, 44,  63,  64,  65,  70,  154, 155, 156,
                                       29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  54,
                                       55,  56,  167, 18,  19,  27,  28,  58,
                                       60,  150,
                                       66,  67,  20,  21,  162, 163};
// Three of the gaps belong to other rows: 58 to EventClient, 78 to InstanceClient and 120 to
// GadgetClient. The list is grouped rather than sorted, so search the whole of it, and the other
// receive arrays, before adding an id.
constexpr uint16_t s_mainCharRecv[] = {
    47,  48,  49,  52,  53,  54,  55,  56,  57,  59,  60,  61,  62,  63,  64,  65,  71,  75,  76,  77,  79,
    80,  81,  82,  83,  84,  85,  86,  94,  95,  96,  118, 119, 121, 124, 125, 128, 131, 132, 133, 134, 136,
    137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 150, 151, 152, 153, 154, 155, 156, 158, 162,
    163, 165, 166, 168, 169, 171, 172, 176, 177, 178, 180, 181, 183, 184, 186, 187, 188, 190, 191, 204, 207,
    208, 209, 215, 216, 217, 235, 248, 251, 392, 504, 509, 513, 515, 518, 521, 525, 527, 528, 556, 585, 598,
    616, 73,
    246, 247, 547, 602,
    164, 167, 170, 173, 182, 185, 189, 192, 401,
    210, 211, 212, 227, 522, 535, 555,
    213, 214, 218, 219, 220, 221, 222, 223, 224, 526, 550,
    239, 240, 241, 243, 244, 245,
    91,  92,  93,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114,
    115, 123, 127, 581,
    122, 196, 197, 198, 199, 200, 201, 202, 203, 508, 523, 532, 579, 580, 623,
    228, 226, 229, 230, 542, 231, 232, 233, 234, 193, 194, 195, 205, 206,
    225, 51,  50,  42,  43,  44,  609, 135, 87,  88,  89,  238, 564, 72,  74,  129, 45,  566, 46,
    90,  130, 159, 161, 529, 530, 160};
constexpr uint16_t s_mainItemRecv[] = {314, 315, 316, 317, 318, 319, 320, 321, 322, 323, 324, 325, 326,
                                       327, 329, 330, 331, 332, 333, 334, 335, 336, 567, 589, 596};
constexpr uint16_t s_mainMissionSend[] = {106, 107, 108, 109, 110, 111, 112, 170, 113, 114, 115,
                                          161, 159, 160, 116, 117, 118, 119};
// 392 belongs to CharClient and 395 to MapLayoutClient, so the range from 371 to 400 is not
// Mission's alone.
constexpr uint16_t s_mainMissionRecv[] = {371, 373, 374, 375, 377, 378, 379, 380, 382, 384, 385, 391, 386,
                                          388, 387, 389, 390, 393, 394, 396, 560, 561, 397, 398, 399, 400};
constexpr uint16_t s_mainTimeOfDayRecv[] = {484};
// In decimal these are 257, 258 and 259, between CinematicClient's 256 and ConversationClient's
// 260. A text search for the decimal number misses them, though the check compares values and
// reports in decimal.
constexpr uint16_t s_mainCombatRecv[] = {0x101, 0x102, 0x103};
constexpr uint16_t s_mainGadgetRecv[] = {298, 299, 300, 301, 599, 595, 302, 303, 304, 305, 306, 307, 120};
constexpr uint16_t s_mainMissileRecv[] = {370};
constexpr uint16_t s_mainLootSend[] = {83, 84, 85, 86};
constexpr uint16_t s_mainLootRecv[] = {337, 338, 339, 340, 603, 341, 342, 344, 520};
constexpr uint16_t s_mainVendorSend[] = {134, 135, 137, 138, 139};
constexpr uint16_t s_mainVendorRecv[] = {486, 487, 488, 489, 490, 491, 492, 493, 494, 495, 496, 497};
constexpr uint16_t s_mainMailSend[] = {92, 93, 94, 95, 96, 97, 178, 98, 99, 100, 101, 102, 122};
constexpr uint16_t s_mainMailRecv[] = {345, 346, 347, 348, 615, 349, 350, 590, 351, 353, 352, 617, 618, 619, 363};
constexpr uint16_t s_mainChatSend[] = {72, 73};
constexpr uint16_t s_mainChatRecv[] = {252, 253};
constexpr uint16_t s_mainCommSend[] = {76};
constexpr uint16_t s_mainPortalSend[] = {123, 128, 130, 140};
constexpr uint16_t s_mainPortalRecv[] = {446};
// 178 is left out of the run from 171 to 182 because MailClient sends it.
constexpr uint16_t s_mainGuildSend[] = {74, 129, 151, 166, 168, 171, 172, 173, 174, 175, 176, 177, 179, 180, 181, 182};
constexpr uint16_t s_mainGuildRecv[] = {254, 452, 569, 570, 571, 572, 573, 574, 576,
                                        577, 578, 587, 588, 591, 597, 604, 606};
constexpr uint16_t s_mainEventRecv[] = {279, 280, 281, 282, 283, 284, 285, 286,
                                        58,  287, 288, 294, 614, 295, 296, 297};
constexpr uint16_t s_mainObjectiveRecv[] = {402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413,
                                            414, 415, 416, 417, 418, 419, 420, 421, 422, 423, 424, 425,
                                            426, 427, 428, 429, 430, 431, 432, 433, 434, 435, 436, 437,
                                            438, 439, 502, 503, 548, 549, 552, 553, 554, 620, 621};
constexpr uint16_t s_mainInstanceSend[] = {80, 81, 152, 153, 136, 82};
constexpr uint16_t s_mainInstanceRecv[] = {308, 309, 312, 611, 310, 78, 536, 612,
                                           311, 328, 613, 540, 537, 538, 539, 313};
constexpr uint16_t s_mainMarkerRecv[] = {366, 367, 368, 369, 505, 516, 557};
constexpr uint16_t s_mainMapLayoutRecv[] = {362, 395, 26};
constexpr uint16_t s_mainMapLayoutSend[] = {9};
constexpr uint16_t s_mainSectorRecv[] = {481, 482, 483};
constexpr uint16_t s_mainEnvironmentRecv[] = {582, 583, 275, 276, 277, 278};
constexpr uint16_t s_mainPointOfInterestRecv[] = {440, 441, 442, 443, 444, 445};
constexpr uint16_t s_mainCinematicSend[] = {75};
constexpr uint16_t s_mainCinematicRecv[] = {255, 256, 608};
constexpr uint16_t s_mainConversationSend[] = {77, 78};
constexpr uint16_t s_mainConversationRecv[] = {260, 261, 262, 263, 264, 265, 266, 267, 501};
constexpr uint16_t s_mainSceneRecv[] = {474};
constexpr uint16_t s_mainScriptRecv[] = {475, 476, 477, 478, 479, 480};

// An empty pair of braces gives an empty span, so that row claims no id in that direction. The
// filled spans point at the arrays above, which live as long as the program, and take their
// lengths from them, so an id added to an array reaches its row without a change here. Net,
// Movement, Preload and Comm have no slot, yet Net and Comm still claim ids. Row order shows in
// the report: the earlier row is named first.
const MainRegistryRow s_mainRows[] = {
    {"Random", PROP_SLOT_RANDOM, {}, {}},
    {"Msg", PROP_SLOT_MSG, {}, {}},
    {"TimeEvent", PROP_SLOT_TIME_EVENT, {}, {}},
    {"Event", PROP_SLOT_EVENT, {}, {}},
    {"FileCli", PROP_SLOT_EVENT_DESTROY, {}, {}},
    {"Map", PROP_SLOT_MAP, {}, {}},
    {"Text", PROP_SLOT_TEXT, {}, s_mainTextRecv},
    {"Net", MAIN_REGISTRY_NO_SLOT, s_mainNetSend, s_mainNetRecv},
    {"Agent", PROP_SLOT_AGENT, s_mainAgentSend, s_mainAgentRecv},
    {"Animation", PROP_SLOT_ANIMATION, {}, {}},
    {"CharClient", PROP_SLOT_CHAR_CLIENT, s_mainCharSend, s_mainCharRecv},
    {"ChatClient", PROP_SLOT_CHAT_CLIENT, s_mainChatSend, s_mainChatRecv},
    {"Config", PROP_SLOT_CFG, {}, {}},
    {"Content", PROP_SLOT_CONTENT, {}, {}},
    {"EffectCli", PROP_SLOT_EFFECT_CLIENT, {}, {}},
    {"Item", PROP_SLOT_ITEM_CLIENT, {}, s_mainItemRecv},
    {"Mission", PROP_SLOT_MISSION_CLIENT, s_mainMissionSend, s_mainMissionRecv},
    {"Movement", MAIN_REGISTRY_NO_SLOT, {}, {}},
    {"TimeOfDay", PROP_SLOT_TIME_OF_DAY_CLIENT, {}, s_mainTimeOfDayRecv},
    {"CombatClient", PROP_SLOT_COMBAT_CLIENT, {}, s_mainCombatRecv},
    {"Emote", PROP_SLOT_EMOTE, {}, {}},
    {"Preload", MAIN_REGISTRY_NO_SLOT, {}, {}},
    {"GadgetClient", PROP_SLOT_GADGET_CLIENT, {}, s_mainGadgetRecv},
    {"MissileClient", PROP_SLOT_MISSILE_CLIENT, {}, s_mainMissileRecv},
    {"LootClient", PROP_SLOT_LOOT_CLIENT, s_mainLootSend, s_mainLootRecv},
    {"VendorClient", PROP_SLOT_VENDOR_CLIENT, s_mainVendorSend, s_mainVendorRecv},
    {"Comm", MAIN_REGISTRY_NO_SLOT, s_mainCommSend, {}},
    {"PortalClient", PROP_SLOT_PORTAL_CLIENT, s_mainPortalSend, s_mainPortalRecv},
    {"MailClient", PROP_SLOT_MAIL_CLIENT, s_mainMailSend, s_mainMailRecv},
    {"GuildClient", PROP_SLOT_GUILD_CLIENT, s_mainGuildSend, s_mainGuildRecv},
    {"ObjectiveClient", PROP_SLOT_OBJECTIVE_CLIENT, {}, s_mainObjectiveRecv},
    {"EventClient", PROP_SLOT_EVENT_CLIENT, {}, s_mainEventRecv},
    {"InstanceClient", PROP_SLOT_INSTANCE_CLIENT, s_mainInstanceSend, s_mainInstanceRecv},
    {"MarkerClient", PROP_SLOT_MARKER_CLIENT, {}, s_mainMarkerRecv},
    {"MapLayoutClient", PROP_SLOT_MAP_LAYOUT_CLIENT, s_mainMapLayoutSend, s_mainMapLayoutRecv},
    {"SectorClient", PROP_SLOT_SECTOR_CLIENT, {}, s_mainSectorRecv},
    {"EnvironmentClient", PROP_SLOT_ENVIRONMENT_CLIENT, {}, s_mainEnvironmentRecv},
    {"PointOfInterestClient", PROP_SLOT_POINT_OF_INTEREST_CLIENT, {}, s_mainPointOfInterestRecv},
    {"CinematicClient", PROP_SLOT_CINEMATIC_CLIENT, s_mainCinematicSend, s_mainCinematicRecv},
    {"ConversationClient", PROP_SLOT_CONVERSATION_CLIENT, s_mainConversationSend, s_mainConversationRecv},
    {"SceneClient", PROP_SLOT_SCENE_CLIENT, {}, s_mainSceneRecv},
    {"ScriptClient", PROP_SLOT_SCRIPT_CLIENT, {}, s_mainScriptRecv},
    {"HintClient", PROP_SLOT_HINT_CLIENT, {}, {}},
    {"HintStop", PROP_SLOT_HINT_STOP, {}, {}},
};

// Remembers which row claimed each key; the first key claimed twice makes
// the report.
class CMainRegistryClaims {
public:
    explicit CMainRegistryClaims(const char* what) : m_what(what) {}

    // Records module as the owner of key unless the key is taken. emplace leaves an existing entry
    // alone, so it->second is still the first claimant when a second one arrives. If a new last
    // row named X also sent 78, the report would read "send id 78 of ConversationClient and X". A
    // report that already holds text is not overwritten, even by another claims object.
    void Claim(uint32_t key, const char* module, std::string* report) {
        const auto [it, added] = m_owner.emplace(key, module);
        if (!added && report->empty())
            *report = std::string(m_what) + " " + std::to_string(key) + " of " + it->second + " and " + module;
    }

private:
    const char* m_what;
    std::map<uint32_t, const char*> m_owner;
};

}  // namespace

// The span covers the static table, so it stays valid for the whole run and its length follows the
// number of rows.
std::span<const MainRegistryRow> MainRegistryRows() {
    return s_mainRows;
}

// Visits the rows in order and within a row claims the slot, then the send ids, then the receive
// ids; the first clash in that order is the one reported. The walk goes on to the end, but later
// clashes leave no trace, so after one is resolved the check has to run again to show the next.
std::string MainRegistryCheck(std::span<const MainRegistryRow> rows) {
    CMainRegistryClaims slots("slot");
    CMainRegistryClaims sends("send id");
    CMainRegistryClaims recvs("receive id");
    std::string report;
    for (const MainRegistryRow& row : rows) {
        // Without this test the value -1 would become key 4294967295, and the table would be
        // reported as "slot 4294967295 of Net and Movement".
        if (row.slot != MAIN_REGISTRY_NO_SLOT)
            slots.Claim(static_cast<uint32_t>(row.slot), row.module, &report);
        for (uint16_t id : row.send)
            sends.Claim(id, row.module, &report);
        for (uint16_t id : row.recv)
            recvs.Claim(id, row.module, &report);
    }
    return report;
}
