// The one export macro: everything in libzivo.so is hidden unless marked with it.
#pragma once

// Gives a declaration default visibility, so the library exports it.
#define ZIVO_EXPORT __attribute__((visibility("default")))
