// The conditions record's accessors: the operator, then the nested groups,
// then the conditions (the record holds the conditions first).

#include "Game/Content/ContentClasses.h"

#include "Core/Common/Assert.h"

namespace Content {

uint32_t CConditions::GetOperator() const {
    return uint32_t(m_Operator);
}

uint32_t CConditions::GetGroupCount() const {
    return m_Group.m_count;
}

const IConditions* CConditions::GetGroup(uint32_t index) const {
    ASSERTMSG(index < m_Group.m_count, "index < m_count");
    if (index >= m_Group.m_count)
        return nullptr;
    return static_cast<const CConditions*>(m_Group.m_data[index]);
}

uint32_t CConditions::GetConditionCount() const {
    return m_Condition.m_count;
}

const ICondition* CConditions::GetCondition(uint32_t index) const {
    ASSERTMSG(index < m_Condition.m_count, "index < m_count");
    if (index >= m_Condition.m_count)
        return nullptr;
    return static_cast<const CCondition*>(m_Condition.m_data[index]);
}

}  // namespace Content
