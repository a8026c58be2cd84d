#pragma once
// Test hooks of the archiver's helper client, for tests and fuzz targets only: another helper
// program, another time limit, and a look at the helper's process.

#include <cstdint>
#include <string>

namespace dos::archiver {

// The helper program to run instead of the one beside this program (empty: that one again).
void useHelperProgramForTesting(const std::string& program);
// The time limit per archive: the base each sign of work gives, and an amount per MiB of the
// archive (for the bound) and of each member's stated length.
void setTimeLimitForTesting(std::int64_t baseMs, std::int64_t perMiBMs);
// The running helper's process id, or -1.
int helperPidForTesting();
// The wait status of the last helper that ended.
int lastHelperEndForTesting();
// Ends the helper, as a crash would, but waiting for its end.
void endHelperForTesting();

}  // namespace dos::archiver
