#pragma once
// Simulated crashes for the stores' own tests. Nothing in the game includes this: a store writes
// through it only while a test has set a fault.
#include <functional>

namespace engine {

// Called by every JsonFileStore write between writing the temporary file and renaming it over the
// real one; returning false makes the write fail there, as a crash at that moment would. Null (the
// default) removes the fault.
void SetStoreFaultBeforeRename(std::function<bool()> fault);

}  // namespace engine
