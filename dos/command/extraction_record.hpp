#pragma once
// What the last "lha x" put into the current directory, shared by the lha and ren built-ins so
// that a description comes only from its own archive: the rename that follows an extraction moves
// only the file that extraction made, and only once; a file of that name left from before (a
// rename that failed, another archive's, another process's) is never given to another archive.
//
// The record keeps each product open, as the archiver's output, without a name in the directory
// (unnamed, or under the output's own hidden name where the file system has no unnamed files),
// so that no other program can reach it. The rename that follows gives it its new name in one
// step, never over an existing file. Any other command first gives it the name asked for, as the
// extraction's own result, unless anything has that name already (a description an earlier
// rename gave that name, as an archive named FILE_ID.LZH keeps FILE_ID.DIZ; a leftover; another
// program's file), which is never replaced; a product with a name that others can reach is moved
// on only through a hidden name of this program's, checked against the descriptor held.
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

// Before the archiver runs: a product still held from the last extraction is named as asked, if
// it can be, or let go, and the record starts afresh for these members.
void prepareExtraction(const std::vector<MemberRequest>& members);

// After the archiver: a member it kept (`written`, taken over: each output discarded when no
// member of the record's) is this extraction's product, still without a name. Starts the
// archive's outcome; `printed` (the archiver's lines) is the reason when nothing was made.
void finishExtraction(const std::string& archiveName, std::vector<WrittenMember>& written,
                      std::string_view printed);

// Before a command other than the rename of a product: every product still without its name
// gets the name asked for, where nothing has it.
void nameHeldProducts();

// An "lha" line that did not reach the archiver still counts as an archive not described.
void noteRefusedExtraction(const std::string& archiveWord, std::string_view printed);

// The file a rename of `source` may move, when the last extraction in this directory was asked
// for that name: `asked` is that name; `intact` when its product is there, unchanged (not when
// the extraction made none, or it has gone or been replaced since), `hostName` its name in the
// directory (none while it has none of its own).
struct Product {
  std::string asked;
  bool intact = false;
  std::optional<std::string> hostName;
  bool made = false;  // the extraction made one, even if it has gone since
};
std::optional<Product> productNamed(std::string_view source);

// Moves the product to `newName`, never over an existing file (`product` as productNamed has just
// given it, found intact). A product without a name takes `newName` in one step; one with a name
// others can reach goes first to a hidden name of this program's, where it is checked to be the
// product, then on. Returns 0; EEXIST (or ENOTEMPTY) when `newName` is taken, the product as it
// was; ESTALE when what had the product's name is not the product (another program's file, left
// where it was); or an error number.
int moveProduct(const Product& product, const std::string& newName);

// The rename of the product: moved to `newName` (or kept under its own name) makes it its
// archive's description, settled for good; `printed` is the reason when it was not, and the
// product then gets the name asked for, where nothing has it. Either way the product is used up,
// and one still without a name is removed.
void finishProductRename(const Product& product, const std::optional<std::string>& newName,
                         std::string_view printed);

// The outcome of every extraction since the last call, in order; the record is emptied.
std::vector<ArchiveOutcome> takeArchiveOutcomes();

}  // namespace dos::command
