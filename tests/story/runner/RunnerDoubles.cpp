/*
 * Implements the test action, which logs each call and finishes after a set number of updates.
 * Load and Save carry its settings, LoadState and SaveState only its progress, so a restored
 * double continues counting. The log and loader are globals shared by all tests, which must reset
 * them.
 */
#include "RunnerDoubles.h"

#include "engine/core/hcXML.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesActionList.h"

std::vector<std::string> g_log;
std::function<void()> g_loader;

bool Double::Load(hcXML* xml)
{
    m_name = xml->GetString("name");
    SetWaitKind(xml->GetInt("wait"));
    m_doneAfter = xml->GetInt("done-after", -1);
    m_loads = xml->GetBool("loads");
    return true;
}

bool Double::Save(hcXML* xml)
{
    xml->SetString("name", m_name);
    xml->SetInt("wait", GetWaitKind());
    xml->SetInt("done-after", m_doneAfter);
    if (m_loads) xml->SetBool("loads", true);
    return true;
}

bool Double::SaveState(hcXML* xml) { return xml->SetInt("updates", m_updates); }

bool Double::LoadState(hcXML* xml)
{
    m_updates = xml->GetInt("updates");
    g_log.push_back("l:" + m_name + "=" + std::to_string(m_updates));
    return true;
}

// Counter and done flag are reset before the callbacks run, so a repeated Execute starts afresh.
void Double::Execute()
{
    g_log.push_back("x:" + m_name);
    m_updates = 0;
    ClearDone();
    if (m_doneAfter == 0) SetDone();
    if (onExecute) onExecute();
    if (m_loads && g_loader) {
        g_loader();
        g_log.push_back("after:" + m_name);
    }
}

void Double::Update(float)
{
    g_log.push_back("u:" + m_name);
    // With m_doneAfter 2, the first update counts 1 and the second reaches 2 and finishes; 0 and
    // -1 never count.
    if (m_doneAfter > 0 && ++m_updates >= m_doneAfter) SetDone();
}

void Double::OnContinue()
{
    g_log.push_back("c:" + m_name);
    SetDone();
}

namespace {
tesAction* CreateDouble() { return new Double(); }
} // namespace

void RegisterDouble()
{
    static const bool registered =
        ActionRegistry::Get()->RegisterKind("double", &CreateDouble, "Scripting", ActionKindInfo{}, true);
    (void)registered;
}

Double* Act(tesActionList& list, int32_t waitKind, const std::string& name, int doneAfter)
{
    auto* action = new Double(waitKind, name, doneAfter);
    list.Append(action);
    return action;
}
