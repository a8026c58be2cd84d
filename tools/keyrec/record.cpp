/*
 * Converts records to and from their stored form, the code byte first and the attribute byte
 * second, so that one function undoes the other. No code is interpreted here, and an empty input
 * gives an empty result.
 */
#include "tools/keyrec/record.hpp"

#include <string>

#include "tools/keyrec/recording_error.hpp"

namespace keyrec {

std::vector<std::uint8_t> recordBytes(std::span<const Record> records) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(records.size() * kRecordBytes);
  for (const Record& record : records) {
    bytes.push_back(record.code);
    bytes.push_back(record.attribute);
  }
  return bytes;
}

std::vector<Record> recordsFromBytes(std::span<const std::uint8_t> bytes) {
  // An even count also guarantees that bytes[i + 1] exists in the loop.
  if (bytes.size() % kRecordBytes != 0) {
    throw RecordingError("a recording of " + std::to_string(bytes.size()) +
                         " bytes is not a whole number of 2-byte records");
  }
  std::vector<Record> records;
  records.reserve(bytes.size() / kRecordBytes);
  for (std::size_t i = 0; i < bytes.size(); i += kRecordBytes) {
    records.push_back({bytes[i], bytes[i + 1]});
  }
  return records;
}

}  // namespace keyrec
