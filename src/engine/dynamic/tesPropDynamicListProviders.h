#pragma once
// The flat-list and file providers of dynamic properties: script handlers of one event kind, assets of one
// kind, objects of the current scene, and files picked through a file dialog.
#include "engine/dynamic/tesPropDynamicProvider.h"

// The script functions declared for one event kind (0 OnUpdate .. 14 OnDestroy), after "(None)".
class tesPropDynamicScriptProvider : public tesPropDynamicProvider<std::string>
{
public:
    explicit tesPropDynamicScriptProvider(int32_t eventKind);

    void Populate() override;
    bool HasIcons() const override { return true; }
    std::string GetIconName(const std::string& label) const override;

private:
    int32_t m_eventKind;
};

// Every asset of one kind, both catalogues, after "(None)"; each entry shows the given icon.
class tesPropDynamicAssetProvider : public tesPropDynamicProvider<std::string>
{
public:
    tesPropDynamicAssetProvider(const std::string& assetKind, const std::string& iconName);

    void Populate() override;
    bool HasIcons() const override { return !m_iconName.empty(); }
    std::string GetIconName(const std::string& label) const override;

private:
    std::string m_assetKind;
    std::string m_iconName;
};

// The objects of the current scene whose type matches the filter (every object for an empty filter).
class tesPropDynamicObjectProvider : public tesPropDynamicProvider<std::string>
{
public:
    explicit tesPropDynamicObjectProvider(const std::string& typeFilter);

    void Populate() override;
    bool HasIcons() const override { return true; }
    // The type name of the object of that name in the current scene.
    std::string GetIconName(const std::string& label) const override;
    std::string GetPlaceholder() const override { return "<Select object>"; }

private:
    std::string m_typeFilter;
};

// A file chosen in a dialog; the provider lists nothing itself.
class tesPropDynamicFileProvider : public tesPropDynamicProvider<std::string>
{
public:
    explicit tesPropDynamicFileProvider(const std::string& fileFilter);

    void Populate() override {}
    std::string GetFileFilter() const override { return m_fileFilter; }

private:
    std::string m_fileFilter;
};
