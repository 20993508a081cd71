// Sanitizer defaults for a desktop program that starts a JVM in its own process (the host, the
// JVM tests). Include in exactly one source file of such a program.
//
// The JVM traps SEGV, BUS and FPE itself (null checks, safepoints, division by zero) and runs its
// handlers on its own alternate stacks, and its C-heap allocations are held from memory
// LeakSanitizer does not scan. ASAN_OPTIONS / LSAN_OPTIONS still win.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:allow_user_segv_handler=1:use_sigaltstack=0:"
           "detect_stack_use_after_return=0";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjimage.so\nleak:libzip.so\nleak:libnio.so\nleak:libnet."
           "so\n";
}
#endif
