#pragma once
// A path of points that characters follow and that move-on-path and
// move-on-rail commands carry, with its current point. Counted: the creator
// adds the first reference, the last Release deletes it. Client context
// thread only.

#include "Core/Basics/Point3f.h"
#include "Core/Collections/Array.h"

#include <cstdint>

class IAgentPath {
public:
    // Asserts a held reference; deletes the path at the last.
    virtual void Release() = 0;
    virtual void AddRef() = 0;
    virtual uint32_t GetRefCount() const = 0;
    virtual uint32_t GetPointCount() const = 0;
    // An index past the points asserts and answers the origin.
    virtual Point3f GetPoint(uint32_t index) const = 0;
    // The origin while the current index is past the points.
    virtual Point3f GetCurrentPoint() const = 0;
    virtual uint32_t GetCurrentIndex() const = 0;
    // The count itself (one past the last point) is accepted; beyond it
    // asserts and changes nothing.
    virtual void SetCurrentIndex(uint32_t index) = 0;
    // An index past the points asserts and changes nothing.
    virtual void SetPoint(uint32_t index, const Point3f& point) = 0;
    virtual bool IsAtLastPoint() const = 0;

protected:
    ~IAgentPath() = default;
};

namespace Agent {

class CAgentPath final : public IAgentPath {
public:
    CAgentPath();
    // Takes the points over without copying them.
    explicit CAgentPath(TFArray<Point3f>* points);
    CAgentPath(const CAgentPath&) = delete;
    CAgentPath& operator=(const CAgentPath&) = delete;

    void Release() override;
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }
    uint32_t GetPointCount() const override { return m_points.Count(); }
    Point3f GetPoint(uint32_t index) const override;
    Point3f GetCurrentPoint() const override { return GetPoint(m_pointIndexCurr); }
    uint32_t GetCurrentIndex() const override { return m_pointIndexCurr; }
    void SetCurrentIndex(uint32_t index) override;
    void SetPoint(uint32_t index, const Point3f& point) override;
    bool IsAtLastPoint() const override { return m_pointIndexCurr + 1 >= m_points.Count(); }

    // Advances to the next point and answers it; at the last point it
    // asserts and stays.
    Point3f NextPoint();
    // Into another array (nothing when it is this path's own).
    void CopyPoints(TFArray<Point3f>* out) const;
    void Clear();
    void AddPoint(const Point3f& point) { m_points.Add(point); }
    uint32_t GetMark() const { return m_mark; }

private:
    ~CAgentPath();

    uint32_t m_refCount = 0;
    TFArray<Point3f> m_points;
    uint32_t m_pointIndexCurr = 0;
    // Every path the client makes carries 1.
    uint32_t m_mark = 1;
};

}  // namespace Agent
