/*
 * Builds the question for a data folder outside its bounds, showing the folder as given and where
 * it really lies, each path first passed through printableText.
 */
#include "data_folder_question.h"

#include "platform/printable_text.h"

namespace quorvane {

std::string outsideDataFolderQuestion(const std::string& given, const std::string& real, const std::string& bounds) {
  return "The project's data folder \"" + printableText(given) + "\" lies outside " + printableText(bounds) +
         ":\n" + printableText(real) +
         "\n\nA selection file or a link from elsewhere (a cloned repository) could deploy any file this way. "
         "List this folder all the same?";
}

}  // namespace quorvane
