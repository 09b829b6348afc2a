#pragma once
// The text form of copied actions: a "Tessivo" element (carrying the source project's uid) holding one
// "Action" element per action, each as a project file writes it. Reading checks the text before parsing it and
// reports what it skipped, so that a paste can tell the author why nothing or less than expected arrived.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tesAction;
class tesActionList;

// Texts above this size are refused unread.
constexpr size_t kActionClipboardCap = 8u * 1024u * 1024u;

// A name an action refers to that must exist in the project it is pasted into.
struct ActionReference
{
    enum class Kind { Page, Thread, Label, CastMember, Object };
    Kind kind;
    std::string value;
    // Index of the action (in the order read) that holds the reference.
    size_t action = 0;
};

struct ActionClipboardContent
{
    // Empty when the text was read; else why nothing can be pasted from it.
    std::string error;
    // The actions read, in document order; each owned here until handed on.
    std::vector<std::unique_ptr<tesAction>> actions;
    // "Action" elements of an unknown type or that their action refused.
    size_t skipped = 0;
    // The uid of the project the actions were copied from; absent in texts written by hand.
    bool hasSourceProject = false;
    int32_t sourceProject = 0;
    // What the actions read refer to by name or uid.
    std::vector<ActionReference> references;

    ActionClipboardContent();
    ~ActionClipboardContent();
    ActionClipboardContent(ActionClipboardContent&&) noexcept;
    ActionClipboardContent& operator=(ActionClipboardContent&&) noexcept;
};

// The text of the given actions (null entries skipped), lines ended by a line feed.
std::string WriteActionClipboard(const std::vector<tesAction*>& actions, int32_t projectUid);

// Reads a clipboard text. Text that is too large, declares a document type, is not well-formed or holds no
// "Tessivo" element with "Action" children gives an error and no actions.
ActionClipboardContent ReadActionClipboard(const std::string& text);

// The references of pasted actions that do not resolve in the current story: pages and screens by uid, threads
// of the current page, labels of the target list, cast members, objects of the current scene. One readable
// entry each ("page 12", "thread \"Intro\"", ...), without repeats.
std::vector<std::string> UnresolvedReferences(const std::vector<ActionReference>& references,
                                              const tesActionList& target);
