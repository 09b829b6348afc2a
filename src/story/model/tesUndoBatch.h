#pragma once
// Several steps of one editor command, undone and redone as a single entry of the undo history.
#include "story/model/tesUndo.h"

#include <string>
#include <vector>

class tesUndoBatch : public tesUndo
{
public:
    tesUndoBatch() = default;
    explicit tesUndoBatch(const std::string& name) : m_name(name) {}
    tesUndoBatch(const tesUndoBatch&) = delete;
    tesUndoBatch& operator=(const tesUndoBatch&) = delete;

    // Takes ownership; null is ignored.
    void Add(tesUndo* step);

    // Last step first.
    void Undo() override;
    void Redo() override;
    void Discard() override;
    // Discards every step, then deletes them: a step may be discarded twice and must free its objects once.
    ~tesUndoBatch() override;
    std::string GetDescription() const override { return m_name; }

    size_t GetCount() const { return m_steps.size(); }

private:
    std::vector<tesUndo*> m_steps;
    std::string m_name;
};
