// Sanitizer builds only: CLN, under GiNaC, keeps a few allocations of its static
// initialisation until the process ends. They are not leaks of this program.

extern "C" const char* __lsan_default_suppressions() { return "leak:libcln.so\nleak:libginac.so\n"; }

// Keeps the leak checker's list of matched suppressions off standard error, which the
// whole-program tests compare.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
