#pragma once
// Choice providers of dynamic properties: each knows how to list the values a text row may take (computed
// when the picker opens), how the picker shows them (a flat list, a tree of folders or a file dialog), the
// icon of each choice and the text shown for an empty value.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class tesPropDynamicProviderBase
{
public:
    enum Kind : int32_t { KindList = 0, KindTree = 1, KindFile = 2 };

    virtual ~tesPropDynamicProviderBase() = default;
    // Rebuilds the choices; the picker calls it every time it opens.
    virtual void Populate() = 0;
    virtual bool HasIcons() const { return false; }
    // The name of the editor icon shown beside the entry with that label.
    virtual std::string GetIconName(const std::string& label) const
    {
        (void)label;
        return {};
    }
    // Shown instead of an empty value.
    virtual std::string GetPlaceholder() const { return {}; }
    virtual int32_t GetKind() const = 0;
    // The file dialog's wildcard: descriptions and patterns separated by "|".
    virtual std::string GetFileFilter() const { return "*.*"; }
};

template <class T>
class tesPropDynamicProvider;

// The one instance of the provider template: labels and values are byte strings.
template <>
class tesPropDynamicProvider<std::string> : public tesPropDynamicProviderBase
{
public:
    using Entry = std::pair<std::string, std::string>;

    explicit tesPropDynamicProvider(int32_t kind) : m_kind(kind) {}

    int32_t GetKind() const override { return m_kind; }

    void AddChoice(const std::string& label, const std::string& value) { m_entries.emplace_back(label, value); }
    void ClearChoices() { m_entries.clear(); }
    const std::vector<Entry>& GetEntries() const { return m_entries; }

    // Set by the picker once it has populated the provider; look-ups find nothing before.
    void SetPopulated(bool populated) { m_populated = populated; }
    bool IsPopulated() const { return m_populated; }

    // The label of the first entry with exactly that value.
    bool FindLabel(const std::string& value, std::string& label) const;
    // The value of the first entry with exactly that label.
    bool FindValue(const std::string& label, std::string& value) const;

private:
    int32_t m_kind;
    bool m_populated = false;
    std::vector<Entry> m_entries;
};

// A provider whose choices are also arranged in folders: (folder path, item) pairs, nested folder names
// separated by "\", the empty path being the top level.
class tesPropDynamicTreeProvider : public tesPropDynamicProvider<std::string>
{
public:
    using Node = std::pair<std::string, std::string>;

    tesPropDynamicTreeProvider() : tesPropDynamicProvider<std::string>(KindTree) {}

    virtual const std::vector<Node>& GetTree() const { return m_tree; }

protected:
    void ClearTree()
    {
        m_tree.clear();
        ClearChoices();
    }
    // Files the asset names into folders by their definitions' filters: one folder per filter (the first
    // spelling met when filters differ only in case), folders in byte order, then the names without filter
    // at the top level.
    void BuildAssetTree(const std::string& kind, const std::vector<std::string>& names,
                        const std::string& folderPrefix);
    void AddTreeNode(const std::string& path, const std::string& item) { m_tree.emplace_back(path, item); }
    // One entry (item, item) per tree element, in tree order.
    void AddTreeEntries();

private:
    std::vector<Node> m_tree;
};
