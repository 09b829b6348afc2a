#include "story/model/tesScreenPage.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"

const char* const tesScreenPage::kTransitionNames[12] = {
    "(None)",           "Simple slide up",   "Simple slide down",   "Simple slide left",
    "Simple slide right", "Fade",            "Fade and zoom in",    "Fade and zoom out",
    "Fade and slide up", "Fade and slide down", "Fade and slide left", "Fade and slide right"};

tesScreenPage::tesScreenPage() { m_actions.SetScreenList(true); }

tesScreenPage::tesScreenPage(const std::string& name) : tesPage(name) {}

bool tesScreenPage::Load(hcXML* xml)
{
    if (!tesPage::Load(xml)) return false;
    m_screenTransition = xml->GetInt("transition", 0);
    m_transitionTime = xml->GetFloat("transition-time", 0);
    m_exclusive = xml->GetBool("exclusive", false);
    return true;
}

bool tesScreenPage::Save(hcXML* xml) const
{
    if (!tesPage::Save(xml)) return false;
    xml->SetInt("transition", m_screenTransition);
    xml->SetFloat("transition-time", m_transitionTime);
    xml->SetBool("exclusive", m_exclusive);
    return true;
}

void tesScreenPage::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddTitle("Screen");
    set->AddString("Name", &m_name)->SetBackgroundColor(0xDDFFDD)->SetReadOnly(true);
    set->AddBool("Exclusive", &m_exclusive);
    set->AddTitle("Transition");
    hcPropEnum* transition = set->AddEnum("Transition", &m_screenTransition);
    for (const char* name : kTransitionNames) transition->AddChoice(name);
    set->AddFloat("Time (sec)", &m_transitionTime, 0, 60);
    AddEventRows(set);
}
