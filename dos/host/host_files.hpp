#pragma once
// The archiver's file-system calls: opening an archive, and output files that have no name
// until their contents are known to be whole.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace dos::host {

// The running program's own file, as the system names it.
std::string runningProgramPath();
bool isExecutable(const std::string& path);

struct OpenedArchive {
  int fd = -1;  // -1: see error
  std::uint64_t size = 0;
  int error = 0;  // ENOENT also for anything that is not a regular file
};

// Opens a file of the current directory for reading without ever blocking (a FIFO of that name
// is refused, not waited on) and without taking it as a terminal.
OpenedArchive openArchive(const std::string& name);
void closeFile(int fd);

// A new file in the current directory that nobody else can see: unnamed where the file system
// allows it, otherwise under a fresh hidden name that is removed again on every way out.
struct Output {
  int fd = -1;
  int slot = -1;  // the named fallback's entry in the removal list; -1 when unnamed
};

// The output, or fd -1 with errno set.
Output createOutput();

// Gives the output the name `target` in the current directory, replacing a file or symbolic
// link of that name (never writing through a link); the descriptor stays open. Returns 0 or an
// error number, leaving no name behind on failure.
int nameOutput(Output& output, const std::string& target);

// Closes the output; one that has not been named is gone.
void discardOutput(Output& output);

// Removes every fallback output's name at once, and every name marked below; safe in a signal
// handler.
void removeOutputsNow();

// Marks a hidden file of the current directory that must not outlast an abrupt end; the mark, or
// -1 when none is free (the name is then only removed on the ordinary ways out).
int markForRemovalNow(const std::string& name);
void unmarkForRemovalNow(int mark);

// For tests: behaves as on a file system without unnamed files.
void refuseUnnamedFilesForTesting(bool refuse);

}  // namespace dos::host
