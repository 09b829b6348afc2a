#pragma once
// Named links from markup bindings to members of a scene object. A binding ("Binding" element: name ->
// attribute) asks the owner for a socket on one of its members; writing a value through the socket stores it
// in that member and, for members that change the object's look or layout, tells the owner. Whoever keeps a
// socket pointer observes the socket and is told when it is destroyed.
#include "engine/core/hcObservable.h"

#include <map>
#include <memory>
#include <string>

class hcXML;
class hcAttributeSocket;
class hcAttributeSocketOwner;

template <>
class hcObserver<hcAttributeSocket> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    // The socket is about to go away: drop every pointer to it.
    virtual void OnSocketDestroyed(hcAttributeSocket* socket) { (void)socket; }
};

class hcAttributeSocket : public hcObservable<hcAttributeSocket>
{
public:
    enum ValueType { UnsignedInt32 = 1, SignedInt32 = 2, Float = 3 };

    hcAttributeSocket(hcAttributeSocketOwner* owner, const std::string& name, void* target, int type,
                      bool notifyOwner);
    virtual ~hcAttributeSocket();

    // Writes the value converted to the member's type and tells the owner when asked to. False, with nothing
    // written or told, without a target or for an unknown type.
    bool SetValue(float value);

    const std::string& GetName() const { return m_name; }
    void* GetTarget() const { return m_target; }
    int GetValueType() const { return m_type; }
    hcAttributeSocketOwner* GetOwner() const { return m_owner; }
    bool NotifiesOwner() const { return m_notifyOwner; }

private:
    hcAttributeSocketOwner* m_owner;
    std::string m_name;
    void* m_target;
    int m_type;
    bool m_notifyOwner;
};

class hcAttributeSocketOwner
{
public:
    hcAttributeSocketOwner() = default;
    hcAttributeSocketOwner(const hcAttributeSocketOwner&) = delete;
    hcAttributeSocketOwner& operator=(const hcAttributeSocketOwner&) = delete;
    // The one virtual destructor of a scene object: every object is deleted through this base.
    virtual ~hcAttributeSocketOwner();

    // Deletes every socket (their observers are told) and empties the socket map.
    virtual void DeleteAllSockets();
    virtual hcAttributeSocket* FindSocket(const std::string& name);
    // A new socket on the member named by the attribute, or null; the caller stores it.
    virtual hcAttributeSocket* CreateSocket(const std::string& socketName, const std::string& attributeName) = 0;
    virtual void OnSocketChanged(hcAttributeSocket* socket, float value);

    // Replaces the sockets and binding records with the "Binding" children of the cursor's element.
    bool LoadBindings(hcXML* xml);
    // One "Binding" child per record, in name order.
    bool SaveBindings(hcXML* xml) const;

    const std::map<std::string, std::string>& GetBindings() const { return m_bindings; }

protected:
    std::map<std::string, std::unique_ptr<hcAttributeSocket>> m_sockets;
    std::map<std::string, std::string> m_bindings;
};
