#pragma once

namespace Platform {

// Lets the scheduler treat the calling thread as background work: it keeps
// its share of the processor, but waking it no longer pre-empts the thread
// that woke it (the GUI thread, which would otherwise wait for the
// background thread's whole time slice on a busy machine). Returns whether
// the system took it; where it has no such notion, nothing changes.
bool markCurrentThreadAsBackground();

}
