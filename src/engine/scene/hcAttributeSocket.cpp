#include "engine/scene/hcAttributeSocket.h"

#include "engine/core/hcXML.h"

hcAttributeSocket::hcAttributeSocket(hcAttributeSocketOwner* owner, const std::string& name, void* target,
                                     ValueType type, bool notifyOwner)
    : m_owner(owner), m_name(name), m_target(target), m_type(type), m_notifyOwner(notifyOwner)
{
}

bool hcAttributeSocket::SetValue(float value)
{
    if (m_target == nullptr) return false;
    switch (m_type) {
    case Integer: {
        // Saturate rather than overflow: values come from game variables of any size.
        const double clamped = value < -2147483648.0f ? -2147483648.0 : value > 2147483647.0f ? 2147483647.0 : value;
        *static_cast<int*>(m_target) = value != value ? 0 : static_cast<int>(clamped);
        break;
    }
    case Double: *static_cast<double*>(m_target) = value; break;
    case Float: *static_cast<float*>(m_target) = value; break;
    }
    if (m_notifyOwner && m_owner != nullptr) m_owner->OnSocketChanged(this, value);
    return true;
}

hcAttributeSocketOwner::~hcAttributeSocketOwner() = default;

void hcAttributeSocketOwner::DeleteAllSockets() { m_sockets.clear(); }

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
        if (name.empty() || attribute.empty()) continue;
        hcAttributeSocket* socket = CreateSocket(name, attribute);
        if (socket == nullptr) continue;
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
