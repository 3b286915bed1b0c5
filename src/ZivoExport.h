// The one export macro: everything in libzivo.so is hidden unless marked with it.
#pragma once

#define ZIVO_EXPORT __attribute__((visibility("default")))
