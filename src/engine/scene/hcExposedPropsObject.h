#pragma once
// The exposures of an object or modifier: attributes (by name) that its container's property page offers
// under a label of the author's choosing ("Expose" elements with "label" and "attribute").
#include <map>
#include <string>

class hcPropertySet;
class hcXML;

class hcExposedPropsObject
{
public:
    virtual bool ExposeProperties(hcPropertySet* set) = 0;

    // Replaces the map with the cursor element's "Expose" children; later elements of an attribute win.
    bool LoadExposures(hcXML* xml);
    // One "Expose" element per entry, in attribute order, "label" then "attribute".
    bool SaveExposures(hcXML* xml) const;
    bool IsExposed(const std::string& attribute) const { return m_exposures.count(attribute) != 0; }

    const std::map<std::string, std::string>& GetExposures() const { return m_exposures; }
    void SetExposure(const std::string& attribute, const std::string& label) { m_exposures[attribute] = label; }

protected:
    // Objects are deleted through their socket-owner base and modifiers through their own destructor.
    ~hcExposedPropsObject() = default;

    std::map<std::string, std::string> m_exposures;
};
