#pragma once
// Makes the story's object wrappers from library assets or from markup, bare engine objects from markup, and
// keeps the project's asset-use counts in step when wrappers enter or leave the story.
#include <string>

class hcObject;
class hcXML;
class tesObject;

class tesObjectFactory
{
public:
    static tesObjectFactory* Get();
    static void Destroy();

    // A wrapper around the engine object the asset makes (the resource's own object, else the library
    // definition's markup), named objectName; none when nothing could be made. Uses are not counted here.
    tesObject* CreateFromAsset(const std::string& kind, const std::string& assetName, const std::string& objectName);
    // A wrapper reading the element at the cursor; none for an unregistered tag. With instantiate it gets its
    // engine object at once (scripts are not bound).
    tesObject* CreateFromMarkup(hcXML* xml, bool instantiate);
    // A loaded engine object for the element at the cursor, owned by the caller; none for an unregistered tag
    // or a failed load.
    hcObject* CreateEngineObject(hcXML* xml);
    // Counts (or uncounts) the wrapper's assets in the project; announces a change and returns whether one
    // happened.
    bool RegisterDependencies(tesObject* object);
    bool ReleaseDependencies(tesObject* object);

private:
    tesObjectFactory() = default;
};

// The story's kinds over the engine's: resource kinds, replaced and added markup tags, the story traits.
// Called once by the story application after the application layer registered its own tags.
void ObjectTypeRegistration();
