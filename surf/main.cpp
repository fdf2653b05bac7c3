/*
 * Hands the command line to surf::runSurf and returns its exit status.
 */
#include "app.h"

int main(int argc, char** argv) { return surf::runSurf(argc, argv); }
