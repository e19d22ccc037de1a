// A command started with standard input, output or error closed
// (`xmltoztpj SCRIPT - >&-`): the descriptor is taken by the null device,
// opened the other way round, before anything else opens a file. A file the
// command opens then never becomes its standard output by chance, and a
// write to a closed standard output (a read of a closed standard input)
// still fails, with EBADF, as it would have.
#ifndef XMLTOZTPJ_TOOLS_STANDARD_STREAMS_H
#define XMLTOZTPJ_TOOLS_STANDARD_STREAMS_H

// Call first in main. Does nothing where the descriptors are open.
void HoldClosedStandardStreams();

#endif
