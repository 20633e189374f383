// Event-loop helpers of the Qt tests: nothing in them waits for a person.
#pragma once

#include <functional>

// Runs the event loop (so it blocks and idles) until done() holds or maxMs have passed; returns done().
bool RunLoopUntil(const std::function<bool()>& done, int maxMs = 2000);
// Processes what is queued now, including deferred deletions.
void Pump();
