/*
 * Passes the arguments and both console streams on; runMolworld's result is the exit code.
 */
#include <iostream>

#include "driver/run.h"

int main(int argc, char** argv) { return molworld::runMolworld(argc, argv, std::cout, std::cerr); }
