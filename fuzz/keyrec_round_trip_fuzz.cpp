// keyrec's source language both ways: any records dumped as source compile back to the same
// records, and any source that compiles dumps to a source that compiles to the same records.
// The input is taken both as record bytes and as source text.

#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "tools/keyrec/record.hpp"
#include "tools/keyrec/recording_error.hpp"
#include "tools/keyrec/source_compiler.hpp"
#include "tools/keyrec/source_writer.hpp"

namespace {

void checkRoundTrip(const std::vector<keyrec::Record>& records) {
  std::vector<keyrec::Record> again;
  try {
    again = keyrec::compileSource(keyrec::writeSource(records));
  } catch (const keyrec::SourceError& error) {
    fuzz::fail(std::string("a dumped source does not compile: ") + error.what());
  }
  fuzz::check(again == records, "a dumped source compiles to other records");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size - size % 2);
  checkRoundTrip(keyrec::recordsFromBytes(bytes));

  std::vector<keyrec::Record> compiled;
  try {
    compiled = keyrec::compileSource(fuzz::textOf(data, size));
  } catch (const keyrec::SourceError&) {
    return 0;  // a source with a fault: refused with a message, which is all it may cost
  }
  checkRoundTrip(compiled);
  return 0;
}
