#pragma once
// What the last "lha x" put into the current directory, shared by the lha and ren built-ins so
// that a description comes only from its own archive: the rename that follows an extraction moves
// only the file that extraction made, and only once; a file of that name left from before (a
// rename that failed, another archive's, another process's) is never given to another archive.
// A file that has the target name already (a description an earlier rename gave that name, as
// an archive named FILE_ID.LZH keeps FILE_ID.DIZ; a leftover; another program's file) is never
// replaced by an extraction: that member is held under a hidden name of its own until its
// rename moves it. The record keeps each product open, and the rename moves it only through a
// name of this program's own, so no other program can slip its file in.
//
// It also keeps, for the run's summary, what each extraction and its rename achieved.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/archive_extraction.hpp"
#include "dos/command/command_interpreter.hpp"
#include "dos/command/directory_view.hpp"

namespace dos::command {

using dos::ArchiveOutcome;

// Before the archiver runs: notes what each target name the view holds is now, and sends a
// member whose target is a settled description to a hidden name instead. A product still held from
// the last extraction is removed.
void prepareExtraction(std::vector<MemberRequest>& members, const DirectoryView& view);

// After the archiver: a member it wrote is this extraction's product, known by the file it
// wrote. Starts the archive's outcome; `printed` (the archiver's lines) is the reason when
// nothing was made.
// Takes each written member's descriptor (closed when no member of the record's).
void finishExtraction(const std::string& archiveName, std::vector<WrittenMember>& written,
                      std::string_view printed);

// An "lha" line that did not reach the archiver still counts as an archive not described.
void noteRefusedExtraction(const std::string& archiveWord, std::string_view printed);

// The file a rename of `source` may move, when the last extraction in this directory was asked
// for that name: `asked` is that name, `hostName` where its product is now (nothing when the
// extraction made none, or it has gone or been replaced since).
struct Product {
  std::string asked;
  std::optional<std::string> hostName;
  bool made = false;  // the extraction made one, even if it has gone since
};
std::optional<Product> productNamed(std::string_view source);

// Moves the product to `newName`, never over an existing file (`product` as productNamed has just
// given it, its hostName found to be the intact product): first from a name another
// program could reach to a hidden one of this program's, where it is checked to be the product,
// then on. Returns 0; EEXIST (or ENOTEMPTY) when `newName` is taken, the product back under its
// name; ESTALE when what had the product's name is not the product (another program's file,
// left where it was); or an error number.
int moveProduct(const Product& product, const std::string& newName);

// The rename of the product: moved to `newName` (or kept under its own name) makes it its
// archive's description, settled for good; `printed` is the reason when it was not. Either way
// the product is used up, and one still held is removed.
void finishProductRename(const Product& product, const std::optional<std::string>& newName,
                         std::string_view printed);

// The outcome of every extraction since the last call, in order; the record is emptied.
std::vector<ArchiveOutcome> takeArchiveOutcomes();

}  // namespace dos::command
