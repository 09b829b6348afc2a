#pragma once
// The one-operation interface through which engine objects write a short report about themselves into an
// XML document (the asset manager's inspection, for instance).
class hcXML;

class hcInspectable
{
public:
    virtual void Inspect(hcXML* xml) = 0;

protected:
    // Never deleted through this interface.
    ~hcInspectable() = default;
};
