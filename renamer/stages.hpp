#pragma once
// The renamer's stages, run once each by the main sequence in this order.

#include <string>

namespace renamer {

enum class Answer { proceed, stop };

void showTitleScreen();
void runPreparationCommands();
void drawTitleFrame();
void readListing();
void playOpeningAnimation();
Answer confirmFirstPage();
void processArchives();

// Shared by the title frame: a rectangle's edge, light on the two sides that meet at the first
// corner (raised when that corner is the top left, sunken when it is the bottom right).
void drawBevel(float x1, float y1, float x2, float y2);
// The next key other than Ctrl+C; waits for one.
std::string waitKey();

// The whole program: the stages in order, then the program end. Ends by throwing
// pc::ProgramExit with the exit status.
[[noreturn]] void runRenamer();

// In place of the whole program: prints what a run would do, one line for each deletion and
// rename and for each archive the description it would get or why none, after testing the
// member; changes nothing. Ends as runRenamer does.
[[noreturn]] void previewRun();

}  // namespace renamer
