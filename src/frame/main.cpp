/*
 * The host must be up before StartUp and MainSequence call into it.
 */
#include "frame/startup.h"
#include "host/host.h"

int main(int argc, char** argv) {
  host::Start(argc, argv);
  StartUp();
  MainSequence();
}
