/*
 * Hands the command line to vimbrelMain() and returns its exit status.
 */
#include "app/startup.h"

int main(int argc, char **argv)
{
    return vimbrelMain(argc, argv);
}
