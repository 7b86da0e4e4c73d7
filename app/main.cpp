/*
 * Hands the command line to Startup::runProcess, returning its exit status.
 */
#include "Startup.h"

int main(int argc, char* argv[])
{
    return Startup::runProcess(argc, argv);
}
