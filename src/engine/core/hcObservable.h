#pragma once
// Observer templates: a notifying class T derives from hcObservable<T>; listeners implement hcObserver<T>,
// which T's header specialises with one virtual hook per kind of change.
#include <cstddef>
#include <cstdint>
#include <list>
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

template <class T> class hcObserver;

template <class T>
class hcObservable
{
public:
    using Observer = hcObserver<T>;

    hcObservable() = default;
    hcObservable(const hcObservable&) = delete;
    hcObservable& operator=(const hcObservable&) = delete;

    // Appends the observer unless it is already registered. A null pointer is appended without the
    // duplicate test and skipped by every notification.
    void AddObserver(Observer* observer)
    {
        if (observer != nullptr) {
            for (Observer* o : m_observers)
                if (o == observer) return;
        }
        m_observers.push_back(observer);
    }

    // During a notification removal is deferred to its end, so the observer still gets the rest of it.
    void RemoveObserver(Observer* observer)
    {
        if (m_notifying.Get()) {
            m_pending.push_back(observer);
            return;
        }
        EraseFirst(observer);
    }

    void BeginNotify() { m_notifying.Set(1); }

    // The notifying mark is a flag, not a depth: a nested notification's end performs every pending
    // removal, including those queued by the outer pass.
    void EndNotify()
    {
        if (!m_notifying.Get()) return;
        m_notifying.Set(0);
        for (Observer* o : m_pending) EraseFirst(o);
        m_pending.clear();
    }

    // Calls the hook on every observer in registration order. Slots are read by index at every step so that
    // observers added from inside a hook receive this notification too.
    template <class... HookArgs, class... Args>
    void NotifyAll(void (Observer::*hook)(HookArgs...), Args&&... args)
    {
        BeginNotify();
        for (size_t i = 0; i < m_observers.size(); ++i) {
            Observer* o = m_observers[i];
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
        for (size_t i = 0; i < m_observers.size(); ++i) {
            Observer* o = m_observers[i];
            if (o != nullptr) function(o);
        }
        EndNotify();
    }

    size_t GetObserverCount() const { return m_observers.size(); }
    const std::vector<Observer*>& GetObservers() const { return m_observers; }
    bool IsNotifying() const { return m_notifying.Get(); }

private:
    void EraseFirst(Observer* observer)
    {
        for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
            if (*it == observer) {
                m_observers.erase(it);
                return;
            }
        }
    }

    std::vector<Observer*> m_observers;
    std::list<Observer*> m_pending;
    hcFlag m_notifying;
};
