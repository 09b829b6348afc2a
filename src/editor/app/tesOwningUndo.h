#pragma once
// The owns flag of commands that create or delete a model object (a chapter, page, thread, screen, layer or
// scene object): the object is outside the model exactly while the flag is set, and only Discard deletes it,
// once, because it forgets the pointer after the first call.
// Discard is not inline: a file that sees only a forward declaration of T must not get its own copy (it would
// delete without running the destructor). Headers of commands declare `extern template` for their types and the
// file that defines the commands, where T is complete, instantiates them.
#include "story/model/tesUndo.h"

template <class T>
class tesOwningUndo : public tesUndo
{
public:
    void Discard() override;

    T* GetObject() const { return m_object; }
    bool Owns() const { return m_owns; }

protected:
    tesOwningUndo(T* object, bool owns) : m_object(object), m_owns(object != nullptr && owns) {}

    T* m_object;
    bool m_owns;
};

template <class T>
void tesOwningUndo<T>::Discard()
{
    static_assert(sizeof(T) > 0, "an owning command is deleted where its object type is complete");
    T* object = m_object;
    const bool owned = m_owns;
    m_object = nullptr;
    m_owns = false;
    if (owned) delete object;
}
