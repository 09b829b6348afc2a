#pragma once
// The base of the editor's undo commands. The undo stack calls Discard on a command it drops and then deletes
// it; Discard frees what the command still owns.
#include <string>

class tesUndo
{
public:
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual void Discard() {}
    virtual ~tesUndo() = default;
    virtual std::string GetDescription() const = 0;
};
