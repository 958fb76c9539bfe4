#include "app/VeltraneApp.h"

// The one application object.
CVeltraneApp theApp;

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
