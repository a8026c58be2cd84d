#pragma once
// The helper's confinement, entered once before it reads any request: no core file, a bounded
// address space, a file-size limit that fails a write rather than killing, and a system-call
// filter that allows only what decoding needs on the helper's own descriptors. Any other call
// ends the process.

namespace dos::archiver::helper {

// Whether this is a build with the address sanitizer, whose runtime needs more of the system
// (fixed mappings, remapping, advice) than the filter otherwise allows, and no bound on the
// address space.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif
#else
constexpr bool kSanitizedBuild = false;
#endif

// False when the system refused a part; the helper must then not serve.
bool enterSandbox();

}  // namespace dos::archiver::helper
