#pragma once

// Thin layer over the few operating-system services the client needs.
// Windows builds call the Win32 API here; elsewhere each call does the
// nearest portable thing (or nothing, where there is none).
namespace Platform {

// Raises the current process to above-normal scheduling priority.
// Returns false when the system refused.
bool raiseProcessPriority();

}
