#pragma once
// The SDK keeps some values for the whole process, as its design has them: each manager's instance
// slot (MonoSingleton), the managers' "initialized" flags and callbacks, the main-thread queue, the
// backend clock, the ads module installer. Each registers here how it returns to the state a new
// process starts in, so a test that plays several processes in one resets them all at one point.
#include <functional>

namespace Tavrix {

// Adds how one process-wide value returns to its start. Returns true, so a file can register at
// static initialisation. Any thread.
bool OnSdkStaticsReset(std::function<void()> reset);

// Every registered value back to its start, as in a new process. Call with no SDK object alive.
void ResetSdkStatics();

}  // namespace Tavrix
