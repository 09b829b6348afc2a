#pragma once
// The process-wide registry of page transitions: creates a transition from its id (the page's transition
// "type") and offers the display names, ordered byte-wise, with the id each stands for.
#include "engine/scene/hcFactoryRegistry.h"

#include <map>
#include <string>

class tesPageTransition;

class tesTransitionRegistry : public hcFactoryRegistry<tesPageTransition>
{
public:
    static tesTransitionRegistry* Get();
    static void Destroy();

    // A new transition owned by the caller, or null for an empty or unknown id.
    tesPageTransition* Create(std::string id) const { return hcFactoryRegistry<tesPageTransition>::Create(id); }
    // Display name -> id.
    const std::map<std::string, std::string>& GetDisplayNameMap() const { return m_displayNames; }

private:
    tesTransitionRegistry();
    template <class T> void Add();

    std::map<std::string, std::string> m_displayNames;
};
