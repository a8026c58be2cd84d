#pragma once
// What tovake does once it has its terminal and before it touches anything in the directory.

namespace renamer {

// What a claim does with the hidden work files of earlier runs ended by force.
enum class Leftovers { remove, keep };

// Makes the current directory this run's own: takes the lock that keeps every other tovake out
// of it until this program ends, checks that the archiver's helper can be run, then (unless told
// to keep them) removes the hidden work files earlier runs ended by force left behind. False,
// with one line on standard error and nothing changed, when another tovake is working there or
// the helper is missing.
bool claimDirectory(Leftovers leftovers);

}  // namespace renamer
