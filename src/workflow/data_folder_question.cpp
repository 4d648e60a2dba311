#include "data_folder_question.h"

#include "platform/printable_text.h"

namespace quorvane {

std::string outsideDataFolderQuestion(const std::string& given, const std::string& real, const std::string& bounds) {
  return "The selection file names the data folder \"" + printableText(given) + "\", which lies outside " +
         printableText(bounds) + ":\n" + printableText(real) +
         "\n\nA selection file from elsewhere (a cloned repository) could deploy any file this way. "
         "List this folder all the same?";
}

}  // namespace quorvane
