#pragma once
// An undo step for edits of one scene object that the scene commands do not cover (shown or hidden, traits
// switched, its markup source rewritten): the object's stored markup before and after, swapped back and
// forth; on the page being edited the live object is rebuilt from it in place.
#include "story/model/tesUndo.h"

#include <memory>
#include <string>

class hcXML;
class tesObject;

class tesUndoObjectMarkup : public tesUndo
{
public:
    // The edit is done; `before` is the object's stored markup from before it.
    tesUndoObjectMarkup(tesObject* object, const hcXML& before, const std::string& name);
    ~tesUndoObjectMarkup() override;
    void Undo() override { Swap(); }
    void Redo() override { Swap(); }
    std::string GetDescription() const override { return m_name; }

private:
    void Swap();

    tesObject* m_object;
    std::unique_ptr<hcXML> m_markup;
    std::string m_name;
};
