#pragma once
// Mix-in base of everything that describes itself to the inspector by filling a property set. Its
// destruction is announced through the property notifier, so that whatever deletes an owner (a cut, an
// undo, a rebuilt story) no inspector keeps showing it.
class hcPropertySet;

class hcPropertyOwner
{
public:
    // Appends the owner's titled groups and rows; the base adds nothing.
    virtual void FillPropertySet(hcPropertySet* set) { (void)set; }

protected:
    hcPropertyOwner() = default;
    hcPropertyOwner(const hcPropertyOwner&) = default;
    hcPropertyOwner& operator=(const hcPropertyOwner&) = default;
    // Owners are never deleted through this base, so it needs no virtual destructor.
    ~hcPropertyOwner();
};
