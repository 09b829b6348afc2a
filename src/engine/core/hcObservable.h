#pragma once
// Observer templates: a notifying class T derives from hcObservable<T>; listeners implement hcObserver<T>,
// which T's header specialises with one virtual hook per kind of change.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <type_traits>
#include <utility>
#include <vector>

// A one-byte boolean.
class hcFlag
{
public:
    hcFlag() = default;
    explicit hcFlag(int value) : m_value(static_cast<uint8_t>(value != 0)) {}
    void Set(int value) { m_value = static_cast<uint8_t>(value != 0); }
    hcFlag& operator=(uint8_t value) { m_value = value; return *this; }
    bool Get() const { return m_value != 0; }
    bool operator==(bool value) const { return Get() == value; }
    explicit operator bool() const { return Get(); }

private:
    uint8_t m_value = 0;
};

// The non-template part of every observer: the notifiers it is attached to, so that an observer destroyed
// while still registered takes itself out of all of them at once instead of leaving a dangling slot.
class hcObserverBase
{
public:
    hcObserverBase() = default;
    // A copy observes nothing: registrations belong to the object that was registered.
    hcObserverBase(const hcObserverBase&) {}
    hcObserverBase& operator=(const hcObserverBase&) { return *this; }

protected:
    ~hcObserverBase()
    {
        // Each detach removes its own entry, so always take the last one.
        while (!m_links.empty()) {
            Link link = m_links.back();
            m_links.pop_back();
            link.detach(link.observable, this);
        }
    }

private:
    template <class T> friend class hcObservable;
    using DetachFunction = void (*)(void* observable, hcObserverBase* observer);
    struct Link
    {
        void* observable;
        DetachFunction detach;
    };

    void Attach(void* observable, DetachFunction detach) { m_links.push_back({observable, detach}); }
    void Detach(void* observable)
    {
        for (size_t i = 0; i < m_links.size(); ++i) {
            if (m_links[i].observable == observable) {
                m_links.erase(m_links.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    std::vector<Link> m_links;
};

template <class T> class hcObserver;

template <class T>
class hcObservable
{
public:
    using Observer = hcObserver<T>;

    hcObservable() = default;
    hcObservable(const hcObservable&) = delete;
    hcObservable& operator=(const hcObservable&) = delete;
    // Observers are not told; they only forget this notifier so that their own destruction does not reach it.
    ~hcObservable()
    {
        for (const Slot& slot : m_slots)
            if (slot.base != nullptr) slot.base->Detach(this);
    }

    // Appends the observer unless it is already registered. A null pointer is appended without the
    // duplicate test and skipped by every notification.
    void AddObserver(Observer* observer)
    {
        if (observer == nullptr) {
            m_slots.push_back({nullptr, nullptr});
            return;
        }
        static_assert(std::is_base_of_v<hcObserverBase, Observer>,
                      "every hcObserver specialisation derives from hcObserverBase");
        for (const Slot& slot : m_slots)
            if (slot.observer == observer) return;
        hcObserverBase* base = observer;
        base->Attach(this, &hcObservable::DetachDestroyed);
        m_slots.push_back({observer, base});
    }

    // During a notification removal is deferred to its end, so the observer still gets the rest of it.
    void RemoveObserver(Observer* observer)
    {
        if (m_depth > 0) {
            m_pending.push_back(observer);
            return;
        }
        EraseFirst(observer);
    }

    void BeginNotify() { ++m_depth; }

    // Nested notifications count their depth: only the end of the outermost one performs the removals queued
    // during the pass and drops the slots of observers destroyed meanwhile.
    void EndNotify()
    {
        if (m_depth == 0) return;
        if (--m_depth > 0) return;
        std::sort(m_emptied.begin(), m_emptied.end());
        for (size_t i = m_emptied.size(); i-- > 0;)
            m_slots.erase(m_slots.begin() + static_cast<std::ptrdiff_t>(m_emptied[i]));
        m_emptied.clear();
        for (Observer* o : m_pending) EraseFirst(o);
        m_pending.clear();
    }

    // Calls the hook on every observer in registration order. Slots are read by index at every step so that
    // observers added from inside a hook receive this notification too.
    template <class... HookArgs, class... Args>
    void NotifyAll(void (Observer::*hook)(HookArgs...), Args&&... args)
    {
        BeginNotify();
        for (size_t i = 0; i < m_slots.size(); ++i) {
            Observer* o = m_slots[i].observer;
            if (o != nullptr) (o->*hook)(args...);
        }
        EndNotify();
    }

    // The same notification under the names other classes use for their instances.
    template <class... HookArgs, class... Args>
    void NotifyAllWith(void (Observer::*hook)(HookArgs...), Args&&... args) { NotifyAll(hook, std::forward<Args>(args)...); }
    template <class... HookArgs, class... Args>
    void NotifyAllWith2(void (Observer::*hook)(HookArgs...), Args&&... args) { NotifyAll(hook, std::forward<Args>(args)...); }

    // Calls a plain function with each observer in turn, under the same rules.
    template <class F>
    void NotifyEach(F&& function)
    {
        BeginNotify();
        for (size_t i = 0; i < m_slots.size(); ++i) {
            Observer* o = m_slots[i].observer;
            if (o != nullptr) function(o);
        }
        EndNotify();
    }

    size_t GetObserverCount() const { return m_slots.size(); }
    std::vector<Observer*> GetObservers() const
    {
        std::vector<Observer*> observers;
        observers.reserve(m_slots.size());
        for (const Slot& slot : m_slots) observers.push_back(slot.observer);
        return observers;
    }
    bool IsNotifying() const { return m_depth > 0; }

private:
    // The observer's base is kept beside it: the notifier may be destroyed where the observer's type is
    // only declared.
    struct Slot
    {
        Observer* observer;
        hcObserverBase* base;
    };

    void EraseFirst(Observer* observer)
    {
        for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
            if (it->observer != observer) continue;
            if (it->base != nullptr) it->base->Detach(this);
            m_slots.erase(it);
            return;
        }
    }

    // An observer being destroyed: outside a notification its slot goes at once; during one the slot is
    // emptied (so the rest of the pass skips it) and dropped when the outermost notification ends. Queued
    // removals of it are forgotten too, since a new observer may later live at the same address.
    static void DetachDestroyed(void* self, hcObserverBase* base)
    {
        auto* observable = static_cast<hcObservable*>(self);
        auto& slots = observable->m_slots;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].base != base) continue;
            Observer* observer = slots[i].observer;
            observable->m_pending.remove(observer);
            if (observable->m_depth == 0) {
                slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                slots[i] = {nullptr, nullptr};
                observable->m_emptied.push_back(i);
            }
            return;
        }
    }

    std::vector<Slot> m_slots;
    std::list<Observer*> m_pending;
    std::vector<size_t> m_emptied;
    unsigned m_depth = 0;
};
