// Why a write failed, on real file systems that fail it: a small tmpfs that
// fills up, then the same mounted read-only. Mounting needs root and the
// mount capability; without them (and on Windows) the test says so and skips.
#include "core/files/FileIO.h"

#include <gtest/gtest.h>

#include <string>

#ifndef _WIN32
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#endif

namespace {

TEST(WriteFailure, NoRoomIsToldApartFromCannotWrite) {
#ifdef _WIN32
  GTEST_SKIP() << "a file system of its own needs a mount: the host build covers it";
#else
  char folder[] = "/tmp/qv-small-fs-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  if (mount("tmpfs", folder, "tmpfs", 0, "size=16k") != 0) {
    const int error = errno;
    rmdir(folder);
    GTEST_SKIP() << "no tmpfs could be mounted here: " << std::strerror(error);
  }
  const std::string file = std::string(folder) + "/%.vane";
  EXPECT_TRUE(fileio::WriteFileReplacing(file, "small\r\n"));
  EXPECT_FALSE(fileio::WriteFileReplacing(file, std::string(64 * 1024, 'x')));
  EXPECT_EQ(fileio::LastWriteFailure(), fileio::TWriteFailure::NoRoom);
  std::string kept;
  EXPECT_TRUE(fileio::ReadWholeFile(file, kept));
  EXPECT_EQ(kept, "small\r\n") << "the old file stays whole";

  ASSERT_EQ(mount(nullptr, folder, nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
  EXPECT_FALSE(fileio::WriteFileReplacing(file, "changed\r\n"));
  EXPECT_EQ(fileio::LastWriteFailure(), fileio::TWriteFailure::CannotWrite);
  umount(folder);
  rmdir(folder);
#endif
}

}  // namespace
