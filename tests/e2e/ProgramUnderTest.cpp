// The program's test build: the installed program's entry function plus the
// end-to-end tests' hook.

#include "Startup.h"
#include "StartupTestHook.h"

int main(int argc, char* argv[])
{
    return Startup::runProcess(argc, argv, StartupTestHook::install);
}
