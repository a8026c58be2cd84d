#pragma once
// Memory that a forked child does not get. A fork copies the page tables of every page the parent
// has written, and marks them for copying on the next write, so a large structure in ordinary
// memory makes every archiver child cost in proportion to it. Pages from here are left out of
// every fork: only the process that made the resource may touch what it holds, and a forked
// child must leave every object in it alone (not even destroy it).

#include <memory_resource>

namespace dos::command {

// A new pooled resource over such pages, for the calling process; never freed.
std::pmr::memory_resource* makeUnforkedMemory();

// Gives the whole pages of freed heap memory back to the system, after work in proportion to the
// directory has left much of it: pages that are no longer there cost a fork nothing.
void releaseFreedHeapPages();

}  // namespace dos::command
