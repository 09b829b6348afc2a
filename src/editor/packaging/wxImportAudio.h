#pragma once
// The "Audio import wizard": sound files queued with a name, a filter and a class (Default, BGM, Effect,
// Vocal), copied into the asset tree and registered as "Audio" assets, or written into a content package.
#include "editor/packaging/ImportListDialog.h"

class wxRadioButton;

class wxImportAudio : public ImportListDialog
{
public:
    explicit wxImportAudio(wxWindow* parent);

    void ImportToLibrary() override;
    void SaveAsPackage(const std::string& path) override;

    // "Default", "BGM", "Effect", "Vocal".
    wxRadioButton* GetClassRadio(int index) const { return m_classes[index]; }
    // Stores the class of the radio (0 to 3) in every selected entry, as clicking it does.
    void OnClassSelected(int index);

private:
    const char* FileTypes() const override;
    bool SelectsAddedRows() const override { return false; }
    void ShowOwnProperties(const std::vector<int>& selected) override;
    bool RemoveUpdatesOutputs() const override { return true; }
    bool CheckStart() override;

    wxRadioButton* m_classes[4] = {};
    // Selected while no class is shown: a radio group always holds one selected button.
    wxRadioButton* m_noClass = nullptr;
};
