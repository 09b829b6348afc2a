/*
 * Reads and writes "Expose" elements as a map from attribute name to label.
 */
#include "engine/scene/hcExposedPropsObject.h"

#include "engine/core/hcXML.h"

bool hcExposedPropsObject::LoadExposures(hcXML* xml)
{
    // Cleared first, so null or markup without "Expose" leaves no old entries.
    m_exposures.clear();
    if (xml == nullptr || !xml->EnterChild("Expose")) return true;
    do {
        const std::string label = xml->GetString("label");
        const std::string attribute = xml->GetString("attribute");
        // Incomplete pairs are dropped; a repeated attribute keeps its last label.
        if (!label.empty() && !attribute.empty()) m_exposures[attribute] = label;
    } while (xml->NextSibling("Expose"));
    xml->Leave();
    return true;
}

bool hcExposedPropsObject::SaveExposures(hcXML* xml) const
{
    if (xml == nullptr) return true;
    for (const auto& [attribute, label] : m_exposures) {
        if (!xml->AddChild("Expose")) continue;
        xml->SetString("label", label);
        xml->SetString("attribute", attribute);
        xml->Leave();
    }
    return true;
}
