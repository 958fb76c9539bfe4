#pragma once

// Gives the memory the process's heaps hold free back to the system. Each
// thread that allocates gets a heap of its own, and what a worker thread
// freed stays in its heap, where no other thread reuses it: after the
// workers are done, this keeps their leftovers out of the process's peak.
void GiveBackFreeMemory();
