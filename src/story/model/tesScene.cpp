#include "story/model/tesScene.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/core/hcXML.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesSceneLayer.h"

tesScene::tesScene() = default;

hcXML& tesScene::Markup() const
{
    hcXML& xml = m_markup.GetXML();
    if (xml.HasCursor()) return xml;
    xml.Reset("Scene");
    tesSceneLayer layer("Untitled layer");
    xml.AddChild("Layer");
    layer.Save(&xml);
    xml.Leave();
    return xml;
}

tesScene::~tesScene() = default;

bool tesScene::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    m_markup.ReadElement(xml);
    m_adopted.clear();
    return true;
}

bool tesScene::Save(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    Markup();
    m_markup.WriteElement(xml);
    return true;
}

void tesScene::UpdateMarkup() { tesActionNotifier::Get()->CommitEdits(); }

void tesScene::AddDependencies(hcAssetDependencySet& set)
{
    hcXML& xml = Markup();
    if (!xml.EnterChild("Layer")) return;
    do {
        if (!xml.GetBool("import", false)) set.AddFromMarkup(&xml);
    } while (xml.NextSibling("Layer"));
    xml.Leave();
}

bool tesScene::EnterLayer(const std::string& name, bool imported)
{
    hcXML& xml = Markup();
    if (!xml.EnterChild("Layer")) return false;
    do {
        if (xml.GetString("name") == name && xml.GetBool("import", false) == imported) return true;
    } while (xml.NextSibling("Layer"));
    xml.Leave();
    return false;
}

bool tesScene::ImportsLayer(const std::string& name) const
{
    auto* self = const_cast<tesScene*>(this);
    if (!self->EnterLayer(name, true)) return false;
    self->Markup().Leave();
    return true;
}

void tesScene::RemoveImportedLayer(const std::string& name)
{
    // Removing moves the cursor back to the scene element, so the search starts again each time.
    while (EnterLayer(name, true)) Markup().RemoveCurrent();
}

void tesScene::AdoptLayer(tesSceneLayer* layer)
{
    if (layer == nullptr) return;
    hcXML& xml = Markup();
    if (EnterLayer(layer->GetName(), true)) {
        layer->Save(&xml);
        xml.Leave();
    }
    m_adopted.emplace_back(layer);
}

bool tesScene::ReleaseLayer(tesSceneLayer* layer)
{
    for (auto it = m_adopted.begin(); it != m_adopted.end(); ++it) {
        if (it->get() != layer) continue;
        it->release();
        m_adopted.erase(it);
        hcXML& xml = Markup();
        if (EnterLayer(layer->GetName(), false)) {
            hcXML import("Layer");
            import.SetString("name", layer->GetName());
            import.SetBool("import", true);
            xml.ReplaceCurrentWith(import);
            xml.Leave();
        }
        return true;
    }
    return false;
}

void tesScene::CollectObjectsOfKind(const std::string& type, std::vector<std::string>& names) const
{
    hcXML xml(Markup());
    if (!xml.EnterChild("Layer")) return;
    do {
        if (!xml.EnterFirstChild()) continue;
        do {
            if (type.empty() || xml.GetTag() == type) names.push_back(xml.GetString("name"));
        } while (xml.NextElement());
        xml.Leave();
    } while (xml.NextSibling("Layer"));
}

std::string tesScene::FindObjectType(const std::string& name) const
{
    hcXML xml(Markup());
    if (!xml.EnterChild("Layer")) return {};
    do {
        if (!xml.EnterFirstChild()) continue;
        do {
            if (xml.GetString("name") == name) return xml.GetTag();
        } while (xml.NextElement());
        xml.Leave();
    } while (xml.NextSibling("Layer"));
    return {};
}
