#include "ProgramFixture.h"

#include "gui_support/ChildProgram.h"
#include "preferences/PreferencesData.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

// The preferences file the program reads at start and writes at quit, and
// what it must leave alone while it does.
namespace
{
using pelto_gui_test::ChildProgram;
using pelto_gui_test::PrivateDisplay;
using pelto_program_test::childOf;
using pelto_program_test::exitBound;
using pelto_program_test::manualPorts;
using pelto_program_test::preferencesWith;

std::string bytesOf (const std::filesystem::path& path)
{
    std::ifstream file (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
}

// What stands at the path itself, never opened unless a regular file: its
// bytes, a link's text, or the kind of thing it is. The path is bytes: a
// name need not be UTF-8.
std::string whatStandsAt (const std::filesystem::path& path)
{
    struct stat status {};

    if (::lstat (path.c_str(), &status) != 0)
        return "nothing";

    if (S_ISLNK (status.st_mode))
        return "link to " + std::filesystem::read_symlink (path).string();

    if (S_ISDIR (status.st_mode))
        return "folder";

    if (S_ISFIFO (status.st_mode))
        return "FIFO";

    if (S_ISCHR (status.st_mode))
        return "character device " + std::to_string (major (status.st_rdev)) + ":" + std::to_string (minor (status.st_rdev));

    if (! S_ISREG (status.st_mode))
        return "something else";

    return "file: " + bytesOf (path);
}

std::string whatStandsAt (const juce::File& file)
{
    return whatStandsAt (std::filesystem::path (file.getFullPathName().toStdString()));
}

// What stands at each path in the folder and its subfolders, links not
// followed; nothing when there is no folder.
std::map<std::string, std::string> everythingIn (const std::filesystem::path& folder)
{
    std::map<std::string, std::string> found;

    if (std::filesystem::is_directory (std::filesystem::symlink_status (folder)))
        for (const auto& entry : std::filesystem::recursive_directory_iterator (folder))
            found[entry.path().lexically_relative (folder).string()] = whatStandsAt (entry.path());

    return found;
}

// ASCII text as UTF-16 little-endian, without a byte-order mark.
std::string utf16LittleEndian (const std::string& text)
{
    std::string bytes;

    for (const auto c : text)
        bytes += { c, '\0' };

    return bytes;
}

struct FileModes
{
    mode_t atStart = 0; // 0: as a new file gets it
    mode_t afterQuit = 0644;
};

// A link at the preferences path into a folder of dotfiles in the home
// folder, and what that folder holds: made from the starting file's bytes.
struct DotfilesLink
{
    const char* target;
    void (*fill) (const std::filesystem::path& dotfiles, const std::string& bytes);
    // The save goes to the file the link leads to; otherwise the link is set
    // aside, a file is written in its place and the dotfiles stay as they were.
    bool savedThrough;
    const char* folder = "dotfiles"; // bytes, not always UTF-8
};

void writeDotfile (const std::filesystem::path& dotfiles, const std::string& bytes)
{
    std::ofstream file (dotfiles / "pelto.xml", std::ios::binary);
    file << bytes;
    ASSERT_TRUE (file.flush()) << dotfiles;
}

void folderHoldingTheFile (const std::filesystem::path& dotfiles, const std::string& bytes)
{
    ASSERT_TRUE (std::filesystem::create_directory (dotfiles / "pelto.xml"));
    writeDotfile (dotfiles / "pelto.xml", bytes);
}

// The null device's numbers: should anything write to it, nothing happens.
void deviceNode (const std::filesystem::path& dotfiles, const std::string&)
{
    if (::mknod ((dotfiles / "pelto.xml").c_str(), S_IFCHR | 0644, makedev (1, 3)) != 0)
        GTEST_SKIP() << "no device node can be made here (root only): " << std::strerror (errno);
}

void fifo (const std::filesystem::path& dotfiles, const std::string&)
{
    ASSERT_EQ (::mkfifo ((dotfiles / "pelto.xml").c_str(), 0644), 0);
}

void emptyFolder (const std::filesystem::path&, const std::string&)
{
}

void symbolicLink (const std::string& target, const std::filesystem::path& path)
{
    ASSERT_EQ (::symlink (target.c_str(), path.c_str()), 0) << path;
}

// With the link at the preferences path, 41 links to the file: the kernel
// follows 40.
void chainOfLinks (const std::filesystem::path& dotfiles, const std::string& bytes)
{
    writeDotfile (dotfiles, bytes);

    for (int link = 2; link <= 41; ++link)
        symbolicLink (link == 41 ? std::string ("pelto.xml") : "chain-" + std::to_string (link + 1), dotfiles / ("chain-" + std::to_string (link)));
}

// d a link to the folder itself, l1 to d/l2 ... l25 to d/target: each step
// passes two links, more than the kernel follows in all.
void chainThroughAFolderLink (const std::filesystem::path& dotfiles, const std::string&)
{
    symbolicLink (".", dotfiles / "d");

    for (int link = 1; link <= 25; ++link)
        symbolicLink (link == 25 ? std::string ("d/target") : "d/l" + std::to_string (link + 1), dotfiles / ("l" + std::to_string (link)));
}

const DotfilesLink linkToTheFile { "../../../dotfiles/pelto.xml", writeDotfile, true };
const DotfilesLink linkToAFolder { "../../../dotfiles/pelto.xml", folderHoldingTheFile, false };
const DotfilesLink linkToADevice { "../../../dotfiles/pelto.xml", deviceNode, false };
const DotfilesLink linkToAFifo { "../../../dotfiles/pelto.xml", fifo, false };
// The kernel opens no regular file through a trailing slash.
const DotfilesLink linkWithATrailingSlash { "../../../dotfiles/pelto.xml/", writeDotfile, false };
const DotfilesLink chainTooLongToFollow { "../../../dotfiles/chain-2", chainOfLinks, false };
const DotfilesLink chainTheKernelRefuses { "../../../dotfiles/l1", chainThroughAFolderLink, false };
// Where they lead, named in Latin-1, is no text the program can hold.
const char* const latin1Folder = "Donn\xe9" "es \xe0 garder";
const DotfilesLink linkToAFileItCannotName { "../../../Donn\xe9" "es \xe0 garder/pelto.xml", writeDotfile, false, latin1Folder };
const DotfilesLink linkToANameItCannotName { "../../../Donn\xe9" "es \xe0 garder/pelto.xml", emptyFolder, false, latin1Folder };

struct StartingFile
{
    const char* name;
    std::string text;
    const char* codec; // python's codec that saves the text, or nothing for the bytes as they stand
    int listHeightAfterQuit;
    bool setAside;
    FileModes modes = {};
    const DotfilesLink* link = nullptr;       // the file reached through a link
    std::vector<std::string> usersFiles = {}; // beside it, the user's own, by name
    std::optional<std::pair<uid_t, gid_t>> owner = std::nullopt; // given to another user by root
    std::vector<std::string> runThrough = {};                     // a tool that execs the program
    bool folder = false;                                          // a folder holding the text as "inside"
};

// The program with every flock failing with the error, as where the
// filesystem has no working locks.
std::vector<std::string> withFlockFailing (int error)
{
    return { PELTO_REFUSE_SYSTEM_CALL, std::to_string (__NR_flock), std::to_string (error) };
}

// The program on a filesystem with neither a rename that keeps what is at
// the new name nor second names for a file, as many FUSE mounts.
std::vector<std::string> withoutSecondNames()
{
    return { PELTO_REFUSE_SYSTEM_CALL, std::to_string (__NR_renameat2), std::to_string (EINVAL),
             PELTO_REFUSE_SYSTEM_CALL, std::to_string (__NR_link),      std::to_string (EPERM),
             PELTO_REFUSE_SYSTEM_CALL, std::to_string (__NR_linkat),    std::to_string (EPERM) };
}

void PrintTo (const StartingFile& file, std::ostream* os)
{
    *os << file.name;
}

// What the user's preferences file holds when the program starts, and what
// it holds after the program has quit.
class ProgramPreferencesFileTest : public pelto_program_test::PrivateTmpFixture,
                                   public ::testing::WithParamInterface<StartingFile>
{
protected:
    std::filesystem::path dotfiles() const
    {
        const auto* link = GetParam().link;
        return std::filesystem::path (home.getFile().getFullPathName().toStdString()) / (link != nullptr ? link->folder : "dotfiles");
    }

    static std::string usersOwn (const std::string& name) { return "the user's own " + name; }

    void storeFile (const StartingFile& file) const
    {
        const auto folder = preferencesFile().getParentDirectory();
        ASSERT_TRUE (folder.createDirectory());

        for (const auto& name : file.usersFiles)
            ASSERT_TRUE (folder.getChildFile (name).replaceWithText (usersOwn (name)));

        if (file.link != nullptr)
        {
            ASSERT_TRUE (std::filesystem::create_directory (dotfiles()));
            file.link->fill (dotfiles(), file.text);

            if (HasFatalFailure() || IsSkipped())
                return;

            ASSERT_EQ (::symlink (file.link->target, preferencesFile().getFullPathName().toRawUTF8()), 0);
            return;
        }

        if (file.folder)
        {
            ASSERT_TRUE (preferencesFile().createDirectory());
            ASSERT_TRUE (preferencesFile().getChildFile ("inside").replaceWithData (file.text.data(), file.text.size()));
            return;
        }

        if (file.codec == nullptr)
        {
            ASSERT_TRUE (preferencesFile().replaceWithData (file.text.data(), file.text.size()));

            if (file.modes.atStart != 0)
            {
                ASSERT_EQ (::chmod (preferencesFile().getFullPathName().toRawUTF8(), file.modes.atStart), 0);
            }

            if (file.owner)
            {
                ASSERT_EQ (::chown (preferencesFile().getFullPathName().toRawUTF8(), file.owner->first, file.owner->second), 0);
            }

            return;
        }

        // As an editor saves it: U+FEFF first, which the codec writes as its byte-order mark.
        const auto source = home.getFile().getChildFile ("source.txt");
        const auto text = "\xef\xbb\xbf" + file.text;
        ASSERT_TRUE (source.replaceWithData (text.data(), text.size()));
        const auto command = juce::String ("python3 -c 'import sys; "
                                           "open(sys.argv[2], \"wb\").write(open(sys.argv[1], encoding=\"utf-8\").read().encode(sys.argv[3]))' ")
                             + source.getFullPathName().quoted() + " " + preferencesFile().getFullPathName().quoted() + " " + file.codec;
        ASSERT_EQ (std::system (command.toRawUTF8()), 0) << command;
    }
};

TEST_P (ProgramPreferencesFileTest, StartsAndWritesAFileItCanReadAgain)
{
    const auto& starting = GetParam();
    storeFile (starting);

    if (HasFatalFailure() || IsSkipped())
        return;

    const auto stored = whatStandsAt (preferencesFile());
    const auto heldAtStart = everythingIn (preferencesFile().getFullPathName().toStdString());
    const auto dotfilesAtStart = everythingIn (dotfiles());

    PrivateDisplay display (false);
    ASSERT_FALSE (display.getName().empty());
    juce::String windowId;
    auto command = starting.runThrough;
    command.push_back (PELTO_PROGRAM);
    auto program = startProgram (display, windowId, command);
    ASSERT_NE (program, nullptr);

    EXPECT_EQ (quit (*program), 0) << program->getOutput();

    const auto savedThrough = starting.link != nullptr && starting.link->savedThrough;

    if (! savedThrough)
    {
        EXPECT_EQ (everythingIn (dotfiles()), dotfilesAtStart) << "what the link led to is left as it was";
    }

    const juce::File setAside (preferencesFile().getFullPathName() + ".bad");

    if (starting.setAside)
    {
        EXPECT_EQ (whatStandsAt (setAside), stored) << "the refused file is kept as it was";
        EXPECT_EQ (everythingIn (setAside.getFullPathName().toStdString()), heldAtStart) << "the refused folder is kept as it was";
    }
    else
        EXPECT_EQ (whatStandsAt (setAside), "nothing");

    for (const auto& name : starting.usersFiles)
        EXPECT_EQ (whatStandsAt (preferencesFile().getSiblingFile (name)), "file: " + usersOwn (name));

    // Before anything reads it: a FIFO there would hold the reader.
    struct stat status {};
    ASSERT_EQ (::stat (preferencesFile().getFullPathName().toRawUTF8(), &status), 0) << whatStandsAt (preferencesFile());
    ASSERT_TRUE (S_ISREG (status.st_mode)) << whatStandsAt (preferencesFile());
    EXPECT_EQ (status.st_mode & 07777, starting.modes.afterQuit);

    if (starting.owner)
    {
        EXPECT_EQ (std::make_pair (status.st_uid, status.st_gid), *starting.owner) << "the user's file changed owner";
    }
    EXPECT_EQ (preferencesFile().isSymbolicLink(), savedThrough);

    if (savedThrough)
    {
        EXPECT_EQ (std::filesystem::file_size (dotfiles() / "pelto.xml"), static_cast<uintmax_t> (preferencesFile().getSize()));
    }

    EXPECT_LE (preferencesFile().getSize(), 64 * 1024);
    EXPECT_EQ (std::system (("xmllint --noout " + preferencesFile().getFullPathName().quoted()).toRawUTF8()), 0)
        << "another tool refuses what it wrote";
    EXPECT_EQ (storedInt ("ListHeight"), starting.listHeightAfterQuit);
    EXPECT_TRUE (storedInt ("MainWindowPositionX") && storedInt ("MainWindowPositionY")) << "the window's place was not written";

    EXPECT_NE (zarnet_preferences::PreferencesData::readFile (preferencesFile()), nullptr) << "the next start refuses what it wrote";
}

INSTANTIATE_TEST_SUITE_P (
    Files, ProgramPreferencesFileTest,
    ::testing::Values (
        StartingFile { "SelfReferringEntity",
                       "<?xml version=\"1.0\"?><!DOCTYPE PreferencesData [<!ENTITY a \"&&a;\">]>"
                       "<PreferencesData><ListHeight Value=\"&a;\"/></PreferencesData>",
                       nullptr, 25, true },
        StartingFile { "OneTypo", "<PreferencesData>" + manualPorts + "<ListHeight Value=\"30\"/>/PreferencesData>\r\n", nullptr, 25, true },
        StartingFile { "Utf8WithByteOrderMark", preferencesWith ("<ListHeight Value=\"30\"/>"), "utf-8", 30, false },
        StartingFile { "Utf16", preferencesWith ("<ListHeight Value=\"30\"/>", "UTF-16"), "utf-16-le", 30, false },
        // Saved as UTF-16 by an editor that kept the declaration.
        StartingFile { "Utf16LabelledUtf8", preferencesWith ("<ListHeight Value=\"30\"/>"), "utf-16-le", 25, true },
        // Told UTF-16 by the line end and zero byte it starts with. Expat
        // pairs the lone surrogate with the quote after it, and so reads a
        // well-formed document.
        StartingFile { "Utf16WithoutByteOrderMarkWithALoneSurrogate",
                       utf16LittleEndian ("\n<PreferencesData><ListHeight Value=\"35\"/><LastSavedFolder Value=\"")
                           + std::string ("\x00\xd8", 2) + utf16LittleEndian ("\" x=\"/></PreferencesData>"),
                       nullptr, 25, true },
        // Expat takes U+00BA in a name in UTF-16, but not in the UTF-8 the
        // program writes.
        StartingFile { "Utf16NameUtf8CannotCarry",
                       preferencesWith ("<Future \xc2\xba" "alue=\"x\"/><ListHeight Value=\"35\"/>", "UTF-16"), "utf-16-le", 35, false },
        StartingFile { "ListHeightWithoutValue", preferencesWith ("<ListHeight/>"), nullptr, 25, false },
        StartingFile { "LongJapaneseFolder",
                       preferencesWith ("<ListHeight Value=\"30\"/><LastSavedFolder Value=\"/home/"
                                        + juce::String::repeatedString (juce::String::fromUTF8 ("\xe3\x83\x95"), 18000).toStdString()
                                        + "\"/>"),
                       nullptr, 30, false },
        StartingFile { "ControlCharacterReference",
                       preferencesWith ("<ListHeight Value=\"30\"/><MidiInPort Value=\"a&#1;b\"/>"), nullptr, 25, true },
        StartingFile { "ProcessingInstructionThenText", preferencesWith ("<?x?>t"), nullptr, 25, false },
        StartingFile { "EditorFoldBetweenEntries",
                       preferencesWith ("<ListHeight Value=\"35\"/><?editor fold?>x<MidiInPort Value=\"\"/>"), nullptr, 35, false },
        StartingFile { "ReferenceFarBeyondUnicode",
                       preferencesWith ("<ListHeight Value=\"30\"/>&#x1000CCC0;"), nullptr, 25, true },
        StartingFile { "ByteOrderMarkOnly", "\xef\xbb\xbf", nullptr, 25, true },
        StartingFile { "InvalidUtf8", "\x3c\xc0\xb8", nullptr, 25, true },
        StartingFile { "PrivateFile", preferencesWith ("<ListHeight Value=\"30\"/>"), nullptr, 30, false, { 0600, 0600 } },
        // Its owner could not read it at the next start.
        StartingFile { "UnreadableByItsOwner", preferencesWith ("<ListHeight Value=\"30\"/>"), nullptr, 30, false, { 0044, 0444 } },
        // Only what a save of its own makes looks like a leftover new file.
        StartingFile { "UsersFilesNamedLikeNewFiles", preferencesWith ("<ListHeight Value=\"30\"/>"), nullptr, 30, false, {}, nullptr,
                       { ".PreferencesData.xml.bad.new", ".PreferencesData.xml.cafe.new" } },
        StartingFile { "LinkIntoDotfiles", preferencesWith ("<ListHeight Value=\"30\"/>"), nullptr, 30, false, {}, &linkToTheFile },
        StartingFile { "LinkToAFolder", preferencesWith ("<ListHeight Value=\"30\"/>"), nullptr, 25, true, {}, &linkToAFolder },
        StartingFile { "LinkToADevice", "", nullptr, 25, true, {}, &linkToADevice },
        StartingFile { "LinkToAFifo", "", nullptr, 25, true, {}, &linkToAFifo },
        StartingFile { "LinkWithATrailingSlash", preferencesWith ("<ListHeight Value=\"30\"/>"), nullptr, 25, true, {}, &linkWithATrailingSlash },
        StartingFile { "ChainOfLinksTooLongToFollow", preferencesWith ("<ListHeight Value=\"30\"/>"), nullptr, 25, true, {}, &chainTooLongToFollow },
        // Nothing is made where the chain would lead.
        StartingFile { "ChainTheKernelRefusesThroughAFolderLink", preferencesWith ("<ListHeight Value=\"30\"/>"), nullptr, 25, true, {},
                       &chainTheKernelRefuses },
        // Read through the link, but the save cannot name where it leads.
        StartingFile { "LinkToAFileItCannotName", preferencesWith ("<ListHeight Value=\"30\"/>"), nullptr, 30, true, {}, &linkToAFileItCannotName },
        StartingFile { "LinkToAMalformedFileItCannotName", "<PreferencesData>" + manualPorts + "<ListHeight Value=\"30\"/>/PreferencesData>",
                       nullptr, 25, true, {}, &linkToAFileItCannotName },
        StartingFile { "LinkToANameItCannotName", "", nullptr, 25, true, {}, &linkToANameItCannotName },
        // Run as root on a user's home (sudo that keeps HOME).
        StartingFile { "OwnedByAnotherUser", preferencesWith ("<ListHeight Value=\"30\"/>"), nullptr, 30, false, { 0600, 0600 }, nullptr, {},
                       std::make_pair (uid_t (4242), gid_t (4343)) },
        // NFS without a reachable lock manager; a filesystem without flock.
        StartingFile { "NoWorkingLocksENOLCK", preferencesWith ("<ListHeight/>"), nullptr, 25, false, {}, nullptr, {}, std::nullopt,
                       withFlockFailing (ENOLCK) },
        StartingFile { "NoWorkingLocksEOPNOTSUPP", preferencesWith ("<ListHeight/>"), nullptr, 25, false, {}, nullptr, {}, std::nullopt,
                       withFlockFailing (EOPNOTSUPP) },
        StartingFile { "OneTypoWithoutSecondNames", "<PreferencesData>" + manualPorts + "<ListHeight Value=\"30\"/>/PreferencesData>\r\n",
                       nullptr, 25, true, {}, nullptr, {}, std::nullopt, withoutSecondNames() },
        StartingFile { "FolderWithoutSecondNames", preferencesWith ("<ListHeight Value=\"30\"/>"), nullptr, 25, true, {}, nullptr, {},
                       std::nullopt, withoutSecondNames(), true },
        StartingFile { "SoundFileWithoutSecondNames", preferencesWith ("<ListHeight Value=\"30\"/>"), nullptr, 30, false, {}, nullptr, {},
                       std::nullopt, withoutSecondNames() }),
    [] (const auto& info) { return std::string (info.param.name); });

// Two programs with one home folder, as on two machines with a network home.
class ProgramsSharingAHomeTest : public pelto_program_test::PrivateTmpFixture
{
protected:
    // The traced program's renames of its new files, as strace logged them.
    juce::StringArray renamesOfNewFiles() const
    {
        juce::StringArray renames;

        for (const auto& log : traces.getFile().findChildFiles (juce::File::findFiles, false))
            for (const auto& line : juce::StringArray::fromLines (log.loadFileAsString()))
                if (line.startsWith ("rename") && line.contains (".new\""))
                    renames.add (line);

        return renames;
    }
};

// They quit a second apart, the first one's save still on its way to the
// disk when the second one's starts: that leaves the first one's new file
// alone, and the first one's rename finds it.
TEST_F (ProgramsSharingAHomeTest, ASaveLeavesTheOtherProgramsNewFileAlone)
{
    storePreferences();
    PrivateDisplay firstDisplay (false);
    PrivateDisplay secondDisplay (false);
    ASSERT_FALSE (firstDisplay.getName().empty() || secondDisplay.getName().empty());

    juce::String windowId;
    auto traced = startProgram (firstDisplay, windowId, underStrace ("inject=fsync:delay_enter=3000000"));
    ASSERT_NE (traced, nullptr);
    auto second = startProgram (secondDisplay, windowId, { PELTO_PROGRAM });
    ASSERT_NE (second, nullptr);

    // The program under strace: a signal to strace itself does not reach it.
    const auto first = childOf (traced->getPid());
    ASSERT_GT (first, 0);
    ASSERT_EQ (::kill (first, SIGTERM), 0);
    const auto secondQuit = juce::Time::getMillisecondCounter() + 1000;

    EXPECT_TRUE (waitForANewFile()) << "the first program never began its save";

    while (juce::Time::getMillisecondCounter() < secondQuit)
        juce::Thread::sleep (10);

    ASSERT_TRUE (second->sendSignal (SIGTERM));
    EXPECT_EQ (traced->waitForExit (exitBound), 0) << traced->getOutput();
    EXPECT_EQ (second->waitForExit (exitBound), 0) << second->getOutput();

    const auto renames = renamesOfNewFiles();
    EXPECT_FALSE (renames.isEmpty()) << "the first program renamed no new file";

    for (const auto& rename : renames)
        EXPECT_TRUE (rename.endsWith (" = 0")) << rename;

    EXPECT_NE (zarnet_preferences::PreferencesData::readFile (preferencesFile()), nullptr);
    EXPECT_TRUE (newFiles().isEmpty()) << "a new file was left behind";
}

// A filesystem by the tool that runs the program on one like it.
struct Filesystem
{
    const char* name;
    std::vector<std::string> (*runThrough)();
};

void PrintTo (const Filesystem& filesystem, std::ostream* os)
{
    *os << filesystem.name;
}

class ProgramsSettingAsideTest : public ProgramsSharingAHomeTest, public ::testing::WithParamInterface<Filesystem>
{
protected:
    std::vector<std::string> underStraceOnTheFilesystem (const std::string& injection) const
    {
        auto command = GetParam().runThrough();
        const auto traced = underStrace (injection);
        command.insert (command.end(), traced.begin(), traced.end());
        return command;
    }
};

// They quit at once with a file they both refused, each setting it aside
// while the other does, their renames slowed by 3 s and 1 s: a name found
// free is taken by the time the slower rename lands.
TEST_P (ProgramsSettingAsideTest, BothSettingTheFileAsideKeepTheUsersFile)
{
    const auto usersFile = "<PreferencesData>" + manualPorts + "<ListHeight Value=\"30\"/>/PreferencesData>\r\n";
    ASSERT_TRUE (preferencesFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (preferencesFile().replaceWithData (usersFile.data(), usersFile.size()));
    PrivateDisplay firstDisplay (false);
    PrivateDisplay secondDisplay (false);
    ASSERT_FALSE (firstDisplay.getName().empty() || secondDisplay.getName().empty());

    juce::String windowId;
    auto slower = startProgram (firstDisplay, windowId, underStraceOnTheFilesystem ("inject=rename,renameat,renameat2:delay_enter=3000000"));
    ASSERT_NE (slower, nullptr);
    auto faster = startProgram (secondDisplay, windowId, underStraceOnTheFilesystem ("inject=rename,renameat,renameat2:delay_enter=1000000"));
    ASSERT_NE (faster, nullptr);

    const auto first = childOf (slower->getPid());
    const auto second = childOf (faster->getPid());
    ASSERT_GT (first, 0);
    ASSERT_GT (second, 0);
    ASSERT_EQ (::kill (first, SIGTERM), 0);
    ASSERT_EQ (::kill (second, SIGTERM), 0);
    EXPECT_EQ (slower->waitForExit (exitBound), 0) << slower->getOutput();
    EXPECT_EQ (faster->waitForExit (exitBound), 0) << faster->getOutput();

    juce::StringArray setAside;

    for (const auto& file : preferencesFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "PreferencesData.xml.bad*"))
        if (whatStandsAt (file) == "file: " + usersFile)
            setAside.add (file.getFileName());

    EXPECT_FALSE (setAside.isEmpty()) << "the user's file is gone";
    EXPECT_NE (zarnet_preferences::PreferencesData::readFile (preferencesFile()), nullptr);
    EXPECT_TRUE (newFiles().isEmpty()) << "a new file was left behind";
}

INSTANTIATE_TEST_SUITE_P (Filesystems, ProgramsSettingAsideTest,
                          ::testing::Values (Filesystem { "Local", [] { return std::vector<std::string>(); } },
                                             Filesystem { "WithoutSecondNames", withoutSecondNames }),
                          [] (const auto& info) { return std::string (info.param.name); });
}
