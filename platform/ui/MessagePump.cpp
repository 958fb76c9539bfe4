#include "MessagePump.h"

#include <utility>

namespace {

bool (*g_pfnBackend)() = nullptr;
std::function<void(long)> g_script;
long g_nCalls = 0;

}  // namespace

bool PumpOneMessage() {
    ++g_nCalls;
    if (g_script)
        g_script(g_nCalls);
    return g_pfnBackend != nullptr && g_pfnBackend();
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
