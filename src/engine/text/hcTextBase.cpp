/*
 * Keeps two copies of a text: the source as set, and a displayed copy that SetDynamicText may
 * expand. Setting or appending rebuilds the displayed copy from the source, then calls a virtual
 * hook where the derived kind can lay it out. Update moves the reveal progress from 0 to 1, and
 * FinishAnimation ends it. Load and Save carry the text, layout and reveal through markup, while
 * property rows edit the members in place and their callbacks pass the change on.
 */
#include "engine/text/hcTextBase.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropBool.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropString.h"
#include "engine/core/properties/hcPropertySet.h"

namespace {

// "left"/"top" (or empty) 0, "center" 1, "right"/"bottom" 2; another value keeps the current alignment.
void ReadAlignment(hcXML* xml, const char* attribute, const char* nearName, const char* farName, int& align)
{
    // Case is ignored, so "Center" gives 1 just as "center" does.
    const std::string value = ToLower(xml->GetString(attribute));
    if (value.empty() || value == nearName) align = 0;
    else if (value == "center") align = 1;
    else if (value == farName) align = 2;
}

} // namespace

hcTextBase::hcTextBase(hcObject* parent, const std::string& name) : hcObject(parent, name)
{
    SetManipulationFlags(GetManipulationFlags() | 0x1u);
}

bool hcTextBase::IsKindOf(const std::string& typeName) const
{
    return typeName == "TextBase" || hcObject::IsKindOf(typeName);
}

void hcTextBase::SetText(const std::string& text, bool force)
{
    m_sourceText = text;
    // Expansion works on a copy, so variable references stay intact in the source.
    m_displayedText = m_sourceText;
    SetDynamicText(m_displayedText);
    OnTextChanged(force);
}

void hcTextBase::AppendText(const std::string& text, bool asParagraph, bool force)
{
    // A break is added only between two pieces: "a" plus "b" gives "a\nb", while an empty source
    // or one already ending in a newline gets none.
    if (asParagraph && !m_sourceText.empty() && m_sourceText.back() != '\n') m_sourceText += "\n";
    m_sourceText += text;
    // The whole source is expanded again, not just the new part.
    m_displayedText = m_sourceText;
    SetDynamicText(m_displayedText);
    OnTextAppended(force);
}

void hcTextBase::RestartAnimation(bool force)
{
    // Force lets an empty text start too, and the next Update then finishes it; RevealNone is
    // refused even with force.
    if ((m_displayedText.empty() && !force) || m_revealType == RevealNone) return;
    m_revealRunning = true;
    m_revealProgress = 0.0f;
}

void hcTextBase::ResumeAnimation()
{
    // Progress is left alone, so the reveal goes on from where it stood.
    if (m_revealType != RevealNone) m_revealRunning = true;
}

void hcTextBase::FinishAnimation()
{
    // The finished state is set first, so an override of ShowAllCharacters already sees it.
    m_revealRunning = false;
    m_revealProgress = 1.0f;
    ShowAllCharacters();
}

void hcTextBase::SetAlignX(int align)
{
    m_alignX = align;
    if (!m_fillingProperties) SetDirtyFlag();
}

void hcTextBase::SetAlignY(int align)
{
    m_alignY = align;
    if (!m_fillingProperties) SetDirtyFlag();
}

void hcTextBase::Update(float seconds)
{
    hcObject::Update(seconds);
    if (!m_revealRunning) return;
    // Nothing to reveal (an empty line, or a phrase that expanded to nothing): the reveal is over at once,
    // so that whoever waits for it goes on.
    if (m_displayedText.empty()) {
        FinishAnimation();
        return;
    }
    // Speed is in string elements per second: 40 of them at speed 20 add 0.5 each second and
    // finish in two. Speed 0 leaves progress where it is.
    m_revealProgress += seconds * m_revealSpeed / float(m_displayedText.size());
    if (m_revealProgress >= 1.0f) FinishAnimation();
}

void hcTextBase::ResolveRelativePivot()
{
    // A relative pivot depends on the size, so this has to run again after the size changes.
    if (HasRelativePivot()) SetPivot(GetRelativePivot().ResolveXY(GetSize()));
}

bool hcTextBase::Load(hcXML* xml)
{
    if (xml == nullptr) return false;
    // "fit" stands for wrap and trim together; when present, the separate "trim" attribute is not
    // read.
    const bool fit = xml->HasAttribute("fit");
    if (fit) {
        m_wrap = xml->GetBool("fit", false);
        m_trim = m_wrap;
    }
    const std::string source = xml->GetString("text");
    if (!hcObject::Load(xml)) return false;
    if (!fit) {
        m_wrap = xml->GetBool("wrap", false);
        m_trim = xml->GetBool("trim", true);
    }
    // A given size means the text fills that box: it wraps unless the element says it does not. (A saved
    // text always writes its size and "wrap", so an auto-sized text keeps sizing itself after a round trip
    // through its markup instead of wrapping into the size it last had.)
    if (xml->HasAttribute("size") && (fit || !xml->HasAttribute("wrap"))) m_wrap = true;
    ReadAlignment(xml, "align-x", "left", "right", m_alignX);
    ReadAlignment(xml, "align-y", "top", "bottom", m_alignY);
    m_revealType = xml->GetInt("animation", 0);
    m_revealSpeed = xml->GetFloat("speed", 0.0f);
    // Set only after wrap, alignment and reveal type are known, because OnTextChanged may lay the
    // text out with them.
    SetText(source, true);
    // Restored after SetText, so nothing the hook does to the reveal can overwrite the saved
    // state. A missing range, 0 or 1 gives a window of 1.
    if (xml->HasAttribute("animating")) {
        m_revealRunning = xml->GetBool("animating", false);
        m_revealProgress = xml->GetFloat("counter", 0.0f);
        const int range = xml->GetInt("range", 0);
        m_smoothWindow = range >= 2 ? range : 1;
    }
    return true;
}

bool hcTextBase::Save(hcXML* xml, int flag)
{
    if (!hcObject::Save(xml, flag)) return false;
    xml->SetString("text", m_sourceText);
    xml->SetBool("wrap", m_wrap);
    xml->SetBool("trim", m_trim);
    // Left and top are not written, since Load reads a missing alignment as 0.
    if (m_alignX == 1) xml->SetString("align-x", "center");
    if (m_alignX == 2) xml->SetString("align-x", "right");
    if (m_alignY == 1) xml->SetString("align-y", "center");
    if (m_alignY == 2) xml->SetString("align-y", "bottom");
    xml->SetInt("animation", m_revealType);
    xml->SetFloat("speed", m_revealSpeed);
    if (flag == 1 && m_revealRunning) {
        xml->SetBool("animating", true);
        xml->SetFloat("counter", m_revealProgress);
        xml->SetInt("range", m_smoothWindow);
    }
    return true;
}

void hcTextBase::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddTitle("Text");
    FillTextProperties(set);
}

void hcTextBase::FillTextProperties(hcPropertySet* set)
{
    // Callbacks return early while this is set, so building the rows does not count as an edit.
    m_fillingProperties = true;
    set->AddLongString("Text", &m_sourceText, &hcTextBase::OnTextEdited, this);
    // The order of the choices must match the values 0, 1 and 2 used by ReadAlignment and Save.
    set->AddEnum("Horizontal alignment", &m_alignX, &hcTextBase::OnLayoutEdited, this)
        ->AddChoice("Left")
        ->AddChoice("Center")
        ->AddChoice("Right");
    set->AddEnum("Vertical alignment", &m_alignY, &hcTextBase::OnLayoutEdited, this)
        ->AddChoice("Top")
        ->AddChoice("Center")
        ->AddChoice("Bottom");
    set->AddBool("Wrap", &m_wrap, &hcTextBase::OnLayoutEdited, this);
    set->AddBool("Trim", &m_trim, &hcTextBase::OnLayoutEdited, this);
    m_fillingProperties = false;
}

void hcTextBase::OnTextEdited(hcProperty* property, void* object)
{
    (void)property;
    auto* text = static_cast<hcTextBase*>(object);
    if (text == nullptr || text->m_fillingProperties) return;
    // The row has already written into m_sourceText; passing it back through SetText rebuilds the
    // displayed copy.
    text->SetText(text->m_sourceText, true);
}

void hcTextBase::OnLayoutEdited(hcProperty* property, void* object)
{
    (void)property;
    auto* text = static_cast<hcTextBase*>(object);
    if (text == nullptr || text->m_fillingProperties) return;
    text->OnTextChanged(true);
}
