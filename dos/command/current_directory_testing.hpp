#pragma once
// Test hook of the current directory's view, for tests and fuzz targets only.

#include "dos/command/directory_view.hpp"

namespace dos::command {

// The kept view itself, so that a test can make it stale on purpose; nothing else can.
DirectoryView& keptViewForTesting();

}  // namespace dos::command
