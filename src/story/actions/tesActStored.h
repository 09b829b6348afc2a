#pragma once
// An action of a catalogued kind whose class this build does not have yet. It keeps its "Action" element as
// it was read and writes it back unchanged, so opening and saving a project loses nothing; when played it
// logs a warning and lets the story go on; a dialogue line waits for the reader to go on.
#include "story/actions/tesAction.h"
#include "story/model/StoredMarkup.h"

class tesActStored : public tesAction
{
public:
    explicit tesActStored(std::string type);

    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    void OnContinue() override;
    std::string GetTypeName() const override { return m_type; }
    std::string GetDescription() const override;
    std::string GetDisplayName() const override;
    void CollectDependencies(hcAssetDependencySet& set) override;

private:
    std::string m_type;
    StoredMarkup m_markup;
};
