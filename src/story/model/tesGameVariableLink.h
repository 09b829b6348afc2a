#pragma once
// Keeps one attribute of a scene object equal to a game variable's number while the story plays: the value
// is written when the link is made and on every change of the variable. One-way; either end may be destroyed
// first, after which the link writes nothing.
#include "engine/scene/hcAttributeSocket.h"
#include "engine/script/ASVariant.h"

class tesGameVariableLink : public hcObserver<hcAttributeSocket>, public hcObserver<ASVariant>
{
public:
    // Either may be none; with both, the variable's number is written at once.
    tesGameVariableLink(hcAttributeSocket* socket, ASVariant* variable);
    ~tesGameVariableLink() override;
    tesGameVariableLink(const tesGameVariableLink&) = delete;
    tesGameVariableLink& operator=(const tesGameVariableLink&) = delete;

    void OnSocketDestroyed(hcAttributeSocket* socket) override;
    void OnVariantChanged(ASVariant* variable) override;
    void OnVariantDestroyed(ASVariant* variable) override;

    hcAttributeSocket* GetSocket() const { return m_socket; }
    ASVariant* GetVariable() const { return m_variable; }

private:
    void Transfer();

    hcAttributeSocket* m_socket;
    ASVariant* m_variable;
};
