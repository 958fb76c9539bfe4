#include "app/CommandLine.h"
#include "app/VeltraneApp.h"

// The one application object.
CVeltraneApp theApp;

int main(int argc, char** argv) {
    return VeltraneMain(theApp, argc, argv);
}
