#pragma once
// A point of a shape or geometry in memory, before it is packed into a 32-byte hardware vertex:
// position, colour, texture and mask coordinates, and whether those coordinates are computed from the
// position (a shape's points without explicit coordinates).
#include "engine/core/Conversions.h"
#include "engine/core/hcColor.h"

struct hcShapeVertex
{
    Vector3 coord;
    hcColor color = hcColor(1, 1, 1, 1);
    Vector2 uv;
    Vector2 maskUv;
    bool autoUv = true;
    bool autoMaskUv = true;

    hcShapeVertex() = default;
    hcShapeVertex(const Vector2& position, const hcColor& colour) : coord(position.x, position.y, 0), color(colour) {}
    hcShapeVertex(const Vector2& position, const Vector2& texture, const hcColor& colour, const Vector2& mask)
        : coord(position.x, position.y, 0), color(colour), uv(texture), maskUv(mask)
    {
    }
    hcShapeVertex(const Vector3& position, const Vector2& texture, const hcColor& colour, const Vector2& mask)
        : coord(position), color(colour), uv(texture), maskUv(mask)
    {
    }
};
