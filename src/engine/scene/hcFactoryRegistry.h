#pragma once
// Creates objects by a string key (a markup element name, a "type" attribute, a catalogue id). Keys are kept
// in registration order beside the map, so catalogues can list them as they were registered.
#include <map>
#include <string>
#include <vector>

template <class T>
class hcFactoryRegistry
{
public:
    // A creator returns a new object that the caller owns; a key may be registered without one.
    using Creator = T* (*)();

    // Refuses an empty key, and a key already taken unless replace is set. A replaced key is listed again.
    bool Register(const std::string& key, Creator creator, bool replace)
    {
        if (key.empty()) return false;
        auto found = m_creators.find(key);
        if (found != m_creators.end()) {
            if (!replace) return false;
            found->second = creator;
        } else {
            m_creators.emplace(key, creator);
        }
        m_keys.push_back(key);
        return true;
    }

    // Null for an unknown key or a key without a creator.
    T* Create(const std::string& key) const
    {
        auto found = m_creators.find(key);
        if (found == m_creators.end() || found->second == nullptr) return nullptr;
        return found->second();
    }

    const std::vector<std::string>& GetKeys() const { return m_keys; }

private:
    std::map<std::string, Creator> m_creators;
    std::vector<std::string> m_keys;
};
