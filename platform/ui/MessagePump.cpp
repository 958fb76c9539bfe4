/*
 * Runs one pump step: counts the call, runs the script if set, then lets the installed backend
 * deliver a message.
 */
#include "platform/ui/MessagePump.h"

#include <utility>

namespace {

bool (*g_pfnBackend)() = nullptr;
std::function<void(long)> g_script;
long g_nCalls = 0;
int g_nDepth = 0;

}  // namespace

bool PumpOneMessage() {
    ++g_nCalls;
    if (g_script)
        g_script(g_nCalls);
    if (g_pfnBackend == nullptr)
        return false;
    // A counter, not a flag: a delivered command may pump again, and the inner return must leave
    // the outer call marked.
    ++g_nDepth;
    const bool bHandled = g_pfnBackend();
    --g_nDepth;
    return bHandled;
}

bool IsInsideMessagePump() {
    return g_nDepth > 0;
}

void SetMessagePumpBackend(bool (*pfnPumpOne)()) {
    g_pfnBackend = pfnPumpOne;
}

void SetMessagePumpScript(std::function<void(long nCall)> script) {
    g_script = std::move(script);
    g_nCalls = 0;
}

long MessagePumpCallCount() {
    return g_nCalls;
}
