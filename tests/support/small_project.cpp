/*
 * Builds a small project tree on disk from plain text. makeProject lays down the project file and
 * the data folder and returns their paths; writeSelectionFile takes that result and puts the
 * selection file beside the project file. Text is joined in as given, so names, paths and settings
 * must hold no characters that XML reserves.
 */
#include "support/small_project.h"

#include "support/temp_files.h"

namespace quorvane::testing_support {

namespace fs = std::filesystem;

fs::path Project::selectionFile() const { return dproj.parent_path() / (dproj.stem().string() + ".ZELK"); }

std::string dprojText(const std::string& name) {
  // The name App gives App.dpr and Win32\Debug\App.exe. The CRLF line ends reach the disk
  // unchanged because writeFile opens the file in binary mode.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
         "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
         "    <PropertyGroup>\r\n"
         "        <MainSource>" + name + ".dpr</MainSource>\r\n"
         "    </PropertyGroup>\r\n"
         "    <ProjectExtensions>\r\n"
         "        <BorlandProject>\r\n"
         "            <Deployment Version=\"3\">\r\n"
         "                <DeployFile LocalName=\"data\\old.txt\" Class=\"File\"/>\r\n"
         "                <DeployFile LocalName=\"Win32\\Debug\\" + name + ".exe\" Class=\"ProjectOutput\"/>\r\n"
         "            </Deployment>\r\n"
         "        </BorlandProject>\r\n"
         "    </ProjectExtensions>\r\n"
         "</Project>\r\n";
}

Project makeProject(const fs::path& folder, const std::string& name, const std::vector<std::string>& files,
                    const std::string& dataFolder, const std::string& projectText) {
  Project project{folder, folder / (name + ".dproj"), folder / dataFolder};
  writeFile(project.dproj, projectText.empty() ? dprojText(name) : projectText);
  // Needed for an empty file list, where no writeFile call would make the data folder.
  fs::create_directories(project.data);
  for (const std::string& file : files) {
    // "img/" makes just a folder; "img/a.txt" makes a file holding "content of img/a.txt" and a
    // newline, with img created by writeFile.
    if (!file.empty() && file.back() == '/')
      fs::create_directories(project.data / file);
    else
      writeFile(project.data / file, "content of " + file + "\n");
  }
  return project;
}

void writeSelectionFile(const Project& project, const std::string& data, const std::string& ios,
                        const std::string& android, const std::vector<std::string>& ticked) {
  std::string files;
  // Ticks keep the caller's order; with none, the files element is written empty.
  for (const std::string& path : ticked) files += "<file>" + path + "</file>";
  writeFile(project.selectionFile(), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<ZELK project=\"" +
                                         project.text() + "\" data=\"" + data + "\" iOS=\"" + ios +
                                         "\" Android=\"" + android + "\"><files>" + files + "</files></ZELK>\n");
}

}  // namespace quorvane::testing_support
