/*
 * Connects named sockets to raw member addresses and keeps them in step with the binding records.
 * LoadBindings asks the owner to create each socket and stores it in the map, which owns it;
 * SetValue then writes through the socket and may call back into the owner. Destroying a socket,
 * for whatever reason, tells its observers first.
 */
#include "engine/scene/hcAttributeSocket.h"

#include "engine/core/hcXML.h"
#include "engine/scene/SceneTruncation.h"

hcAttributeSocket::hcAttributeSocket(hcAttributeSocketOwner* owner, const std::string& name, void* target, int type,
                                     bool notifyOwner)
    : m_owner(owner), m_name(name), m_target(target), m_type(type), m_notifyOwner(notifyOwner)
{
}

hcAttributeSocket::~hcAttributeSocket() { NotifyAll(&hcObserver<hcAttributeSocket>::OnSocketDestroyed, this); }

bool hcAttributeSocket::SetValue(float value)
{
    if (m_target == nullptr) return false;
    switch (m_type) {
    // Going through 64 bits keeps values above the signed 32-bit limit, and -1 is stored as
    // 4294967295.
    case UnsignedInt32:
        // The low 32 bits of the 64-bit integer: negative values wrap around.
        *static_cast<uint32_t*>(m_target) = static_cast<uint32_t>(static_cast<uint64_t>(TruncateToInt64(value)));
        break;
    case SignedInt32: *static_cast<int32_t*>(m_target) = TruncateToInt32(value); break;
    case Float: *static_cast<float*>(m_target) = value; break;
    default: return false;
    }
    // The owner gets the value before conversion: 2.7 sent to an integer member stores 2 but
    // reports 2.7.
    if (m_notifyOwner && m_owner != nullptr) m_owner->OnSocketChanged(this, value);
    return true;
}

// The derived object is already destroyed here, so observers must not write through a socket to
// one of its members.
hcAttributeSocketOwner::~hcAttributeSocketOwner() { hcAttributeSocketOwner::DeleteAllSockets(); }

void hcAttributeSocketOwner::DeleteAllSockets()
{
    // Taken out of the map first: an observer told of a deletion finds no socket that is half gone.
    std::map<std::string, std::unique_ptr<hcAttributeSocket>> sockets;
    sockets.swap(m_sockets);
    for (auto& entry : sockets) entry.second.reset(); // in name order
}

hcAttributeSocket* hcAttributeSocketOwner::FindSocket(const std::string& name)
{
    auto found = m_sockets.find(name);
    return found == m_sockets.end() ? nullptr : found->second.get();
}

void hcAttributeSocketOwner::OnSocketChanged(hcAttributeSocket* socket, float value)
{
    (void)socket;
    (void)value;
}

bool hcAttributeSocketOwner::LoadBindings(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    DeleteAllSockets();
    m_bindings.clear();
    if (!xml->EnterChild("Binding")) return true;
    do {
        const std::string name = xml->GetString("name");
        const std::string attribute = xml->GetString("attribute");
        // In a do-while loop, continue still evaluates the condition, so a skipped element moves
        // the cursor on.
        if (name.empty() || attribute.empty()) continue;
        hcAttributeSocket* socket = CreateSocket(name, attribute);
        // A refused attribute leaves no record either, so SaveBindings does not write it back.
        if (socket == nullptr) continue;
        // A repeated name destroys the earlier socket, telling its observers, and the later
        // binding wins.
        m_sockets[name].reset(socket);
        m_bindings[name] = attribute;
    } while (xml->NextSibling("Binding"));
    xml->Leave();
    return true;
}

bool hcAttributeSocketOwner::SaveBindings(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    for (const auto& [name, attribute] : m_bindings) {
        xml->AddChild("Binding");
        xml->SetString("name", name);
        xml->SetString("attribute", attribute);
        xml->Leave();
    }
    return true;
}
