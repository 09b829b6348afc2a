#pragma once
// The "menu" action: holds the story until the reader picks one of up to eight choices. Each option is a
// phrase shown on a button, an action event the choice performs and a condition over game variables that
// decides whether it is offered. The look comes from a "Menu" template asset.
#include "engine/scene/tesActionEvent.h"
#include "story/actions/tesAction.h"
#include "story/model/tesCondition.h"

#include <array>

class tesActInteractiveMenu : public tesAction
{
public:
    static constexpr int32_t kMaxOptions = 8;

    struct Option
    {
        std::string phrase;
        tesActionEvent event;
        // Holds the sub-conditions; with none the option is always offered.
        tesNullCondition condition;
    };

    tesActInteractiveMenu();
    ~tesActInteractiveMenu() override;

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    void Update(float seconds) override;
    // A saved game restored onto the menu shows it anew.
    void Skip() override { Execute(); }
    std::string GetTypeName() const override { return "menu"; }
    std::string GetSummary() const override;
    void CollectDependencies(hcAssetDependencySet& set) override;

    const std::string& GetTemplate() const { return m_template; }
    void SetTemplate(const std::string& name) { m_template = name; }
    int32_t GetCount() const { return m_count; }
    Option& GetOption(int32_t index) { return m_options[size_t(index)]; }

private:
    static void OnCountEdited(hcProperty* property, void* action);

    std::string m_template = "<Select template>";
    std::array<Option, kMaxOptions> m_options;
    int32_t m_count = 2;
};
