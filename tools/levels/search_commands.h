// The command lines of generate, tune and sweep: argv[0] is the command's name.
#pragma once

int generate_main(int argc, char** argv);
int tune_main(int argc, char** argv);
int sweep_main(int argc, char** argv);
