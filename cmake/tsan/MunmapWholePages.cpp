// Built into every program of the ThreadSanitizer build only (see the top CMakeLists.txt).
//
// munmap unmaps whole pages, but GCC 12's ThreadSanitizer clears its record of the unmapped memory only
// up to the last whole page within the length given: FreeType unmaps a font file with the file's size,
// and the rest of the file's last page keeps the font scan thread's "write" of its mmap. A library the
// loader maps there later (libxcb, when JUCE opens the X libraries) is then reported as racing with the
// font scan at its first access. Newer ThreadSanitizers clear to the page's end; so does this, by handing
// the sanitizer's own munmap the length rounded up to whole pages, which is what the kernel unmaps anyway.

#include <cstddef>
#include <unistd.h>

extern "C" int __interceptor_munmap (void* address, std::size_t length);

extern "C" int munmap (void* address, std::size_t length)
{
    const auto page = static_cast<std::size_t> (sysconf (_SC_PAGESIZE));
    return __interceptor_munmap (address, (length + page - 1) / page * page);
}
