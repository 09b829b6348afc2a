#include "runner/GameLoader.h"

#include "engine/core/hcXML.h"
#include "story/app/tesApplication.h"
#include "story/model/tesProjectManager.h"

GameLoader::GameLoader() = default;
GameLoader::~GameLoader() = default;

bool GameLoader::Open(const GameLocation& location, std::string& error)
{
    m_location = location;
    if (location.kind == GameLocation::Kind::Package) {
        error = "Unable to open " + location.path + ": packages cannot be played by this build";
        return false;
    }
    m_document = std::make_unique<hcXML>();
    if (!m_document->Load(location.path)) {
        error = "Unable to open " + location.path + ": it is not an XML document";
        return false;
    }
    if (m_document->GetTag() != "Project") {
        error = "Unable to open " + location.path + ": it is not a Tessivo novel (no \"Project\" root)";
        return false;
    }
    m_title = m_document->GetString("name", "Untitled novel");
    if (m_document->EnterChild("Settings")) {
        const Vector2 size = m_document->GetVector2("canvas-size", {0, 0});
        if (size.x > 0 && size.y > 0) m_canvas = {int(size.x), int(size.y)};
        m_document->Leave();
    }
    tesProjectManager::Get()->SetCanvasSize(m_canvas);
    return true;
}

bool GameLoader::Load(tesApplication& app, std::string& error)
{
    (void)error;
    if (m_document->EnterChild("Resources")) {
        app.LoadAssets(m_document.get());
        m_document->Leave();
    }
    return true;
}
