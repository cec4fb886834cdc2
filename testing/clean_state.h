// The program's global state as a fresh start has it, for tests that must not see what an earlier
// test left behind.
#pragma once

namespace fixture {

// Empties both resource container paths, destroys the cache of open containers and starts a new
// one, forgets every folder listing kept for case-insensitive lookups, clears the "settings key
// missing" switch and gives the working palette the built-in colours again.
void ResetGlobalState();

}  // namespace fixture
