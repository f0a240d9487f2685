#pragma once

// The memory this process uses, as the kernel counts it; 0 where it cannot be read.
namespace MemoryUse {

// Resident now ("VmRSS"), in KiB.
long residentKb();
// The highest resident size so far ("VmHWM"), in KiB.
long peakResidentKb();

// Lets large blocks that live a short while (a view's rows, the keys of a sort) come from
// pages of their own that go back to the system when freed, instead of staying resident
// in the heap; called once before anything else runs.
void returnLargeBlocks();

} // namespace MemoryUse
