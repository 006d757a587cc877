// Code is taken only from where nobody but root and the process's user can change it.
#include "platform/files/trust.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include "platform/bundles/bundle.h"
#include "platform/folders/folders.h"
#include "tests/support/plugins.h"
#include "tests/support/processes.h"
#include "tests/support/sandbox.h"

namespace lumivane {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr uid_t kNobody = 65534;

class TrustedBundles : public test::EmptyWorld {
 protected:
  // A bundle with a manifest and a shared object that is only a name. Its manifest names it.
  fs::path Make(const fs::path& domain, const std::string& name) {
    const fs::path bundle = root_ / domain / kImagePluginFolder / name;
    test::WriteFile(bundle / kPXBundleManifestName,
                    ViewBytes(R"({"executable": "code.so", "name": ")" + name + "\"}"));
    test::WriteFile(bundle / "code.so", {});
    return bundle;
  }

  static std::vector<std::string> Found(PXFolderDomain domain) {
    std::vector<std::string> names;
    for (const auto& bundle : FindBundles(domain, kImagePluginFolder)) {
      names.push_back(bundle->Text(kPXBundleNameKey).value_or("?"));
    }
    return names;
  }

  // Whether the plug-ins of the local folder are all taken once `change` has been made to what
  // `Make("local", "changed")` made, and none when the change makes it untrusted.
  void ExpectRefused(const std::function<void(const fs::path& bundle)>& change, const char* what) {
    const fs::path bundle = Make("local", "changed");
    change(bundle);
    EXPECT_THAT(Found(kPXLocalDomain), ElementsAre("sound")) << what;
    fs::remove_all(bundle);
  }

  void SetUp() override { Make("local", "sound"); }
};

TEST_F(TrustedBundles, ABundleThatOthersCanChangeIsPassedOver) {
  const fs::path shared = root_ / "shared";
  fs::create_directories(shared / "bundle");
  fs::permissions(shared, fs::perms(01777));
  fs::copy(root_ / "local" / kImagePluginFolder / "sound", shared / "bundle",
           fs::copy_options::recursive);
  const struct {
    const char* what;
    std::function<void(const fs::path&)> change;
  } cases[] = {
      {"a group may write the bundle",
       [](const fs::path& bundle) { fs::permissions(bundle, fs::perms(0775)); }},
      {"others may write its code",
       [](const fs::path& bundle) { fs::permissions(bundle / "code.so", fs::perms(0646)); }},
      {"a group may write its manifest",
       [](const fs::path& bundle) {
         fs::permissions(bundle / kPXBundleManifestName, fs::perms(0664));
       }},
      {"its code leads where others write",
       [&](const fs::path& bundle) {
         fs::remove(bundle / "code.so");
         fs::create_symlink(shared / "bundle/code.so", bundle / "code.so");
       }},
      {"it leads where others write",
       [&](const fs::path& bundle) {
         fs::remove_all(bundle);
         fs::create_directory_symlink(shared / "bundle", bundle);
       }},
      {"its code is a link that leads nowhere",
       [&](const fs::path& bundle) {
         fs::remove(bundle / "code.so");
         fs::create_symlink(shared / "missing.so", bundle / "code.so");
       }},
  };
  for (const auto& each : cases) ExpectRefused(each.change, each.what);

  // A link that stays among trusted folders is followed.
  const fs::path linked = Make("local", "linked");
  fs::rename(linked / "code.so", root_ / "local/code.so");
  fs::create_symlink("../../../code.so", linked / "code.so");
  EXPECT_THAT(Found(kPXLocalDomain), ElementsAre("linked", "sound"));
}

TEST_F(TrustedBundles, AFolderAboveThatOthersCanWriteHidesEveryBundle) {
  for (const fs::path& folder : {root_ / "local/Lumivane", root_ / "local"}) {
    fs::permissions(folder, fs::perms(0757));
    EXPECT_THAT(Found(kPXLocalDomain), IsEmpty()) << folder;
    fs::permissions(folder, fs::perms(0755));
  }
  // What lies above the library folder is its owner's affair.
  fs::permissions(root_, fs::perms(0777));
  EXPECT_THAT(Found(kPXLocalDomain), ElementsAre("sound"));
}

TEST_F(TrustedBundles, OnlyRootAndTheUserMayOwnABundle) {
  // Run as nobody, the tests have no stranger to give the bundle to.
  if (geteuid() == kNobody || chown(Make("local", "strangers").c_str(), kNobody, kNobody) < 0) {
    GTEST_SKIP() << "needs a second user";
  }
  EXPECT_THAT(Found(kPXLocalDomain), ElementsAre("sound"));

  // Root's bundles and the user's own are trusted by the user.
  fs::permissions(test::Root(), fs::perms(0711));
  fs::permissions(root_, fs::perms(0755));
  test::InChild([&] {
    ASSERT_EQ(setgid(kNobody), 0);
    ASSERT_EQ(setuid(kNobody), 0);
    EXPECT_THAT(Found(kPXLocalDomain), ElementsAre("sound", "strangers"));
  });
  fs::permissions(test::Root(), fs::perms(0700));
}

TEST_F(TrustedBundles, NoCodeComesFromTheNetworkNorFromTheUserInAPrivilegedProcess) {
  Make("network", "network");
  Make("user", "user");
  EXPECT_THAT(Found(kPXNetworkDomain), IsEmpty());
  EXPECT_THAT(Found(kPXUserDomain), ElementsAre("user"));
  EXPECT_FALSE(IsPrivileged());
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to become a set-user-ID process";
  test::InChild([] {
    ASSERT_EQ(setresuid(kNobody, 0, 0), 0);
    EXPECT_TRUE(IsPrivileged());
    EXPECT_THAT(Found(kPXUserDomain), IsEmpty());
    EXPECT_THAT(Found(kPXLocalDomain), ElementsAre("sound"));
  });
}

// The code is examined again when it is loaded, and its real path is what is loaded.
TEST_F(TrustedBundles, CodeThatBecameUntrustedIsNotLoaded) {
  const fs::path code =
      test::InstallBundle(root_ / "local/Lumivane/CMMs/probe", "list_cmm", {"prob"});
  const auto bundles = FindBundles(kPXLocalDomain, kCMMFolder);
  ASSERT_EQ(bundles.size(), 1U);
  fs::permissions(code, fs::perms(0666));
  EXPECT_EQ(bundles[0]->FindFunction("CMMOpen"), nullptr);
  fs::permissions(code, fs::perms(0644));
  EXPECT_NE(bundles[0]->FindFunction("CMMOpen"), nullptr);
}

TEST(TrustedPath, IsTheRealPathOfWhatWasExamined) {
  const fs::path folder = fs::canonical(test::NewFolder());
  test::WriteFile(folder / "inner/file", {});
  fs::create_directory_symlink("inner", folder / "link");
  EXPECT_EQ(TrustedPath(folder / "link/file", folder), (folder / "inner/file").string());
  EXPECT_EQ(TrustedPath(folder / "missing", folder), std::nullopt);
}

}  // namespace
}  // namespace lumivane
