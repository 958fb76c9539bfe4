/*
 * Adds each code to the nesting count and passes both to the backend, if one is set.
 */
#include "platform/doc/WaitCursor.h"

namespace {

void (*g_pfnBackend)(int, int) = nullptr;
int g_nCount = 0;

}  // namespace

void AfxDoWaitCursor(int nCode) {
    g_nCount += nCode;
    if (g_pfnBackend != nullptr)
        g_pfnBackend(nCode, g_nCount);
}

void AfxSetWaitCursorBackend(void (*pfnShow)(int nCode, int nCount)) {
    g_pfnBackend = pfnShow;
}
