#pragma once
// The questions the window asks when the ticks shown could not be saved into
// the project's selection file (it is read-only, locked, or another program
// has changed it since it was read), so that the user can go on instead of
// every Reload, Open and Update failing on the same save.
#include <string>
#include <string_view>

namespace quorvane {

// Before another project is taken up, after the ticks could not be saved:
// "The ticks of Alpha.dproj could not be saved. Drop them and take up
// Beta.dproj?" (file names of the project files). Printable.
std::string dropUnsavedTicksQuestion(std::string_view shownProject, std::string_view nextProject);

// The selection file (its full path) was changed by another program since it
// was read. Staying with the project (nextProject empty), Yes writes the
// ticks shown over it, No takes it up as it is now and Cancel leaves both as
// they are; before another project is taken up, Yes writes them over it and
// No leaves it as it is, either then taking up nextProject, and Cancel stays
// with shownProject. Printable.
std::string changedSelectionFileQuestion(std::string_view selectionFile, std::string_view shownProject,
                                         std::string_view nextProject = {});

}  // namespace quorvane
