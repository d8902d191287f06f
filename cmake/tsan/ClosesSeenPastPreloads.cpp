// Built into every program of the ThreadSanitizer build only (see the top CMakeLists.txt).
//
// The sanitizer keeps a record for each descriptor number: made when it sees the number opened, cleared
// when it sees it closed; a close it sees checks the record against the closing thread. umockdev's
// preloaded library, which the tests put ahead of the sanitizer, wraps close and fclose and passes them
// to the C library it opened itself (dlopen "libc.so.6"), so the sanitizer never sees those closes. It
// still sees pipe and fdopen, which umockdev does not wrap: a pipe the message thread read a child's
// output through (JUCE asks dconf and gsettings for the desktop's scale) keeps its record after it is
// closed, and when the font scan's next directory gets that number, closedir (which the sanitizer does
// see) is reported as racing with the message thread's pipe. opendir does not renew the record (GCC 12's
// sanitizer registers no descriptor there, and under umockdev never sees the call at all).
// Measured with a small program, a pipe read and closed on one thread while another opens and closes a
// directory: a report in every run under umockdev's preload, none without it, none with this.
//
// So the program's close and fclose tell the sanitizer first, as its own interceptors do, and then go on
// to the next definition: umockdev's where it is preloaded, else the sanitizer's, which tells it again
// (the second time finds the record just cleared by the same thread).

#include <cstdio>
#include <dlfcn.h>

extern "C" void __sanitizer_syscall_pre_impl_close (long fd);

template <typename Function>
static Function* next (const char* name)
{
    return reinterpret_cast<Function*> (dlsym (RTLD_NEXT, name));
}

extern "C" int close (int fd)
{
    static auto* const nextClose = next<int (int)> ("close");
    __sanitizer_syscall_pre_impl_close (fd);
    return nextClose (fd);
}

extern "C" int fclose (FILE* stream)
{
    static auto* const nextFclose = next<int (FILE*)> ("fclose");
    __sanitizer_syscall_pre_impl_close (fileno (stream));
    return nextFclose (stream);
}
