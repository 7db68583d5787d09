/*
 * Keeps a counted list of points with a current index that may rest one past the end; the index
 * methods assert and then test the same bound again, so a bad index still touches nothing when the
 * assertion returns.
 */
#include "Game/Agent/AgPath.h"

#include "Core/Common/Assert.h"

namespace Agent {

namespace {

enum : unsigned {
    AGENT_PATH_GROWTH = 16,
};

const Point3f s_agentPathOrigin = {0.0f, 0.0f, 0.0f, 0};

}  // namespace

CAgentPath::CAgentPath() {
    m_points.SetGrowSize(AGENT_PATH_GROWTH);
}

CAgentPath::CAgentPath(TFArray<Point3f>* points) : CAgentPath() {
    m_points.Swap(*points);
}

CAgentPath::~CAgentPath() = default;

void CAgentPath::Release() {
    ASSERTMSG(m_refCount, "m_refCount.count");
    // Decrementing 0 would wrap to the largest count, and the path would never be deleted.
    if (!m_refCount)
        return;
    if (--m_refCount == 0)
        delete this;
}

Point3f CAgentPath::GetPoint(uint32_t index) const {
    ASSERTMSG(index < m_points.Count(), "index < m_path.points.Count()");
    return index < m_points.Count() ? m_points[index] : s_agentPathOrigin;
}

void CAgentPath::SetCurrentIndex(uint32_t index) {
    ASSERTMSG(index <= m_points.Count(), "index <= m_path.points.Count()");
    if (index <= m_points.Count())
        m_pointIndexCurr = index;
}

void CAgentPath::SetPoint(uint32_t index, const Point3f& point) {
    ASSERTMSG(index < m_points.Count(), "index < m_path.points.Count()");
    if (index < m_points.Count())
        m_points[index] = point;
}

Point3f CAgentPath::NextPoint() {
    ASSERTMSG(m_pointIndexCurr + 1 < m_points.Count(), "(m_pointIndexCurr + 1) < m_path.points.Count()");
    // Written as index + 1 because Count() - 1 would wrap on an empty path.
    if (m_pointIndexCurr + 1 < m_points.Count())
        ++m_pointIndexCurr;
    return GetCurrentPoint();
}

void CAgentPath::CopyPoints(TFArray<Point3f>* out) const {
    if (out != &m_points)
        out->Set(m_points.Ptr(), m_points.Count());
}

void CAgentPath::Clear() {
    m_points.SetCount(0);
    // Left as it was, the index would lie beyond the new count, which SetCurrentIndex refuses.
    m_pointIndexCurr = 0;
}

}  // namespace Agent
