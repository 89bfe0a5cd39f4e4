#include "platform/FileDescriptor.h"
#include "platform/RegularFile.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace
{
class RegularFileTest : public ::testing::Test
{
public:
    // From the folder as the kernel names it, as links are followed.
    juce::File at (const char* path) const { return root.getChildFile (path); }

    void link (const char* target, const char* path) const
    {
        ASSERT_EQ (::symlink (target, at (path).getFullPathName().toRawUTF8()), 0) << path;
    }

protected:
    static mode_t modeOf (const juce::File& file)
    {
        struct stat status {};
        EXPECT_EQ (::lstat (file.getFullPathName().toRawUTF8(), &status), 0);
        return status.st_mode & 07777;
    }

    static juce::MemoryBlock bytes (const char* text) { return juce::MemoryBlock (text, std::strlen (text)); }

    pelto_test::TestFolder folder { "regular-file" };
    const juce::File root { canonical (folder.getFile()) };

private:
    static juce::File canonical (const juce::File& file)
    {
        const std::unique_ptr<char, void (*) (void*)> path (::realpath (file.getFullPathName().toRawUTF8(), nullptr), std::free);
        return path != nullptr ? juce::File (juce::String::fromUTF8 (path.get())) : file;
    }
};

struct LinkChain
{
    const char* name;
    std::function<void (RegularFileTest&)> make;
    const char* leadsTo;
};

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
    ASSERT_TRUE (at ("config").createDirectory());
    ASSERT_TRUE (at ("dotfiles/sub").createDirectory());
    GetParam().make (*this);

    EXPECT_EQ (platform::findFileToReplace (at ("config/file")), at (GetParam().leadsTo));
}

// A chain of links from config/file through config/link1, link2... to the target.
void chain (RegularFileTest& t, int links, const char* target)
{
    t.link ("link1", "config/file");

    for (int i = 1; i < links - 1; ++i)
        t.link (("link" + std::to_string (i + 1)).c_str(), ("config/link" + std::to_string (i)).c_str());

    t.link (target, ("config/link" + std::to_string (links - 1)).c_str());
}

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
                        t.link ("../dotfiles/sub/middle", "config/file");
                        t.link ("../file", "dotfiles/sub/middle");
                    },
                    "dotfiles/file" },
        // The folder is itself a link: ".." goes up from where it leads,
        // not back to where it stands.
        LinkChain { "UpFromALinkedFolder",
                    [] (RegularFileTest& t)
                    {
                        t.at ("config").deleteRecursively();
                        t.link ("dotfiles/sub", "config");
                        t.link ("../file", "dotfiles/sub/file");
                    },
                    "dotfiles/file" },
        LinkChain { "ChainOfFortyToAFile",
                    [] (RegularFileTest& t)
                    {
                        file (t, "dotfiles/file");
                        chain (t, 40, "../dotfiles/file");
                    },
                    "dotfiles/file" },
        LinkChain { "ChainOfFortyToANameNotThereYet", [] (RegularFileTest& t) { chain (t, 40, "../dotfiles/file"); }, "dotfiles/file" },
        // The kernel follows forty.
        LinkChain { "ChainOfFortyOneToAFile",
                    [] (RegularFileTest& t)
                    {
                        file (t, "dotfiles/file");
                        chain (t, 41, "../dotfiles/file");
                    },
                    "config/file" },
        LinkChain { "ChainOfFortyOneToANameNotThereYet", [] (RegularFileTest& t) { chain (t, 41, "../dotfiles/file"); }, "config/file" },
        LinkChain { "Loop",
                    [] (RegularFileTest& t)
                    {
                        t.link ("other", "config/file");
                        t.link ("file", "config/other");
                    },
                    "config/file" },
        LinkChain { "ToAFolder", [] (RegularFileTest& t) { t.link ("../dotfiles/sub", "config/file"); }, "config/file" },
        LinkChain { "ToAFifo",
                    [] (RegularFileTest& t)
                    {
                        ASSERT_EQ (::mkfifo (t.at ("dotfiles/fifo").getFullPathName().toRawUTF8(), 0600), 0);
                        t.link ("../dotfiles/fifo", "config/file");
                    },
                    "config/file" },
        LinkChain { "TrailingSlashAfterAFile",
                    [] (RegularFileTest& t)
                    {
                        file (t, "dotfiles/file");
                        t.link ("../dotfiles/file/", "config/file");
                    },
                    "config/file" },
        LinkChain { "TrailingSlashAfterANameNotThereYet", [] (RegularFileTest& t) { t.link ("../dotfiles/file/", "config/file"); }, "config/file" },
        LinkChain { "IntoAMissingFolder", [] (RegularFileTest& t) { t.link ("../missing/file", "config/file"); }, "config/file" },
        LinkChain { "ToTheParentOfAFolder", [] (RegularFileTest& t) { t.link ("../dotfiles/sub/..", "config/file"); }, "config/file" }),
    [] (const auto& info) { return std::string (info.param.name); });

// The file is read at the next start: its owner can always read it.
TEST_F (RegularFileTest, ReplacingKeepsTheOldFilesModeReadableByItsOwner)
{
    const std::pair<mode_t, mode_t> modes[] { { 0600, 0600 }, { 0640, 0640 }, { 0664, 0664 }, { 0400, 0400 },
                                              { 0044, 0444 }, { 0000, 0400 }, { 0200, 0600 } };

    for (const auto& [before, after] : modes)
    {
        const auto file = at ("file");
        ASSERT_TRUE (file.replaceWithText ("old"));
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), before), 0);

        ASSERT_TRUE (platform::replaceRegularFile (file, bytes ("new"))) << std::oct << before;
        EXPECT_EQ (file.loadFileAsString(), "new");
        EXPECT_EQ (modeOf (file), after) << std::oct << before;
    }
}

// As on FUSE or CIFS mounts that allow no mode: fchmod fails in a child
// process whose seccomp filter refuses it.
TEST_F (RegularFileTest, AFilesystemThatRefusesTheModeStillGetsTheContent)
{
    const auto file = at ("file");
    ASSERT_TRUE (file.replaceWithText ("old"));
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0640), 0);

    const auto child = ::fork();
    ASSERT_GE (child, 0);

    // No destructors in the child: it shares the parent's JUCE set-up.
    if (child == 0)
    {
        sock_filter refuseFchmod[] {
            BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, nr)),
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmod, 0, 1),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        const sock_fprog program { static_cast<unsigned short> (std::size (refuseFchmod)), refuseFchmod };

        if (::prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl (PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit (77);

        if (::fchmod (STDIN_FILENO, 0600) == 0 || errno != EPERM)
            ::_exit (3);

        ::_exit (platform::replaceRegularFile (file, bytes ("new")) ? 0 : 1);
    }

    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status)) << status;

    if (WEXITSTATUS (status) == 77)
        GTEST_SKIP() << "no seccomp filter can be set here";

    EXPECT_NE (WEXITSTATUS (status), 3) << "fchmod was not refused";
    EXPECT_EQ (WEXITSTATUS (status), 0) << "the save failed";
    EXPECT_EQ (file.loadFileAsString(), "new");
    EXPECT_NE (modeOf (file) & S_IRUSR, 0u);
}

TEST_F (RegularFileTest, ANewFileIsReadableByOthersAsUmaskAllows)
{
    const auto mask = ::umask (022);
    const auto file = at ("file");
    ASSERT_TRUE (platform::replaceRegularFile (file, bytes ("new")));
    ::umask (mask);

    EXPECT_EQ (modeOf (file), 0644u);
}

TEST_F (RegularFileTest, ReplacingRemovesTheNewFilesOfAKilledReplacement)
{
    ASSERT_TRUE (at ("file").replaceWithText ("old"));
    ASSERT_TRUE (at (".file.7f3a9c01d2e4b5a6.new").replaceWithText ("left by a killed save"));
    ASSERT_TRUE (at (".file.000000000000002a.new").replaceWithText ("left by a killed save"));
    // Not the program's: another file's, the user's own names, other
    // numbers of digits, capitals, a link and a folder.
    const char* const kept[] { ".other.7f3a9c01d2e4b5a6.new", ".file.bad.new", ".file.cafe.new", ".file.12.new",
                               ".file.7f3a9c01d2e4b5a.new", ".file.7f3a9c01d2e4b5a6e.new", ".file.7F3A9C01D2E4B5A6.new",
                               "file.7f3a9c01d2e4b5a6.new", ".file.7f3a9c01d2e4b5a6.new.bak" };
    for (const auto* name : kept)
        ASSERT_TRUE (at (name).replaceWithText ("kept"));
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
    EXPECT_LT (::read (watch.get(), events, sizeof (events)), 0) << "the FIFO was opened";
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), static_cast<int> (std::size (kept)) + 4);
}

// Two programs with one home folder quit at once: one's clean-up must not
// take the other's new file while it is being written, which its writer
// locks. Another process holds such a lock here.
TEST_F (RegularFileTest, ANewFileWhoseReplacementIsUnderWayIsLeftAlone)
{
    ASSERT_TRUE (at ("file").replaceWithText ("old"));
    const auto underWay = at (".file.0123456789abcdef.new");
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
        const auto descriptor = ::open (underWay.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        const char result = descriptor >= 0 && ::flock (descriptor, LOCK_EX) == 0 ? 'y' : 'n';
        [[maybe_unused]] const auto written = ::write (locked[1], &result, 1);
        char ignored;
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
    ASSERT_EQ (::waitpid (writer, nullptr, 0), writer);

    EXPECT_TRUE (platform::replaceRegularFile (at ("file"), bytes ("newer")));
    EXPECT_FALSE (underWay.exists());
    EXPECT_EQ (at ("file").loadFileAsString(), "newer");
}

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

    EXPECT_FALSE (platform::replaceRegularFile (at ("file"), bytes ("new")));

    EXPECT_TRUE (GetParam().isUnchanged (*this));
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
    std::function<bool (const juce::File&)> make; // false: cannot be made here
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

    if (! GetParam().make (thing))
        GTEST_SKIP() << "cannot be made here (a device node needs root)";

    link ("thing", "link");
    const platform::FileDescriptor watch (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC));
    ASSERT_TRUE (watch.isValid());
    ASSERT_GE (::inotify_add_watch (watch.get(), thing.getFullPathName().toRawUTF8(), IN_OPEN), 0);

    for (const auto* path : { "thing", "link" })
        EXPECT_EQ (platform::readRegularFile (at (path), 1024).has_value(), GetParam().isRead) << path;

    char events[4096];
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
