#pragma once
// Undo commands for the story outline: chapters, pages, page threads and screens. Each is built after its
// edit; undo and redo go through the story manager (which tells its observers) and, for moves and renames,
// announce the change on the story notifier. A command whose pointers are null does nothing.
#include "editor/app/tesOwningUndo.h"

#include <cstdint>
#include <string>

class tesChapter;
class tesPage;
class tesScreenPage;
class tesThread;

// The owning commands' Discard is instantiated in StoryUndo.cpp, where these types are complete.
extern template class tesOwningUndo<tesChapter>;
extern template class tesOwningUndo<tesPage>;
extern template class tesOwningUndo<tesThread>;
extern template class tesOwningUndo<tesScreenPage>;

// Chapters.

class tesUndoCreateChapter : public tesOwningUndo<tesChapter>
{
public:
    explicit tesUndoCreateChapter(tesChapter* chapter);
    void Undo() override;
    void Redo() override;
    std::string GetDescription() const override { return "Create chapter"; }

private:
    int32_t m_index;
};

class tesUndoDestroyChapter : public tesOwningUndo<tesChapter>
{
public:
    // Built before the chapter leaves the story (its index is read) or after, with the index it had; pushed
    // once it is out.
    explicit tesUndoDestroyChapter(tesChapter* chapter);
    tesUndoDestroyChapter(tesChapter* chapter, int32_t index);
    void Undo() override;
    void Redo() override;
    std::string GetDescription() const override { return "Delete chapter"; }

private:
    int32_t m_index;
};

// "Move chapter down" (the chapter went one place down) and "Move chapter up".
class tesUndoMoveChapterDown : public tesUndo
{
public:
    explicit tesUndoMoveChapterDown(tesChapter* chapter) : m_chapter(chapter) {}
    void Undo() override { Move(false); }
    void Redo() override { Move(true); }
    std::string GetDescription() const override { return "Move chapter down"; }

protected:
    void Move(bool down);

    tesChapter* m_chapter;
};

class tesUndoMoveChapterUp : public tesUndoMoveChapterDown
{
public:
    explicit tesUndoMoveChapterUp(tesChapter* chapter) : tesUndoMoveChapterDown(chapter) {}
    void Undo() override { Move(true); }
    void Redo() override { Move(false); }
    std::string GetDescription() const override { return "Move chapter up"; }
};

class tesUndoRenameChapter : public tesUndo
{
public:
    tesUndoRenameChapter(tesChapter* chapter, const std::string& oldName, const std::string& newName)
        : m_chapter(chapter), m_oldName(oldName), m_newName(newName) {}
    void Undo() override { Rename(m_oldName); }
    void Redo() override { Rename(m_newName); }
    std::string GetDescription() const override { return "Rename chapter"; }

private:
    void Rename(const std::string& name);

    tesChapter* m_chapter;
    std::string m_oldName;
    std::string m_newName;
};

// Pages.

class tesUndoCreatePage : public tesOwningUndo<tesPage>
{
public:
    // `previous` is the page that was current before the new one was added.
    tesUndoCreatePage(tesPage* page, tesPage* previous);
    // The same with the page's index in its chapter known (a paste of many pages does not look each one up).
    tesUndoCreatePage(tesPage* page, tesPage* previous, int32_t index);
    void Undo() override;
    void Redo() override;
    std::string GetDescription() const override { return "Create page"; }

private:
    tesPage* m_previous;
    tesChapter* m_chapter;
    int32_t m_index;
};

class tesUndoDestroyPage : public tesOwningUndo<tesPage>
{
public:
    // Built before the page leaves its chapter (chapter and index are read) or after, with those it had;
    // pushed once it is out.
    explicit tesUndoDestroyPage(tesPage* page);
    tesUndoDestroyPage(tesPage* page, tesChapter* chapter, int32_t index);
    void Undo() override;
    void Redo() override;
    std::string GetDescription() const override { return "Delete page"; }

private:
    tesChapter* m_chapter;
    int32_t m_index;
};

class tesUndoMovePageDown : public tesUndo
{
public:
    explicit tesUndoMovePageDown(tesPage* page) : m_page(page) {}
    void Undo() override { Move(false); }
    void Redo() override { Move(true); }
    std::string GetDescription() const override { return "Move page down"; }

protected:
    void Move(bool down);

    tesPage* m_page;
};

class tesUndoMovePageUp : public tesUndoMovePageDown
{
public:
    explicit tesUndoMovePageUp(tesPage* page) : tesUndoMovePageDown(page) {}
    void Undo() override { Move(true); }
    void Redo() override { Move(false); }
    std::string GetDescription() const override { return "Move page up"; }
};

// A page or a screen.
class tesUndoRenamePage : public tesUndo
{
public:
    tesUndoRenamePage(tesPage* page, const std::string& oldName, const std::string& newName)
        : m_page(page), m_oldName(oldName), m_newName(newName) {}
    void Undo() override { Rename(m_oldName); }
    void Redo() override { Rename(m_newName); }
    std::string GetDescription() const override { return "Rename page"; }

private:
    void Rename(const std::string& name);

    tesPage* m_page;
    std::string m_oldName;
    std::string m_newName;
};

// Threads: the page is read from the thread when the command is built.

class tesUndoCreateThread : public tesOwningUndo<tesThread>
{
public:
    explicit tesUndoCreateThread(tesThread* thread);
    void Undo() override { TakeOut(); }
    void Redo() override { PutBack(); }
    std::string GetDescription() const override { return "Create thread"; }

protected:
    tesUndoCreateThread(tesThread* thread, bool owns);
    void TakeOut();
    void PutBack();

    tesPage* m_page;
};

class tesUndoDestroyThread : public tesUndoCreateThread
{
public:
    // Built before the thread leaves its page (the page is read from it); pushed once it is out.
    explicit tesUndoDestroyThread(tesThread* thread);
    tesUndoDestroyThread(tesThread* thread, tesPage* page);
    void Undo() override { PutBack(); }
    void Redo() override { TakeOut(); }
    std::string GetDescription() const override { return "Delete thread"; }
};

class tesUndoRenameThread : public tesUndo
{
public:
    tesUndoRenameThread(tesThread* thread, const std::string& oldName, const std::string& newName)
        : m_thread(thread), m_oldName(oldName), m_newName(newName) {}
    void Undo() override { Rename(m_oldName); }
    void Redo() override { Rename(m_newName); }
    std::string GetDescription() const override { return "Rename thread"; }

private:
    void Rename(const std::string& name);

    tesThread* m_thread;
    std::string m_oldName;
    std::string m_newName;
};

// Screens. A deleted screen comes back at the end of the screen list.

class tesUndoCreateScreen : public tesOwningUndo<tesScreenPage>
{
public:
    explicit tesUndoCreateScreen(tesScreenPage* screen);
    void Undo() override;
    void Redo() override;
    std::string GetDescription() const override { return "Create screen"; }

protected:
    tesUndoCreateScreen(tesScreenPage* screen, bool owns);
    void TakeOut();
    void PutBack();
};

class tesUndoDestroyScreen : public tesUndoCreateScreen
{
public:
    explicit tesUndoDestroyScreen(tesScreenPage* screen);
    void Undo() override;
    void Redo() override;
    std::string GetDescription() const override { return "Delete screen"; }
};
