#pragma once
// Opens what the locator found and loads it into the story application: first the project document and its
// header (the canvas size and title decide the window), then, once the device exists, assets and story.
#include "engine/core/Conversions.h"
#include "runner/GameLocator.h"

#include <memory>
#include <string>
#include <vector>

class hcXML;
class tesApplication;
class tesArchive;
class tesArchivedAssetProvider;

class GameLoader
{
public:
    GameLoader();
    ~GameLoader();

    // Reads the project document (of a project file, or the "index.xml" of a package) and its header. False
    // with a message for the reader when it cannot be opened or is not a novel this program can play.
    bool Open(const GameLocation& location, std::string& error);
    hcPoint GetCanvasSize() const { return m_canvas; }
    const std::string& GetTitle() const { return m_title; }
    const GameLocation& GetLocation() const { return m_location; }

    // Points the asset manager at the game's assets: a project file gets the asset library of its root
    // folder's "Assets", a package serves its own. Needs the application (its resource kinds) but no device;
    // Load does it when it was not done.
    void PrepareAssets();
    // The picture files the first page of a project file starts with (its background), then those wanted
    // after it (PicturesAfterPage), for reading ahead while the window opens; none for a package.
    std::vector<std::string> FirstPagePictures();
    // The picture files wanted after the given page (by its chapter's index and its index there) is
    // entered: those its actions show (textures they name, their actors' states), then those of the pages
    // it may lead to (the page after it and every page its actions, choices and buttons go to): their
    // backgrounds, the pictures their scenes and actions name and their actors' states. Each file once;
    // none for a package.
    std::vector<std::string> PicturesAfterPage(int chapter, int page);
    // The textures those files are loaded for, each once, in the same order.
    std::vector<std::string> TexturesAfterPage(int chapter, int page);
    // The files of those textures, each once, in their order.
    static std::vector<std::string> PictureFiles(const std::vector<std::string>& textures);
    // Whether any page of the story plays a video among its actions (read from the document, before Load).
    bool StoryPlaysVideo();
    // Loads the assets and the story into the application, whose device must exist.
    bool Load(tesApplication& app, std::string& error);

private:
    bool ReadHeader(hcXML& document, std::string& error);

    GameLocation m_location;
    std::unique_ptr<hcXML> m_document;   // a project file's document
    std::unique_ptr<tesArchive> m_archive; // a package, until the archive provider takes it
    hcPoint m_canvas{800, 600};
    std::string m_title;
    bool m_assetsPrepared = false;
    tesArchivedAssetProvider* m_provider = nullptr; // owned by the asset manager
};
