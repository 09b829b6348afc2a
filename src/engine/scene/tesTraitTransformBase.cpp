/*
 * Turns elapsed time into a periodic value on the range from..to and hands it to a subclass.
 * Update moves the phase on first, then evaluates it and calls Apply, whose base form does
 * nothing, so the override settles what is animated. Load and Save keep the settings in markup;
 * the timing part of saving and of the property rows is split off so that a subclass can put its
 * own range before it. Load replaces numbers that are not finite, and Evaluate checks phase and
 * offset again because the setters do not.
 */
#include "engine/scene/tesTraitTransformBase.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/StoryPlaying.h"
#include "engine/scene/hcObject.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;

const char* const kModeWords[] = {"linear", "curve", "squared", "sqrt"};

// The search starts at curve because linear is also the answer for every word that matches
// nothing, the empty one included.
int32_t ModeFromWord(const std::string& word)
{
    for (int32_t mode = tesTraitTransformBase::ModeCurve; mode < 4; ++mode)
        if (word == kModeWords[mode]) return mode;
    return tesTraitTransformBase::ModeLinear;
}

} // namespace

float ReadTraitFloat(hcXML* xml, const char* name, float def)
{
    const float value = xml->GetFloat(name, def);
    return std::isfinite(value) ? value : def;
}

float ReadTraitAngle(hcXML* xml, const char* name, float def)
{
    const float value = xml->GetAngle(name, def);
    return std::isfinite(value) ? value : def;
}

bool tesTraitTransformBase::Update(float seconds, hcObject* target)
{
    AdvancePhase(seconds);
    if (target != nullptr && ShouldAnimate()) Apply(*target, Evaluate());
    return false;
}

void tesTraitTransformBase::Apply(hcObject& target, float value)
{
    (void)target;
    (void)value;
}

bool tesTraitTransformBase::CanAttachTo(hcObject* object)
{
    return object != nullptr && object->IsKindOf(GetAttachableKind());
}

bool tesTraitTransformBase::ShouldAnimate() const { return m_preview || IsStoryPlaying(); }

void tesTraitTransformBase::AdvancePhase(float seconds)
{
    if (m_interval > 0) m_phase += seconds / m_interval;
    // One subtraction instead of a loop of them: a tiny interval makes the phase so large that taking 1
    // away no longer changes it, and the frame would never end.
    if (!std::isfinite(m_phase)) m_phase = 0;
    // Keeps only the fraction: a phase of 0.75 plus 0.5 seconds at interval 1 gives 1.25, which
    // becomes 0.25.
    if (m_phase >= 1) m_phase -= std::floor(m_phase);
}

float tesTraitTransformBase::Evaluate() const
{
    // Values set from code may not be finite: they count as 0.
    float a = (std::isfinite(m_phase) ? m_phase : 0) + (std::isfinite(m_offset) ? m_offset : 0);
    if (!std::isfinite(a)) a = 0;
    // Folded into (0, 1]: exactly 1 stays 1 and a negative sum stays as it is.
    if (a > 1) a = a - std::ceil(a) + 1;
    // Folds the ramp into a triangle that peaks in the middle: 0.25 and 0.75 both become 0.5, and
    // 0.5 becomes 1.
    if (m_reverse) a = a >= 0.5f ? 2 * (1 - a) : 2 * a;
    // Stays 0 for a mode outside the enum, which SetMode lets through; the result is then m_from.
    float f = 0;
    switch (m_mode) {
    case ModeLinear: f = a; break;
    case ModeCurve: f = 0.5f - 0.5f * std::cos(kPi * a); break;
    case ModeSquared: f = a * a; break;
    // The square root of a negative sum would be NaN, so it counts as 0.
    case ModeSquareRoot: f = a > 0 ? std::sqrt(a) : 0; break;
    default: break;
    }
    // With a range of 10 to 20, a = 0.5 in squared mode gives f = 0.25 and the result 12.5.
    return m_from + (m_to - m_from) * f;
}

void tesTraitTransformBase::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return;
    tesObjectTrait::Load(xml);
    m_phase = 0;
    // The first spelling found wins: min/max, then range, then from/to. A missing second attribute
    // reads as 0. With none of the three, the range set earlier, for example by a subclass
    // constructor, stays.
    if (xml->HasAttribute("min")) {
        m_from = ReadTraitFloat(xml, "min", 0);
        m_to = ReadTraitFloat(xml, "max", 0);
    } else if (xml->HasAttribute("range")) {
        const Vector2 range = xml->GetVector2("range", {0, 0});
        m_from = std::isfinite(range.x) ? range.x : 0;
        m_to = std::isfinite(range.y) ? range.y : 0;
    } else if (xml->HasAttribute("from")) {
        m_from = ReadTraitFloat(xml, "from", 0);
        m_to = ReadTraitFloat(xml, "to", 0);
    }
    m_interval = ReadTraitFloat(xml, "interval", 1.0f);
    m_offset = ReadTraitFloat(xml, "offset", 0);
    // Only the words name a mode: a number reads as linear.
    m_mode = ModeFromWord(xml->GetString("mode"));
    m_preview = xml->GetBool("preview", true);
    m_reverse = xml->GetBool("reverse", false);
    m_phase = ReadTraitFloat(xml, "counter", 0);
}

void tesTraitTransformBase::Save(hcXML* xml, int flag)
{
    if (xml == nullptr || !xml->HasDocument()) return;
    tesObjectTrait::Save(xml, flag);
    xml->SetFloat("from", m_from);
    xml->SetFloat("to", m_to);
    SaveTiming(xml, flag);
}

// Does not check xml itself, so the caller must have done so, as Save does.
void tesTraitTransformBase::SaveTiming(hcXML* xml, int flag) const
{
    xml->SetFloat("interval", m_interval);
    // An offset of 0 can be left out because Load falls back to 0.
    if (m_offset != 0) xml->SetFloat("offset", m_offset);
    xml->SetString("mode", m_mode >= 0 && m_mode < 4 ? kModeWords[m_mode] : kModeWords[ModeLinear]);
    xml->SetBool("preview", m_preview);
    xml->SetBool("reverse", m_reverse);
    if (flag != 0) xml->SetFloat("counter", m_phase);
}

void tesTraitTransformBase::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddFloat("From/To", &m_from, -FLT_MAX, FLT_MAX)->SetOption(1);
    set->AddFloat("", &m_to, -FLT_MAX, FLT_MAX);
    FillTimingRows(set, "Interval");
}

void tesTraitTransformBase::FillTimingRows(hcPropertySet* set, const char* intervalLabel)
{
    set->AddFloat(intervalLabel, &m_interval, -FLT_MAX, FLT_MAX);
    // The choices must stay in the order of the Mode values.
    set->AddEnum("Mode", &m_mode)->AddChoice("Linear")->AddChoice("Curve")->AddChoice("Squared")->AddChoice("Square root");
    set->AddSlider("Offset", &m_offset, 0, 1);
    set->AddBool("Reverse", &m_reverse);
    set->AddBool("Preview in editor", &m_preview);
}
