#pragma once
// The task, progress, reward and survey family of the character protocol:
// the server's messages that feed the controlled player's task manager,
// its progress manager, its reward manager and its survey manager, and
// the requests of the reward and survey managers. The handlers (ChCliMsgHandleTask.cpp) look the definitions up
// and call one operation of the manager each; what a manager refuses is
// logged there and not applied.
//
// The values travel in the order of the operations they feed:
//   228 SetTaskState(headerValue, completedCount, words)
//   229 AddRegion(regionId, value)
//   230 ClearRegions()
//   542 SetKnownBits(words)
//   231 CompleteSubRegion(a, b, c, regionId, subRegionDataId)
//   232 SetSubRegionFlag(regionId, subRegionDataId)
//   233 ClearSubRegionFlag(regionId, subRegionDataId)
//   234 AddSubRegion(regionId, value, [ids], shortText, longText, subRegionDataId)
//   226 ReportTaskProgress(regionId, subRegionDataId, value) [extra]
//   193 SetBits, 194 SetBitMask, 195 SetCounters (progress definition first)
//   205 SetDungeonRewards(dungeon rewards data id)
//   225 the survey manager's AddSurvey(surveyDefDataId, surveyId, text)
// The bracketed fields are read and kept in the record, not applied.

#include "Game/Char/Cli/ChCliMsg.h"

enum : uint16_t {
    CH_MSG_RECV_PROGRESS_BIT           = 193,
    CH_MSG_RECV_PROGRESS_BIT_MASK      = 194,
    CH_MSG_RECV_PROGRESS_COUNTER       = 195,
    CH_MSG_RECV_DUNGEON_REWARDS        = 205,
    CH_MSG_RECV_REWARD_BYTES           = 206,
    CH_MSG_RECV_TASK_PROGRESS          = 226,
    CH_MSG_RECV_TASK_STATE             = 228,
    CH_MSG_RECV_TASK_REGION_ADD        = 229,
    CH_MSG_RECV_TASK_REGIONS_CLEAR     = 230,
    CH_MSG_RECV_TASK_SUB_REGION_COMPLETE = 231,
    CH_MSG_RECV_TASK_SUB_REGION_FLAG_SET = 232,
    CH_MSG_RECV_TASK_SUB_REGION_FLAG_CLEAR = 233,
    CH_MSG_RECV_TASK_SUB_REGION_ADD    = 234,
    CH_MSG_RECV_TASK_KNOWN             = 542,
    CH_MSG_RECV_SURVEY_OFFER           = 225,
};

// The reward manager's request (the requests' number space).
enum : uint16_t {
    CH_MSG_SEND_REWARD_CHOICE          = 58,
    CH_MSG_SEND_SURVEY_RESULT          = 66,
    CH_MSG_SEND_SURVEY_ANSWER          = 67,
};

enum : uint32_t {
    // The words of a bit set (tasks, bit masks).
    CH_MSG_TASK_WORDS_MAX = 255,
    CH_MSG_TASK_SUB_REGION_IDS_MAX = 32,
    // Characters of a sub-region's texts, the terminator counted.
    CH_MSG_TASK_SHORT_TEXT_CHARS = 8,
    CH_MSG_TASK_LONG_TEXT_CHARS = 128,
    CH_MSG_PROGRESS_COUNTER_VALUES_MAX = 4,
    CH_MSG_REWARD_BYTES = 4,
    // Characters of the survey offer's text and of a text answer, the
    // terminator counted.
    CH_MSG_SURVEY_TEXT_CHARS = 128,
    CH_MSG_SURVEY_ANSWER_TEXT_CHARS = 255,
};

namespace CharClient {

template <class Fields, uint16_t Id, EMsgTarget Target = EMsgTarget::CONTROLLED_PLAYER>
using TChMsgTask = TChMsgRecv<Fields, Id, EMsgFamily::TASK, Target>;

struct ChMsgTaskStateFields {
    uint8_t headerValue = 0;
    uint8_t completedCount = 0;
    std::vector<ChMsgVarintItem> completedWords;  // at most CH_MSG_TASK_WORDS_MAX
    template <class V> void Visit(V& v) {
        v.Byte(headerValue), v.Byte(completedCount), v.List(completedWords, CH_MSG_TASK_WORDS_MAX);
    }
    bool operator==(const ChMsgTaskStateFields&) const = default;
};
struct ChMsgTaskProgressFields {
    uint32_t regionId = 0;
    uint32_t subRegionDataId = 0;
    uint16_t value = 0;
    uint32_t extra = 0;
    template <class V> void Visit(V& v) { v.Varint(regionId), v.Varint(subRegionDataId), v.Word(value), v.Varint(extra); }
    bool operator==(const ChMsgTaskProgressFields&) const = default;
};
struct ChMsgTaskRegionFields {
    uint32_t regionId = 0;
    uint8_t value = 0;
    template <class V> void Visit(V& v) { v.Varint(regionId), v.Byte(value); }
    bool operator==(const ChMsgTaskRegionFields&) const = default;
};
struct ChMsgTaskWordsFields {
    std::vector<ChMsgVarintItem> words;  // at most CH_MSG_TASK_WORDS_MAX
    template <class V> void Visit(V& v) { v.List(words, CH_MSG_TASK_WORDS_MAX); }
    bool operator==(const ChMsgTaskWordsFields&) const = default;
};
struct ChMsgTaskSubRegionCompleteFields {
    uint16_t a = 0;
    uint16_t b = 0;
    uint16_t c = 0;
    uint32_t regionId = 0;
    uint16_t subRegionDataId = 0;
    template <class V> void Visit(V& v) { v.Word(a), v.Word(b), v.Word(c), v.Varint(regionId), v.Word(subRegionDataId); }
    bool operator==(const ChMsgTaskSubRegionCompleteFields&) const = default;
};
struct ChMsgTaskSubRegionFlagFields {
    uint32_t regionId = 0;
    uint16_t subRegionDataId = 0;
    template <class V> void Visit(V& v) { v.Varint(regionId), v.Word(subRegionDataId); }
    bool operator==(const ChMsgTaskSubRegionFlagFields&) const = default;
};
struct ChMsgTaskSubRegionAddFields {
    uint32_t regionId = 0;
    uint32_t value = 0;
    std::vector<ChMsgVarintItem> ids;  // at most CH_MSG_TASK_SUB_REGION_IDS_MAX
    std::u16string shortText;
    std::u16string longText;
    uint16_t subRegionDataId = 0;
    template <class V> void Visit(V& v) {
        v.Varint(regionId), v.Varint(value), v.List(ids, CH_MSG_TASK_SUB_REGION_IDS_MAX),
            v.Text(shortText, CH_MSG_TASK_SHORT_TEXT_CHARS), v.Text(longText, CH_MSG_TASK_LONG_TEXT_CHARS),
            v.Word(subRegionDataId);
    }
    bool operator==(const ChMsgTaskSubRegionAddFields&) const = default;
};
struct ChMsgProgressBitFields {
    uint32_t progressId = 0;
    uint16_t bits = 0;  // bit i: lifetime i
    template <class V> void Visit(V& v) { v.Varint(progressId), v.Word(bits); }
    bool operator==(const ChMsgProgressBitFields&) const = default;
};
struct ChMsgProgressBitMaskFields {
    uint32_t progressId = 0;
    std::vector<ChMsgVarintItem> words;  // at most CH_MSG_TASK_WORDS_MAX
    template <class V> void Visit(V& v) { v.Varint(progressId), v.List(words, CH_MSG_TASK_WORDS_MAX); }
    bool operator==(const ChMsgProgressBitMaskFields&) const = default;
};
// The progress definition's data id and its counts, one per kept lifetime
// in lifetime order.
struct ChMsgProgressCounterFields {
    uint32_t progressId = 0;
    std::vector<ChMsgVarintItem> values;  // at most CH_MSG_PROGRESS_COUNTER_VALUES_MAX
    template <class V> void Visit(V& v) { v.Varint(progressId), v.List(values, CH_MSG_PROGRESS_COUNTER_VALUES_MAX); }
    bool operator==(const ChMsgProgressCounterFields&) const = default;
};
struct ChMsgRewardBytesFields {
    std::array<uint8_t, CH_MSG_REWARD_BYTES> bytes{};
    template <class V> void Visit(V& v) { v.Bytes(bytes); }
    bool operator==(const ChMsgRewardBytesFields&) const = default;
};

using ChMsgTaskState = TChMsgTask<ChMsgTaskStateFields, CH_MSG_RECV_TASK_STATE>;
// Skipped quietly without a controlled player.
using ChMsgTaskProgress =
    TChMsgTask<ChMsgTaskProgressFields, CH_MSG_RECV_TASK_PROGRESS, EMsgTarget::CONTROLLED_PLAYER_IF_ANY>;
using ChMsgTaskRegionAdd = TChMsgTask<ChMsgTaskRegionFields, CH_MSG_RECV_TASK_REGION_ADD>;
using ChMsgTaskRegionsClear = TChMsgTask<ChMsgNoFields, CH_MSG_RECV_TASK_REGIONS_CLEAR>;
using ChMsgTaskKnown = TChMsgTask<ChMsgTaskWordsFields, CH_MSG_RECV_TASK_KNOWN>;
using ChMsgTaskSubRegionComplete = TChMsgTask<ChMsgTaskSubRegionCompleteFields, CH_MSG_RECV_TASK_SUB_REGION_COMPLETE>;
using ChMsgTaskSubRegionFlagSet = TChMsgTask<ChMsgTaskSubRegionFlagFields, CH_MSG_RECV_TASK_SUB_REGION_FLAG_SET>;
using ChMsgTaskSubRegionFlagClear = TChMsgTask<ChMsgTaskSubRegionFlagFields, CH_MSG_RECV_TASK_SUB_REGION_FLAG_CLEAR>;
using ChMsgTaskSubRegionAdd = TChMsgTask<ChMsgTaskSubRegionAddFields, CH_MSG_RECV_TASK_SUB_REGION_ADD>;
// The progress messages are skipped quietly without a controlled player.
using ChMsgProgressBit =
    TChMsgTask<ChMsgProgressBitFields, CH_MSG_RECV_PROGRESS_BIT, EMsgTarget::CONTROLLED_PLAYER_IF_ANY>;
using ChMsgProgressBitMask =
    TChMsgTask<ChMsgProgressBitMaskFields, CH_MSG_RECV_PROGRESS_BIT_MASK, EMsgTarget::CONTROLLED_PLAYER_IF_ANY>;
using ChMsgProgressCounter =
    TChMsgTask<ChMsgProgressCounterFields, CH_MSG_RECV_PROGRESS_COUNTER, EMsgTarget::CONTROLLED_PLAYER_IF_ANY>;
// The dungeon rewards definition's byte data id.
using ChMsgDungeonRewards = TChMsgTask<ChMsgByte, CH_MSG_RECV_DUNGEON_REWARDS>;
// Checked for a controlled player; nothing else is done with it.
using ChMsgRewardBytes = TChMsgTask<ChMsgRewardBytesFields, CH_MSG_RECV_REWARD_BYTES>;

// The offer's id, the survey definition's data id and the offer's text
// (empty for none).
struct ChMsgSurveyOfferFields {
    uint32_t surveyId = 0;
    uint32_t surveyDefDataId = 0;
    std::u16string text;
    template <class V> void Visit(V& v) {
        v.Varint(surveyId), v.Varint(surveyDefDataId), v.Text(text, CH_MSG_SURVEY_TEXT_CHARS);
    }
    bool operator==(const ChMsgSurveyOfferFields&) const = default;
};
// The game connection hands its handlers no player, so the offer goes to
// the controlled player; skipped quietly without one.
using ChMsgSurveyOffer =
    TChMsgTask<ChMsgSurveyOfferFields, CH_MSG_RECV_SURVEY_OFFER, EMsgTarget::CONTROLLED_PLAYER_IF_ANY>;

using ChMsgTaskVariant =
    std::variant<ChMsgTaskState, ChMsgTaskProgress, ChMsgTaskRegionAdd, ChMsgTaskRegionsClear, ChMsgTaskKnown,
                 ChMsgTaskSubRegionComplete, ChMsgTaskSubRegionFlagSet, ChMsgTaskSubRegionFlagClear,
                 ChMsgTaskSubRegionAdd, ChMsgProgressBit, ChMsgProgressBitMask, ChMsgProgressCounter,
                 ChMsgDungeonRewards, ChMsgRewardBytes, ChMsgSurveyOffer>;
// The family as the receiver takes it (declared ahead in ChCliMsg.h).
struct ChMsgTaskFamily : ChMsgTaskVariant {
    using ChMsgTaskVariant::ChMsgTaskVariant;
};

// The chosen dungeon reward.
using ChMsgSendRewardChoice = TChMsgSend<ChMsgVarintFields, CH_MSG_SEND_REWARD_CHOICE>;
// One answer of a survey: the question's index, its choice (0 for none)
// and its text (empty for none).
struct ChMsgSurveyAnswerFields {
    uint32_t surveyId = 0;
    uint8_t question = 0;
    uint8_t answer = 0;
    std::u16string text;
    template <class V> void Visit(V& v) {
        v.Varint(surveyId), v.Byte(question), v.Byte(answer), v.Text(text, CH_MSG_SURVEY_ANSWER_TEXT_CHARS);
    }
    bool operator==(const ChMsgSurveyAnswerFields&) const = default;
};
// A submitted survey's timing and status, after its answers.
struct ChMsgSurveyResultFields {
    uint32_t surveyId = 0;
    uint32_t timeToFirstAnswer = 0;
    uint32_t answeringTime = 0;
    uint32_t status = 0;
    template <class V> void Visit(V& v) {
        v.Varint(surveyId), v.Varint(timeToFirstAnswer), v.Varint(answeringTime), v.Varint(status);
    }
    bool operator==(const ChMsgSurveyResultFields&) const = default;
};
using ChMsgSendSurveyResult = TChMsgSend<ChMsgSurveyResultFields, CH_MSG_SEND_SURVEY_RESULT>;
using ChMsgSendSurveyAnswer = TChMsgSend<ChMsgSurveyAnswerFields, CH_MSG_SEND_SURVEY_ANSWER>;
using ChMsgTaskRequest = std::variant<ChMsgSendRewardChoice, ChMsgSendSurveyResult, ChMsgSendSurveyAnswer>;

// Applies a decoded, checked message (ChCliMsgHandleTask.cpp).
class CContext;
void MsgHandleTask(CContext* context, const ChMsgTaskFamily& msg);

}  // namespace CharClient
