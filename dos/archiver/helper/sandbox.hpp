#pragma once
// The helper's confinement, entered once before it reads any request: no core file, a bounded
// address space, a file-size limit that fails a write rather than killing, and a system-call
// filter that allows only what decoding needs on the helper's own descriptors. Any other call
// ends the process.

namespace dos::archiver::helper {

// False when the system refused a part; the helper must then not serve.
bool enterSandbox();

}  // namespace dos::archiver::helper
