/*
 * Trims glibc's heaps, asking for no spare padding on top.
 */
#include "platform/os/FreeMemory.h"

#include <malloc.h>

void GiveBackFreeMemory() {
    ::malloc_trim(0);
}
