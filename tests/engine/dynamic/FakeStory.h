/*
 * Stands in for the running story by installing itself as the tesStoryAccess when constructed and
 * removing itself when destroyed, so two instances must not overlap. Tests write variables through
 * Set and flip the public switches directly, while the code under test reads the same data through
 * the overridden methods. The map owns the variants, and erasing an entry destroys its variable.
 */
#pragma once
// A story stand-in for the dynamic texts and providers: a game memory of named variables, a playing switch
// and a current scene given as (name, type) pairs.
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/script/ASVariant.h"

#include <map>
#include <memory>
#include <utility>

struct FakeStory : tesStoryAccess
{
    std::map<std::string, std::unique_ptr<ASVariant>> variables;
    bool playing = false;
    bool hasScene = false;
    std::vector<std::pair<std::string, std::string>> objects;

    FakeStory() { Install(this); }
    ~FakeStory() override { Install(nullptr); }

    ASVariant* Set(const std::string& name, const std::string& text)
    {
        // An existing variant is changed in place, so pointers handed out earlier and
        // subscriptions to it stay attached.
        auto& slot = variables[name];
        if (!slot) slot = std::make_unique<ASVariant>();
        slot->SetString(text);
        return slot.get();
    }
    ASVariant* GetVariable(const std::string& name, bool create) override
    {
        auto found = variables.find(name);
        if (found != variables.end()) return found->second.get();
        // Without the create flag a lookup leaves the map unchanged, which tests can check through
        // its count.
        if (!create) return nullptr;
        return (variables[name] = std::make_unique<ASVariant>()).get();
    }
    bool IsPlaying() const override { return playing; }
    bool HasCurrentScene() const override { return hasScene; }
    void CollectObjectsOfKind(const std::string& type, std::vector<std::string>& names) const override
    {
        for (const auto& [name, kind] : objects)
            if (type.empty() || kind == type) names.push_back(name);
    }
    std::string FindObjectType(const std::string& name) const override
    {
        for (const auto& [objectName, kind] : objects)
            if (objectName == name) return kind;
        return {};
    }
};
