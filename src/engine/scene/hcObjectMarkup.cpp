// Reading and writing the scene-object base's part of an object's markup element.
#include "engine/core/hcDebug.h"
#include "engine/core/hcNameChanges.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcModifierRegistry.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/hcObjectModShake.h"
#include "engine/scene/hcObjectModifier.h"
#include "engine/scene/hcObjectTagRegistry.h"

#include <cstdio>

namespace {

// The format must consume exactly one double, since nothing checks it against the argument;
// snprintf cuts the text at 63 characters.
std::string Format(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// %g keeps six significant digits and drops trailing zeros, so 1.5 and -20 give "1.5,-20".
std::string FormatPair(float x, float y)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%g,%g", static_cast<double>(x), static_cast<double>(y));
    return buffer;
}

bool Contains(const std::string& text, char c) { return text.find(c) != std::string::npos; }

// Creates, loads and attaches the modifier named by the key; unknown keys are skipped. A shake is never
// re-created, but one saved in the middle of its run left the pivot displaced: the pivot goes back to rest.
void LoadModifier(hcObject& object, const std::string& key, hcXML* xml)
{
    hcObjectModifier* modifier = hcModifierRegistry::Get()->Create(key);
    if (modifier == nullptr) {
        if (key == "shake") hcObjectModShake::RestoreRestingPivot(object, xml);
        return;
    }
    modifier->Load(xml);
    object.AddModifier(modifier, true, true);
}

// A relative value is written from its relative form, so its percentages survive instead of the
// pixels they resolved to. An absolute 0,0 writes no attribute at all.
void WriteVector(hcXML* xml, const char* name, bool relative, const hcRelativeVec4& rel, const Vector2& value)
{
    if (relative)
        xml->SetRelativeVec2(name, rel);
    else if (value.x != 0 || value.y != 0)
        xml->SetString(name, FormatPair(value.x, value.y));
}

} // namespace

// Without a document it returns false before anything is changed. Otherwise each value is reset or
// read anew, so loading over a used object keeps none of the old settings read here.
bool hcObject::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    // The old modifiers leave first: one that puts something back as it leaves (a constant rotation resets
    // the rotation) must not undo what this markup sets.
    ClearModifiers(true);
    m_name = xml->GetString("name");
    hcNameChanges::Note();

    // The raw texts are kept because the tests for '%' and ',' need the spelling, which the parsed
    // vectors no longer show.
    const std::string positionText = xml->GetString("position");
    const std::string sizeText = xml->GetString("size");
    const std::string pivotText = xml->GetString("pivot");
    m_hasRelPosition = Contains(positionText, '%');
    m_autoSize = !xml->HasAttribute("size");
    m_hasRelSize = Contains(sizeText, '%');
    m_hasRelPivot = Contains(pivotText, '%');

    // A missing scale must mean 1, hence the test; a written 0 becomes a tiny non-zero scale in
    // SetScale.
    SetScale(xml->HasAttribute("scale") ? xml->GetFloat("scale", 0) : 1.0f);

    // The flag is cleared first because LoadShape sets it only when the resource exists; an
    // unknown shape name thus ends with the unit quad.
    m_customShape = false;
    m_shapeName.clear();
    if (SupportsShape() && xml->HasAttribute("shape")) {
        m_shapeName = xml->GetString("shape");
        LoadShape(m_shapeName);
    }
    if (!m_customShape) ResetGeometry();

    SetRotation(xml->GetAngle("rotation", 0));

    m_relPivot = xml->GetRelativeVec4("pivot");
    m_relSize = xml->GetRelativeVec4("size");
    m_relPosition = xml->GetRelativeVec4("position");
    // A single plain number means a square: "64" becomes 64 by 64, with the second component
    // marked absolute. "64,32" and "50%" are left as parsed.
    if (!Contains(sizeText, ',') && !Contains(sizeText, '%') && m_relSize.x > 0) {
        m_relSize.y = m_relSize.x;
        m_relSize.SetPercent(1, false);
    }

    // The pivot resolves against 1,1, so it does not depend on the parent's size as position and
    // size do.
    SetPivot(m_relPivot.ResolveXY({1, 1}));
    const Vector2 reference = m_parent != nullptr ? m_parent->m_size : Vector2{1, 1};
    SetSize(m_relSize.ResolveXY(reference));
    SetPosition(m_relPosition.ResolveXY(reference));

    // "color" wins over "rgb", and "opacity" then replaces the alpha of either: a colour with
    // alpha 0.5 and opacity 0.2 ends at 0.2.
    hcColor color(1, 1, 1, 1);
    if (xml->HasAttribute("color"))
        color = xml->GetColor("color", hcColor(0, 0, 0, 0));
    else if (xml->HasAttribute("rgb"))
        color = xml->GetColor("rgb", hcColor(0, 0, 0, 0));
    if (xml->HasAttribute("opacity")) color.a = xml->GetFloat("opacity", 0);
    m_color = color;

    SetVisible(xml->GetBool("visible", true));
    const std::string blending = xml->GetString("blending");
    SetBlendMode(blending == "multiply" ? BlendMultiply : blending == "add" ? BlendAdditive : BlendNormal);
    m_pixelated = xml->GetBool("pixelated", false);
    m_behindParent = xml->GetBool("behind-parent", false);

    // Modifiers come in two spellings: Behaviour elements naming the key in "type", and a Traits
    // element whose child tags are the keys. Save writes the second. They load after the pivot is
    // set, because a saved shake corrects it.
    if (xml->EnterChild("Behaviour")) {
        do {
            LoadModifier(*this, xml->GetString("type"), xml);
        } while (xml->NextSibling("Behaviour"));
        xml->Leave();
    }
    if (xml->EnterChild("Traits")) {
        if (xml->EnterFirstChild()) {
            do {
                LoadModifier(*this, xml->GetTag(), xml);
            } while (xml->NextElement());
            xml->Leave();
        }
        xml->Leave();
    }

    // Children load after this object's size is set, since their relative sizes and positions
    // resolve against it.
    LoadChildren(xml, true);
    LoadExposures(xml);
    LoadBindings(xml);
    return true;
}

namespace {
// One count per thread, shared by all objects loading on it, so it measures the depth of the whole
// recursion.
thread_local int g_markupNesting = 0;
} // namespace

hcObject::MarkupNesting::MarkupNesting(const hcObject& owner) : m_owner(owner)
{
    // The outermost load counts as 1, so level 256 still loads and level 257 is refused. The
    // destructor lowers the count in either case.
    m_tooDeep = ++g_markupNesting > kMaxDepth;
}

hcObject::MarkupNesting::~MarkupNesting() { --g_markupNesting; }

bool hcObject::MarkupNesting::EnterChildren(hcXML* xml) const
{
    // Entering comes first so that an element without children logs nothing. The caller must call
    // Leave only after true; a refusal has already stepped back out.
    if (!xml->EnterFirstChild()) return false;
    if (!m_tooDeep) return true;
    xml->Leave();
    LogWarning(hcDebug::Get(), "Object markup is nested deeper than %d levels: the objects inside '%s' are skipped",
               kMaxDepth, m_owner.GetName().c_str());
    return false;
}

bool hcObject::LoadChildren(hcXML* xml, bool clear)
{
    // Clearing precedes the document check, so the old children go even when false is returned.
    if (clear) RemoveAllChildren(true);
    if (xml == nullptr || !xml->HasDocument()) return false;
    const MarkupNesting nesting(*this);
    if (!nesting.EnterChildren(xml)) return true;
    do {
        hcObject* child = CreateObjectByTag(xml->GetTag());
        // In a do-while, continue still evaluates the condition, so the loop moves on to the next
        // element.
        if (child == nullptr) continue;
        // The parent is set before Load, which reads the parent's size to resolve percentages; the
        // child joins the list only once loaded.
        child->SetParent(this);
        child->Load(xml);
        AddChild(child, false);
    } while (xml->NextElement());
    xml->Leave();
    return true;
}

// Values equal to the defaults Load assumes are mostly left out, which keeps the markup short.
bool hcObject::Save(hcXML* xml, int flag)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    if (!m_name.empty()) xml->SetString("name", m_name);
    WriteVector(xml, "position", m_hasRelPosition, m_relPosition, m_position);
    WriteVector(xml, "pivot", m_hasRelPivot, m_relPivot, m_pivot);
    WriteVector(xml, "size", m_hasRelSize, m_relSize, m_size);
    if (m_scale != 1.0f) xml->SetString("scale", Format("%g", m_scale));
    if (m_rotation != 0.0f) xml->SetString("rotation", Format("%g", m_rotation));
    if (!m_visible) xml->SetString("visible", "false");
    if (m_color.r != 1.0f || m_color.g != 1.0f || m_color.b != 1.0f || m_color.a != 1.0f) xml->SetColor("color", m_color);
    if (m_blendMode == BlendMultiply) xml->SetString("blending", "multiply");
    if (m_blendMode == BlendAdditive) xml->SetString("blending", "add");
    if (m_pixelated) xml->SetString("pixelated", "true");
    if (m_behindParent) xml->SetString("behind-parent", "true");
    if (SupportsShape() && m_customShape) xml->SetString("shape", m_shapeName);

    if (!m_modifiers.empty() && xml->AddChild("Traits")) {
        for (hcObjectModifier* modifier : m_modifiers) {
            // A successful AddChild steps into the new element, so each one needs its Leave; the
            // skipped cases never entered.
            if (modifier == nullptr || !xml->AddChild(modifier->GetTypeName())) continue;
            modifier->Save(xml, flag);
            xml->Leave();
        }
        xml->Leave();
    }
    SaveChildren(xml, flag);
    SaveExposures(xml);
    SaveBindings(xml);
    return true;
}

// Returns true when at least one child saved, false for an empty list.
bool hcObject::SaveChildren(hcXML* xml, int flag)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    bool result = false;
    for (hcObject* child : m_children) {
        if (child == nullptr || !xml->AddChild(child->GetTypeName())) continue;
        // Save stands before the || so that it runs for every child, even after an earlier
        // success.
        result = child->Save(xml, flag) || result;
        xml->Leave();
    }
    return result;
}

// Writes only the type and name of each object, recursing through the virtual Inspect so that a
// kind can add its own details.
void hcObject::Inspect(hcXML* xml)
{
    if (xml == nullptr || !xml->AddChild(GetTypeName())) return;
    xml->SetString("Name", m_name);
    for (hcObject* child : m_children)
        if (child != nullptr) child->Inspect(xml);
    xml->Leave();
}
