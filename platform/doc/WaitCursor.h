#pragma once

// The hourglass's nesting: +1 begins, -1 ends; it shows while the count is
// positive. What shows it is the window framework's, set as the backend;
// without one the calls only count.
void AfxDoWaitCursor(int nCode);
void AfxSetWaitCursorBackend(void (*pfnShow)(int nCode, int nCount));
