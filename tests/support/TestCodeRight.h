#pragma once
// Data restrictions for tests of the equipment register.

#include "CodeRights.h"

// Unrestricted, and seeing the model, the maker and the value.
inline TCodeRightData SeeingAll()
{
    TCodeRightData r;
    r.IsFree = true;
    r.ValueVisible = r.PartnoVisible = r.FactoryVisible = true;
    return r;
}
