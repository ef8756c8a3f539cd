// The entry point of the Linux programs that ship, in place of the C
// library's crt1.o. Built against a newer glibc, crt1.o calls
// __libc_start_main@GLIBC_2.34, which older systems lack; this one calls the
// version every x86-64 glibc has (2.2.5), and hands it an `init` that runs
// the program's constructors, which glibc before 2.34 leaves to the caller.
#if !defined(__x86_64__)
#error "The Linux programs are built for x86-64"
#endif

using InitFunction = void (*)(int, char**, char**);

extern "C" {
extern InitFunction __preinit_array_start[] __attribute__((visibility("hidden")));
extern InitFunction __preinit_array_end[] __attribute__((visibility("hidden")));
extern InitFunction __init_array_start[] __attribute__((visibility("hidden")));
extern InitFunction __init_array_end[] __attribute__((visibility("hidden")));

// What crtbegin.o would define: the handle that __cxa_atexit registrations
// of this program name.
__attribute__((visibility("hidden"))) void* __dso_handle = &__dso_handle;

__attribute__((visibility("hidden"), used)) void quill_run_init(int argc, char** argv, char** envp) {
    for (InitFunction* f = __preinit_array_start; f != __preinit_array_end; ++f) (*f)(argc, argv, envp);
    for (InitFunction* f = __init_array_start; f != __init_array_end; ++f) (*f)(argc, argv, envp);
}
}

// The kernel starts here with argc, argv and the environment on the stack
// and the loader's finaliser in %rdx. __libc_start_main(main, argc, argv,
// init, fini, rtld_fini, stack_end) never returns.
asm(R"(
        .text
        .globl  _start
        .type   _start, @function
_start:
        .cfi_startproc
        .cfi_undefined rip
        xorl    %ebp, %ebp
        movq    %rdx, %r9
        popq    %rsi
        movq    %rsp, %rdx
        andq    $-16, %rsp
        pushq   %rax
        pushq   %rsp
        xorl    %r8d, %r8d
        leaq    quill_run_init(%rip), %rcx
        movq    main@GOTPCREL(%rip), %rdi
        call    *quill_libc_start_main@GOTPCREL(%rip)
        hlt
        .cfi_endproc
        .size   _start, .-_start
        .symver quill_libc_start_main, __libc_start_main@GLIBC_2.2.5
)");
