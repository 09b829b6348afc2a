#pragma once
// The owns flag of commands that create or delete a model object (a chapter, page, thread, screen, layer or
// scene object): the object is outside the model exactly while the flag is set, and only Discard deletes it,
// once, because it forgets the pointer after the first call.
#include "story/model/tesUndo.h"

template <class T>
class tesOwningUndo : public tesUndo
{
public:
    void Discard() override
    {
        static_assert(sizeof(T) > 0, "an owning command is deleted where its object type is complete");
        T* object = m_object;
        const bool owned = m_owns;
        m_object = nullptr;
        m_owns = false;
        if (owned) delete object;
    }

    T* GetObject() const { return m_object; }
    bool Owns() const { return m_owns; }

protected:
    tesOwningUndo(T* object, bool owns) : m_object(object), m_owns(object != nullptr && owns) {}

    T* m_object;
    bool m_owns;
};
