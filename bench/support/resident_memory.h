#pragma once

// The process's resident memory now, in megabytes.
double ResidentMegabytes();
// The most it has been since the process started, in megabytes.
double PeakResidentMegabytes();
