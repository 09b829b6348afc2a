/*
 * Copies a game variable's number to an attribute socket at construction and on each change of the
 * variable. The link observes both ends, and a destroyed end is set to null.
 */
#include "story/model/tesGameVariableLink.h"

tesGameVariableLink::tesGameVariableLink(hcAttributeSocket* socket, ASVariant* variable)
    : m_socket(socket), m_variable(variable)
{
    if (m_variable != nullptr) m_variable->AddObserver(this);
    if (m_socket != nullptr) m_socket->AddObserver(this);
    Transfer();
}

tesGameVariableLink::~tesGameVariableLink()
{
    // An end destroyed earlier is already null here, so no observer is removed from a dead object.
    if (m_variable != nullptr) m_variable->RemoveObserver(this);
    if (m_socket != nullptr) m_socket->RemoveObserver(this);
}

void tesGameVariableLink::OnSocketDestroyed(hcAttributeSocket* socket)
{
    if (socket == m_socket) m_socket = nullptr;
}

void tesGameVariableLink::OnVariantChanged(ASVariant* variable)
{
    if (variable == m_variable) Transfer();
}

void tesGameVariableLink::OnVariantDestroyed(ASVariant* variable)
{
    if (variable == m_variable) m_variable = nullptr;
}

void tesGameVariableLink::Transfer()
{
    if (m_socket == nullptr || m_variable == nullptr) return;
    m_socket->SetValue(m_variable->GetNumber());
}
