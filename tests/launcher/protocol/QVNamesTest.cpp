/*
 * Tests the %QV.*% names that TQVEnvHandler adds to an expander. The fixture sets a folder layout
 * and restores it afterwards. Other tests cover the drive taken from local and UNC paths, and the
 * process-wide handler.
 */
#include "launcher/protocol/QVNames.h"

#include <gtest/gtest.h>

#include "core/expand/Expand_Env_String.h"
#include "core/files/File_Paths.h"

namespace {

// Puts the process's folder layout in a given main folder for one test.
class QVEnvHandlerTest : public ::testing::Test {
 protected:
  // saved_ is copied when the fixture is built, so the layout the test changed is undone before
  // the next test.
  void TearDown() override { FilePathsInstance() = saved_; }
  TFilePaths& Layout(const char* mainDir) {
    FilePathsInstance().SetMainDir(mainDir);
    return FilePathsInstance();
  }

 private:
  TFilePaths saved_ = FilePathsInstance();
};

TEST_F(QVEnvHandlerTest, LauncherFolders) {
  TExpandEnvString e;
  // h is not used again. Constructing it on e is what lets e expand the QV names.
  TQVEnvHandler h(e);
  const TFilePaths& f = Layout("C:\\Tools\\Q\\");
  struct Row {
    const char* in;
    std::string out;
  } rows[] = {
      {"%QV.MainDir%\\x", "C:\\Tools\\Q\\x"},
      {"%qv.userdir%", f.UserDir},
      {"%QV.MainDrive%", "C:"},
      {"%QV.IconDir%\\a.ico", f.UserDir + "\\Icons\\a.ico"},
      {"%QV.ItemDir%", f.UserDir + "\\Items"},
      {"%QV.Other%", "%QV.Other%"},
      {"%MainDir%", "%MainDir%"},
  };
  // Names ignore case. Unknown QV names and names without the QV prefix are left as written.
  for (const Row& r : rows) EXPECT_EQ(e.Expand(r.in), r.out) << r.in;
  Layout("\\\\server\\share\\移動");  // values are read anew at every expansion
  EXPECT_EQ(e.Expand("%QV.MainDir%|%QV.MainDrive%"), "\\\\server\\share\\移動|\\\\server\\share");
}

TEST(QVEnvHandler, DriveOfAPath) {
  struct Row {
    const char* path;
    const char* drive;
  } rows[] = {
      {"C:\\Tools\\Q", "C:"}, {"\\\\server\\share\\q", "\\\\server\\share"}, {"\\\\server\\share", "\\\\server\\share"},
      {"\\\\server", "\\\\server"}, {"Tools\\Q", ""}, {"", ""}, {"\\\\表\\ソ\\x", "\\\\表\\ソ"},
  };
  // A UNC path's drive is \\server\share. A relative or empty path has none.
  for (const Row& r : rows) EXPECT_EQ(ExtractFileDrive(r.path), r.drive) << r.path;
}

TEST_F(QVEnvHandlerTest, ComesThirdOnTheProcessExpander) {
  TQVEnvHandler& h = QVEnvHandler();
  EXPECT_EQ(&QVEnvHandler(), &h);
  EXPECT_EQ(GetExpandEnvString().Handlers().Count(), 3u);
  Layout("E:\\Q");
  // The ENV prefix is dropped from an unset variable, which is otherwise kept as written.
  EXPECT_EQ(GetExpandEnvString().Expand("%QV.MainDrive%|%ENV.QV_NOT_SET_ANYWHERE%"), "E:|%QV_NOT_SET_ANYWHERE%");
}

}  // namespace
