/*
 * Defines the runtime class that IsKindOf checks of CCmdTarget use.
 */
#include "CmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
