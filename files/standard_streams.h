// Standard input, output and error as descriptors 0, 1 and 2, whatever the
// program was started with.
#pragma once

// Gives each of descriptors 0, 1 and 2 that is closed (a shell's ">&-") an
// open descriptor of /dev/null in the mode that fails its use: read for
// output, write for input. Without it the next file the program opens (a
// part file, dl.log) would take the number, and what was meant for the
// stream would go into that file; with it, a write to a closed output still
// fails as on a closed descriptor (EBADF). Call first thing in main.
void PlugClosedStandardStreams();
