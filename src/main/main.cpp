// The program's entry: hands the user arguments to the root entry.
#include "main/driver_registry.h"

int main(int argc, char** argv) { return velmora::run_main(velmora::user_args(argc, argv)); }
