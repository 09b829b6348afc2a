#pragma once
// Opens what the locator found and loads it into the story application: first the document and its header
// (the canvas size and title decide the window), then, once the device exists, assets and story.
#include "engine/core/Conversions.h"
#include "runner/GameLocator.h"

#include <memory>
#include <string>

class hcXML;
class tesApplication;

class GameLoader
{
public:
    GameLoader();
    ~GameLoader();

    // Reads the project document. False with a message for the reader when it cannot be opened or is not a
    // novel; nothing of the application is touched yet.
    bool Open(const GameLocation& location, std::string& error);
    hcPoint GetCanvasSize() const { return m_canvas; }
    const std::string& GetTitle() const { return m_title; }

    // Loads the asset library and the story into the application (its device must exist).
    bool Load(tesApplication& app, std::string& error);

private:
    GameLocation m_location;
    std::unique_ptr<hcXML> m_document;
    hcPoint m_canvas{800, 600};
    std::string m_title;
};
