#pragma once
// A script event of the AngelScript host: binds by full declaration or by handler name and event index.
#include "engine/script/hcScriptEvent.h"

class tesAngelScriptEvent : public hcScriptEvent
{
public:
    ~tesAngelScriptEvent() override = default;

    bool Bind() override;
    void Unbind() override;
    // Binds the handler recorded for the event (0 to 15) under that name.
    virtual bool BindHandler(const std::string& handler, int eventIndex);
};
