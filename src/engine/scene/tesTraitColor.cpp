/*
 * Colours an object from the stops in m_stops. Each frame Update advances the phase kept by the
 * base class, and ColorAt turns the factor from Evaluate into a blend of two stops. Markup and
 * inspector edit the same list; m_colorChoice is its length less kMinStops and must be set again
 * whenever the length changes.
 */
#include "engine/scene/tesTraitColor.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/hcObject.h"

#include <algorithm>
#include <cmath>

namespace {

const hcColor kWhite(1, 1, 1, 1);
constexpr int kMinStops = 2;
constexpr int kMaxStops = 10;

float FiniteOr(float value, float def) { return std::isfinite(value) ? value : def; }

hcColor ReadColor(hcXML* xml, const char* name)
{
    const hcColor c = xml->GetColor(name, kWhite);
    // A channel that is not finite becomes 1, so it cannot spread through the blends.
    return {FiniteOr(c.r, 1), FiniteOr(c.g, 1), FiniteOr(c.b, 1), FiniteOr(c.a, 1)};
}

} // namespace

tesTraitColor::tesTraitColor() : m_stops{kWhite, kWhite}
{
    m_reverse = true;
}

bool tesTraitColor::Update(float seconds, hcObject* target)
{
    // Runs before the tests below, so the phase moves on even without a target.
    AdvancePhase(seconds);
    if (m_stops.empty()) return true;
    if (target == nullptr) return false;
    // A single colour is held whether or not the trait animates.
    if (m_stops.size() == 1) {
        target->SetColor(m_stops.front());
        return false;
    }
    if (ShouldAnimate()) target->SetColor(ColorAt(Evaluate()));
    return false;
}

hcColor tesTraitColor::ColorAt(float v) const
{
    if (m_stops.empty()) return kWhite;
    // Wrapped in one step (a huge v would never leave a loop of subtractions); the index is clamped because
    // rounding can bring v to exactly 1.
    if (!std::isfinite(v)) v = 0;
    // Negative factors wrap too: -0.25 becomes 0.75.
    v -= std::floor(v);
    const int n = int(m_stops.size());
    // With three stops and v = 0.9, 2.7 gives i = 2, j wraps to 0 and t is 0.7: mostly the first
    // colour again.
    const int i = std::clamp(int(float(n) * v), 0, n - 1);
    const int j = i < n - 1 ? i + 1 : 0;
    const float t = std::clamp((v - float(i) / float(n)) * float(n), 0.0f, 1.0f);
    return hcColor::Lerp(m_stops[size_t(i)], m_stops[size_t(j)], t);
}

void tesTraitColor::SetColorCount(int count)
{
    if (count >= kMinStops && count <= kMaxStops) {
        while (int(m_stops.size()) < count) m_stops.push_back(kWhite);
        while (int(m_stops.size()) > count) m_stops.pop_back();
    }
    // A refused count leaves the choice showing the stops there are.
    m_colorChoice = int32_t(m_stops.size()) - kMinStops;
}

void tesTraitColor::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return;
    tesTraitTransformBase::Load(xml);
    // Set after the base has loaded, so that nothing it read can replace the range ColorAt
    // expects.
    SetRange(0, 1);
    m_stops.clear();
    // Read before entering a Stop, while the cursor is on the trait's own element; used only when
    // there are no Stop elements.
    const hcColor from = ReadColor(xml, "from");
    const hcColor to = ReadColor(xml, "to");
    if (xml->EnterChild("Stop")) {
        do {
            m_stops.push_back(ReadColor(xml, "color"));
        } while (xml->NextSibling("Stop"));
        xml->Leave();
    } else {
        m_stops.push_back(from);
        m_stops.push_back(to);
    }
    m_colorChoice = int32_t(m_stops.size()) - kMinStops;
}

void tesTraitColor::Save(hcXML* xml, int flag)
{
    if (xml == nullptr || !xml->HasDocument()) return;
    tesObjectTrait::Save(xml, flag);
    SaveTiming(xml, flag);
    // Colours that came from "from" and "to" are also written as Stop elements.
    for (const hcColor& stop : m_stops) {
        if (!xml->AddChild("Stop")) continue;
        xml->SetColor("color", stop);
        xml->Leave();
    }
}

void tesTraitColor::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    while (m_stops.size() < size_t(kMinStops)) m_stops.push_back(kWhite);
    // A trait loaded with a single stop has just gained a white one, because the choices begin at
    // two.
    m_colorChoice = int32_t(m_stops.size()) - kMinStops;
    hcPropEnum* count = set->AddEnum("Number of colors", &m_colorChoice, &tesTraitColor::OnColorCountChosen, this);
    for (int choice = kMinStops; choice <= kMaxStops; ++choice) count->AddChoice(std::to_string(choice));
    // The option is the number of unlabelled colour rows that follow.
    set->AddColor("Colors", &m_stops[0])->SetOption(int32_t(m_stops.size()) - 1);
    for (size_t i = 1; i < m_stops.size(); ++i) set->AddColor("", &m_stops[i]);
    FillTimingRows(set, "Interval (sec)");
}

void tesTraitColor::OnColorCountChosen(hcProperty* property, void* trait)
{
    auto* self = static_cast<tesTraitColor*>(trait);
    // The choice is an index: 3 means five colours.
    self->SetColorCount(int(self->m_colorChoice) + kMinStops);
    // The rows for the stops change: the inspector builds the page again.
    if (property != nullptr && property->GetOwnerSet() != nullptr) property->GetOwnerSet()->NotifyChanged();
}
