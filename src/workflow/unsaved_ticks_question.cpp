/*
 * Words the questions asked when ticks could not be saved; the caller shows them and acts on the
 * answer. Projects appear by file name through nameOf, while the selection file appears with its
 * full path, and names and path alike pass through printableText.
 */
#include "unsaved_ticks_question.h"

#include "platform/files.h"
#include "platform/printable_text.h"

namespace quorvane {
namespace {

std::string nameOf(std::string_view path) { return printableText(namePart(path)); }

}  // namespace

std::string dropUnsavedTicksQuestion(std::string_view shownProject, std::string_view nextProject) {
  return "The ticks of " + nameOf(shownProject) + " could not be saved. Drop them and take up " +
         nameOf(nextProject) + "?";
}

std::string changedSelectionFileQuestion(std::string_view selectionFile, std::string_view shownProject,
                                         std::string_view nextProject) {
  std::string text = "Another program has changed the selection file of " + nameOf(shownProject) +
                     " since it was read:\n" + printableText(selectionFile) + "\n\n";
  // An empty nextProject means staying with the shown project, so here No rereads the file,
  // whereas in the text below No leaves the file alone and moves on to the next project.
  if (nextProject.empty())
    return text +
           "Yes: write the ticks shown over it.\n"
           "No: take it up as it is now; the ticks shown are dropped.\n"
           "Cancel: leave both as they are.";
  const std::string next = nameOf(nextProject);
  return text + "Yes: write the ticks shown over it, then take up " + next +
         ".\n"
         "No: leave it as it is and take up " + next + "; the ticks shown are dropped.\n"
         "Cancel: stay with " + nameOf(shownProject) + ".";
}

}  // namespace quorvane
