// The program's entry point: the start-up sequence lives in the engine.
#include "engine/Startup.h"

int main(int argc, char** argv)
{
    return RunGame(argc, argv);
}
