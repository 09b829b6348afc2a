// The editor's project life cycle: new, open, read, write, save, the safety autosave and its recovery,
// templates and the asset library. A project is replaced only once the replacement has been read and checked,
// and every file is written beside its target and renamed over it, so a failure or a kill leaves the old one.
#include "editor/app/EditorApp.h"

#include "editor/app/AssetLibraryNotifier.h"
#include "editor/app/EditorHistory.h"
#include "editor/app/RootFolder.h"
#include "editor/app/ThumbnailManager.h"
#include "editor/frame/ProgressDialog.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcContainer.h"
#include "engine/script/hcScriptEngine.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "packaging/AtomicXmlFile.h"
#include "packaging/ProjectLoading.h"
#include "packaging/tesArchive.h"
#include "story/app/tesSceneManipulator.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kRecoveredAttribute = "has-recovered";

// Puts the cursor back on the root element (leaving the root would reach the document itself).
void ToRoot(hcXML& xml)
{
    while (xml.Leave()) {
    }
    xml.EnterFirstChild();
}

std::string Format(const char* format, const std::string& a, const std::string& b = "")
{
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, format, a.c_str(), b.c_str());
    return buffer;
}

// Why a loaded document is not a project this editor reads (empty when it is one). The root must be the
// expected element, of the project type, of a version not above the editor's. This is the one header check
// of an open: the project is then read without another.
std::string HeaderProblem(const hcXML& xml, const std::string& path, const std::string& root)
{
    if (xml.GetTag() != root)
        return Format("%s is not a project file: its root element is \"%s\".", path, xml.GetTag());
    switch (tesProjectManager::ExamineHeader(&xml)) {
    case tesProjectManager::Header::Readable: return "";
    case tesProjectManager::Header::NewerVersion:
        return Format("%s was saved by a newer version (file version %s); this editor reads versions up to 1.5.",
                      path, xml.GetString("version"));
    default: return Format("%s is not a Tessivo project: its type is \"%s\".", path, xml.GetString("type"));
    }
}

// Why a file could not be loaded as XML.
std::string LoadProblem(const std::string& path)
{
    std::error_code error;
    if (!fs::exists(path, error)) return Format("%s does not exist.", path);
    if (!fs::is_regular_file(path, error)) return Format("%s is not a regular file.", path);
    if (access(path.c_str(), R_OK) != 0) return Format("%s cannot be read.", path);
    return Format("%s is not a well-formed XML file (it may be damaged or truncated).", path);
}

// Why a file could not be written.
std::string SaveProblem(const std::string& path)
{
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    std::error_code error;
    if (!fs::is_directory(folder, error)) return Format("%s cannot be written: its folder does not exist.", path);
    if (access(folder.c_str(), W_OK) != 0) return Format("%s cannot be written: its folder is read-only.", path);
    return Format("%s cannot be written (the disk may be full).", path);
}

} // namespace

void EditorApp::SetAuthorMessages(MessageHandler handler)
{
    m_authorMessages = handler;
    SetMessageHandler(std::move(handler));
}

void EditorApp::TellAuthor(const std::string& text, const std::string& caption)
{
    if (m_authorMessages)
        m_authorMessages(text, caption);
    else
        LogWarning(hcDebug::Get(), "%s: %s", caption.c_str(), text.c_str());
}

std::string EditorApp::GetAutosavePath() const
{
    std::error_code error;
    const std::string temp = RootPath("Temp");
    return fs::is_directory(temp, error) ? RootPath("Temp/Autosave.tes") : std::string("Autosave.tes");
}

void EditorApp::DropShownProject()
{
    if (IsPlaying()) GetStoryManager().GetStoryPlayer()->Stop();
    // The history points into the story about to be replaced.
    editorhistory::ClearUndo();
    GetSceneManipulator()->ClearSelection(true);
    GetStoryManager().SelectPage(nullptr, nullptr);
    GetStoryManager().CloseScreen();
    if (hcContainer* camera = GetCamera()) camera->RemoveAllChildren(true);
    hcAssetManager::Get()->ClearCache();
}

void EditorApp::FinishReplacing()
{
    editorhistory::SetThumbnailsReady(true);
    // The page shown gets its picture now that pictures are drawn again.
    RefreshPageThumbnail();
    m_modified = false;
    m_redraw.Force();
}

void EditorApp::NewProject()
{
    // The author has been asked about the project being replaced (a recovered one included).
    m_recoveredUnsaved = false;
    MarkAutosaveRecovered();
    DropShownProject();
    tesStoryManager& story = GetStoryManager();
    story.Clear();
    m_projectPath.clear();
    editorhistory::ClearThumbnails();
    editorhistory::SetThumbnailsReady(false);
    tesProjectManager::Get()->Reset();
    hcScriptEngineHolder* scripts = hcScriptEngineHolder::Get();
    if (scripts->IsActive()) scripts->GetEngine()->ClearModules();

    auto* page = new tesPage("Page 1");
    if (tesSceneLayer* layer = page->GetScene()->GetLayer(0)) layer->SetName("Scene layer");
    page->AssignUID();
    tesChapter* chapter = story.AddChapter("Chapter 1");
    story.InsertPage(page, chapter, 0);
    story.SelectPage(page, nullptr);
    NotifyAll(&hcObserver<EditorApp>::OnProjectCreated);
    FitCanvas();
    RefreshScene();
    FinishReplacing();
    LogNotice(hcDebug::Get(), "New project created");
}

bool EditorApp::OpenProject(const std::string& path)
{
    LogNotice(hcDebug::Get(), "Loading project (%s)", path.c_str());
    m_lastError.clear();
    hcXML document;
    if (!document.Load(path)) {
        m_lastError = LoadProblem(path);
    } else {
        m_lastError = HeaderProblem(document, path, "Project");
    }
    if (!m_lastError.empty()) {
        LogError(hcDebug::Get(), "Unable to open file: %s", m_lastError.c_str());
        return false;
    }
    if (!ReadProject(&document)) return false;
    m_projectPath = path;
    return true;
}

bool EditorApp::ReadProject(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    hcDebug::Get()->Write(nullptr, 5, true);
    m_recoveredUnsaved = false;
    MarkAutosaveRecovered();
    DropShownProject();
    editorhistory::ClearThumbnails();
    editorhistory::SetThumbnailsReady(false);
    if (!tesProjectLoading::ReadCheckedProject(*this, xml)) return false;
    ReadProjectThumbnails(xml, &GetStoryManager());
    NotifyAll(&hcObserver<EditorApp>::OnProjectLoaded);
    FinishReplacing();
    return true;
}

bool EditorApp::NewProjectFromTemplate(const std::string& path)
{
    m_lastError.clear();
    tesArchive archive;
    if (!archive.Open(path)) {
        m_lastError = Format("%s is not a readable template (%s).", path, archive.GetError());
    } else {
        ToRoot(archive.GetIndex());
        m_lastError = HeaderProblem(archive.GetIndex(), path, "Template");
    }
    if (!m_lastError.empty()) {
        LogError(hcDebug::Get(), "Failed to create new project from template: %s", m_lastError.c_str());
        return false;
    }
    if (!ReadProject(&archive.GetIndex())) return false;
    m_projectPath.clear();
    tesProjectManager::Get()->SetName("Untitled project");
    LogNotice(hcDebug::Get(), "New project created from template %s", path.c_str());
    return true;
}

bool EditorApp::WriteProject(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    NotifyAll(&hcObserver<EditorApp>::OnProjectSaving);
    tesStoryManager& story = GetStoryManager();
    // The scene being edited (an open screen's, else the page's) holds edits its markup does not have yet.
    if (tesScene* scene = story.GetCurrentScene()) scene->UpdateMarkup();
    tesProjectManager::Get()->Write(xml, false);
    xml->AddChild("Story");
    const hcXML* snapshot = IsPlaying() ? story.GetStoryPlayer()->GetStorySnapshot() : nullptr;
    // During a test play the story is the played one; the project is the story as play found it.
    if (snapshot != nullptr)
        xml->AppendChildrenOf(const_cast<hcXML&>(*snapshot));
    else
        story.Write(xml);
    xml->Leave();
    hcScriptEngineHolder* scripts = hcScriptEngineHolder::Get();
    if (scripts->IsActive()) scripts->GetEngine()->SaveMeta(xml);
    WriteProjectThumbnails(xml);
    NotifyAll(&hcObserver<EditorApp>::OnProjectSaved);
    return true;
}

bool EditorApp::SaveProject(const std::string& path)
{
    m_lastError.clear();
    hcXML document("Project");
    WriteProject(&document);
    if (path.empty() || !SaveXmlAtomically(document, path)) {
        m_lastError = SaveProblem(path);
        LogError(hcDebug::Get(), "Unable to save project: %s", m_lastError.c_str());
        return false;
    }
    m_projectPath = path;
    m_modified = false;
    // The project now has a file of its own: the safety copy is no longer needed.
    m_recoveredUnsaved = false;
    MarkAutosaveRecovered();
    LogNotice(hcDebug::Get(), "Project saved (%s)", path.c_str());
    return true;
}

bool EditorApp::SaveAutosaveDocument()
{
    std::error_code error;
    fs::create_directories(RootPath("Temp"), error);
    ToRoot(*m_autosave);
    return SaveXmlAtomically(*m_autosave, GetAutosavePath());
}

bool EditorApp::WriteAutosave()
{
    m_autosave = std::make_unique<hcXML>("Project");
    tesStoryManager& story = GetStoryManager();
    if (tesScene* scene = story.GetCurrentScene()) scene->UpdateMarkup();
    tesProjectFile::Write(m_autosave.get(), &story, false);
    m_autosave->SetString(kRecoveredAttribute, "false");
    hcScriptEngineHolder* scripts = hcScriptEngineHolder::Get();
    if (scripts->IsActive()) scripts->GetEngine()->SaveMeta(m_autosave.get());
    return SaveAutosaveDocument();
}

bool EditorApp::MarkAutosaveRecovered()
{
    // A recovered project that has no file of its own stays recoverable until it is saved or declined.
    if (m_autosave == nullptr || m_recoveredUnsaved) return false;
    ToRoot(*m_autosave);
    m_autosave->SetString(kRecoveredAttribute, "true");
    const bool written = SaveAutosaveDocument();
    if (!written) LogWarning(hcDebug::Get(), "Unable to mark the autosave %s as dealt with", GetAutosavePath().c_str());
    m_autosave.reset();
    return written;
}

void EditorApp::DeclineRecoveredProject()
{
    if (!m_recoveredUnsaved) return;
    m_recoveredUnsaved = false;
    MarkAutosaveRecovered();
}

bool EditorApp::RecoverAutosave()
{
    m_lastError.clear();
    m_autosave.reset();
    m_recoveredUnsaved = false;
    const std::string path = GetAutosavePath();
    std::error_code error;
    if (!fs::exists(path, error)) return false;
    auto document = std::make_unique<hcXML>();
    if (!document->Load(path)) {
        m_lastError = LoadProblem(path);
    } else if (document->GetBool(kRecoveredAttribute, false)) {
        return false;
    } else {
        m_lastError = HeaderProblem(*document, path, "Project");
    }
    if (!m_lastError.empty()) {
        // The file is left as it is: it may still be recovered by hand.
        LogWarning(hcDebug::Get(), "Autosave not recovered: %s", m_lastError.c_str());
        return false;
    }
    if (!ReadProject(document.get())) return false;
    ToRoot(*document);
    m_projectPath.clear();
    m_modified = true;
    // Its file keeps has-recovered "false" until the project is saved or the author declines it.
    m_autosave = std::move(document);
    m_recoveredUnsaved = true;
    LogNotice(hcDebug::Get(), "Autosaved project was recovered");
    return true;
}

void EditorApp::AnnounceClosing() { NotifyAll(&hcObserver<EditorApp>::OnProjectClosing); }

void EditorApp::LoadAssetFolder(const std::string& folder)
{
    if (IsProgressDialogShown()) UpdateProgressDialog(0, "Counting...");
    tesProjectLoading::LoadAssetFolder(folder, [](int loaded, int count) {
        if (count > 0) UpdateProgressDialog(float(loaded) / float(count), "Loading assets");
    });
}

void EditorApp::RebuildAssetLibrary()
{
    LogNotice(hcDebug::Get(), "Reloading assets...");
    editorhistory::SetThumbnailsReady(false);
    tesStoryManager& story = GetStoryManager();
    if (tesScene* scene = story.GetCurrentScene()) scene->UpdateMarkup();
    story.CloseScreen();
    if (hcContainer* camera = GetCamera()) camera->RemoveAllChildren(true);
    hcAssetManager::Get()->ClearDefinitions(3, true);
    ShowProgressDialog(nullptr, "Rebuilding asset library", "");
    if (m_archives != nullptr) m_archives->CloseAll();
    LoadAssetFolder(RootPath("Assets"));
    LoadAssetFolder(RootPath("Projects/Templates"));
    RefreshScene();
    HideProgressDialog();
    LogNotice(hcDebug::Get(), "...Complete!");
    editorhistory::SetThumbnailsReady(true);
    m_redraw.Force();
    AssetLibraryNotifier::Get()->Announce();
}
