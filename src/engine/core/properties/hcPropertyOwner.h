#pragma once
// Mix-in base of everything that describes itself to the inspector by filling a property set.
class hcPropertySet;

class hcPropertyOwner
{
public:
    // Appends the owner's titled groups and rows; the base adds nothing.
    virtual void FillPropertySet(hcPropertySet* set) { (void)set; }

protected:
    // Owners are never deleted through this base, so it needs no virtual destructor.
    ~hcPropertyOwner() = default;
};
