#pragma once
// Test hooks of the file calls, for tests and fuzz targets only: they make this system behave as
// one that lacks what the calls prefer, so that the fallbacks are seen to work.

namespace dos::host {

// Behaves as on a file system without unnamed files.
void refuseUnnamedFilesForTesting(bool refuse);
// Behaves as a system that refuses a link made from a descriptor alone.
void refuseDescriptorLinksForTesting(bool refuse);

}  // namespace dos::host
