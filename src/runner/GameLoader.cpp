#include "runner/GameLoader.h"

#include "engine/assets/AssetPaths.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcXML.h"
#include "packaging/ProjectLoading.h"
#include "packaging/tesArchive.h"
#include "packaging/tesArchivedAssetProvider.h"
#include "story/app/tesApplication.h"
#include "story/model/tesProjectManager.h"

#include <filesystem>

GameLoader::GameLoader() = default;
GameLoader::~GameLoader() = default;

bool GameLoader::Open(const GameLocation& location, std::string& error)
{
    m_location = location;
    const std::string what = "Unable to open " + location.path;
    if (location.kind == GameLocation::Kind::Project) {
        m_document = std::make_unique<hcXML>();
        if (!m_document->Load(location.path)) {
            error = what + ": it is not an XML document";
            return false;
        }
        return ReadHeader(*m_document, error);
    }
    m_archive = std::make_unique<tesArchive>();
    const bool opened = location.size > 0 ? m_archive->OpenWindow(location.path, location.offset, location.size)
                                          : m_archive->Open(location.path);
    if (!opened) {
        error = what + ": it is not a readable package (" + m_archive->GetError() + ")";
        return false;
    }
    return ReadHeader(m_archive->GetIndex(), error);
}

bool GameLoader::ReadHeader(hcXML& document, std::string& error)
{
    const std::string what = "Unable to open " + m_location.path;
    if (document.GetTag() != "Project") {
        error = what + ": it is not a Tessivo novel (its root is not \"Project\")";
        return false;
    }
    tesProjectManager* header = tesProjectManager::Get();
    if (!header->Read(&document)) {
        error = what + ": it is not a Tessivo novel, or one of a newer version";
        return false;
    }
    if (!document.EnterChild("Story")) {
        error = what + ": the novel has no \"Story\"";
        return false;
    }
    document.Leave();
    m_canvas = header->GetCanvasSize();
    m_title = header->GetName();
    return true;
}

void GameLoader::PrepareAssets()
{
    if (m_assetsPrepared) return;
    m_assetsPrepared = true;
    hcAssetManager* assets = hcAssetManager::Get();
    assets->SetRootFolder(m_location.rootFolder);
    m_provider = new tesArchivedAssetProvider();
    assets->SetExternalAssetProvider(m_provider);
    if (!m_archive) tesProjectLoading::LoadAssetFolder((std::filesystem::path(m_location.rootFolder) / "Assets").string());
}

std::vector<std::string> GameLoader::FirstPagePictures()
{
    std::vector<std::string> paths;
    if (!m_document) return paths;
    PrepareAssets();
    hcXML& document = *m_document;
    if (!document.EnterChild("Story")) return paths;
    if (document.EnterChild("Chapter")) {
        if (document.EnterChild("Page")) {
            std::string path = TextureFilePath(document.GetString("background"));
            if (!path.empty()) paths.push_back(std::move(path));
            document.Leave();
        }
        document.Leave();
    }
    document.Leave();
    return paths;
}

bool GameLoader::Load(tesApplication& app, std::string& error)
{
    PrepareAssets();
    tesProjectLoading::ReadOptions options;
    hcXML* document = m_document.get();
    if (m_archive) {
        // The index was read before the application registered the resource kinds: map its files again.
        m_archive->ParseIndex();
        document = &m_archive->GetIndex();
        m_provider->AddArchive(m_archive.release(), 0);
        options.readResources = false;
        options.keepPageUIDs = true;
    }
    if (!tesProjectLoading::ReadProject(app, document, options)) {
        error = "Unable to read the novel in " + m_location.path;
        return false;
    }
    return true;
}
