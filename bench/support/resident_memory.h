#pragma once

// The process's resident memory now, in megabytes (from /proc/self/statm).
double ResidentMegabytes();
