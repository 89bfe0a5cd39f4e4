#include "platform/RegularFile.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

class FollowSymbolicLinksTest : public RegularFileTest, public ::testing::WithParamInterface<LinkChain>
{
};

TEST_P (FollowSymbolicLinksTest, EndsWhereTheKernelWouldOpenTheFile)
{
    ASSERT_TRUE (at ("dotfiles/sub").createDirectory());
    GetParam().make (*this);

    EXPECT_EQ (platform::followSymbolicLinks (at ("config/file")), at (GetParam().leadsTo));
}

INSTANTIATE_TEST_SUITE_P (
    Chains, FollowSymbolicLinksTest,
    ::testing::Values (
        LinkChain { "NoLink", [] (RegularFileTest& t) { t.at ("config").createDirectory(); }, "config/file" },
        LinkChain { "Relative",
                    [] (RegularFileTest& t)
                    {
                        t.at ("config").createDirectory();
                        t.link ("../dotfiles/file", "config/file");
                    },
                    "dotfiles/file" },
        LinkChain { "Absolute",
                    [] (RegularFileTest& t)
                    {
                        t.at ("config").createDirectory();
                        t.link (t.at ("dotfiles/file").getFullPathName().toRawUTF8(), "config/file");
                    },
                    "dotfiles/file" },
        LinkChain { "ChainOfTwo",
                    [] (RegularFileTest& t)
                    {
                        t.at ("config").createDirectory();
                        t.link ("../dotfiles/sub/middle", "config/file");
                        t.link ("../file", "dotfiles/sub/middle");
                    },
                    "dotfiles/file" },
        // The folder is itself a link: ".." goes up from where it leads,
        // not back to where it stands.
        LinkChain { "UpFromALinkedFolder",
                    [] (RegularFileTest& t)
                    {
                        t.link ("dotfiles/sub", "config");
                        t.link ("../file", "dotfiles/sub/file");
                    },
                    "dotfiles/file" },
        LinkChain { "Loop",
                    [] (RegularFileTest& t)
                    {
                        t.at ("config").createDirectory();
                        t.link ("other", "config/file");
                        t.link ("file", "config/other");
                    },
                    "config/file" }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (RegularFileTest, ReplacingKeepsTheOldFilesMode)
{
    for (const mode_t mode : { 0600, 0640, 0664, 0400 })
    {
        const auto file = at ("file");
        ASSERT_TRUE (file.replaceWithText ("old"));
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), mode), 0);

        ASSERT_TRUE (platform::replaceRegularFile (file, bytes ("new"))) << std::oct << mode;
        EXPECT_EQ (file.loadFileAsString(), "new");
        EXPECT_EQ (modeOf (file), mode) << std::oct << mode;
    }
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
    ASSERT_TRUE (at (".file.12.new").replaceWithText ("left by a killed save"));
    // Not the program's: another file's, other names, a link and a folder.
    ASSERT_TRUE (at (".other.12.new").replaceWithText ("kept"));
    ASSERT_TRUE (at (".file.backup.new").replaceWithText ("kept"));
    ASSERT_TRUE (at ("file.12.new").replaceWithText ("kept"));
    link ("file", ".file.34.new");
    ASSERT_TRUE (at (".file.56.new").createDirectory());

    ASSERT_TRUE (platform::replaceRegularFile (at ("file"), bytes ("new")));

    EXPECT_FALSE (at (".file.7f3a9c01d2e4b5a6.new").exists());
    EXPECT_FALSE (at (".file.12.new").exists());
    for (const auto* kept : { ".other.12.new", ".file.backup.new", "file.12.new", ".file.56.new" })
        EXPECT_TRUE (at (kept).exists()) << kept;
    EXPECT_TRUE (at (".file.34.new").isSymbolicLink());
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 6);
}

TEST_F (RegularFileTest, AFailedReplacementLeavesTheOldFileAndNoNewOne)
{
    ASSERT_TRUE (at ("file").createDirectory());
    ASSERT_TRUE (at ("file/inside").replaceWithText ("kept"));

    EXPECT_FALSE (platform::replaceRegularFile (at ("file"), bytes ("new")));

    EXPECT_EQ (at ("file/inside").loadFileAsString(), "kept");
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}
}
