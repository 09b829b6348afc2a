#pragma once
// The "Image import wizard": pictures queued with a name, a filter, a crop size and the "Background" and
// "Hidden" marks, then copied or converted into the asset tree (BMP and still GIF to PNG or JPEG, animated
// GIF to a sprite sheet with its animation and image), given thumbnails and registered, or written into a
// content package.
#include "editor/packaging/ImportListDialog.h"
#include "packaging/TextureImport.h"

class ImageWindow;
class wxCheckBox;
class wxChoice;

class wxImportTexture : public ImportListDialog
{
public:
    explicit wxImportTexture(wxWindow* parent);

    void ImportToLibrary() override;
    void SaveAsPackage(const std::string& path) override;

    wxTextCtrl* GetCropWidth() const { return m_cropWidth; }
    wxTextCtrl* GetCropHeight() const { return m_cropHeight; }
    wxCheckBox* GetHidden() const { return m_hidden; }
    wxCheckBox* GetBackground() const { return m_background; }
    wxCheckBox* GetShowPreview() const { return m_showPreview; }
    wxChoice* GetFormat() const { return m_format; }
    wxCheckBox* GetThumbnails() const { return m_thumbnails; }
    ImageWindow* GetPreview() const { return m_preview; }

    // The crop fields' and check boxes' handlers, as their events run them.
    void OnCropChanged(bool width);
    void OnFlagClicked(bool hidden);

private:
    const char* FileTypes() const override;
    ImportFileEntry MakeFileEntry(const std::string& path) const override;
    bool SelectsAddedRows() const override { return true; }
    void ShowOwnProperties(const std::vector<int>& selected) override;
    bool RemoveUpdatesOutputs() const override { return false; }
    bool CheckStart() override;
    assetimport::TextureOptions Options() const;
    bool Finish(const assetimport::TextureResult& result);

    ImageWindow* m_preview = nullptr;
    wxCheckBox* m_showPreview = nullptr;
    wxTextCtrl* m_cropWidth = nullptr;
    wxTextCtrl* m_cropHeight = nullptr;
    wxCheckBox* m_background = nullptr;
    wxCheckBox* m_hidden = nullptr;
    wxChoice* m_format = nullptr;
    wxCheckBox* m_thumbnails = nullptr;
};
