#pragma once
// The map completion widgets' tests: two maps (20 named by text 5020, 21
// without a name text) in the calling thread's content, the frame system
// up, and the completion query answering the counts the test sets.

#include "Engine/Controls/CtlText.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliGuildRecord.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/MapCompletion/MapCompletionCount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline MapCompletionCounts s_mapCompletionTestCounts;
// The maps the query was asked for (0: none).
inline std::vector<uint32_t> s_mapCompletionTestAsked;

// The test's screen: a frame that does nothing of its own.
inline void MapCompletionTestScreenProc(const FrameMsgHdr*, void*, void*) {}

inline void MapCompletionTestQuery(MapCompletionCounts* out, const Content::IMapDef* mapDef) {
    s_mapCompletionTestAsked.push_back(mapDef ? mapDef->GetDataId() : 0);
    *out = s_mapCompletionTestCounts;
}

// Counts of the four counters (landmarks, skill challenges, tasks,
// shrines), each {done, total}, with their sums.
inline MapCompletionCounts MapCompletionTestCounts(const std::vector<MapCompletionPair>& four) {
    MapCompletionCounts counts{};
    for (uint32_t counter = 0; counter < MAP_COMPLETION_COUNTERS && counter < four.size(); ++counter) {
        counts.pairs[counter] = four[counter];
        counts.pairs[MAP_COMPLETION_SUM].done += four[counter].done;
        counts.pairs[MAP_COMPLETION_SUM].total += four[counter].total;
    }
    return counts;
}

// The coded text of a text control; empty for none.
inline std::u16string MapCompletionTestCodedText(uint32_t frame) {
    TFArray<char16_t> text;
    if (frame)
        CtlInstanceFromFrame<ICtlText>(frame)->GetCodedText(&text);
    return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
}

// The coded text of the tool tip that is the frame's child; empty without
// one.
inline std::u16string MapCompletionTestToolTipText(uint32_t frame, uint32_t childCode) {
    const uint32_t dialog = FrameGetChild(frame, childCode);
    uint32_t content = 0;
    if (dialog)
        FrameSendMsg(CtlDialogGetPage(dialog), CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &content);
    return MapCompletionTestCodedText(content);
}

class CMapCompletionTestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_packs.Write(ContentTestCommonSource(
            "<MapDef Name='Hills' DataId='20' Type='Public' Flags='TrackProgress'><TextName Id='5020'/></MapDef>"
            "<MapDef Name='Bare' DataId='21' Type='Public'/>"));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        FrameSystemStart(3);
        m_screen = FrameCreate(0, 0, 0, MapCompletionTestScreenProc, nullptr);
        UiMapCompletionSetQuery(MapCompletionTestQuery);
        s_mapCompletionTestCounts = {};
        s_mapCompletionTestAsked.clear();
    }
    void TearDown() override {
        FrameSystemStop();
        UiMapCompletionSetQuery(nullptr);
        CharClientContext()->SetControlledPlayer(nullptr);
        CharClientContext()->DestroyAll();
    }
    // A controlled player (the panel asks for one).
    static void Player() {
        CharClient::CContext* characters = CharClientContext();
        characters->SetControlledPlayer(characters->CreatePlayer(4, u"Alda", CharClient::PlayerGuid{}.bytes));
    }
    // A widget of the class under the screen, with its own child code.
    uint32_t Make(FFrameProc proc, uint32_t style = 0, void* param = nullptr) {
        return FrameCreate(m_screen, style, m_nextCode++, proc, param);
    }
    static const Content::IMapDef* Map(uint32_t id) { return CnContextGet()->GetMap(id); }
    static std::u16string CodedText(uint32_t frame) { return MapCompletionTestCodedText(frame); }
    static std::u16string ToolTipText(uint32_t frame, uint32_t childCode) {
        return MapCompletionTestToolTipText(frame, childCode);
    }
    static std::u16string CountText(uint32_t done, uint32_t total) {
        return TextFormat(46678, TEXT_PARAM_NUMERIC1, done, TEXT_PARAM_NUMERIC1 + 1, total, TEXT_PARAM_END);
    }
    // Lays the frame out in rect.
    static void Place(uint32_t frame, const FrameRect& rect) {
        FrameSetRect(frame, rect);
        FrameLayoutPass();
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    uint32_t m_screen = 0;
    uint32_t m_nextCode = 1;
};
