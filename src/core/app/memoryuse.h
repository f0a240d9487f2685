#pragma once

// The memory this process uses, as the kernel counts it; 0 where it cannot be read.
namespace MemoryUse {

// Resident now ("VmRSS"), in KiB.
long residentKb();
// The highest resident size so far ("VmHWM"), in KiB.
long peakResidentKb();

} // namespace MemoryUse
