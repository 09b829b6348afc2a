#pragma once
// Lets holders outside an owner's lifetime (script handles) learn that the owner has gone: the owner keeps the
// token and drops it when it dies; a holder keeps a weak reference and asks it before each use. The token is
// made on the first request, so owners nobody holds pay nothing.
#include <memory>

class hcLifeToken
{
public:
    using Weak = std::weak_ptr<const void>;

    hcLifeToken() = default;
    // A copied owner is a new owner: it gets a token of its own.
    hcLifeToken(const hcLifeToken&) {}
    hcLifeToken& operator=(const hcLifeToken&) { return *this; }

    // A weak reference that expires when the owner dies.
    Weak Get() const
    {
        if (!m_token) m_token = std::make_shared<char>(0);
        return m_token;
    }
    // The owner dies: every weak reference handed out expires now.
    void Expire() { m_token.reset(); }

private:
    mutable std::shared_ptr<char> m_token;
};
