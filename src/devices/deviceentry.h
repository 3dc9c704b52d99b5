#pragma once

// The entries of the device libraries: C names and the C calling convention (the caller
// cleans the stack), the only symbols the libraries export.
#define PK_DEVICE_ENTRY extern "C" __attribute__((visibility("default")))
