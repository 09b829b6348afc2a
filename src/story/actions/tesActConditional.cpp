/*
 * Runs, stores and describes a story branch made of one condition and two events. Load reads the
 * condition first and then both events, from the "Event" and "Else" child elements that Save
 * writes in the same shape. Execute hands control to one of the events, while the summary and the
 * asset collection cover both, since either may be reached in play.
 */
#include "story/actions/tesActConditional.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/core/properties/tesPropCondition.h"
#include "story/actions/ActionRegistry.h"

namespace {

// Reads one side from its child element; a missing element leaves the side doing nothing.
void LoadSide(hcXML* xml, const char* tag, tesActionEvent& event)
{
    // Resetting first keeps a repeated Load from leaving the previous event in place when the
    // element is missing.
    event = tesActionEvent();
    if (!xml->EnterChild(tag)) return;
    event.Load(xml);
    xml->Leave();
}

void SaveSide(hcXML* xml, const char* tag, const tesActionEvent& event)
{
    if (!xml->AddChild(tag)) return;
    event.Save(xml);
    xml->Leave();
}

} // namespace

tesActConditional::tesActConditional() : tesAction(0) { SetAllowedOnScreens(0); }


void tesActConditional::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    set->AddProperty(new tesPropCondition("Condition", &m_condition));
    set->AddTitle("When true");
    m_event.FillPropertySet(set);
    set->AddTitle("When false");
    m_elseEvent.FillPropertySet(set);
}

bool tesActConditional::Load(hcXML* xml)
{
    // A condition that fails to load ends the call here, before either event is reset or read.
    if (xml == nullptr || !m_condition.Load(xml)) return false;
    LoadSide(xml, "Event", m_event);
    LoadSide(xml, "Else", m_elseEvent);
    return true;
}

bool tesActConditional::Save(hcXML* xml)
{
    if (xml == nullptr || !m_condition.Save(xml)) return false;
    SaveSide(xml, "Event", m_event);
    SaveSide(xml, "Else", m_elseEvent);
    return true;
}

void tesActConditional::Execute()
{
    // The event may change the page, end play or load a game, which deletes this branch with its list: it is
    // the last thing done here.
    if (m_condition.Evaluate())
        m_event.Execute();
    else
        m_elseEvent.Execute();
}

std::string tesActConditional::GetSummary() const
{
    const std::vector<tesCondition*>& children = m_condition.GetChildren();
    std::string summary;
    // Just the first child is put into words: three children read as the first one's summary
    // followed by " ...", a single child has no dots.
    if (children.empty())
        summary = "(No condition set)\n";
    else
        summary = "If " + children.front()->GetSummary() + (children.size() > 1 ? " ...\n" : "\n");
    summary += "True -> " + m_event.GetSummary() + "\n";
    summary += "False -> " + m_elseEvent.GetSummary();
    return summary;
}

void tesActConditional::CollectDependencies(hcAssetDependencySet& set)
{
    m_event.CollectAssets(set);
    m_elseEvent.CollectAssets(set);
}
