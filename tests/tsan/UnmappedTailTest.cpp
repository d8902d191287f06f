#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

// The ThreadSanitizer build's munmap (cmake/tsan/MunmapWholePages.cpp): memory that one thread mapped and
// unmapped with a length short of a whole page is free of that thread's accesses for whatever is mapped
// there next. The sanitizer reports a race otherwise, and its report fails the run.
TEST (ThreadSanitizerMunmap, MemoryMappedWhereAnotherThreadUnmappedAFileRacesWithNothing)
{
#if ! defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "about the ThreadSanitizer build";
#else
    const auto page = static_cast<std::size_t> (sysconf (_SC_PAGESIZE));
    const std::size_t fileLength = 3 * page + 0x600;
    std::atomic<char*> unmapped { nullptr };

    // As FreeType reads a font file: mapped and unmapped with the file's length.
    std::thread scan ([&]
    {
        const int fd = open ("/proc/self/exe", O_RDONLY | O_CLOEXEC);
        ASSERT_GE (fd, 0);
        auto* file = static_cast<char*> (mmap (nullptr, fileLength, PROT_READ, MAP_PRIVATE, fd, 0));
        close (fd);
        ASSERT_NE (file, MAP_FAILED);
        munmap (file, fileLength);
        unmapped.store (file, std::memory_order_relaxed);
    });

    // Nothing orders the two threads' memory, as nothing orders the font scan and the loader: the
    // loader maps a library with a system call of its own, which the sanitizer does not see.
    while (unmapped.load (std::memory_order_relaxed) == nullptr)
        std::this_thread::yield();

    auto* library = reinterpret_cast<char*> (syscall (SYS_mmap, unmapped.load (std::memory_order_relaxed), 4 * page,
                                                      PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0));
    ASSERT_NE (library, MAP_FAILED);
    library[3 * page + 0x400] = 1;  // a global in the page the file ended in
    EXPECT_EQ (library[3 * page + 0x400], 1);

    scan.join();
    munmap (library, 4 * page);
#endif
}
