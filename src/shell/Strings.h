// The shell's string table and the main frame's accelerators.
#pragma once

// Registers the strings and the accelerator table 128 with the framework (once per process; repeat calls
// do nothing).
void RegisterShellResources();
