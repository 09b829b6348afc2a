/*
 * Runs the collected steps in the order added for Redo and backwards for Undo, so each step is
 * undone from the state it had left.
 */
#include "story/model/tesUndoBatch.h"

void tesUndoBatch::Add(tesUndo* step)
{
    if (step != nullptr) m_steps.push_back(step);
}

void tesUndoBatch::Undo()
{
    for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step) (*step)->Undo();
}

void tesUndoBatch::Redo()
{
    for (tesUndo* step : m_steps) step->Redo();
}

void tesUndoBatch::Discard()
{
    for (tesUndo* step : m_steps) step->Discard();
}

tesUndoBatch::~tesUndoBatch()
{
    Discard();
    for (tesUndo* step : m_steps) delete step;
}
