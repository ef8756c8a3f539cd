// Keeps the static C++ runtime out of the viewers (Windows and Linux). They
// throw nothing and are built without exceptions, but the library's own
// error paths (allocation failure, string length checks) and its default
// terminate handler would link in exception unwinding, thread-local storage,
// the threads library and the whole demangler, about 100 KB of each copied
// program (and, on Linux, ask the C library for versions the older desktops
// lack). Here every such path ends the program instead. Linked into each
// program directly, so these definitions win over the library's.
#include <bits/functexcept.h>
#include <cstdlib>
#include <new>

namespace {
[[noreturn]] void Fail() { std::_Exit(3); }
}  // namespace

namespace __gnu_cxx {
void __verbose_terminate_handler() { Fail(); }
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_alloc() { Fail(); }
void __throw_bad_array_new_length() { Fail(); }
void __throw_bad_function_call() { Fail(); }
void __throw_length_error(const char*) { Fail(); }
void __throw_logic_error(const char*) { Fail(); }
void __throw_out_of_range_fmt(const char*, ...) { Fail(); }
}  // namespace std

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) Fail();
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
