// The glibc calls of the static C++ runtime, answered by functions that
// glibc 2.28 has. libstdc++ and libgcc, built against Debian 12's glibc,
// call threads (pthread_*, GLIBC_2.34), stat (GLIBC_2.33; fstatat too, from our
// own file code), arc4random (GLIBC_2.36) and _dl_find_object (GLIBC_2.35); a
// program that links them statically would not start on Astra Linux SE 1.7.
// The link wraps each of these names (-Wl,--wrap=NAME, see linux-compat.cmake),
// so that every call of NAME in the program, the runtime's included, comes to
// __wrap_NAME here.
#if !defined(__x86_64__)
#error "The Linux programs are built for x86-64"
#endif

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

// The versions every x86-64 glibc has. Up to glibc 2.33 the thread calls
// live in libpthread.so.0, which the program therefore links too.
#define QUILL_OLD_VERSION(old_name, name) __asm__(".symver " #old_name "," #name "@GLIBC_2.2.5")

extern "C" {

int quill_old_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
int quill_old_pthread_join(pthread_t, void**);
int quill_old_pthread_detach(pthread_t);
int quill_old_pthread_once(pthread_once_t*, void (*)());
int quill_old_pthread_key_create(pthread_key_t*, void (*)(void*));
int quill_old_pthread_key_delete(pthread_key_t);
void* quill_old_pthread_getspecific(pthread_key_t);
int quill_old_pthread_setspecific(pthread_key_t, const void*);
int quill_old_xstat(int, const char*, struct stat*);
int quill_old_lxstat(int, const char*, struct stat*);
int quill_old_fxstat64(int, int, struct stat64*);
int quill_old_fxstatat(int, int, const char*, struct stat*, int);
QUILL_OLD_VERSION(quill_old_pthread_create, pthread_create);
QUILL_OLD_VERSION(quill_old_pthread_join, pthread_join);
QUILL_OLD_VERSION(quill_old_pthread_detach, pthread_detach);
QUILL_OLD_VERSION(quill_old_pthread_once, pthread_once);
QUILL_OLD_VERSION(quill_old_pthread_key_create, pthread_key_create);
QUILL_OLD_VERSION(quill_old_pthread_key_delete, pthread_key_delete);
QUILL_OLD_VERSION(quill_old_pthread_getspecific, pthread_getspecific);
QUILL_OLD_VERSION(quill_old_pthread_setspecific, pthread_setspecific);
QUILL_OLD_VERSION(quill_old_xstat, __xstat);
QUILL_OLD_VERSION(quill_old_lxstat, __lxstat);
QUILL_OLD_VERSION(quill_old_fxstat64, __fxstat64);
__asm__(".symver quill_old_fxstatat,__fxstatat@GLIBC_2.4");

int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
    return quill_old_pthread_create(thread, attr, start, arg);
}
int __wrap_pthread_join(pthread_t thread, void** result) { return quill_old_pthread_join(thread, result); }
int __wrap_pthread_detach(pthread_t thread) { return quill_old_pthread_detach(thread); }
int __wrap_pthread_once(pthread_once_t* once, void (*init)()) { return quill_old_pthread_once(once, init); }
int __wrap_pthread_key_create(pthread_key_t* key, void (*destructor)(void*)) {
    return quill_old_pthread_key_create(key, destructor);
}
int __wrap___pthread_key_create(pthread_key_t* key, void (*destructor)(void*)) {
    return quill_old_pthread_key_create(key, destructor);
}
int __wrap_pthread_key_delete(pthread_key_t key) { return quill_old_pthread_key_delete(key); }
void* __wrap_pthread_getspecific(pthread_key_t key) { return quill_old_pthread_getspecific(key); }
int __wrap_pthread_setspecific(pthread_key_t key, const void* value) {
    return quill_old_pthread_setspecific(key, value);
}

// Before glibc 2.33 stat and its kin were inline calls of __xstat with the
// structure's version (1 on x86-64).
constexpr int kStatVersion = 1;
int __wrap_stat(const char* path, struct stat* buffer) { return quill_old_xstat(kStatVersion, path, buffer); }
int __wrap_lstat(const char* path, struct stat* buffer) { return quill_old_lxstat(kStatVersion, path, buffer); }
int __wrap_fstat64(int fd, struct stat64* buffer) { return quill_old_fxstat64(kStatVersion, fd, buffer); }
int __wrap_fstatat(int dir, const char* path, struct stat* buffer, int flags) {
    return quill_old_fxstatat(kStatVersion, dir, path, buffer, flags);
}

// std::random_device: the kernel's random numbers (getrandom, GLIBC_2.25).
uint32_t __wrap_arc4random() {
    uint32_t value = 0;
    for (ssize_t got = 0; got != static_cast<ssize_t>(sizeof value);) {
        got = getrandom(&value, sizeof value, 0);
        if (got < 0 && errno != EINTR) break;
    }
    return value;
}

// The unwinder's search for the exception tables of the code at an address:
// the loaded object whose segments hold it, and its PT_GNU_EH_FRAME segment.
int __wrap__dl_find_object(void* address, struct dl_find_object* result) {
    struct Search {
        uintptr_t address;
        struct dl_find_object* result;
        bool found;
    } search{reinterpret_cast<uintptr_t>(address), result, false};
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void* data) -> int {
            auto* s = static_cast<Search*>(data);
            uintptr_t start = UINTPTR_MAX, end = 0;
            bool holds = false;
            void* eh_frame = nullptr;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                const uintptr_t first = info->dlpi_addr + segment.p_vaddr;
                if (segment.p_type == PT_LOAD) {
                    const uintptr_t last = first + segment.p_memsz;
                    holds = holds || (s->address >= first && s->address < last);
                    start = first < start ? first : start;
                    end = last > end ? last : end;
                } else if (segment.p_type == PT_GNU_EH_FRAME) {
                    eh_frame = reinterpret_cast<void*>(first);
                }
            }
            if (!holds) return 0;
            *s->result = {};
            s->result->dlfo_map_start = reinterpret_cast<void*>(start);
            s->result->dlfo_map_end = reinterpret_cast<void*>(end);
            s->result->dlfo_eh_frame = eh_frame;
            s->found = true;
            return 1;
        },
        &search);
    return search.found ? 0 : -1;
}

// The C++ runtime asks whether the program runs one thread only, to leave
// out atomic operations; glibc says so since 2.32. Here the answer is always
// "no", which is correct with any number of threads.
char __libc_single_threaded = 0;

}  // extern "C"
