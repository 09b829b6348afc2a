#pragma once
// The process-wide catalogue of action kinds: creates an action from its type id and tells the editor's
// catalogue the categories, the kinds each offers in order, and each kind's display name, colour and
// description. Every kind is registered once, in a fixed order, when the registry is first used.
#include "engine/core/hcColor.h"
#include "engine/scene/hcFactoryRegistry.h"

#include <map>
#include <string>
#include <vector>

class tesAction;

struct ActionKindInfo
{
    std::string name;
    hcColor color = hcColor(0, 0, 0, 1);
    std::string description;
};

class ActionRegistry
{
public:
    static ActionRegistry* Get();
    static void Destroy();
    static bool Exists();

    // Null for an empty or unregistered id; the caller owns the action.
    tesAction* Create(const std::string& type) const;
    void GetCategories(std::vector<std::string>& names) const;
    bool GetActionsOfCategory(const std::string& category, std::vector<std::string>& ids) const;
    ActionKindInfo GetInfo(const std::string& type) const;
    void AddCategory(const std::string& name);

    // Registers a kind under its id (never replacing), lists it in its category unless hidden, and stores
    // its catalogue record. False when the id was taken.
    bool RegisterKind(const std::string& type, hcFactoryRegistry<tesAction>::Creator creator,
                      const std::string& category, const ActionKindInfo& info, bool hidden);
    const std::vector<std::string>& GetKeys() const { return m_factory.GetKeys(); }

    // A kind's display name and description straight from the catalogue table, so that actions can name
    // themselves without the registry; empty texts for an unknown id.
    static ActionKindInfo TextsOf(const std::string& type);

private:
    ActionRegistry();

    hcFactoryRegistry<tesAction> m_factory;
    std::map<std::string, std::vector<std::string>> m_categories;
    std::map<std::string, ActionKindInfo> m_infos;
};
