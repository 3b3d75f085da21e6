#include "shell.h"

int main(int, char *argv[])
{
    return runShell(argv[0]);
}
