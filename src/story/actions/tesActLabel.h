#pragma once
// Marks a place in an action list by name, for jumps to find; running it does nothing.
#include "story/actions/tesAction.h"

class tesActLabel : public tesAction
{
public:
    tesActLabel() : tesAction(0) {}

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override { SetDone(); }
    std::string GetTypeName() const override { return "label"; }
    std::string GetDescription() const override { return "Define a label"; }
    std::string GetDisplayName() const override { return "Label"; }
    // The bare name, without row markup.
    std::string GetSummary() const override { return m_name; }

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

private:
    std::string m_name;
};
