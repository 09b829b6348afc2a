#include "engine/assets/hcShape.h"

#include "engine/core/hcXML.h"
#include "engine/scene/hcImage.h"

#include <cfloat>

namespace {
// A point reads "coord", "uv" and "mask-uv"; a coordinate pair given explicitly is no longer computed.
// The colour is neither read nor written.
void LoadPoint(hcShapeVertex& point, hcXML& xml)
{
    point.coord = xml.GetVector3("coord");
    point.uv = xml.GetVector2("uv");
    point.maskUv = xml.GetVector2("mask-uv");
    point.autoUv = !xml.HasAttribute("uv");
    point.autoMaskUv = !xml.HasAttribute("mask-uv");
}

void SavePoint(const hcShapeVertex& point, hcXML& xml)
{
    xml.SetVector3("coord", point.coord);
    xml.SetVector2("uv", point.uv);
    xml.SetVector2("mask-uv", point.maskUv);
}
} // namespace

bool hcShape::Load(hcXML* xml)
{
    if (xml == nullptr) return false;
    m_name = xml->GetString("name");
    m_points.clear();
    if (xml->EnterChild("Point")) {
        do {
            hcShapeVertex point;
            LoadPoint(point, *xml);
            m_points.push_back(point);
        } while (xml->NextSibling("Point"));
        xml->Leave();
    }
    const std::string type = ToLower(xml->GetString("type"));
    if (type == "list") m_primitiveType = TriangleList;
    else if (type == "fan") m_primitiveType = TriangleFan;
    else m_primitiveType = TriangleStrip;
    Normalize();
    return true;
}

void hcShape::Normalize()
{
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const hcShapeVertex& p : m_points) {
        if (p.coord.x < minX) minX = p.coord.x;
        if (p.coord.y < minY) minY = p.coord.y;
        if (p.coord.x > maxX) maxX = p.coord.x;
        if (p.coord.y > maxY) maxY = p.coord.y;
    }
    float width = maxX - minX;
    float height = maxY - minY;
    if (width == 0) width = 1;
    if (height == 0) height = 1;
    for (hcShapeVertex& p : m_points) {
        p.coord.x = (p.coord.x - minX) / width;
        p.coord.y = (p.coord.y - minY) / height;
        if (p.autoUv) p.uv = Vector2(p.coord.x, p.coord.y);
        if (p.autoMaskUv) p.maskUv = Vector2(p.coord.x, p.coord.y);
    }
}

void hcShape::Save(hcXML* xml)
{
    if (xml == nullptr) return;
    xml->SetString("name", m_name);
    for (const hcShapeVertex& point : m_points) {
        xml->AddChild("Point");
        SavePoint(point, *xml);
        xml->Leave();
    }
    const char* type = m_primitiveType == TriangleList ? "list" : m_primitiveType == TriangleFan ? "fan" : "strip";
    xml->SetString("type", type);
}

hcObject* hcShape::CreateObject()
{
    if (m_points.size() < 3) return nullptr;
    auto* image = new hcImage(nullptr, "");
    image->SetSizeXY(256, 256);
    image->SetShape(this);
    image->SetShapeOutline(true);
    return image;
}
