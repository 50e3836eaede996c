// Finding a sound file: the current folder first, then the installed copy
// beside the running program.
#include "sound/sound_path.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "process.h"
#include "scratch_folder.h"

namespace {

void make_file(const std::string& path) { testing_support::write_file(path, "RIFF"); }

// A temporary folder laid out as an installed suite, <root>/bin and
// <root>/share/console-lessons, and an empty working folder; the test runs
// in the working folder.
class SoundPath : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<testing_support::ScratchFolder>("sound_path");
    ASSERT_FALSE(folder_->path.empty());
    root_ = folder_->path;
    ASSERT_EQ(mkdir((root_ + "/bin").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root_ + "/share").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(share().c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root_ + "/work").c_str(), 0755), 0);
    ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(chdir((root_ + "/work").c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(previous_), 0);
    folder_.reset();
  }
  std::string share() const { return root_ + "/share/console-lessons"; }
  std::string program() const { return root_ + "/bin/fifolifo"; }

  std::unique_ptr<testing_support::ScratchFolder> folder_;
  std::string root_;
  char previous_[PATH_MAX] = {};
};

TEST_F(SoundPath, TheCurrentFolderComesFirst) {
  make_file("start.wav");
  make_file(share() + "/start.wav");
  EXPECT_EQ(con::find_sound_file("start.wav", program()), "start.wav");
}

TEST_F(SoundPath, ElseTheInstalledCopyBesideTheProgram) {
  make_file(share() + "/start.wav");
  EXPECT_EQ(con::find_sound_file("start.wav", program()),
            root_ + "/bin/../share/console-lessons/start.wav");
}

TEST_F(SoundPath, NeitherGivesAnEmptyName) {
  EXPECT_EQ(con::find_sound_file("start.wav", program()), "");
  // A folder of that name is not a sound file.
  ASSERT_EQ(mkdir("start.wav", 0755), 0);
  ASSERT_EQ(mkdir((share() + "/start.wav").c_str(), 0755), 0);
  EXPECT_EQ(con::find_sound_file("start.wav", program()), "");
  EXPECT_EQ(con::find_sound_file("", program()), "");
  EXPECT_EQ(con::find_sound_file(nullptr, program()), "");
}

TEST_F(SoundPath, APathIsTakenAsItStandsOnly) {
  make_file(share() + "/start.wav");
  EXPECT_EQ(con::find_sound_file("sounds/start.wav", program()), "");
  EXPECT_EQ(con::find_sound_file("../work/start.wav", program()), "");
  make_file("start.wav");
  EXPECT_EQ(con::find_sound_file("../work/start.wav", program()), "../work/start.wav");
}

// Without a path given, the running program is this test, found through
// /proc/self/exe: its installed copies lie in <its folder>/../share.
TEST_F(SoundPath, TheRunningProgramIsFoundByItself) {
  char self[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  std::string folder(self, static_cast<std::size_t>(n));
  folder.erase(folder.rfind('/'));
  std::string installed_share = folder + "/../share";
  std::string installed = installed_share + "/console-lessons";
  bool made_share = mkdir(installed_share.c_str(), 0755) == 0;
  bool made = mkdir(installed.c_str(), 0755) == 0;
  std::string name = "sound_path_test_" + std::to_string(getpid()) + ".wav";
  make_file(installed + "/" + name);

  EXPECT_EQ(con::find_sound_file(name.c_str()), installed + "/" + name);
  make_file(name);
  EXPECT_EQ(con::find_sound_file(name.c_str()), name);
  EXPECT_EQ(con::find_sound_file("no_such_sound.wav"), "");

  unlink((installed + "/" + name).c_str());
  if (made) rmdir(installed.c_str());
  if (made_share) rmdir(installed_share.c_str());
}

}  // namespace
