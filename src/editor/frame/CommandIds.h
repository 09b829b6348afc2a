#pragma once
// The fixed command ids of the main window's menu items and tools. The recent files, zoom levels and
// workspaces are ranges: a handler computes its index from the id.
namespace cmd {

enum : int
{
    kStoryWindowPane = 10,
    kAssetLibraryPane = 11,
    kScriptEditorPane = 12,
    kPropertyInspectorPane = 13,
    kActionWindowPane = 14,
    kToggleGridMenu = 15,
    kSceneViewPane = 16,
    kToggleAllPanels = 17,
    kDetachSceneView = 18,
    kConsolePane = 19,
    kNewProjectTool = 20,
    kOpenTool = 21,
    kSaveTool = 22,
    kPlayFromBeginning = 23,
    kPlayFromCurrentPage = 24,
    kStop = 25,
    kToggleGridTool = 26,
    kZoomTool = 27,
    kPlayStandAlone = 28,
    kZoomFirst = 31, // 25 %, 50 %, 75 %, 100 %, 150 %, 200 %, 300 %
    kZoomLast = 37,
    kImportImages = 40,
    kImportAudio = 41,
    kImportBitmapFonts = 42,
    kHelp = 43,
    kAbout = 44,
    kVisitWebSite = 46,
    kViewStartScreen = 47,
    kDesignToolProcess = 50,
    kUndo = 55,
    kRedo = 56,
    kCastManagerPane = 57,
    kRecentFirst = 60, // recent files 0 - 9
    kRecentLast = 69,
    kNewProject = 70,
    kOpen = 71,
    kSave = 72,
    kSaveAs = 73,
    kExit = 74,
    kNovelProperties = 75,
    kLaunchDesignTool = 76,
    kExportStandAlone = 77,
    kExportTemplate = 78,
    kNextPage = 80,
    kPreviousPage = 81,
    kRestoreDefaultWorkspace = 100,
    kLoadWorkspaceFirst = 101, // workspaces 1 - 4
    kLoadWorkspaceLast = 104,
    kSaveWorkspaceFirst = 111,
    kSaveWorkspaceLast = 114,
    kNewFromTemplate = 120,
    kQuickSave = 130,
    kQuickLoad = 131,
};

// The zoom of each id from kZoomFirst on.
inline constexpr float kZoomLevels[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f};

} // namespace cmd
