/*
 * Tests the Linux file helpers that resolve a path through symbolic links, replace a regular
 * file's content, set an entry aside under a free name, and read a file only when it is regular.
 * Each test's fixture holds a TestFolder, with its path resolved by realpath, so that paths
 * compare equal to those the helpers return after following links. Parameterised suites build a
 * setup through a make function, call the helper, then check its result and what is left in the
 * folder. RefusedCallTest runs the helper in a forked child whose seccomp filters refuse chosen
 * system calls, so the parent reads only the child's exit code.
 */
#include "platform/FileDescriptor.h"
#include "platform/RegularFile.h"
#include "support/SystemCallRefusal.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
class RegularFileTest : public ::testing::Test
{
public:
    // From the folder as the kernel names it, as links are followed.
    juce::File at (const char* path) const { return root.getChildFile (path); }

    // Creates a symbolic link at path whose content is target as given, so a relative target is
    // resolved by the kernel from the link's own folder. A failed ASSERT here returns from link
    // only; the calling test goes on with the failure recorded.
    void link (const char* target, const char* path) const
    {
        ASSERT_EQ (::symlink (target, at (path).getFullPathName().toRawUTF8()), 0) << path;
    }

    // A path in the folder as bytes, for names that are not UTF-8.
    std::string bytesAt (const std::string& path) const { return root.getFullPathName().toStdString() + "/" + path; }

protected:
    // lstat reports the entry itself, never a link's target; the mask keeps the permission,
    // setuid, setgid and sticky bits. EXPECT rather than ASSERT, since ASSERT needs a void
    // function.
    static mode_t modeOf (const juce::File& file)
    {
        struct stat status {};
        EXPECT_EQ (::lstat (file.getFullPathName().toRawUTF8(), &status), 0);
        return status.st_mode & 07777;
    }

    // Leaves out the terminating NUL, so a file written from it compares equal to the text.
    static juce::MemoryBlock bytes (const char* text) { return juce::MemoryBlock (text, std::strlen (text)); }

    // Declared before root, so the folder exists when root is initialised from it.
    pelto_test::TestFolder folder { "regular-file" };
    const juce::File root { canonical (folder.getFile()) };

private:
    // realpath allocates the result when given nullptr; the unique_ptr frees it with std::free. If
    // realpath fails, the path is used as given.
    static juce::File canonical (const juce::File& file)
    {
        const std::unique_ptr<char, void (*) (void*)> path (::realpath (file.getFullPathName().toRawUTF8(), nullptr), std::free);
        return path != nullptr ? juce::File (juce::String::fromUTF8 (path.get())) : file;
    }
};

// One case for FindFileToReplaceTest: name becomes the test's name, make builds links inside the
// fixture's folder, and leadsTo is the expected result relative to root.
struct LinkChain
{
    const char* name;
    std::function<void (RegularFileTest&)> make;
    const char* leadsTo;
};

// gtest prints the parameter this way in failure messages instead of dumping its bytes.
void PrintTo (const LinkChain& chain, std::ostream* os)
{
    *os << chain.name;
}

class FindFileToReplaceTest : public RegularFileTest, public ::testing::WithParamInterface<LinkChain>
{
};

// Links are followed only as far as the kernel would open or create the
// file; anything else stays at the path, to be set aside.
TEST_P (FindFileToReplaceTest, FollowsLinksOnlyToARegularFileOrANewNameInAFolder)
{
    // Both the config folder and dotfiles must exist, since several targets name a new file in
    // dotfiles.
    ASSERT_TRUE (at ("config").createDirectory());
    ASSERT_TRUE (at ("dotfiles/sub").createDirectory());
    // Runs after the folders exist; UpFromALinkedFolder removes config again to replace it with a
    // link.
    GetParam().make (*this);

    // juce::File equality compares full paths, which is why root must already be resolved.
    EXPECT_EQ (platform::findFileToReplace (at ("config/file")), at (GetParam().leadsTo));
}

// A chain of links from config/file through config/link1, link2... to the target.
void chain (RegularFileTest& t, int links, const char* target)
{
    // links counts config/file itself. With links = 3: config/file to link1, config/link1 to
    // link2, config/link2 to target, three links in all; with 40, config/file plus link1 to
    // link39.
    t.link ("link1", "config/file");

    for (int i = 1; i < links - 1; ++i)
        t.link (("link" + std::to_string (i + 1)).c_str(), ("config/link" + std::to_string (i)).c_str());

    t.link (target, ("config/link" + std::to_string (links - 1)).c_str());
}

// A failed ASSERT returns from this helper only, not from the make function that called it.
void file (RegularFileTest& t, const char* path)
{
    ASSERT_TRUE (t.at (path).replaceWithText ("kept"));
}

INSTANTIATE_TEST_SUITE_P (
    Chains, FindFileToReplaceTest,
    ::testing::Values (
        LinkChain { "NoLink", [] (RegularFileTest&) {}, "config/file" },
        LinkChain { "NoLinkButAFolder", [] (RegularFileTest& t) { t.at ("config/file").createDirectory(); }, "config/file" },
        LinkChain { "RelativeToAFile",
                    [] (RegularFileTest& t)
                    {
                        // Resolved from config, the target is root/dotfiles/file.
                        file (t, "dotfiles/file");
                        t.link ("../dotfiles/file", "config/file");
                    },
                    "dotfiles/file" },
        LinkChain { "RelativeToANameNotThereYet", [] (RegularFileTest& t) { t.link ("../dotfiles/file", "config/file"); }, "dotfiles/file" },
        LinkChain { "Absolute",
                    [] (RegularFileTest& t) { t.link (t.at ("dotfiles/file").getFullPathName().toRawUTF8(), "config/file"); },
                    "dotfiles/file" },
        LinkChain { "ChainOfTwo",
                    [] (RegularFileTest& t)
                    {
                        // The second link lives in dotfiles/sub, so its "../file" means
                        // dotfiles/file.
                        t.link ("../dotfiles/sub/middle", "config/file");
                        t.link ("../file", "dotfiles/sub/middle");
                    },
                    "dotfiles/file" },
        // The folder is itself a link: ".." goes up from where it leads,
        // not back to where it stands.
        LinkChain { "UpFromALinkedFolder",
                    [] (RegularFileTest& t)
                    {
                        // config/file now resolves to dotfiles/sub/file, whose "../file" is
                        // dotfiles/file, not root/file.
                        t.at ("config").deleteRecursively();
                        t.link ("dotfiles/sub", "config");
                        t.link ("../file", "dotfiles/sub/file");
                    },
                    "dotfiles/file" },
        LinkChain { "ChainOfFortyToAFile",
                    [] (RegularFileTest& t)
                    {
                        file (t, "dotfiles/file");
                        // config/file plus link1 to link39 is forty links, exactly as many as the
                        // kernel follows.
                        chain (t, 40, "../dotfiles/file");
                    },
                    "dotfiles/file" },
        LinkChain { "ChainOfFortyToANameNotThereYet", [] (RegularFileTest& t) { chain (t, 40, "../dotfiles/file"); }, "dotfiles/file" },
        // The kernel follows forty.
        LinkChain { "ChainOfFortyOneToAFile",
                    [] (RegularFileTest& t)
                    {
                        file (t, "dotfiles/file");
                        // Forty-one links, one more than the kernel follows, so the path stays as
                        // it is.
                        chain (t, 41, "../dotfiles/file");
                    },
                    "config/file" },
        LinkChain { "ChainOfFortyOneToANameNotThereYet", [] (RegularFileTest& t) { chain (t, 41, "../dotfiles/file"); }, "config/file" },
        LinkChain { "Loop",
                    [] (RegularFileTest& t)
                    {
                        // file leads to other and other back to file, so resolution never ends at
                        // a file.
                        t.link ("other", "config/file");
                        t.link ("file", "config/other");
                    },
                    "config/file" },
        LinkChain { "ToAFolder", [] (RegularFileTest& t) { t.link ("../dotfiles/sub", "config/file"); }, "config/file" },
        LinkChain { "ToAFifo",
                    [] (RegularFileTest& t)
                    {
                        // A FIFO is neither a regular file nor a free name, so the path stays.
                        ASSERT_EQ (::mkfifo (t.at ("dotfiles/fifo").getFullPathName().toRawUTF8(), 0600), 0);
                        t.link ("../dotfiles/fifo", "config/file");
                    },
                    "config/file" },
        LinkChain { "TrailingSlashAfterAFile",
                    [] (RegularFileTest& t)
                    {
                        file (t, "dotfiles/file");
                        // A trailing slash asks for a folder, which a regular file cannot satisfy.
                        t.link ("../dotfiles/file/", "config/file");
                    },
                    "config/file" },
        LinkChain { "TrailingSlashAfterANameNotThereYet", [] (RegularFileTest& t) { t.link ("../dotfiles/file/", "config/file"); }, "config/file" },
        // With config/d a link to config itself, each step passes two links:
        // fifty-one in all, more than the kernel follows.
        LinkChain { "FolderLinksCounted",
                    [] (RegularFileTest& t)
                    {
                        // config/d names config itself. Counting config/file, then l1 to l25 each
                        // followed through d, gives 1 + 25 × 2 = 51 links.
                        t.link (".", "config/d");
                        t.link ("l1", "config/file");

                        for (int i = 1; i < 25; ++i)
                            t.link (("d/l" + std::to_string (i + 1)).c_str(), ("config/l" + std::to_string (i)).c_str());

                        t.link ("d/target", "config/l25");
                    },
                    "config/file" },
        // Not valid UTF-8: a folder named in Latin-1.
        LinkChain { "ToAFileItCannotName",
                    [] (RegularFileTest& t)
                    {
                        // bytesAt passes the raw bytes to the system, since the name is not valid
                        // UTF-8 and a juce::File path cannot hold it.
                        ASSERT_EQ (::mkdir (t.bytesAt ("Donn\xe9" "es \xe0 garder").c_str(), 0700), 0);
                        ASSERT_EQ (::close (::creat (t.bytesAt ("Donn\xe9" "es \xe0 garder/file").c_str(), 0600)), 0);
                        t.link ("../Donn\xe9" "es \xe0 garder/file", "config/file");
                    },
                    "config/file" },
        LinkChain { "ToANameItCannotName",
                    [] (RegularFileTest& t)
                    {
                        // The folder exists but holds no file, so the link leads to a new name the
                        // program cannot spell.
                        ASSERT_EQ (::mkdir (t.bytesAt ("Donn\xe9" "es \xe0 garder").c_str(), 0700), 0);
                        t.link ("../Donn\xe9" "es \xe0 garder/file", "config/file");
                    },
                    "config/file" },
        LinkChain { "ToANameNotThereYetItCannotName", [] (RegularFileTest& t) { t.link ("../dotfiles/Donn\xe9" "es", "config/file"); },
                    "config/file" },
        LinkChain { "IntoAMissingFolder", [] (RegularFileTest& t) { t.link ("../missing/file", "config/file"); }, "config/file" },
        LinkChain { "ToTheParentOfAFolder", [] (RegularFileTest& t) { t.link ("../dotfiles/sub/..", "config/file"); }, "config/file" }),
    [] (const auto& info) { return std::string (info.param.name); });

// The file is read at the next start: its owner can always read it.
TEST_F (RegularFileTest, ReplacingKeepsTheOldFilesModeReadableByItsOwner)
{
    // Each pair is the mode before replacing and the mode expected after. The owner read bit is
    // added when missing: 0044 becomes 0444, 0000 becomes 0400, 0200 becomes 0600; other modes are
    // kept as they are.
    const std::pair<mode_t, mode_t> modes[] { { 0600, 0600 }, { 0640, 0640 }, { 0664, 0664 }, { 0400, 0400 },
                                              { 0044, 0444 }, { 0000, 0400 }, { 0200, 0600 } };

    for (const auto& [before, after] : modes)
    {
        const auto file = at ("file");
        ASSERT_TRUE (file.replaceWithText ("old"));
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), before), 0);

        // std::oct prints the failing mode in octal, as in the table.
        ASSERT_TRUE (platform::replaceRegularFile (file, bytes ("new"))) << std::oct << before;
        EXPECT_EQ (file.loadFileAsString(), "new");
        EXPECT_EQ (modeOf (file), after) << std::oct << before;
    }
}

// System calls that fail in a child process whose seccomp filters refuse
// them, as on a filesystem or kernel that lacks them.
struct Refusal
{
    // A system call number from sys/syscall.h and the errno its refusal gives.
    long number;
    int error;
};

struct RefusedCall
{
    const char* name;
    // Empty when nothing is refused, as in NothingRefused.
    std::vector<Refusal> refusals;
};

void PrintTo (const RefusedCall& call, std::ostream* os)
{
    *os << call.name;
}

class RefusedCallTest : public RegularFileTest, public ::testing::WithParamInterface<RefusedCall>
{
protected:
    // The child's exit code: 77 when no filter can be set, 3 when a call
    // still goes through.
    int runRefused (const std::function<bool()>& body) const
    {
        // Forking keeps the filters in the child, since a seccomp filter cannot be removed from a
        // process once set.
        const auto child = ::fork();

        if (child < 0)
            return -1;

        // No destructors in the child: it shares the parent's JUCE set-up.
        if (child == 0)
        {
            for (const auto& refusal : GetParam().refusals)
                if (! pelto_test::refuseSystemCall (refusal.number, refusal.error))
                    ::_exit (77);

            // Calls each refused number with dummy arguments, descriptors at -1, to confirm the
            // filter answers with the chosen errno; success or any other errno means it is not in
            // effect.
            for (const auto& refusal : GetParam().refusals)
                if (::syscall (refusal.number, -1, 0, -1, 0, 0) == 0 || errno != refusal.error)
                    ::_exit (3);

            ::_exit (body() ? 0 : 1);
        }

        int status = 0;
        // -1 when waitpid fails or the child ended by a signal rather than by exiting.
        return ::waitpid (child, &status, 0) == child && WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }
};

class ReplaceWithRefusedCallTest : public RefusedCallTest
{
};

TEST_P (ReplaceWithRefusedCallTest, TheContentStillLands)
{
    const auto file = at ("file");
    ASSERT_TRUE (file.replaceWithText ("old"));
    // A mode other than the default, so a refused fchmod would show if the helper depended on it.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0640), 0);

    // The lambda captures file by reference; the child has its own copy of the parent's memory, so
    // this stays valid there.
    const auto result = runRefused ([&] { return platform::replaceRegularFile (file, bytes ("new")); });

    if (result == 77)
        GTEST_SKIP() << "no seccomp filter can be set here";

    EXPECT_NE (result, 3) << GetParam().name << " was not refused";
    EXPECT_EQ (result, 0) << "the save failed";
    EXPECT_EQ (file.loadFileAsString(), "new");
    // Even when fchmod or fchown is refused, the owner must still be able to read the saved file.
    EXPECT_NE (modeOf (file) & S_IRUSR, 0u);
    // Only file should remain; any other entry would be a new file left by the helper.
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "a new file was left behind";
}

INSTANTIATE_TEST_SUITE_P (
    Calls, ReplaceWithRefusedCallTest,
    ::testing::Values (
        // FUSE or CIFS mounts that allow no mode or owner; anyone but root.
        RefusedCall { "FchmodEPERM", { { __NR_fchmod, EPERM } } }, RefusedCall { "FchownEPERM", { { __NR_fchown, EPERM } } },
        // NFS without a reachable lock manager, filesystems without flock.
        RefusedCall { "FlockENOLCK", { { __NR_flock, ENOLCK } } }, RefusedCall { "FlockEOPNOTSUPP", { { __NR_flock, EOPNOTSUPP } } },
        RefusedCall { "FlockENOSYS", { { __NR_flock, ENOSYS } } }, RefusedCall { "FlockEINVAL", { { __NR_flock, EINVAL } } }),
    [] (const auto& info) { return std::string (info.param.name); });

class MoveAsideTest : public RefusedCallTest
{
};

// Whatever stands at the path is set aside under a name that is free, and
// what holds a taken name stays.
TEST_P (MoveAsideTest, ReplacesNothing)
{
    // file.bad and folder.bad already hold taken names, so the helper must pick another free name
    // for each.
    ASSERT_TRUE (at ("file").replaceWithText ("the user's"));
    ASSERT_TRUE (at ("file.bad").replaceWithText ("set aside before"));
    ASSERT_TRUE (at ("folder").createDirectory());
    ASSERT_TRUE (at ("folder/inside").replaceWithText ("kept"));
    ASSERT_TRUE (at ("folder.bad").createDirectory());
    // The link points at a taken name; setting it aside must move the link itself.
    link ("file.bad", "link");

    // && stops at the first move that fails, so the child exits with 1.
    const auto result = runRefused (
        [&] { return platform::moveAside (at ("file"), ".bad") && platform::moveAside (at ("folder"), ".bad") && platform::moveAside (at ("link"), ".bad"); });

    if (result == 77)
        GTEST_SKIP() << "no seccomp filter can be set here";

    EXPECT_NE (result, 3) << GetParam().name << " was not refused";
    EXPECT_EQ (result, 0) << "something was not set aside";
    EXPECT_FALSE (platform::existsAtPath (at ("file")) || platform::existsAtPath (at ("folder")) || platform::existsAtPath (at ("link")));
    EXPECT_EQ (at ("file.bad").loadFileAsString(), "set aside before");
    // The first free name after the taken file.bad gets the suffix -2.
    EXPECT_EQ (at ("file.bad-2").loadFileAsString(), "the user's");
    // The folder that already held folder.bad is left empty, as it was made.
    EXPECT_EQ (at ("folder.bad").getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
    EXPECT_EQ (at ("folder.bad-2/inside").loadFileAsString(), "kept");
    // The link kept its content; it was moved, not its target.
    EXPECT_EQ (at ("link.bad").getLinkedTarget(), at ("file.bad"));
    // file.bad, file.bad-2, folder.bad, folder.bad-2 and link.bad.
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 5);
}

// Where a filesystem has no rename that keeps what is there (NFS), a second
// name is made and the first removed; where it has no second names either
// (many FUSE mounts), the free name is taken first and renamed onto.
INSTANTIATE_TEST_SUITE_P (
    Calls, MoveAsideTest,
    ::testing::Values (RefusedCall { "NothingRefused", {} }, RefusedCall { "Renameat2EINVAL", { { __NR_renameat2, EINVAL } } },
                       RefusedCall { "Renameat2ENOSYS", { { __NR_renameat2, ENOSYS } } },
                       RefusedCall { "Renameat2EOPNOTSUPP", { { __NR_renameat2, EOPNOTSUPP } } },
                       RefusedCall { "Renameat2EINVALLinkEPERM", { { __NR_renameat2, EINVAL }, { __NR_link, EPERM }, { __NR_linkat, EPERM } } },
                       RefusedCall { "Renameat2ENOSYSLinkENOSYS", { { __NR_renameat2, ENOSYS }, { __NR_link, ENOSYS }, { __NR_linkat, ENOSYS } } },
                       RefusedCall { "Renameat2EINVALLinkEOPNOTSUPP",
                                     { { __NR_renameat2, EINVAL }, { __NR_link, EOPNOTSUPP }, { __NR_linkat, EOPNOTSUPP } } }),
    [] (const auto& info) { return std::string (info.param.name); });

// Run as root on a user's home, the file stays the user's.
TEST_F (RegularFileTest, ReplacingKeepsTheOldFilesOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";

    const auto file = at ("file");
    ASSERT_TRUE (file.replaceWithText ("old"));
    // Owner and group ids that differ from root's, so keeping them is observable.
    ASSERT_EQ (::chown (file.getFullPathName().toRawUTF8(), 4242, 4343), 0);
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0600), 0);

    ASSERT_TRUE (platform::replaceRegularFile (file, bytes ("new")));

    struct stat status {};
    ASSERT_EQ (::lstat (file.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ (status.st_uid, 4242u);
    EXPECT_EQ (status.st_gid, 4343u);
    EXPECT_EQ (status.st_mode & 07777, 0600u);
    EXPECT_EQ (file.loadFileAsString(), "new");
}

TEST_F (RegularFileTest, ANewFileIsReadableByOthersAsUmaskAllows)
{
    // umask is process-wide, so it is put back at once. With 022, a new file created as 0666 ends
    // at 0644.
    const auto mask = ::umask (022);
    const auto file = at ("file");
    ASSERT_TRUE (platform::replaceRegularFile (file, bytes ("new")));
    ::umask (mask);

    EXPECT_EQ (modeOf (file), 0644u);
}

TEST_F (RegularFileTest, ReplacingRemovesTheNewFilesOfAKilledReplacement)
{
    ASSERT_TRUE (at ("file").replaceWithText ("old"));
    // Names of the form .file.<sixteen lowercase hex digits>.new, which the helper treats as its
    // own leftovers.
    ASSERT_TRUE (at (".file.7f3a9c01d2e4b5a6.new").replaceWithText ("left by a killed save"));
    ASSERT_TRUE (at (".file.000000000000002a.new").replaceWithText ("left by a killed save"));
    // Not the program's: another file's, the user's own names, other
    // numbers of digits, capitals, a link and a folder.
    const char* const kept[] { ".other.7f3a9c01d2e4b5a6.new", ".file.bad.new", ".file.cafe.new", ".file.12.new",
                               ".file.7f3a9c01d2e4b5a.new", ".file.7f3a9c01d2e4b5a6e.new", ".file.7F3A9C01D2E4B5A6.new",
                               "file.7f3a9c01d2e4b5a6.new", ".file.7f3a9c01d2e4b5a6.new.bak" };
    for (const auto* name : kept)
        ASSERT_TRUE (at (name).replaceWithText ("kept"));
    // A link and a folder with a matching name must survive, since only regular files are removed.
    link ("file", ".file.0000000000000034.new");
    ASSERT_TRUE (at (".file.0000000000000056.new").createDirectory());
    // Not even opened: inotify sees every opening.
    const auto fifo = at (".file.0000000000000078.new");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const platform::FileDescriptor watch (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC));
    ASSERT_TRUE (watch.isValid());
    ASSERT_GE (::inotify_add_watch (watch.get(), fifo.getFullPathName().toRawUTF8(), IN_OPEN), 0);

    ASSERT_TRUE (platform::replaceRegularFile (at ("file"), bytes ("new")));

    EXPECT_FALSE (at (".file.7f3a9c01d2e4b5a6.new").exists());
    EXPECT_FALSE (at (".file.000000000000002a.new").exists());
    for (const auto* name : kept)
        EXPECT_EQ (at (name).loadFileAsString(), "kept") << name;
    EXPECT_TRUE (at (".file.0000000000000034.new").isSymbolicLink());
    EXPECT_TRUE (at (".file.0000000000000056.new").isDirectory());
    char events[4096];
    // The inotify descriptor is non-blocking: read fails when no open event was queued.
    EXPECT_LT (::read (watch.get(), events, sizeof (events)), 0) << "the FIFO was opened";
    // The nine kept names plus file, the link, the folder and the FIFO.
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), static_cast<int> (std::size (kept)) + 4);
}

// Two programs with one home folder quit at once: one's clean-up must not
// take the other's new file while it is being written, which its writer
// locks. Another process holds such a lock here.
TEST_F (RegularFileTest, ANewFileWhoseReplacementIsUnderWayIsLeftAlone)
{
    ASSERT_TRUE (at ("file").replaceWithText ("old"));
    const auto underWay = at (".file.0123456789abcdef.new");
    // locked tells the parent the child holds its lock; release tells the child to exit.
    int locked[2];
    int release[2];
    ASSERT_EQ (::pipe (locked), 0);
    ASSERT_EQ (::pipe (release), 0);

    const auto writer = ::fork();
    ASSERT_GE (writer, 0);

    if (writer == 0)
    {
        ::close (locked[0]);
        ::close (release[1]);
        // O_EXCL ensures the child created the file itself; flock LOCK_EX marks it as being
        // written.
        const auto descriptor = ::open (underWay.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        const char result = descriptor >= 0 && ::flock (descriptor, LOCK_EX) == 0 ? 'y' : 'n';
        // Reports 'y' only if the file was both created and locked.
        [[maybe_unused]] const auto written = ::write (locked[1], &result, 1);
        char ignored;
        // Blocks until the parent closes release[1], at which point read returns 0.
        [[maybe_unused]] const auto read = ::read (release[0], &ignored, 1);
        ::_exit (0);
    }

    ::close (locked[1]);
    ::close (release[0]);
    char result = 'n';
    ASSERT_EQ (::read (locked[0], &result, 1), 1);
    ::close (locked[0]);
    ASSERT_EQ (result, 'y');

    EXPECT_TRUE (platform::replaceRegularFile (at ("file"), bytes ("new")));
    EXPECT_TRUE (underWay.existsAsFile()) << "removed while its writer held it";

    // The writer ended without its rename: now a leftover.
    ::close (release[1]);
    // The child's exit closes its descriptor and drops the lock, so the file is now an unlocked
    // leftover.
    ASSERT_EQ (::waitpid (writer, nullptr, 0), writer);

    EXPECT_TRUE (platform::replaceRegularFile (at ("file"), bytes ("newer")));
    // The second replacement removes the unlocked leftover.
    EXPECT_FALSE (underWay.exists());
    EXPECT_EQ (at ("file").loadFileAsString(), "newer");
}

// One case for NoRegularFileTest: make puts something at file, and isUnchanged checks it
// afterwards.
struct ThingAtThePath
{
    const char* name;
    std::function<void (RegularFileTest&)> make;
    std::function<bool (RegularFileTest&)> isUnchanged;
};

void PrintTo (const ThingAtThePath& thing, std::ostream* os)
{
    *os << thing.name;
}

class NoRegularFileTest : public RegularFileTest, public ::testing::WithParamInterface<ThingAtThePath>
{
};

TEST_P (NoRegularFileTest, IsNeitherReplacedNorLeftANewFileBeside)
{
    ASSERT_TRUE (at ("other").createDirectory());
    GetParam().make (*this);

    // Anything at the path other than a regular file makes the replacement fail.
    EXPECT_FALSE (platform::replaceRegularFile (at ("file"), bytes ("new")));

    EXPECT_TRUE (GetParam().isUnchanged (*this));
    // Only other and file: no new file was left beside them.
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
}

INSTANTIATE_TEST_SUITE_P (
    Things, NoRegularFileTest,
    ::testing::Values (
        ThingAtThePath { "Folder",
                         [] (RegularFileTest& t)
                         {
                             ASSERT_TRUE (t.at ("file").createDirectory());
                             ASSERT_TRUE (t.at ("file/inside").replaceWithText ("kept"));
                         },
                         [] (RegularFileTest& t) { return t.at ("file/inside").loadFileAsString() == "kept"; } },
        ThingAtThePath { "Fifo", [] (RegularFileTest& t) { ASSERT_EQ (::mkfifo (t.at ("file").getFullPathName().toRawUTF8(), 0600), 0); },
                         [] (RegularFileTest& t)
                         {
                             struct stat status {};
                             return ::lstat (t.at ("file").getFullPathName().toRawUTF8(), &status) == 0 && S_ISFIFO (status.st_mode);
                         } },
        ThingAtThePath { "LinkToAFile",
                         [] (RegularFileTest& t)
                         {
                             ASSERT_TRUE (t.at ("other/target").replaceWithText ("kept"));
                             // A link at the path is not followed for replacing: both the link and
                             // its target stay.
                             t.link ("other/target", "file");
                         },
                         [] (RegularFileTest& t)
                         { return t.at ("file").isSymbolicLink() && t.at ("other/target").loadFileAsString() == "kept"; } }),
    [] (const auto& info) { return std::string (info.param.name); });

// Opening a device can act on it, and opening a FIFO lets a writer go: only
// a regular file is opened to be read. inotify sees every opening.
struct ReadPath
{
    const char* name;
    // make also returns false for a thing it could not create, which skips the test.
    std::function<bool (const juce::File&)> make; // false: cannot be made here
    // Whether readRegularFile is expected to return content for this thing.
    bool isRead;
};

void PrintTo (const ReadPath& path, std::ostream* os)
{
    *os << path.name;
}

class ReadRegularFileTest : public RegularFileTest, public ::testing::WithParamInterface<ReadPath>
{
};

TEST_P (ReadRegularFileTest, OpensOnlyARegularFile)
{
    const auto thing = at ("thing");

    // mknod of a character device needs privileges the test may not have.
    if (! GetParam().make (thing))
        GTEST_SKIP() << "cannot be made here (a device node needs root)";

    // The link checks that the helper follows it and judges the thing it leads to.
    link ("thing", "link");
    const platform::FileDescriptor watch (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC));
    ASSERT_TRUE (watch.isValid());
    ASSERT_GE (::inotify_add_watch (watch.get(), thing.getFullPathName().toRawUTF8(), IN_OPEN), 0);

    // The read limit of 1024 bytes is well above the seven bytes of the regular file.
    for (const auto* path : { "thing", "link" })
        EXPECT_EQ (platform::readRegularFile (at (path), 1024).has_value(), GetParam().isRead) << path;

    char events[4096];
    // Only a regular file may produce an open event; for the others the queue must stay empty.
    EXPECT_EQ (::read (watch.get(), events, sizeof (events)) > 0, GetParam().isRead);
}

INSTANTIATE_TEST_SUITE_P (
    Things, ReadRegularFileTest,
    ::testing::Values (ReadPath { "RegularFile", [] (const juce::File& f) { return f.replaceWithText ("content"); }, true },
                       ReadPath { "Fifo", [] (const juce::File& f) { return ::mkfifo (f.getFullPathName().toRawUTF8(), 0600) == 0; }, false },
                       ReadPath { "Folder", [] (const juce::File& f) { return f.createDirectory().wasOk(); }, false },
                       // The null device's numbers, in the test folder.
                       ReadPath { "CharacterDevice",
                                  [] (const juce::File& f) { return ::mknod (f.getFullPathName().toRawUTF8(), S_IFCHR | 0600, ::makedev (1, 3)) == 0; },
                                  false }),
    [] (const auto& info) { return std::string (info.param.name); });
}
