/*
 * Builds the property rows of the story's text object and routes its text between two bases.
 * SetDynamicText hands text to the dynamic base, RefreshText sends the current text into
 * hcTextBase's setter, and Update refreshes before the reveal. FillPropertySet lays out the full
 * page, while ExposeProperties adds rows here only for attributes found in m_exposures, under the
 * label stored there; both edit the same fields and share AddFontRow.
 */
#include "engine/dynamic/tesText.h"

#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropString.h"
#include "engine/core/properties/hcPropertyBind.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/dynamic/tesPropDynamic.h"
#include "engine/dynamic/tesPropDynamicTreeProviders.h"

#include <cfloat>

tesText::tesText() : hcSmartText(nullptr, "") {}

hcObject* tesText::Create() { return new tesText(); }

bool tesText::IsKindOf(const std::string& typeName) const
{
    return typeName == "Text" || hcSmartText::IsKindOf(typeName);
}

void tesText::Update(float seconds)
{
    Refresh();
    hcSmartText::Update(seconds);
}

void tesText::SetDynamicText(std::string& displayed) { tesDynamicTextBase::SetText(displayed, this); }

void tesText::RefreshText() { hcTextBase::SetText(GetText(), true); }

void tesText::AddFontRow(hcPropertySet* set, const std::string& label)
{
    hcProperty* font = set->AddProperty(new tesPropDynamic(label, m_fontName, new tesPropDynamicFontProvider()));
    // Edits of the face go to OnFontPropertyChanged, while the size and style rows below report to
    // OnFontStylePropertyChanged.
    new hcPropertyBind<std::string>(font, &m_fontName, &hcSmartText::OnFontPropertyChanged, this);
}

void tesText::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddString("Name", &m_name)->SetBackgroundColor(0xDDFFDD);
    // Naming hcTextBase runs its rows directly, past any hcSmartText version, as the font rows are
    // added here.
    hcTextBase::FillPropertySet(set);

    set->AddTitle("Font");
    AddFontRow(set, "Font");
    if (IsNativeFont()) {
        set->AddInt("Size", &m_fontSize, 4, 150, &hcSmartText::OnFontStylePropertyChanged, this);
        set->AddBool("Bold", &m_bold, &hcSmartText::OnFontStylePropertyChanged, this);
        set->AddBool("Italic", &m_italic, &hcSmartText::OnFontStylePropertyChanged, this);
        set->AddBool("Size to scale", &m_sizeToScale, &hcSmartText::OnFontStylePropertyChanged, this);
    }

    FillAnimationProperties(set, true);
    FillColorProperties(set);
    set->AddBool("Pixelate", &m_pixelated);
    FillTransformProperties(set);
    FillAppearanceProperties(set);
}

bool tesText::ExposeProperties(hcPropertySet* set)
{
    if (set == nullptr) return false;
    const bool exposed = hcObject::ExposeProperties(set);
    if (m_exposures.empty()) return exposed;
    // Gives the label of an exposed attribute, or null when it is not exposed: with only "bold"
    // mapped to "Heavy", the lines below add a single bool row named Heavy.
    auto label = [this](const char* attribute) -> const std::string* {
        auto found = m_exposures.find(attribute);
        return found == m_exposures.end() ? nullptr : &found->second;
    };
    // Stays raised while the rows are added; a return placed before it is lowered again would
    // leave it set.
    m_fillingProperties = true;
    if (const std::string* l = label("font")) AddFontRow(set, *l);
    // A font that is not native gets no size row even when the size is exposed.
    if (const std::string* l = label("font-size"); l != nullptr && IsNativeFont())
        set->AddInt(*l, &m_fontSize, 4, 150, &hcSmartText::OnFontStylePropertyChanged, this);
    if (const std::string* l = label("bold")) set->AddBool(*l, &m_bold, &hcSmartText::OnFontStylePropertyChanged, this);
    if (const std::string* l = label("italic"))
        set->AddBool(*l, &m_italic, &hcSmartText::OnFontStylePropertyChanged, this);
    if (const std::string* l = label("ideal"))
        set->AddBool(*l, &m_sizeToScale, &hcSmartText::OnFontStylePropertyChanged, this);
    if (const std::string* l = label("text")) set->AddLongString(*l, &m_sourceText, &hcTextBase::OnTextEdited, this);
    if (const std::string* l = label("align-x"))
        set->AddEnum(*l, &m_alignX, &hcTextBase::OnLayoutEdited, this)
            ->AddChoice("Left")
            ->AddChoice("Center")
            ->AddChoice("Right");
    if (const std::string* l = label("align-y"))
        set->AddEnum(*l, &m_alignY, &hcTextBase::OnLayoutEdited, this)
            ->AddChoice("Top")
            ->AddChoice("Center")
            ->AddChoice("Bottom");
    if (const std::string* l = label("wrap")) set->AddBool(*l, &m_wrap, &hcTextBase::OnLayoutEdited, this);
    if (const std::string* l = label("trim")) set->AddBool(*l, &m_trim, &hcTextBase::OnLayoutEdited, this);
    m_fillingProperties = false;
    // Once m_exposures has an entry the result is true, even if no key matched here and whatever
    // hcObject returned.
    return true;
}
