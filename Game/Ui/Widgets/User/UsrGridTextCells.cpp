// The user cells that show a text: location, home world, achievement
// points, level and the tracked crafting disciplines.

#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentShard.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/CommonLookup.h"
#include "Game/Ui/Services/Portal/Portal.h"
#include "Game/Ui/Widgets/User/UsrData.h"
#include "Game/Ui/Widgets/User/UsrGridCellBase.h"

#include <iterator>

namespace Ui::User {

namespace {

// The points, level and craft cells take this style as it is; the location and home world cells
// take the single-line form below.
constexpr uint32_t USER_CELL_TEXT_FRAME = FRAME_STYLE_NOTIFY | FRAME_STYLE_NATIVE_TO_PARENT;
constexpr uint32_t USER_CELL_LINE_FRAME = USER_CELL_TEXT_FRAME | CTL_TEXT_STYLE_SINGLE_LINE;
constexpr int32_t USER_CELL_FONT = 3;
constexpr float USER_CELL_UNLIMITED = 0;
constexpr float USER_CELL_PLACE_WIDTH = 200;
constexpr uint32_t USER_CELL_WATCH_DATA = PortalClient::PORTAL_USER_WATCH_APP_DATA;

// The craft cell: its width, the discipline icon's side, its tool tip.
constexpr float USER_CRAFT_CELL_WIDTH = 54;
// Used as the side of the painted quad, as the strip TextRect cuts off and as the least height, so
// all three move together.
constexpr float USER_CRAFT_ICON_SIZE = 32;
constexpr uint32_t USER_CRAFT_CHILD_TOOL_TIP = 1;
constexpr uint32_t USER_CRAFT_ICON_SHADER = 1;
// The discipline names, by discipline.
constexpr uint32_t USER_CRAFT_DISCIPLINE_TEXTS[] = {48982, 49024, 48283, 47101, 46223, 48798, 46846, 47862};
// The tool tip indexes the table with any discipline below PORTAL_DISCIPLINE_NONE, so it needs
// exactly that many entries: eight, for indexes 0 to 7.
static_assert(std::size(USER_CRAFT_DISCIPLINE_TEXTS) == PortalClient::PORTAL_DISCIPLINE_NONE);

const char16_t* UserCellNumberText(uint32_t value) {
    return TextFormat(USER_CELL_TEXT_NUMBER, TEXT_PARAM_NUMERIC1, value, TEXT_PARAM_END);
}

// Falls back to the unknown text wherever no name can be had: world 0, which skips the lookup, an
// id without a shard definition, and a definition whose name is null or empty.
const char16_t* UserCellHomeWorldText(uint32_t world) {
    const Content::IShardDef* shard = world ? ContentShardFindById(world) : nullptr;
    const char16_t* name = shard ? Content::ContentTextGet(shard->GetTextName()) : nullptr;
    return name && *name ? name : TextGetCoded(USER_CELL_TEXT_UNKNOWN);
}

// The other cells here share this pattern: Init refreshes only if Bind accepts the user, Refresh
// works out the text from GetUser() and hands it to Show, and the portal callback passes its user
// to RefreshFor. The class gives itself to the base template, so the constants and Refresh stay
// public for the base to reach them.
class CLocationGridCell final : public TUserTextCell<CLocationGridCell, ITextGridCell> {
public:
    static constexpr uint32_t WATCH = USER_CELL_WATCH_DATA;
    static constexpr uint32_t TEXT_STYLE = USER_CELL_LINE_FRAME;
    static constexpr int32_t TEXT_FONT = USER_CELL_FONT;
    static constexpr float TEXT_MAX_WIDTH = USER_CELL_PLACE_WIDTH;

    void GetText(char16_t* text, uint32_t chars) const override { CopyShownText(text, chars); }
    void Init(PortalClient::IUser* user) override {
        if (Bind(user))
            Refresh();
    }
    void Refresh() { Show(PortalGetLocationText(GetUser())); }

    void OnUserMsChanged(PortalClient::IUser* user) override { RefreshFor(user); }
};

class CShardGridCell final : public TUserTextCell<CShardGridCell, ITextGridCell> {
public:
    static constexpr uint32_t WATCH = USER_CELL_WATCH_DATA;
    static constexpr uint32_t TEXT_STYLE = USER_CELL_LINE_FRAME;
    static constexpr int32_t TEXT_FONT = USER_CELL_FONT;
    static constexpr float TEXT_MAX_WIDTH = USER_CELL_PLACE_WIDTH;

    void GetText(char16_t* text, uint32_t chars) const override { CopyShownText(text, chars); }
    void Init(PortalClient::IUser* user) override {
        if (Bind(user))
            Refresh();
    }
    void Refresh() { Show(UserCellHomeWorldText(UserGetHomeWorld(GetUser()))); }

    void OnUserHsChanged(PortalClient::IUser* user) override { RefreshFor(user); }
};

// Keeps the points beside the shown text, so that sorting can use the number: compared as text,
// 900 would come after 10000.
class CAchPointsGridCell final : public TUserTextCell<CAchPointsGridCell, IAchPointsGridCell> {
public:
    static constexpr uint32_t WATCH = USER_CELL_WATCH_DATA;
    static constexpr uint32_t TEXT_STYLE = USER_CELL_TEXT_FRAME;
    static constexpr int32_t TEXT_FONT = USER_CELL_FONT;
    static constexpr float TEXT_MAX_WIDTH = USER_CELL_UNLIMITED;

    int32_t GetSortValue() const override { return m_points; }
    void Init(PortalClient::IUser* user) override {
        if (Bind(user))
            Refresh();
    }
    void Refresh() {
        m_points = UserGetAchievementPoints(GetUser());
        // Negative means unknown and is tested before the cast, since -1 as uint32_t would print
        // as 4294967295. Zero is a real count here and is shown as a number.
        Show(m_points < 0 ? TextGetCoded(USER_CELL_TEXT_UNKNOWN) : UserCellNumberText(uint32_t(m_points)));
    }

    void OnUserCraftValueC(PortalClient::IUser* user) override { RefreshFor(user); }

private:
    int32_t m_points = USER_POINTS_UNKNOWN;
};

class CLevelGridCell final : public TUserTextCell<CLevelGridCell, INumberGridCell> {
public:
    static constexpr uint32_t WATCH = USER_CELL_WATCH_DATA;
    static constexpr uint32_t TEXT_STYLE = USER_CELL_TEXT_FRAME;
    static constexpr int32_t TEXT_FONT = USER_CELL_FONT;
    static constexpr float TEXT_MAX_WIDTH = USER_CELL_UNLIMITED;

    uint32_t GetSortValue() const override { return m_level; }
    void Init(PortalClient::IUser* user) override {
        if (Bind(user))
            Refresh();
    }
    void Refresh() {
        m_level = UserGetLevel(GetUser());
        // Unlike 0 achievement points, level 0 means unknown. The sort value then stays 0, below
        // every known level.
        Show(m_level ? UserCellNumberText(m_level) : TextGetCoded(USER_CELL_TEXT_UNKNOWN));
    }

    void OnUserCraftValueB(PortalClient::IUser* user) override { RefreshFor(user); }

private:
    uint32_t m_level = 0;
};

// Shows one tracked discipline: the rating as text, the icon at the right and the name in a tool
// tip. The using declaration is needed because the OnMsg overloads below would otherwise hide the
// base's handlers.
class CCraftGridCell final : public TUserTextCell<CCraftGridCell, ICraftGridCell> {
public:
    using TUserTextCell::OnMsg;
    static constexpr uint32_t WATCH = USER_CELL_WATCH_DATA;
    static constexpr uint32_t TEXT_STYLE = USER_CELL_TEXT_FRAME;
    static constexpr int32_t TEXT_FONT = USER_CELL_FONT;
    static constexpr float TEXT_MAX_WIDTH = USER_CELL_UNLIMITED;

    // This hides the base's OnCreate and so has to call it; hover is enabled for the tool tip's
    // mouse message.
    void OnCreate(const void* param) {
        TUserTextCell::OnCreate(param);
        FrameEnableMouse(ThisFrame(), FRAME_MOUSE_ENABLE_HOVER);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        // The bound keeps an index past the icon set away from the lookup. No icon means nothing
        // is drawn, and the text stands alone.
        const uint32_t icon = m_discipline < UI_DISCIPLINES ? UiDisciplineIcon(m_discipline) : 0;
        if (!icon)
            return;
        const auto* msg = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        // The icon sits in the top right corner: in a cell from x 0 to 54 with its top at y 0, the
        // quad covers x 22 to 54 and y 0 to 32.
        UiArtDrawQuad(ThisFrame(), icon, USER_CRAFT_ICON_SHADER, {USER_CRAFT_ICON_SIZE, USER_CRAFT_ICON_SIZE}, params,
                      {msg->x1 - USER_CRAFT_ICON_SIZE, msg->y0, msg->x1, msg->y0 + USER_CRAFT_ICON_SIZE}, 0);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // A null param brings up no tip. The second test guards the name table, as
        // PORTAL_DISCIPLINE_NONE is 8, one past its last index.
        if (param && m_discipline < PortalClient::PORTAL_DISCIPLINE_NONE)
            CtlDialogCreateToolTipCoded(ThisFrame(), USER_CRAFT_CHILD_TOOL_TIP,
                                        TextGetCoded(USER_CRAFT_DISCIPLINE_TEXTS[m_discipline]));
    }
    // Keeps the rating from running under the icon: at the least width, 54 - 32 leaves 22 for the
    // text.
    void TextRect(FrameRect* rect) const { FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, rect, USER_CRAFT_ICON_SIZE); }
    static Vec2 LeastSize() { return {USER_CRAFT_CELL_WIDTH, USER_CRAFT_ICON_SIZE}; }

    uint32_t GetDiscipline() const override { return m_discipline; }
    uint32_t GetRating() const override { return m_rating; }
    void Init(PortalClient::IUser* user, uint32_t index) override {
        if (index >= PortalClient::PORTAL_TRACKED_CRAFTING_DISCIPLINES) {
            LogMsg(LOG_SEVERITY_ERROR, "User craft cell: no tracked discipline %u", index);
            return;
        }
        // Set before Bind and Refresh, because Refresh reads the discipline and its rating by this
        // index. An index out of range has returned above, with the cell left unbound.
        m_index = index;
        if (Bind(user))
            Refresh();
    }
    void Refresh() {
        PortalClient::IUser* user = GetUser();
        m_discipline = user ? user->GetTrackedDiscipline(m_index) : PortalClient::PORTAL_DISCIPLINE_NONE;
        // A discipline past the known ones is the portal's fault: none.
        if (m_discipline > PortalClient::PORTAL_DISCIPLINE_NONE)
            m_discipline = PortalClient::PORTAL_DISCIPLINE_NONE;
        m_rating = user ? user->GetTrackedDisciplineLevel(m_index) : 0;
        Show(m_discipline == PortalClient::PORTAL_DISCIPLINE_NONE ? TextGetCoded(USER_CELL_TEXT_UNKNOWN)
                                                                  : UserCellNumberText(m_rating));
        // The icon is drawn by the paint handler and needs its own repaint: going from one
        // discipline to another at the same rating gives the same text but a different icon.
        FrameInvalidate(ThisFrame());
    }

    void OnUserDisciplinesChanged(PortalClient::IUser* user) override { RefreshFor(user); }

private:
    uint32_t m_index = 0;
    uint32_t m_discipline = PortalClient::PORTAL_DISCIPLINE_NONE;
    uint32_t m_rating = 0;
};

}  // namespace

}  // namespace Ui::User

// The cell classes are local to this file, so code that creates a cell goes through these free
// functions, which pass the message on unchanged.
void UserLocationGridCellProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::User::CLocationGridCell::FrameProc(hdr, param, out);
}

void UserShardGridCellProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::User::CShardGridCell::FrameProc(hdr, param, out);
}

void UserAchPointsGridCellProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::User::CAchPointsGridCell::FrameProc(hdr, param, out);
}

void UserLevelGridCellProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::User::CLevelGridCell::FrameProc(hdr, param, out);
}

void UserCraftGridCellProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::User::CCraftGridCell::FrameProc(hdr, param, out);
}
