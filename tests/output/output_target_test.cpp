#include "output/output_target.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/test_support.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// In a sticky folder that others may write (as /tmp), a link is followed
// only where the kernel's protected_symlinks rule would follow it: when it
// is the caller's or the folder owner's; whether the rule is switched on
// or not.
TEST(OutputTarget, LinksInASharedStickyFolderAreFollowedOnlyAsTheKernelWould) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give the folder and the link to another user";
  const uid_t me = ::geteuid();
  struct Case {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner, linkOwner;
    bool followed;
  };
  const Case cases[] = {
      {"1777, another's link", 01777, me, kNobody, false},
      {"1777, the caller's link", 01777, me, me, true},
      {"1777 of another, the folder owner's link", 01777, kNobody, kNobody, true},
      {"1777 of another, a third's link", 01777, kNobody, kNobody + 1, false},
      {"sticky, others may not write (1775)", 01775, me, kNobody, true},
      {"others may write, not sticky (0777)", 0777, me, kNobody, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    testing::writeFile(dir / "victim", "kept");
    fs::create_directory(dir / "shared");
    ASSERT_EQ(::chown((dir / "shared").c_str(), c.folderOwner, 0), 0);
    ASSERT_EQ(::chmod((dir / "shared").c_str(), c.folderMode), 0);
    const fs::path link = dir / "shared" / "world.wrl.gz";
    fs::create_symlink(dir / "victim", link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, 0), 0);
    OutputTarget target = outputTarget(link.string());
    if (c.followed) {
      EXPECT_EQ(target.kind, OutputTarget::Kind::File);
      EXPECT_EQ(target.path, (dir / "victim").string());
    } else {
      EXPECT_EQ(target.kind, OutputTarget::Kind::UnfollowedLink);
      EXPECT_EQ(target.path, link.string());
    }
  }
}

}  // namespace
}  // namespace molworld
