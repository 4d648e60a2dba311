// Writes a large synthetic Delphi project file shaped like the real ones:
// UTF-8 with a byte-order mark, CR LF line ends, four-space indents, the
// MSBuild namespace on the root, PropertyGroups and an ItemGroup, and a
// ProjectExtensions/BorlandProject/Deployment section with many DeployFile
// entries (File entries under the data root data\ in nested folders, File
// entries elsewhere, and the generated classes: ProjectOutput,
// DependencyModule, AndroidClasses, launcher icons ...).
//
// Usage: gen_dproj OUT [--entries N] [--seed S] [--selection OUT.txt]
//
// --selection writes the matching selection for the update benchmark: N
// relative paths (to data\), one a line, LF; half of them are paths of the
// File entries under data\, half are paths that no entry has yet.
//
// The output depends only on N and the seed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// splitmix64: fixed and portable, unlike the standard distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // The state advances by a fixed odd constant and the three lines after it only scramble a copy.
  // Overflow in the additions and multiplications is intended: unsigned 64-bit arithmetic wraps
  // the same way on every platform.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n-1
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  // true with probability percent/100
  bool chance(unsigned percent) { return below(100) < percent; }
  // The vector must not be empty, since below(0) would take a remainder by zero. The result refers
  // into the vector, so it is good only while the vector stays unchanged.
  template <class T>
  const T& pick(const std::vector<T>& v) { return v[below(v.size())]; }

 private:
  // All random choices come from this one sequence. Adding, removing or moving a single draw
  // changes everything generated after it for the same seed.
  std::uint64_t state_;
};

// Line writer: four-space indents, CR LF after every line.
class Out {
 public:
  // The text goes in verbatim, so callers escape it first. Level 2 gives eight spaces; a line
  // break inside the text gets no indent of its own.
  void line(int level, std::string_view text) {
    buf_.append(static_cast<std::size_t>(level) * 4, ' ');
    buf_.append(text);
    buf_.append("\r\n");
  }
  // Adds neither indent nor line end, which the byte-order mark needs.
  void raw(std::string_view text) { buf_.append(text); }
  std::string& buffer() { return buf_; }

 private:
  // The whole document is built here and written in one go at the end.
  std::string buf_;
};

// Works byte by byte. The bytes of a multi-byte UTF-8 character are all above the ASCII range, so
// they match no case and pass through. Apply it once only: a second pass would turn "&amp;" into
// "&amp;amp;".
std::string escape(std::string_view s) {
  std::string r;
  for (char c : s) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      case '\'': r += "&apos;"; break;
      default: r += c;
    }
  }
  return r;
}

// Neither argument is escaped here. Callers pass text that is already valid XML, either fixed
// literals with entities in them or the result of escape(). The name is repeated in the closing
// tag, so it cannot carry attributes.
std::string element(std::string_view name, std::string_view text) {
  std::string r = "<";
  r.append(name).append(">").append(text).append("</").append(name).append(">");
  return r;
}

// padded(7, 2) gives "07". A number wider than the width is kept whole, so padded(123456, 5) has
// six digits and distinct numbers still give distinct texts.
std::string padded(std::size_t n, int width) {
  std::string s = std::to_string(n);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return s;
}

// ---------------------------------------------------------------------------
// Project header: property groups and the item group.

const std::vector<std::string> kBuildPlatforms = {"Android", "Android64", "iOSDevice64", "iOSSimARM64",
                                                  "OSX64",   "OSXARM64",  "Win32",       "Win64"};

// The header groups take no random generator, so they are the same for every seed and entry count.
void writeMainPropertyGroup(Out& o) {
  o.line(1, "<PropertyGroup>");
  o.line(2, element("ProjectGuid", "{5C1D0E2A-7B43-4F19-9A6E-3D2B8C7F1E05}"));
  o.line(2, element("ProjectVersion", "20.1"));
  o.line(2, element("FrameworkType", "FMX"));
  o.line(2, element("Base", "True"));
  // Spelled out because element() would copy the Condition attribute into the closing tag too.
  o.line(2, "<Config Condition=\"'$(Config)'==''\">Debug</Config>");
  o.line(2, "<Platform Condition=\"'$(Platform)'==''\">Android64</Platform>");
  o.line(2, element("TargetedPlatforms", "693267"));
  o.line(2, element("AppType", "Application"));
  o.line(2, element("MainSource", "BigDeployDemo.dpr"));
  o.line(1, "</PropertyGroup>");
}

// Writes one group per configuration and one for each configuration and platform pair: 3 * (1 + 8)
// = 27 groups. The general group comes before its platform groups because MSBuild evaluates
// properties from top to bottom, and the platform conditions test the key that the general group
// sets to true.
void writeConfigGroups(Out& o) {
  struct Cfg {
    const char* key;
    const char* config;
    const char* parent;
  };
  const Cfg cfgs[] = {{"Base", "Base", nullptr}, {"Cfg_1", "Debug", "Base"}, {"Cfg_2", "Release", "Base"}};
  for (const Cfg& c : cfgs) {
    o.line(1, std::string("<PropertyGroup Condition=\"'$(Config)'=='") + c.config + "' or '$(" + c.key + ")'!=''\">");
    o.line(2, element(c.key, "true"));
    // Base is the root of the configurations and has a null parent, so it gets no CfgParent here.
    if (c.parent) {
      o.line(2, element("CfgParent", c.parent));
      o.line(2, element("Base", "true"));
    }
    o.line(1, "</PropertyGroup>");
    for (const std::string& p : kBuildPlatforms) {
      // For Cfg_1 and Android the key is Cfg_1_Android. The group then applies when the platform
      // is Android and Cfg_1 is true, or when Cfg_1_Android is already set.
      const std::string k = std::string(c.key) + "_" + p;
      o.line(1, "<PropertyGroup Condition=\"('$(Platform)'=='" + p + "' and '$(" + c.key + ")'=='true') or '$(" + k +
                    ")'!=''\">");
      o.line(2, element(k, "true"));
      o.line(2, element("CfgParent", c.key));
      o.line(2, element(c.key, "true"));
      if (c.parent) o.line(2, element("Base", "true"));
      o.line(1, "</PropertyGroup>");
    }
  }
}

// The conditions test keys such as Base, Base_Android and Cfg_1, which writeConfigGroups() sets.
// These groups therefore have to stand after those in the document.
void writeSettingGroups(Out& o) {
  o.line(1, "<PropertyGroup Condition=\"'$(Base)'!=''\">");
  o.line(2, element("DCC_DcuOutput", ".\\$(Platform)\\$(Config)"));
  o.line(2, element("DCC_ExeOutput", ".\\$(Platform)\\$(Config)"));
  // Ending the list with the property's own name keeps the value it had before; DCC_Define below
  // does the same.
  o.line(2, element("DCC_Namespace", "System;Xml;Data;Datasnap;Web;Soap;$(DCC_Namespace)"));
  for (const char* p : {"ACCESS_COARSE_LOCATION", "ACCESS_FINE_LOCATION", "CAMERA", "INTERNET",
                        "READ_EXTERNAL_STORAGE", "WRITE_EXTERNAL_STORAGE", "READ_PHONE_STATE"})
    o.line(2, element(std::string("AUP_") + p, "true"));
  o.line(2, element("SanitizedProjectName", "BigDeployDemo"));
  o.line(2, element("VerInfo_Locale", "1033"));
  o.line(1, "</PropertyGroup>");

  o.line(1, "<PropertyGroup Condition=\"'$(Base_Android)'!=''\">");
  o.line(2, element("VerInfo_Keys",
                    "package=com.example.$(MSBuildProjectName);label=$(MSBuildProjectName);versionCode=1;"
                    "versionName=1.0.0;persistent=False;restoreAnyVersion=False;installLocation=auto;"
                    "largeHeap=False;theme=TitleBar;hardwareAccelerated=true;apiKey="));
  o.line(2, element("BT_BuildType", "Debug"));
  // The CDATA section holds a line break of its own, so its second half starts at column zero.
  // This gives a reader of the file an element that spans two lines.
  o.line(2,
         "<PostBuildEvent><![CDATA[..\\..\\Tools\\manifestmerge AndroidManifest.merge.xml "
         "$(Platform)\\$(Config)\\AndroidManifest.xml\r\n$(PostBuildEvent)]]></PostBuildEvent>");
  o.line(2, element("EnabledSysJars",
                    "activity-1.7.2.dex.jar;annotation-experimental-1.3.0.dex.jar;annotation-jvm-1.6.0.dex.jar;"
                    "core-1.10.1.dex.jar;fmx.dex.jar;lifecycle-common-2.6.1.dex.jar"));
  o.line(1, "</PropertyGroup>");

  o.line(1, "<PropertyGroup Condition=\"'$(Base_iOSDevice64)'!=''\">");
  // The entities are typed out here because element() does not escape its text.
  o.line(2, element("VerInfo_Keys",
                    "CFBundleName=$(MSBuildProjectName);CFBundleDevelopmentRegion=en;CFBundleVersion=1.0.0;"
                    "UIDeviceFamily=iPhone &amp; iPad;NSCameraUsageDescription=The reason for accessing the camera;"
                    "NSSpeechRecognitionUsageDescription=Apple&apos;s speech recognition servers"));
  o.line(2, element("iOS_AppStore1024", "$(BDS)\\bin\\Artwork\\iOS\\iPhone\\FM_ApplicationIcon_1024x1024.png"));
  o.line(2, element("iPhone_AppIcon120", "$(BDS)\\bin\\Artwork\\iOS\\iPhone\\FM_ApplicationIcon_120x120.png"));
  o.line(2, element("iPhone_AppIcon180", "$(BDS)\\bin\\Artwork\\iOS\\iPhone\\FM_ApplicationIcon_180x180.png"));
  o.line(1, "</PropertyGroup>");

  o.line(1, "<PropertyGroup Condition=\"'$(Cfg_1)'!=''\">");
  o.line(2, element("DCC_Define", "DEBUG;$(DCC_Define)"));
  o.line(2, element("DCC_DebugDCUs", "true"));
  o.line(2, element("DCC_Optimize", "false"));
  o.line(1, "</PropertyGroup>");
  o.line(1, "<PropertyGroup Condition=\"'$(Cfg_2)'!=''\">");
  o.line(2, element("DCC_LocalDebugSymbols", "false"));
  o.line(2, element("DCC_Define", "RELEASE;$(DCC_Define)"));
  o.line(2, element("DCC_DebugInformation", "0"));
  o.line(1, "</PropertyGroup>");
}

void writeItemGroup(Out& o) {
  o.line(1, "<ItemGroup>");
  o.line(2, "<DelphiCompile Include=\"$(MainSource)\">");
  o.line(3, element("MainSource", "MainSource"));
  o.line(2, "</DelphiCompile>");
  // Gives Page01 to Page40, with two digits throughout.
  for (int i = 1; i <= 40; ++i) {
    const std::string n = padded(static_cast<std::size_t>(i), 2);
    o.line(2, "<DCCReference Include=\"Views\\BDD.View.Page" + n + ".pas\">");
    o.line(3, element("Form", "Page" + n + "View"));
    o.line(3, element("FormType", "fmx"));
    o.line(2, "</DCCReference>");
  }
  for (const char* jar : {"customview-poolingcontainer-1.0.0.jar", "failureaccess-1.0.1.jar",
                          "guava-32.1.3-android.jar", "recyclerview-1.3.0.jar"}) {
    o.line(2, std::string("<JavaReference Include=\"..\\..\\ThirdParty\\Android\\") + jar + "\">");
    o.line(3, element("ContainerId", "ClassesdexFile"));
    o.line(3, "<Disabled/>");
    o.line(2, "</JavaReference>");
  }
  o.line(2, "<BuildConfiguration Include=\"Base\">");
  o.line(3, element("Key", "Base"));
  o.line(2, "</BuildConfiguration>");
  o.line(2, "<BuildConfiguration Include=\"Debug\">");
  o.line(3, element("Key", "Cfg_1"));
  o.line(3, element("CfgParent", "Base"));
  o.line(2, "</BuildConfiguration>");
  o.line(2, "<BuildConfiguration Include=\"Release\">");
  o.line(3, element("Key", "Cfg_2"));
  o.line(3, element("CfgParent", "Base"));
  o.line(2, "</BuildConfiguration>");
  o.line(1, "</ItemGroup>");
}

// ---------------------------------------------------------------------------
// Data folder paths (relative to data\).

class PathMaker {
 public:
  // The folders are drawn on construction, so merely creating a PathMaker advances the shared
  // generator.
  explicit PathMaker(Random& r) : r_(r) { makeFolders(); }

  // A new relative path, never returned before.
  std::string next() {
    // Uniqueness rests on the counter alone: it stands right before the extension, so two results
    // differ even with the same folder, stem and suffixes. A result may look like images\hd07\tile
    // copy_00012.png.
    const std::string& folder = r_.pick(folders_);
    std::string name = r_.pick(stems_);
    if (r_.chance(4)) name += " copy";
    // Puts an ampersand into some names, which makes escape() matter for LocalName and RemoteName.
    if (r_.chance(1)) name += " & more";
    // The literal is split before the last letter because a hex escape takes as many hex digits as
    // follow, and "e" is one.
    if (r_.chance(1)) name += "_gr\xC3\xB6\xC3\x9F" "e";  // non-ASCII UTF-8
    name += "_" + padded(counter_++, 5) + "." + r_.pick(exts_);
    return folder + name;
  }

 private:
  // Each top folder gets six sub-folders, each with a chain of up to three more below it. All
  // levels of a chain are stored, so files can lie at any depth. That makes 85 to 301 list items;
  // the same folder can be drawn twice, which only makes it a likelier pick.
  void makeFolders() {
    const std::vector<std::string> tops = {"images", "sounds", "fonts", "maps", "models", "shaders",
                                           "locales", "docs", "textures", "video", "Music", "Files"};
    const std::vector<std::string> subs = {"hd", "sd", "ui", "icons", "pack", "level", "tiles", "common",
                                           "en", "de", "night", "day", "Set A", "extra"};
    // next() joins folder and name directly, so each item must be empty or end in a backslash.
    folders_.push_back("");  // files directly in the data root
    for (const std::string& t : tops) {
      folders_.push_back(t + "\\");
      for (int i = 0; i < 6; ++i) {
        std::string f = t + "\\" + r_.pick(subs) + padded(r_.below(40), 2) + "\\";
        folders_.push_back(f);
        // Zero to three further levels; f grows with each one, so a level nests in the one before.
        const std::size_t deeper = r_.below(4);
        for (std::size_t d = 0; d < deeper; ++d) {
          f += r_.pick(subs) + padded(r_.below(20), 2) + "\\";
          folders_.push_back(f);
        }
      }
    }
  }

  // Shared with the owner, not copied, so the generator must outlive this object.
  Random& r_;
  std::vector<std::string> folders_;
  const std::vector<std::string> stems_ = {"tile", "hero", "enemy", "background", "click", "theme", "Roboto-Regular",
                                           "level", "strings", "shader", "mesh", "intro", "splash", "button",
                                           "Canon_PowerShot", "track"};
  const std::vector<std::string> exts_ = {"png", "jpg", "mp3", "ogg", "ttf", "json", "xml", "txt", "glsl", "dat",
                                          "mp4", "wav"};
  // Never reset. Paths made later for the selection go on counting from the last deployed one,
  // which is why they cannot match an entry.
  std::size_t counter_ = 0;
};

// ---------------------------------------------------------------------------
// Deployment entries.

struct Target {
  const char* name;
  // Must end in a backslash, because the folder of the file is appended directly.
  const char* remoteRoot;  // RemoteDir prefix for data files
};

// The order matters: a data entry takes a run of neighbours from this list, and
// writeDeployClasses() takes the items at 0, 2, 4 and 6.
const std::vector<Target> kTargets = {
    {"Android", "assets\\internal\\"},      {"Android64", "assets\\internal\\"},
    {"iOSDevice64", "StartUp\\Documents\\"}, {"iOSSimARM64", "StartUp\\Documents\\"},
    {"iOSSimulator", ".\\StartUp\\Documents\\"}, {"iOSDevice", "StartUp\\Documents\\"},
    {"OSX64", "Contents\\Resources\\StartUp\\"}, {"OSXARM64", "Contents\\Resources\\StartUp\\"},
    {"Linux64", ".\\"},                     {"Win32", ".\\"},
    {"Win64", ".\\"},
};

// A null field leaves its element out of the entry altogether, which is different from writing an
// empty one.
struct GeneratedClass {
  const char* cls;
  const char* local;       // LocalName pattern; %c = configuration
  const char* platform;    // Platform Name
  const char* remoteDir;   // nullptr: none
  const char* remoteName;  // nullptr: none
  const char* operation;   // nullptr: none
};

// Rows are drawn with equal chance, so a class with several rows turns up more often:
// ProjectOutput, with three, is three times as likely as Android_Strings. LocalName is written
// without escaping, so the patterns must not contain XML special characters.
const std::vector<GeneratedClass> kGenerated = {
    {"ProjectOutput", "Android64\\%c\\libBigDeployDemo.so", "Android64", "library\\lib\\arm64-v8a\\",
     "libBigDeployDemo.so", "1"},
    {"ProjectOutput", "iOSDevice64\\%c\\BigDeployDemo", "iOSDevice64", nullptr, "BigDeployDemo", "1"},
    {"ProjectOutput", "Win32\\%c\\BigDeployDemo.exe", "Win32", nullptr, "BigDeployDemo.exe", "0"},
    {"DependencyModule", "$(BDS)\\Redist\\iossimulator\\libcgunwind.1.0.dylib", "iOSSimulator", nullptr, nullptr,
     nullptr},
    {"DependencyModule", "$(BDS)\\Redist\\osx64\\libcgsqlite3.dylib", "OSX64", "Contents\\MacOS\\", nullptr, "1"},
    {"AndroidClasses", "Android\\%c\\BigDeployDemo.classes", "Android", "classes\\", "classes.dex", "64"},
    {"AndroidClasses", "Android64\\%c\\BigDeployDemo.classes", "Android64", "classes\\", "classes.dex", "64"},
    {"AndroidLibnativeArmeabiFile", "$(BDS)\\lib\\android\\%c\\armeabi\\libnative-activity.so", "Android",
     "library\\lib\\armeabi\\", "libBigDeployDemo.so", "1"},
    {"Android_LauncherIcon144", "$(BDS)\\bin\\Artwork\\Android\\FM_LauncherIcon_144x144.png", "Android",
     "res\\drawable-xxhdpi\\", "ic_launcher.png", "1"},
    {"Android_NotificationIcon24", "$(BDS)\\bin\\Artwork\\Android\\FM_NotificationIcon_24x24.png", "Android64",
     "res\\drawable-mdpi\\", "ic_notification.png", "1"},
    {"Android_Strings", "Android\\%c\\strings.xml", "Android", "res\\values\\", "strings.xml", "1"},
    {"AndroidSplashStyles", "Android64\\%c\\styles.xml", "Android64", "res\\values\\", "styles.xml", "1"},
    {"ProjectAndroidManifest", "Android\\%c\\AndroidManifest.xml", "Android", nullptr, nullptr, "1"},
    {"ProjectiOSInfoPList", "iOSDevice64\\%c\\Info.plist", "iOSDevice64", nullptr, "Info.plist", "1"},
    {"iPhone_Launch2x", "$(BDS)\\bin\\Artwork\\iOS\\iPhone\\FM_LaunchImage_2x.png", "iOSSimARM64",
     "..\\$(PROJECTNAME).launchscreen\\Assets\\LaunchScreenImage.imageset", "FM_LaunchImage_2x.png", "1"},
    {"iOS_AppStore1024", "$(BDS)\\bin\\Artwork\\iOS\\iPhone\\FM_ApplicationIcon_1024x1024.png", "iOSDevice64",
     "..\\$(PROJECTNAME).launchscreen\\Assets\\AppIcon.appiconset", "FM_ApplicationIcon_1024x1024.png", "1"},
};

// Indexed with below(2) in several places; a change in length has to be matched there.
const char* kConfigurations[] = {"Debug", "Release"};

// Replaces the first placeholder only. "Win32\%c\BigDeployDemo.exe" with Debug becomes
// "Win32\Debug\BigDeployDemo.exe"; a pattern without a placeholder comes back unchanged.
std::string replaceConfig(std::string s, std::string_view config) {
  const std::size_t at = s.find("%c");
  if (at != std::string::npos) s.replace(at, 2, config);
  return s;
}

// Null arguments leave out their elements. The directory and name are escaped here, so callers
// hand them over raw; the operation is inserted as it is. The pointers are used only during the
// call.
void writePlatform(Out& o, const std::string& name, const std::string* remoteDir, const std::string* remoteName,
                   const char* operation) {
  o.line(5, "<Platform Name=\"" + name + "\">");
  if (remoteDir) o.line(6, element("RemoteDir", escape(*remoteDir)));
  if (operation) o.line(6, element("Operation", operation));
  if (remoteName) o.line(6, element("RemoteName", escape(*remoteName)));
  o.line(6, element("Overwrite", "true"));
  o.line(5, "</Platform>");
}

class DeploymentWriter {
 public:
  DeploymentWriter(Out& o, Random& r) : o_(o), r_(r), paths_(r) {}

  // Each writeEntry() call adds exactly one DeployFile, so the number of entries equals the
  // argument. With zero entries the section still has its classes and project roots.
  void write(std::size_t entries) {
    o_.line(3, "<Deployment Version=\"4\">");
    for (std::size_t i = 0; i < entries; ++i) writeEntry();
    writeDeployClasses();
    for (const char* p : {"Android", "Android64", "iOSDevice32", "iOSDevice64", "iOSSimARM64", "Linux64", "OSX32",
                          "OSX64", "OSXARM64", "Win32", "Win64", "Win64x"}) {
      // Compares the first three letters, so iOSSimARM64 and OSX32 both get the name
      // $(PROJECTNAME).app, while Android and Win32 get no suffix.
      const bool app = std::strncmp(p, "iOS", 3) == 0 || std::strncmp(p, "OSX", 3) == 0;
      o_.line(4, std::string("<ProjectRoot Platform=\"") + p + "\" Name=\"$(PROJECTNAME)" + (app ? ".app" : "") +
                     "\"/>");
    }
    o_.line(3, "</Deployment>");
  }

  // Filled while write() runs, so it is empty before that.
  const std::vector<std::string>& dataPaths() const { return dataPaths_; }
  // Gives access to the same counter that numbered the entries, so that further paths stay new.
  PathMaker& paths() { return paths_; }

 private:
  void writeEntry() {
    // One draw splits the entries into about 62% data files, 8% other files and 30% generated
    // classes.
    const std::size_t kind = r_.below(100);
    if (kind < 62)
      writeDataFile();
    else if (kind < 70)
      writeOtherFile();
    else
      writeGenerated();
  }

  // A File entry under data\: a new path, or (sometimes) one more entry for
  // a path already written, as projects keep one entry per configuration.
  void writeDataFile() {
    std::string rel;
    // The emptiness test has to come first, as pick() cannot draw from an empty list. Later about
    // 12% of the entries repeat a path; repeats are not stored again, which keeps the list
    // distinct.
    if (!dataPaths_.empty() && r_.chance(12))
      rel = r_.pick(dataPaths_);
    else {
      rel = paths_.next();
      dataPaths_.push_back(rel);
    }
    // Splits images\hd07\tile_00012.png into "images\hd07\" and "tile_00012.png". A file in the
    // data root has no backslash and gets an empty folder.
    const std::size_t slash = rel.rfind('\\');
    const std::string folder = slash == std::string::npos ? "" : rel.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? rel : rel.substr(slash + 1);

    std::string start = "<DeployFile";
    if (r_.chance(5)) start += " Condition=\"'$(DATADIR)'==''\"";
    // Only the path is escaped; the condition above is already valid inside a double-quoted
    // attribute.
    start += " LocalName=\"" + escape("data\\" + rel) + "\"";
    if (!r_.chance(20)) start += std::string(" Configuration=\"") + kConfigurations[r_.below(2)] + "\"";
    start += " Class=\"File\"";
    if (r_.chance(10)) {  // entry without platforms
      o_.line(4, start + "/>");
      return;
    }
    o_.line(4, start + ">");
    // Three to nine platforms. That is fewer than the eleven targets, so the run below cannot name
    // one platform twice in an entry.
    const std::size_t count = 3 + r_.below(7);
    const std::size_t first = r_.below(kTargets.size());
    for (std::size_t k = 0; k < count; ++k) {
      // The run wraps at the end of the list: with first = 9, k = 2 gives (9 + 2) % 11 = 0, which
      // is Android.
      const Target& t = kTargets[(first + k) % kTargets.size()];
      // For Android and the folder "images\hd07\" this gives "assets\internal\images\hd07\".
      const std::string dir = std::string(t.remoteRoot) + folder;
      writePlatform(o_, t.name, r_.chance(93) ? &dir : nullptr, &name, r_.chance(10) ? "0" : nullptr);
    }
    o_.line(4, "</DeployFile>");
  }

  // A File entry outside the data root (library resources, as in real projects).
  void writeOtherFile() {
    // Numbered by a counter of its own and not added to dataPaths_, so these files do not appear
    // in the selection.
    const std::string rel = "Lib\\Android\\core-1.7.0\\res\\drawable-" + std::string(r_.chance(50) ? "hdpi" : "xhdpi") +
                            "-v4\\notification_" + padded(otherCounter_++, 5) + ".9.png";
    const std::string start = "<DeployFile LocalName=\"" + rel + "\" Configuration=\"" + kConfigurations[r_.below(2)] +
                              "\" Class=\"File\"";
    if (r_.chance(40)) {
      o_.line(4, start + "/>");
      return;
    }
    o_.line(4, start + ">");
    const std::string dir = "res\\drawable-hdpi-v4\\";
    // The fixed prefix contains backslashes, so rfind() finds one and the name is, for example,
    // notification_00003.9.png.
    const std::string name = rel.substr(rel.rfind('\\') + 1);
    writePlatform(o_, r_.chance(50) ? "Android" : "Android64", &dir, &name, "1");
    o_.line(4, "</DeployFile>");
  }

  void writeGenerated() {
    const GeneratedClass& g = r_.pick(kGenerated);
    // The configuration is drawn even when the row has no placeholder for it.
    const std::string local = replaceConfig(g.local, kConfigurations[r_.below(2)]);
    std::string start = "<DeployFile";
    if (r_.chance(8)) start += " Condition=\"'$(SKIADIR)'==''\" Required=\"true\"";
    start += " LocalName=\"" + local + "\"";
    // The attribute is read back from the finished path so that the two agree: a path through
    // Release gets Release, and anything else, including paths without a configuration such as the
    // icons, gets Debug. DependencyModule entries carry no configuration.
    if (std::strcmp(g.cls, "DependencyModule") != 0)
      start += std::string(" Configuration=\"") + (local.find("Release") != std::string::npos ? "Release" : "Debug") +
               "\"";
    start += std::string(" Class=\"") + g.cls + "\"";
    if (r_.chance(40)) {
      o_.line(4, start + "/>");
      return;
    }
    o_.line(4, start + ">");
    const std::size_t count = r_.chance(25) ? 2 : 1;
    for (std::size_t k = 0; k < count; ++k) {
      std::string platform = g.platform;
      // Gives the second platform a name different from the first: Android becomes Android64, and
      // a name that already contains 64 gets an x, as in Android64x.
      if (k == 1) platform += platform.find("64") == std::string::npos ? "64" : "x";
      // A std::string cannot be built from a null pointer, so an empty one stands in. Whether the
      // element is written is decided below by the pointer in the table, not by this string.
      const std::string dir = g.remoteDir ? g.remoteDir : "";
      const std::string name = g.remoteName ? g.remoteName : "";
      writePlatform(o_, platform, g.remoteDir ? &dir : nullptr, g.remoteName ? &name : nullptr, g.operation);
    }
    o_.line(4, "</DeployFile>");
  }

  // Uses no random draws, so this block is the same in every output.
  void writeDeployClasses() {
    const char* classes[] = {"AdditionalDebugSymbols", "AndroidClasses", "AndroidFileProvider", "AndroidGDBServer",
                             "AndroidLibnativeArm64File", "AndroidServiceOutput", "AndroidSplashImageDef",
                             "Android_Colors", "Android_LauncherIcon144", "Android_Strings", "DebugSymbols",
                             "DependencyFramework", "DependencyModule", "File", "ProjectOutput",
                             "ProjectiOSInfoPList", "iOS_AppStore1024", "iPhone_Launch2x", "iPhone_Spotlight80"};
    for (const char* c : classes) {
      o_.line(4, std::string("<DeployClass Name=\"") + c + "\">");
      for (std::size_t k = 0; k < 4; ++k) {
        // Takes every second target: Android, iOSDevice64, iOSSimulator and OSX64. The first two
        // get operation 1, the others 0.
        const Target& t = kTargets[k * 2];
        o_.line(5, std::string("<Platform Name=\"") + t.name + "\">");
        o_.line(6, element("RemoteDir", escape(t.remoteRoot)));
        o_.line(6, element("Operation", k < 2 ? "1" : "0"));
        o_.line(5, "</Platform>");
      }
      o_.line(4, "</DeployClass>");
    }
  }

  Out& o_;
  Random& r_;
  PathMaker paths_;
  std::vector<std::string> dataPaths_;  // distinct paths of File entries under data\, in order
  std::size_t otherCounter_ = 0;
};

void writeExtensions(Out& o, DeploymentWriter& deployment, std::size_t entries) {
  o.line(1, "<ProjectExtensions>");
  o.line(2, element("Borland.Personality", "Delphi.Personality.12"));
  o.line(2, element("Borland.ProjectType", "Application"));
  o.line(2, "<BorlandProject>");
  o.line(3, "<Delphi.Personality>");
  o.line(4, "<Excluded_Packages>");
  o.line(5,
         "<Excluded_Packages Name=\"$(BDSBIN)\\dcloffice2k290.bpl\">Microsoft Office 2000 Sample Automation Server "
         "Wrapper Components</Excluded_Packages>");
  o.line(5,
         "<Excluded_Packages Name=\"$(BDSBIN)\\dclofficexp290.bpl\">Microsoft Office XP Sample Automation Server "
         "Wrapper Components f\xC3\xBCr Office</Excluded_Packages>");
  o.line(4, "</Excluded_Packages>");
  o.line(4, "<Source>");
  o.line(5, "<Source Name=\"MainSource\">BigDeployDemo.dpr</Source>");
  o.line(4, "</Source>");
  o.line(3, "</Delphi.Personality>");
  o.line(3, "<!-- generated deployment list -->");
  // The one part of this section that draws random numbers and grows with the entry count.
  deployment.write(entries);
  o.line(3, "<Platforms>");
  for (const std::string& p : kBuildPlatforms) o.line(4, "<Platform value=\"" + p + "\">True</Platform>");
  o.line(3, "</Platforms>");
  o.line(2, "</BorlandProject>");
  o.line(2, element("ProjectFileVersion", "12"));
  o.line(1, "</ProjectExtensions>");
  // The imports stand last because MSBuild evaluates them in place, when the properties above are
  // already set. The Exists conditions skip them where the file is absent.
  o.line(1,
         "<Import Project=\"$(BDS)\\Bin\\CodeGear.Delphi.Targets\" "
         "Condition=\"Exists('$(BDS)\\Bin\\CodeGear.Delphi.Targets')\"/>");
  o.line(1,
         "<Import Project=\"$(MSBuildProjectName).deployproj\" "
         "Condition=\"Exists('$(MSBuildProjectName).deployproj')\"/>");
}

// Half of the lines are paths of File entries under data\ (spread over the
// whole list), half are new paths in the same folders.
std::vector<std::string> makeSelection(DeploymentWriter& deployment, Random& r, std::size_t count) {
  // Still valid while new paths are made below, since next() does not touch this list.
  const std::vector<std::string>& have = deployment.dataPaths();
  // With few data entries there may be less than half to keep; new paths fill the gap. For a count
  // of 10 and 4 known paths, 4 are kept and 6 are new.
  const std::size_t kept = std::min(count / 2, have.size());
  std::vector<std::size_t> order(have.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Fisher-Yates shuffle of indices, which avoids moving the strings. below(i) may return i - 1,
  // leaving an item in place. Taking the first items of the result then gives a random sample
  // without repeats.
  for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[r.below(i)]);
  std::vector<std::string> lines;
  lines.reserve(count);
  for (std::size_t i = 0; i < kept; ++i) lines.push_back(have[order[i]]);
  while (lines.size() < count) lines.push_back(deployment.paths().next());
  // Shuffled again, as otherwise all known paths would come before the new ones.
  for (std::size_t i = lines.size(); i > 1; --i) std::swap(lines[i - 1], lines[r.below(i)]);
  return lines;
}

bool writeFile(const std::string& path, std::string_view bytes) {
  // Binary mode keeps the line ends as built; text mode on Windows would turn each LF into CR LF.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose() is called first so that the file is closed even after a short write. Its result
  // counts too, because buffered bytes may fail to reach the disk only at that point.
  return std::fclose(f) == 0 && ok;
}

int usage() {
  std::fprintf(stderr, "usage: gen_dproj OUT [--entries N] [--seed S] [--selection OUT.txt]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, selectionOut;
  std::size_t entries = 20000;
  std::uint64_t seed = 20240611;
  // An option without its value, an unknown option or a second output name all end in the usage
  // message.
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--entries" && i + 1 < argc)
      entries = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--seed" && i + 1 < argc)
      seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--selection" && i + 1 < argc)
      selectionOut = argv[++i];
    else if (!a.empty() && a[0] != '-' && out.empty())
      out = argv[i];
    else
      return usage();
  }
  if (out.empty()) return usage();

  // One generator serves both outputs. The project is drawn completely before the selection, so
  // asking for a selection does not change the project file.
  Random r(seed);
  Out o;
  // A size estimate that saves repeated growth: 20,000 entries reserve 26.2 million bytes. The
  // buffer can still grow beyond it.
  o.buffer().reserve(entries * 1300 + 200000);
  o.raw("\xEF\xBB\xBF");
  o.line(0, "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">");
  writeMainPropertyGroup(o);
  writeConfigGroups(o);
  writeSettingGroups(o);
  writeItemGroup(o);
  // Draws the folder tree at once, before the first entry.
  DeploymentWriter deployment(o, r);
  writeExtensions(o, deployment, entries);
  o.line(0, "</Project>");

  if (!writeFile(out, o.buffer())) {
    std::fprintf(stderr, "gen_dproj: cannot write %s\n", out.c_str());
    return 1;
  }
  std::fprintf(stderr, "gen_dproj: %s: %zu bytes, %zu DeployFile entries, %zu distinct File paths under data\\\n",
               out.c_str(), o.buffer().size(), entries, deployment.dataPaths().size());

  // Has to follow writeExtensions(), which fills the list of known paths that the selection
  // samples.
  if (!selectionOut.empty()) {
    std::string text;
    for (const std::string& line : makeSelection(deployment, r, entries)) text.append(line).append("\n");
    if (!writeFile(selectionOut, text)) {
      std::fprintf(stderr, "gen_dproj: cannot write %s\n", selectionOut.c_str());
      return 1;
    }
  }
  return 0;
}
