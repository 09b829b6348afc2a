/*
 * Sends the running story to another place by handing a stored target to the current player. Each
 * action with a target keeps it as a page reference or a name, which Load and the inspector fill
 * and Save writes out. The target is resolved only in Execute, so one that no longer exists shows
 * up as a reported failure during play. The page action also keeps a row number for the inspector,
 * translated to and from the page reference by FillPropertySet and OnPageChosen.
 */
#include "story/actions/tesActStoryFlow.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/StoryLookups.h"
#include "story/actions/tesActionList.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesPageUID.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesThread.h"
#include "story/player/tesStoryPlayer.h"

#include <vector>

namespace {

// The row numbers 0 to 2 are themselves stored as the page reference, so the order of these
// entries is part of the saved data.
constexpr const char* kFixedChoices[] = {"(Not set)", "Next page", "Next chapter"};
constexpr int32_t kFixedChoiceCount = 3;

// Every chapter page in story order (screens are not among them).
std::vector<tesPage*> ChapterPages()
{
    // Stays empty without a story manager. FillPropertySet and OnPageChosen both number pages by
    // their position in this list, so its order must be the same for both.
    std::vector<tesPage*> pages;
    if (tesStoryManager* story = tesStoryManager::Get()) story->CollectPages(pages);
    return pages;
}

std::string ChoiceText(const tesPage* page)
{
    // A page named Intro in Chapter 1 reads "Chapter 1, Intro"; a page without a chapter reads ",
    // Intro".
    const tesChapter* chapter = page->GetChapter();
    return (chapter != nullptr ? chapter->GetName() : std::string()) + ", " + page->GetName();
}

// A text choice row of the current page's names, or without a current page the given fallback.
void AddNameChoice(hcPropertySet* set, const std::string& label, std::string* member, tesAction* action,
                   const std::vector<std::string>* names)
{
    // Null and empty differ: null gives a free text row, while an empty list still gives a choice
    // row, only without choices.
    if (names == nullptr) {
        set->AddString(label, member, &tesAction::OnPropertyEdited, action);
        return;
    }
    hcPropStringEnum* row = set->AddStringEnum(label, member, &tesAction::OnPropertyEdited, action);
    for (const std::string& name : *names) row->AddChoice(name);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------

tesActGoto::tesActGoto() : tesAction(0) { SetAllowedOnScreens(0); }


void tesActGoto::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    const std::vector<tesPage*> pages = ChapterPages();
    // The row is found anew at each fill, because adding or moving pages shifts positions while
    // the reference stays. The page at position 2 gets row 3 + 2 = 5. Without a match the index is
    // left as it was.
    for (size_t i = 0; i < pages.size(); ++i)
        if (tesPageUID::ToReference(pages[i]->GetUID()) == m_pageReference)
            m_choiceIndex = kFixedChoiceCount + static_cast<int32_t>(i);
    hcPropEnum* row = set->AddEnum("Page", &m_choiceIndex, &tesActGoto::OnPageChosen, this);
    // The fixed choices must come first: OnPageChosen takes every row from 3 up as a page.
    for (const char* choice : kFixedChoices) row->AddChoice(choice);
    for (const tesPage* page : pages) row->AddChoice(ChoiceText(page));
}

void tesActGoto::OnPageChosen(hcProperty* property, void* action)
{
    auto* self = static_cast<tesActGoto*>(action);
    if (self == nullptr) return;
    const int32_t choice = self->m_choiceIndex;
    // "(Not set)" stores an empty name, which makes the summary fall back to "Go to page ...".
    if (choice >= 0 && choice < kFixedChoiceCount) {
        self->m_pageReference = choice;
        self->m_pageName = choice == 0 ? std::string() : std::string(kFixedChoices[choice]);
    } else {
        const std::vector<tesPage*> pages = ChapterPages();
        // Undoes the offset of FillPropertySet, so row 5 is position 2 again. The subtraction is
        // done in 64 bits so that a very low choice cannot overflow. A position outside the list
        // leaves the target unchanged and reports no edit.
        const int64_t position = int64_t(choice) - kFixedChoiceCount;
        if (position < 0 || position >= static_cast<int64_t>(pages.size())) return;
        tesPage* page = pages[static_cast<size_t>(position)];
        self->m_pageReference = tesPageUID::ToReference(page->GetUID());
        self->m_pageName = ChoiceText(page);
    }
    // Comes after both fields are set, so whatever reacts to the edit finds the new target.
    tesAction::OnPropertyEdited(property, action);
}

bool tesActGoto::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    m_pageReference = tesPageUID::ToReference(tesPageUID::Read(*xml, "page-uid"));
    // For the fixed choices the reference is also the row. For a page it only holds the place
    // until FillPropertySet finds the page's row.
    m_choiceIndex = m_pageReference;
    m_pageName = xml->GetString("page-name");
    return true;
}

bool tesActGoto::Save(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    xml->SetInt("page-uid", m_pageReference);
    xml->SetString("page-name", m_pageName);
    return true;
}

void tesActGoto::Execute()
{
    tesStoryManager* story = tesStoryManager::Get();
    // Fixed choices and real pages take the same path: the reference goes to the story manager as
    // it is, and a null result is reported below.
    tesPage* page = story != nullptr ? story->GetPageByUID(m_pageReference) : nullptr;
    // A screen's list never ends, so a page change never lands on one.
    tesStoryPlayer* player = CurrentPlayer();
    // The null test must stay ahead of GetKind; kind 0 is the only one accepted as a destination.
    if (page == nullptr || page->GetKind() != 0 || player == nullptr) {
        ReportFailure("Invalid destination");
        return;
    }
    // The page change reloads the list this action belongs to: it is the last thing done here.
    player->ChangePage(page, true);
}

std::string tesActGoto::GetSummary() const
{
    // Decided by the stored name, not the reference, so the summary needs no page lookup.
    if (m_pageName.empty()) return "Go to page ...";
    // Only the next-chapter reference gets the chapter icon; a chosen page reads "Go to
    // #ICON:Page##LINE[Chapter 1, Intro]#END".
    const char* icon = m_pageReference == tesStoryManager::RefNextChapter ? "Chapter" : "Page";
    return std::string("Go to #ICON:") + icon + "##LINE[" + m_pageName + "]#END";
}

// ---------------------------------------------------------------------------------------------------------

tesActThread::tesActThread() : tesAction(0) { SetAllowedOnScreens(0); }


void tesActThread::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    const tesPage* page = CurrentPage();
    // Without a current page there are no threads to offer, so the row is left out and the stored
    // name stays as it is.
    if (page == nullptr) return;
    std::vector<std::string> names;
    for (const tesThread* thread : page->GetThreads()) names.push_back(thread->GetName());
    AddNameChoice(set, "Thread", &m_threadName, this, &names);
}

bool tesActThread::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    m_threadName = xml->GetString("thread");
    return true;
}

bool tesActThread::Save(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    xml->SetString("thread", m_threadName);
    return true;
}

void tesActThread::Execute()
{
    const tesPage* page = CurrentPage();
    tesStoryPlayer* player = CurrentPlayer();
    // Without a page or a player the action ends silently; only a name that the page does not know
    // is reported.
    if (page == nullptr || player == nullptr) return;
    tesThread* thread = page->FindThread(m_threadName);
    if (thread == nullptr) {
        ReportFailure("Thread not found");
        return;
    }
    player->PlayThread(thread);
}

std::string tesActThread::GetSummary() const
{
    if (m_threadName.empty()) return "Play thread ...";
    return "Play thread #ICON:Thread##LINE[" + m_threadName + "]#END";
}

// ---------------------------------------------------------------------------------------------------------


void tesActGotoLabel::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    tesPage* page = CurrentPage();
    std::vector<std::string> names;
    if (page != nullptr) page->GetActions().CollectLabels(names);
    // Unlike the thread row, this one is kept without a page: null turns it into a text row, where
    // a label can still be typed.
    AddNameChoice(set, "Label name", &m_labelName, this, page != nullptr ? &names : nullptr);
}

bool tesActGotoLabel::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    m_labelName = xml->GetString("label");
    return true;
}

bool tesActGotoLabel::Save(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    xml->SetString("label", m_labelName);
    return true;
}

void tesActGotoLabel::Execute()
{
    tesStoryPlayer* player = CurrentPlayer();
    // A missing player and a label the player cannot reach give the same report. An empty label
    // name is not caught earlier and goes to the player too.
    if (player == nullptr || !player->GoToLabel(m_labelName)) ReportFailure("Invalid destination");
}

std::string tesActGotoLabel::GetSummary() const
{
    if (m_labelName.empty()) return "Go to label ...";
    return "Go to #ICON:label##LINE[" + m_labelName + "]#END";
}

// ---------------------------------------------------------------------------------------------------------

tesActExit::tesActExit() : tesAction(0) { SetAllowedOnScreens(0); }


void tesActExit::Execute()
{
    tesStoryPlayer* player = CurrentPlayer();
    // Stopping restores the whole story, deleting this action: it is the last thing done here.
    if (player != nullptr && player->IsPlaying()) player->Stop();
}
