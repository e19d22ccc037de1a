// Running out of memory before main. CLI11's header defines its validators
// (CLI::ExistingFile, CLI::PositiveNumber and more) as objects that every
// file including it constructs before main runs, and they allocate: an
// allocation that fails there throws std::bad_alloc past every handler of
// the command's, and the runtime would abort the process.
#ifndef XMLTOZTPJ_TOOLS_EARLY_OUT_OF_MEMORY_H
#define XMLTOZTPJ_TOOLS_EARLY_OUT_OF_MEMORY_H

// Has a std::bad_alloc that no handler catches end the process by writing
// message and a line feed to standard error and exiting with status, where
// it would abort, and so does a throw that finds no memory for its
// exception; any other exception that reaches std::terminate ends it as
// before. Allocates nothing. Call it from an initialiser that runs
// before the program's others: a function with
// __attribute__((constructor(101))).
void EndOutOfMemoryWith(const char* message, int status) noexcept;

#endif
