// The group requests: information, invitations, roles and their data, and
// the watched parts and event lists.

#include "Services/PortalCli/PortalCliInt.h"

#include "Core/Common/Assert.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Services/PortalHelpers/PortalHelpers.h"

namespace {

enum : unsigned { PORTAL_CLI_ROLE_FLAGS_UNSENT = 0x100 };

// Start line, the group as "To", and the open "Request"; false for a zero
// group id, which every group request but SetRoleData needs.
bool PortalCliGroupBegin(CInetMsgOut* out, int method, const Guid& groupId, bool needsId) {
    if (needsId && PortalGuidIsZero(groupId)) {
        ASSERT_ALWAYS("!m_groupId.IsZero()");
        return false;
    }
    PhGroupStart(out, method);
    PhWriteToGroup(out, groupId);
    PhBeginRequest(out);
    return true;
}

class CPortalGroupGetInfoTrans final : public CPortalReplyTrans {
public:
    CPortalGroupGetInfoTrans(const Guid& groupId, unsigned parts, IPortalCliGroupGetInfoNotify* notify)
        : CPortalReplyTrans(notify), m_groupId(groupId), m_parts(parts) {}

    bool Build(CInetMsgOut* out) override {
        if (!PortalCliGroupBegin(out, PH_GROUP_GET_GROUP_INFO, m_groupId, true))
            return Refuse(__LINE__, "a zero group id");
        PhWritePartElements(out, m_parts);
        PhEndRequest(out);
        return true;
    }

private:
    Guid m_groupId;
    unsigned m_parts;
};

class CPortalGroupInviteTrans final : public CPortalTrans {
public:
    CPortalGroupInviteTrans(const Guid& groupId, int groupType, const char16_t* inviteeName, const Guid& inviteeId,
                            const char16_t* groupPassword, const char16_t* text, IPortalCliTransNotify* notify)
        : CPortalTrans(notify, STS_TRANS_EXPECT_ONE), m_groupId(groupId), m_groupType(groupType),
          m_passwordFits(PortalCliTextFits(groupPassword, PORTAL_CLI_GROUP_PASSWORD_CHARS)),
          m_groupPassword(groupPassword), m_text(text) {
        m_invitee.userId = inviteeId;
        PortalCliCopyText(m_invitee.name, sizeof(m_invitee.name), inviteeName, PORTAL_USER_NAME_CHARS - 1);
    }

    bool Build(CInetMsgOut* out) override {
        if (!m_passwordFits)
            return Refuse(__LINE__, "a group password longer than the protocol allows");
        if (!PortalCliGroupBegin(out, PH_GROUP_INVITE, m_groupId, true))
            return Refuse(__LINE__, "a zero group id");
        PortalCliWriteUser(out, m_invitee);
        PhWriteTextAlways(out, "Type", PhGroupTypeToStr(m_groupType));
        PhWriteText(out, "Password", m_groupPassword.Str());
        PhWriteText(out, "Text", m_text.Str());
        PhEndRequest(out);
        return true;
    }
    void OnTransMessage(IInetMsg*) override { ReportResult(StsError{}); }

private:
    Guid m_groupId;
    int m_groupType;
    bool m_passwordFits;
    PortalUserRefUtf8 m_invitee = {};
    TPortalCliText<PORTAL_CLI_GROUP_PASSWORD_CHARS> m_groupPassword;
    TPortalCliText<PORTAL_CLI_TEXT_CHARS> m_text;
};

class CPortalGroupSetRoleTrans final : public CPortalTrans {
public:
    CPortalGroupSetRoleTrans(const Guid& groupId, const Guid& userId, const char16_t* roleName,
                             IPortalCliTransNotify* notify)
        : CPortalTrans(notify, STS_TRANS_EXPECT_PASS), m_groupId(groupId), m_userId(userId), m_roleName(roleName) {}

    bool Build(CInetMsgOut* out) override {
        if (PortalGuidIsZero(m_userId)) {
            ASSERT_ALWAYS("!m_portalUserId.IsZero()");
            return Refuse(__LINE__, "a zero user id");
        }
        if (!PortalCliGroupBegin(out, PH_GROUP_SET_ROLE, m_groupId, true))
            return Refuse(__LINE__, "a zero group id");
        PhWriteGuidAlways(out, "UserId", m_userId);
        PhWriteTextAlways(out, "UserRole", m_roleName.Str());
        PhEndRequest(out);
        return true;
    }

private:
    Guid m_groupId;
    Guid m_userId;
    TPortalCliText<PORTAL_CLI_ROLE_CHARS> m_roleName;
};

class CPortalGroupRoleSetDataTrans final : public CPortalTrans {
public:
    CPortalGroupRoleSetDataTrans(const Guid& groupId, const char16_t* roleName, const char16_t* newRoleName,
                                 unsigned rank, unsigned flags, IPortalCliTransNotify* notify)
        : CPortalTrans(notify, STS_TRANS_EXPECT_ONE), m_groupId(groupId), m_roleName(roleName),
          m_newRoleName(newRoleName), m_rank(rank), m_flags(flags) {}

    bool Build(CInetMsgOut* out) override {
        PortalCliGroupBegin(out, PH_GROUP_SET_ROLE_DATA, m_groupId, false);
        PhWriteTextAlways(out, "Name", m_roleName.Str());
        PhWriteText(out, "NewName", m_newRoleName.Str());
        PhWriteUInt(out, "Rank", m_rank);
        if (!(m_flags & PORTAL_CLI_ROLE_FLAGS_UNSENT))
            PhWriteGroupFlags(out, m_flags);
        PhEndRequest(out);
        return true;
    }
    // The caller hears only that the request finished.
    void OnTransMessage(IInetMsg*) override {}

private:
    Guid m_groupId;
    TPortalCliText<PORTAL_CLI_ROLE_CHARS> m_roleName;
    TPortalCliText<PORTAL_CLI_ROLE_CHARS> m_newRoleName;
    unsigned m_rank;
    unsigned m_flags;
};

class CPortalGroupSetWatchTrans final : public CPortalTrans {
public:
    CPortalGroupSetWatchTrans(int groupType, const Guid& groupId, unsigned parts, unsigned watchCount,
                              const PortalWatchPair* watches, IPortalCliTransNotify* notify)
        : CPortalTrans(notify, STS_TRANS_EXPECT_PASS), m_groupType(groupType), m_groupId(groupId), m_parts(parts) {
        m_watches.Set(watches, watchCount);
    }

    bool Build(CInetMsgOut* out) override {
        const FPhGroupEventConverter converter = PhGetGroupEventConverter(unsigned(m_groupType));
        if (!converter) {
            ASSERT_ALWAYS("historyListConverter");
            return Refuse(__LINE__, "a group type without an event converter");
        }
        if (!PortalCliGroupBegin(out, PH_GROUP_SET_WATCH, m_groupId, true))
            return Refuse(__LINE__, "a zero group id");
        out->BeginElement("Parts");
        PhWritePartElements(out, m_parts);
        for (const PortalWatchPair& watch : m_watches)
            WriteEvents(out, converter, watch);
        out->EndElement();
        PhEndRequest(out);
        return true;
    }

private:
    // One "Events" element for each set bit of the pair's mask.
    static void WriteEvents(CInetMsgOut* out, FPhGroupEventConverter converter, const PortalWatchPair& watch) {
        for (unsigned bit = 0; bit < 32; ++bit) {
            if (!(watch.mask & (1u << bit)))
                continue;
            const char* tag = nullptr;
            TString<char> scope;
            unsigned limit = 0;
            converter(bit, watch.key, &tag, &scope, &limit);
            out->BeginElement("Events");
            PhWriteAttrAlways(out, "type", tag);
            PhWriteAttr(out, "scope", scope.Str());
            out->EndElement();
        }
    }

    int m_groupType;
    Guid m_groupId;
    unsigned m_parts;
    TFArray<PortalWatchPair> m_watches;
};

}  // namespace

void PortalCliGroupGetInfo(const Guid& groupId, unsigned parts, IPortalCliGroupGetInfoNotify* notify) {
    PortalCliStartTrans(new CPortalGroupGetInfoTrans(groupId, parts, notify));
}

void PortalCliGroupInvite(const Guid& groupId, const Guid& inviteeId, const char16_t* inviteeName, int groupType,
                          const char16_t* groupPassword, const char16_t* text, IPortalCliTransNotify* notify) {
    PortalCliStartTrans(
        new CPortalGroupInviteTrans(groupId, groupType, inviteeName, inviteeId, groupPassword, text, notify));
}

void PortalCliGroupSetRole(const Guid& groupId, const Guid& userId, const char16_t* roleName,
                           IPortalCliTransNotify* notify) {
    PortalCliStartTrans(new CPortalGroupSetRoleTrans(groupId, userId, roleName, notify));
}

void PortalCliGroupRoleSetData(const Guid& groupId, const char16_t* roleName, const char16_t* newRoleName,
                               unsigned rank, unsigned flags, IPortalCliTransNotify* notify) {
    PortalCliStartTrans(new CPortalGroupRoleSetDataTrans(groupId, roleName, newRoleName, rank, flags, notify));
}

void PortalCliGroupSetWatch(int groupType, const Guid& groupId, unsigned parts, unsigned watchCount,
                            const PortalWatchPair* watches, IPortalCliTransNotify* notify) {
    PortalCliStartTrans(new CPortalGroupSetWatchTrans(groupType, groupId, parts, watchCount, watches, notify));
}
