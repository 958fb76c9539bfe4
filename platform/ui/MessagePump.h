#pragma once

#include <functional>

// The one-message pump a long command uses to keep the program usable: it
// lets at most one waiting input or command message through, never waits,
// translates no accelerator key and runs no idle processing. Returns true
// when it handled a message.
bool PumpOneMessage();

// What a pump call does once the window system has its say: the window
// framework installs the real one; with no window there is nothing to deliver.
void SetMessagePumpBackend(bool (*pfnPumpOne)());

// The seam tests use: the script runs at every pump call, with the call's
// number counted from 1, before the backend; it may run any command.
// An empty script removes it and resets the count.
void SetMessagePumpScript(std::function<void(long nCall)> script);
long MessagePumpCallCount();

// True while a pump call is handling a message: accelerator keys are not
// translated then.
bool IsInsideMessagePump();
