/*
 * Checks the two kinds of form that PanelFormCreate can answer: the absent one, which must leave
 * bound values alone and report nothing, and the one made while a CTestPanelFormScope is alive.
 * The tests pass a vector as the callback's user pointer, so the events can be compared by number
 * and by order. Forms sit in a unique_ptr because the caller owns them.
 */
#include "Services/Panel/PanelForm.h"
#include "Tests/TestPanelForm.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// user must point to a std::vector<uint32_t> that outlives the form; events are appended as they
// arrive.
void PanelFormTestCallback(void* user, uint32_t event) {
    static_cast<std::vector<uint32_t>*>(user)->push_back(event);
}

TEST(PanelFormTest, WithoutACreatorTheFormIsAbsentAndCallsNoOne) {
    std::vector<uint32_t> events;
    std::unique_ptr<NPanelForm::IPanelForm> form(
        NPanelForm::PanelFormCreate(u"Tool", nullptr, PanelFormTestCallback, &events));
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->IsPresent());
    float value = 0.5f;
    form->AddSlider(u"A", &value, 0, 1);
    uint32_t checked = 1;
    form->AddCheckBox(u"B", &checked, nullptr, nullptr, 0);
    EXPECT_EQ(form->AddCanvas(400, nullptr), nullptr);
    form->Refresh();
    form->Show(true);
    EXPECT_EQ(value, 0.5f);
    EXPECT_EQ(checked, 1u);
    // The buffer starts with text so that the check of path[0] shows the refused dialog emptied
    // it. It is filled again before the save dialog for the same reason.
    char16_t path[NPanelForm::PANEL_PATH_CHARS] = u"old";
    EXPECT_FALSE(form->OpenFileDialog(u"Open", u"Files", u"name", u".x", path));
    EXPECT_EQ(path[0], 0);
    path[0] = u'o';
    EXPECT_FALSE(form->SaveFileDialog(u"Save", u"Files", u"name", u".x", path));
    EXPECT_EQ(path[0], 0);
    form->MessageBox(u"Title", u"Text");
    EXPECT_TRUE(events.empty());
}

TEST(PanelFormTest, AnInstalledCreatorMakesTheFormsUntilItIsTakenAway) {
    std::vector<uint32_t> events;
    {
        // Locals die in reverse order, so the form goes before the scope, and both are gone before
        // the later form is made.
        CTestPanelFormScope scope;
        std::unique_ptr<NPanelForm::IPanelForm> form(
            NPanelForm::PanelFormCreate(u"Tool", nullptr, PanelFormTestCallback, &events));
        ASSERT_TRUE(form->IsPresent());
        float value = 0;
        form->AddSlider(u"A", &value, 0, 1);
        ASSERT_TRUE(CTestPanelForm::s_current->MoveSlider(u"A", 0.25f));
        EXPECT_EQ(value, 0.25f);
        EXPECT_EQ(events, (std::vector<uint32_t>{NPanelForm::PANEL_EVENT_CHANGING, NPanelForm::PANEL_EVENT_COMMITTED}));
    }
    std::unique_ptr<NPanelForm::IPanelForm> later(NPanelForm::PanelFormCreate(u"Tool", nullptr, nullptr, nullptr));
    EXPECT_FALSE(later->IsPresent());
}

// A tool tells a close from a slider's events by the event alone: a close
// is neither a change nor a commit, and keeps the panel's number 1.
TEST(PanelFormTest, ACloseIsNoCommit) {
    std::vector<uint32_t> events;
    CTestPanelFormScope scope;
    std::unique_ptr<NPanelForm::IPanelForm> form(
        NPanelForm::PanelFormCreate(u"Tool", nullptr, PanelFormTestCallback, &events));
    float value = 0;
    form->AddSlider(u"A", &value, 0, 1);
    // Closing first puts the close at events[0]; the slider move then adds its change and commit
    // as events[1] and events[2].
    CTestPanelForm::s_current->Close();
    ASSERT_TRUE(CTestPanelForm::s_current->MoveSlider(u"A", 0.5f));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], 1u);
    EXPECT_EQ(events[0], NPanelForm::PANEL_EVENT_CLOSING);
    EXPECT_NE(events[0], NPanelForm::PANEL_EVENT_COMMITTED);
    EXPECT_NE(events[0], NPanelForm::PANEL_EVENT_CHANGING);
    EXPECT_NE(events[1], events[2]);
}

}  // namespace
