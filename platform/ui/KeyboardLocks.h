#pragma once

#include "platform/doc/WinDef.h"

// Whether a lock key (VK_CAPITAL, VK_NUMLOCK, VK_SCROLL) is on, as the X
// server's keyboard indicators say; off where there is no X server.
bool IsLockKeyOn(UINT nVirtualKey);
