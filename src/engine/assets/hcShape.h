#pragma once
// The shape resource: an outline given as points, drawn as a triangle list, strip or fan. Its points are
// normalised into the unit square when it loads, so one shape fits any object size.
#include "engine/assets/hcResource.h"
#include "engine/graphics/hcShapeVertex.h"

#include <vector>

class hcShape : public hcResource
{
public:
    // Primitive types, numbered as the device numbers them.
    enum { TriangleList = 4, TriangleStrip = 5, TriangleFan = 6 };

    hcShape() = default;
    ~hcShape() override = default;

    std::string GetTypeName() const override { return "Shape"; }
    bool Load(hcXML* xml) override;
    void Save(hcXML* xml) override;
    // A preview image of 256 x 256 drawn on this shape with its outline shown; null below three points.
    hcObject* CreateObject() override;
    // Maps the points' bounding box onto the unit square and fills the automatic texture coordinates.
    void Normalize();

    const std::vector<hcShapeVertex>& GetPoints() const { return m_points; }
    int GetPrimitiveType() const { return m_primitiveType; }

private:
    std::vector<hcShapeVertex> m_points;
    int m_primitiveType = TriangleStrip;
};
