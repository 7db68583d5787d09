#pragma once
// The benchmarks' Cairo peer of the polygon fills: integer outlines filled
// without antialiasing, even-odd, into a square A8 surface.

#include "Engine/Services/Polygon/PolygonRasterizer.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class CBenchCairoFill {
public:
    explicit CBenchCairoFill(uint32_t side)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_A8, int(side), int(side))),
          m_cairo(cairo_create(m_surface)) {
        cairo_set_antialias(m_cairo, CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(m_cairo, CAIRO_FILL_RULE_EVEN_ODD);
    }
    ~CBenchCairoFill() {
        cairo_destroy(m_cairo);
        cairo_surface_destroy(m_surface);
    }
    CBenchCairoFill(const CBenchCairoFill&) = delete;
    CBenchCairoFill& operator=(const CBenchCairoFill&) = delete;

    // Clears the surface, then fills each outline.
    void Fill(const std::vector<std::vector<PolygonRasterPoint>>& outlines) {
        cairo_set_operator(m_cairo, CAIRO_OPERATOR_CLEAR);
        cairo_paint(m_cairo);
        cairo_set_operator(m_cairo, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgba(m_cairo, 0, 0, 0, 1);
        for (const std::vector<PolygonRasterPoint>& outline : outlines) {
            cairo_new_path(m_cairo);
            for (const PolygonRasterPoint& p : outline)
                cairo_line_to(m_cairo, p.x, p.y);
            cairo_close_path(m_cairo);
            cairo_fill(m_cairo);
        }
        cairo_surface_flush(m_surface);
    }

    // Row y's coverage bytes (255 where filled).
    const uint8_t* Row(uint32_t y) const {
        return cairo_image_surface_get_data(m_surface) + size_t(y) * size_t(cairo_image_surface_get_stride(m_surface));
    }

private:
    cairo_surface_t* m_surface;
    cairo_t* m_cairo;
};
