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
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

// The preferences file the program reads at start and writes at quit, and
// what it must leave alone while it does.
namespace
{
using pelto_gui_test::ChildProgram;
using pelto_gui_test::PrivateDisplay;
using pelto_program_test::exitBound;
using pelto_program_test::manualPorts;
using pelto_program_test::preferencesWith;

// What stands at the path itself, never opened unless a regular file: its
// bytes, a link's text, or the kind of thing it is.
std::string whatStandsAt (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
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

    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return "file: " + std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

// What stands at each path in the folder and its subfolders, links not
// followed; nothing when there is no folder.
std::map<std::string, std::string> everythingIn (const juce::File& folder)
{
    std::map<std::string, std::string> found;
    const std::filesystem::path root (folder.getFullPathName().toStdString());

    if (folder.isDirectory())
        for (const auto& entry : std::filesystem::recursive_directory_iterator (root))
            found[entry.path().lexically_relative (root).string()] = whatStandsAt (juce::File (entry.path().string()));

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
    void (*fill) (const juce::File& dotfiles, const std::string& bytes);
    // The save goes to the file the link leads to; otherwise the link is set
    // aside, a file is written in its place and the dotfiles stay as they were.
    bool savedThrough;
};

void writeDotfile (const juce::File& dotfiles, const std::string& bytes)
{
    ASSERT_TRUE (dotfiles.getChildFile ("pelto.xml").replaceWithData (bytes.data(), bytes.size()));
}

void folderHoldingTheFile (const juce::File& dotfiles, const std::string& bytes)
{
    ASSERT_TRUE (dotfiles.getChildFile ("pelto.xml").createDirectory());
    ASSERT_TRUE (dotfiles.getChildFile ("pelto.xml/pelto.xml").replaceWithData (bytes.data(), bytes.size()));
}

// The null device's numbers: should anything write to it, nothing happens.
void deviceNode (const juce::File& dotfiles, const std::string&)
{
    if (::mknod (dotfiles.getChildFile ("pelto.xml").getFullPathName().toRawUTF8(), S_IFCHR | 0644, makedev (1, 3)) != 0)
        GTEST_SKIP() << "no device node can be made here (root only): " << std::strerror (errno);
}

void fifo (const juce::File& dotfiles, const std::string&)
{
    ASSERT_EQ (::mkfifo (dotfiles.getChildFile ("pelto.xml").getFullPathName().toRawUTF8(), 0644), 0);
}

// With the link at the preferences path, 41 links to the file: the kernel
// follows 40.
void chainOfLinks (const juce::File& dotfiles, const std::string& bytes)
{
    writeDotfile (dotfiles, bytes);

    for (int link = 2; link <= 41; ++link)
    {
        const auto target = link == 41 ? std::string ("pelto.xml") : "chain-" + std::to_string (link + 1);
        ASSERT_EQ (::symlink (target.c_str(), dotfiles.getChildFile ("chain-" + juce::String (link)).getFullPathName().toRawUTF8()), 0);
    }
}

const DotfilesLink linkToTheFile { "../../../dotfiles/pelto.xml", writeDotfile, true };
const DotfilesLink linkToAFolder { "../../../dotfiles/pelto.xml", folderHoldingTheFile, false };
const DotfilesLink linkToADevice { "../../../dotfiles/pelto.xml", deviceNode, false };
const DotfilesLink linkToAFifo { "../../../dotfiles/pelto.xml", fifo, false };
// The kernel opens no regular file through a trailing slash.
const DotfilesLink linkWithATrailingSlash { "../../../dotfiles/pelto.xml/", writeDotfile, false };
const DotfilesLink chainTooLongToFollow { "../../../dotfiles/chain-2", chainOfLinks, false };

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
};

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
    juce::File dotfiles() const { return home.getFile().getChildFile ("dotfiles"); }

    static std::string usersOwn (const std::string& name) { return "the user's own " + name; }

    void storeFile (const StartingFile& file) const
    {
        const auto folder = preferencesFile().getParentDirectory();
        ASSERT_TRUE (folder.createDirectory());

        for (const auto& name : file.usersFiles)
            ASSERT_TRUE (folder.getChildFile (name).replaceWithText (usersOwn (name)));

        if (file.link != nullptr)
        {
            ASSERT_TRUE (dotfiles().createDirectory());
            file.link->fill (dotfiles(), file.text);

            if (HasFatalFailure() || IsSkipped())
                return;

            ASSERT_EQ (::symlink (file.link->target, preferencesFile().getFullPathName().toRawUTF8()), 0);
            return;
        }

        if (file.codec == nullptr)
        {
            ASSERT_TRUE (preferencesFile().replaceWithData (file.text.data(), file.text.size()));

            if (file.modes.atStart != 0)
            {
                ASSERT_EQ (::chmod (preferencesFile().getFullPathName().toRawUTF8(), file.modes.atStart), 0);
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
    const auto dotfilesAtStart = everythingIn (dotfiles());

    PrivateDisplay display (false);
    ASSERT_FALSE (display.getName().empty());
    juce::String windowId;
    auto program = startProgram (display, windowId, onAMachineOfItsOwn ({ PELTO_PROGRAM }));
    ASSERT_NE (program, nullptr);

    EXPECT_EQ (quit (*program), 0) << program->getOutput();

    const auto savedThrough = starting.link != nullptr && starting.link->savedThrough;

    if (! savedThrough)
    {
        EXPECT_EQ (everythingIn (dotfiles()), dotfilesAtStart) << "what the link led to is left as it was";
    }

    const juce::File setAside (preferencesFile().getFullPathName() + ".bad");

    if (starting.setAside)
        EXPECT_EQ (whatStandsAt (setAside), stored) << "the refused file is kept as it was";
    else
        EXPECT_EQ (whatStandsAt (setAside), "nothing");

    for (const auto& name : starting.usersFiles)
        EXPECT_EQ (whatStandsAt (preferencesFile().getSiblingFile (name)), "file: " + usersOwn (name));

    // Before anything reads it: a FIFO there would hold the reader.
    struct stat status {};
    ASSERT_EQ (::stat (preferencesFile().getFullPathName().toRawUTF8(), &status), 0) << whatStandsAt (preferencesFile());
    ASSERT_TRUE (S_ISREG (status.st_mode)) << whatStandsAt (preferencesFile());
    EXPECT_EQ (status.st_mode & 07777, starting.modes.afterQuit);
    EXPECT_EQ (preferencesFile().isSymbolicLink(), savedThrough);

    if (savedThrough)
    {
        EXPECT_EQ (dotfiles().getChildFile ("pelto.xml").getSize(), preferencesFile().getSize());
    }

    EXPECT_LE (preferencesFile().getSize(), 64 * 1024);
    EXPECT_EQ (std::system (("xmllint --noout " + preferencesFile().getFullPathName().quoted()).toRawUTF8()), 0)
        << "another tool refuses what it wrote";
    EXPECT_EQ (storedInt ("ListHeight"), starting.listHeightAfterQuit);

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
        StartingFile { "ChainOfLinksTooLongToFollow", preferencesWith ("<ListHeight Value=\"30\"/>"), nullptr, 25, true, {}, &chainTooLongToFollow }),
    [] (const auto& info) { return std::string (info.param.name); });

// Two programs with one home folder, as on two machines with a network home.
class ProgramsSharingAHomeTest : public pelto_program_test::PrivateTmpFixture
{
protected:
    // Each fsync held for 3 s before it runs, the calls that save a file
    // logged: one log per thread, so that no other thread's call splits a
    // line. LeakSanitizer stops the threads with ptrace, which strace
    // holds: no leak check in there.
    std::vector<std::string> underSlowSyncs() const
    {
        const auto sanitizerOptions = juce::SystemStats::getEnvironmentVariable ("ASAN_OPTIONS", {});

        return { "strace", "-ff", "-o", traces.getFile().getChildFile ("trace").getFullPathName().toStdString(),
                 "-E", ("ASAN_OPTIONS=" + sanitizerOptions + ":detect_leaks=0").toStdString(),
                 "-e", "trace=fsync,rename,renameat,renameat2", "-e", "inject=fsync:delay_enter=3000000",
                 PELTO_PROGRAM };
    }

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

    juce::Array<juce::File> newFiles() const
    {
        return preferencesFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, ".PreferencesData.xml.*.new");
    }

    bool waitForANewFile() const
    {
        const auto deadline = juce::Time::getMillisecondCounter() + exitBound;

        while (newFiles().isEmpty())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            juce::Thread::sleep (10);
        }

        return true;
    }

    pelto_test::TestFolder traces { "program-trace" };
};

// The first child the kernel lists for the process.
pid_t childOf (pid_t parent)
{
    std::ifstream children ("/proc/" + std::to_string (parent) + "/task/" + std::to_string (parent) + "/children");
    pid_t child = -1;
    children >> child;
    return child;
}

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
    auto traced = startProgram (firstDisplay, windowId, onAMachineOfItsOwn (underSlowSyncs()));
    ASSERT_NE (traced, nullptr);
    auto second = startProgram (secondDisplay, windowId, onAMachineOfItsOwn ({ PELTO_PROGRAM }));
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
}
