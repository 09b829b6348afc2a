#pragma once
// A stand-in action kind for runner tests: it waits as told, finishes after a number of updates (0: in
// Execute, -1: only when the reader continues), records what it is asked to do, and round-trips through the
// action registry as type "double".
#include "story/actions/tesAction.h"

#include <functional>
#include <string>
#include <vector>

class tesActionList;

// What the doubles did, in order: "x:" executed, "u:" updated, "c:" asked to continue, "s:" skipped,
// "l:" state loaded, "after:" still alive after a load it ran.
extern std::vector<std::string> g_log;
// What a double marked "loads" runs in its Execute, as a script loading a saved game would.
extern std::function<void()> g_loader;

class Double : public tesAction
{
public:
    Double() : tesAction(0) {}
    Double(int32_t waitKind, std::string name, int doneAfter = -1)
        : tesAction(waitKind), m_name(std::move(name)), m_doneAfter(doneAfter)
    {
    }

    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    bool SaveState(hcXML* xml) override;
    bool LoadState(hcXML* xml) override;
    void Execute() override;
    void Update(float seconds) override;
    void OnContinue() override;
    void Skip() override { g_log.push_back("s:" + m_name); }
    std::string GetTypeName() const override { return "double"; }
    std::string GetDescription() const override { return "Test double"; }
    std::string GetDisplayName() const override { return "Double"; }

    std::function<void()> onExecute;

private:
    std::string m_name;
    int m_doneAfter = -1;
    int m_updates = 0;
    bool m_loads = false;
};

// Registers the kind once per program.
void RegisterDouble();
// Appends a double to the list and returns it (the list owns it).
Double* Act(tesActionList& list, int32_t waitKind, const std::string& name, int doneAfter = -1);
