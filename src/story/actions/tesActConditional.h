#pragma once
// The branch: tests a condition over game variables when the story reaches it and performs one of two action
// events, the one for true or the one for false. Anything longer than one event is a thread or a label that
// the event reaches. The branch never waits and is refused by screens.
#include "engine/scene/tesActionEvent.h"
#include "story/actions/tesAction.h"
#include "story/model/tesCondition.h"

class tesActConditional : public tesAction
{
public:
    static constexpr const char* kType = "if";

    tesActConditional();

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    // Every child condition is evaluated; true only when there is at least one and all hold.
    void Execute() override;
    std::string GetTypeName() const override { return kType; }
    std::string GetSummary() const override;
    void CollectDependencies(hcAssetDependencySet& set) override;

    tesNullCondition& GetCondition() { return m_condition; }
    tesActionEvent& GetEvent() { return m_event; }
    tesActionEvent& GetElseEvent() { return m_elseEvent; }

private:
    tesNullCondition m_condition;
    tesActionEvent m_event;
    tesActionEvent m_elseEvent;
};
