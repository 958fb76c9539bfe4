#pragma once

#include "Object.h"

// An object that commands and window messages can be routed to.
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
};
