/*
 * Checks that a unit file dragged from a GTK window onto a row of the running program is imported,
 * or refused with an Error window, for names that are not UTF-8 and for URIs with unusual
 * authorities or an encoded zero byte. Each case writes the dragged archive under the home folder
 * by its bytes and "Decoy" archives under the working folder. It then starts the program there and
 * the drag tool with a path or a URI. xdotool presses on the tool's window, drags onto row 3 and
 * releases. The test waits for the title to end with "*" or for an Error window, and checks which
 * one the case expects.
 */
#include "ProgramFixture.h"

#include "gui_support/ChildProgram.h"
#include "support/FileUriOf.h"
#include "support/UnitArchiveBuilder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// Unit files dragged from another program onto a row of the running
// program, through the desktop's drag and drop (XDND): the source is a GTK
// window, which offers them as a file manager does.
namespace
{
using pelto_gui_test::ChildProgram;
using pelto_gui_test::PrivateDisplay;
using pelto_program_test::exitBound;

// The drag source, found by its window title drag-files; its arguments are either one bare path or
// --uris followed by one URI.
const char* const dragTool = PELTO_SOURCE_DIR "/tests/tools/drag-files.py";

// ドラム (Shift-JIS), Voilà (Latin-1) and ユニット (EUC-JP), as an archive
// unzipped on Linux leaves them.
const std::string drumInShiftJis = "\x83\x68\x83\x89\x83\x80";
const std::string voilaInLatin1 = "Voil\xe0";
const std::string unitInEucJp = "\xa5\xe6\xa5\xcb\xa5\xc3\xa5\xc8";
// Appended to some names, so they hold a space and a second dot before the extension.
const std::string volume = " Vol.2 samples";

struct DropCase
{
    const char* name;
    // Under the home folder, by its bytes.
    std::string unitPath;
    // What is dragged: the path as GTK gives it, or a URI made from it.
    std::function<std::vector<std::string> (const std::string& path)> dragged;
    // True: the title must end with "*" and no Error window may show; false: the reverse.
    bool imported;
};

// Lets gtest print a case by its name rather than by the raw bytes of its path.
void PrintTo (const DropCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<std::string> asPath (const std::string& path)
{
    return { path };
}

std::function<std::vector<std::string> (const std::string&)> asUri (const std::string& prefix, const std::string& suffix = {})
{
    return [prefix, suffix] (const std::string& path)
    {
        const auto uri = pelto_test::fileUriOf (path).fromFirstOccurrenceOf ("file://", false, false);
        return std::vector<std::string> { "--uris", prefix + uri.toStdString() + suffix };
    };
}

// The first four cases differ only in the bytes of the name and drag a plain path. The rest share
// one ASCII path and differ in the URI's authority or in a trailing encoded zero byte.
const DropCase dropCases[] = {
    { "FileInShiftJis",         "drops/" + drumInShiftJis + volume + ".wobtalunit", asPath, true },
    { "AsciiFileInShiftJisFolder", "drops/" + drumInShiftJis + "/Saw.wobtalunit",   asPath, true },
    { "FileInLatin1",           "drops/" + voilaInLatin1 + volume + ".wobtalunit",  asPath, true },
    { "FileInEucJp",            "drops/" + unitInEucJp + ".wobtalunit",             asPath, true },
    // The decoys in the working folder stand where JUCE took these.
    { "Localhost",              "drops/Saw.wobtalunit", asUri ("file://localhost"), true },
    { "NoAuthority",            "drops/Saw.wobtalunit", asUri ("file:"),            true },
    { "AnotherHost",            "drops/Saw.wobtalunit", asUri ("file://server"),    false },
    { "ZeroByte",               "drops/Saw.wobtalunit", asUri ("file://", "%00.png.wobtalunit"), false },
};

class ProgramDropTest : public pelto_program_test::PrivateTmpFixture,
                        public ::testing::WithParamInterface<DropCase>
{
protected:
    // JUCE cannot name what was made here by bytes, so it could not remove it.
    void TearDown() override
    {
        std::filesystem::remove_all (home.getFile().getFullPathName().toStdString());
    }

    std::string inHome (const std::string& path) const
    {
        return home.getFile().getFullPathName().toStdString() + "/" + path;
    }

    // Makes the parent folders first, then writes a stored archive whose manifest names the unit,
    // so a later check can tell "Dropped" from "Decoy".
    void writeUnitAt (const std::string& path, const std::string& name) const
    {
        std::filesystem::create_directories (std::filesystem::path (inHome (path)).parent_path());
        pelto_test::UnitManifest manifest;
        manifest.name = name;
        const auto archive = pelto_test::buildUnitArchive (manifest, 64, pelto_test::UnitArchiveBuilder::Compression::stored, true);
        std::ofstream (inHome (path), std::ios::binary).write (static_cast<const char*> (archive.getData()),
                                                               static_cast<std::streamsize> (archive.getSize()));
    }

    PrivateDisplay display { true };
};

TEST_P (ProgramDropTest, ADropOnARowImportsTheFileItNamesOrSaysWhyNot)
{
    // Skips when the interpreter, or the GTK 3 bindings the drag tool imports, cannot be run.
    if (! juce::File ("/usr/bin/python3").existsAsFile()
        || ! ChildProgram::run ({ "/usr/bin/python3", "-c", "import gi; gi.require_version('Gtk', '3.0')" }, {}))
        GTEST_SKIP() << "GTK's Python bindings are not installed (python3-gi, gir1.2-gtk-3.0)";

    const auto& c = GetParam();
    ASSERT_FALSE (display.getName().empty());
    // Manual ports only, so no port scan is running when the test quits the program.
    storePreferences();
    writeUnitAt (c.unitPath, "Dropped");

    const auto path = inHome (c.unitPath);

    // For a home of /t/h, these are work/localhost/t/h/drops/..., work/file:/t/h/...,
    // work/server/t/h/... and work/t/h/.... A URI part taken as a relative folder then reaches a
    // Decoy, not a missing file.
    for (const auto& decoy : { "work/localhost" + path, "work/file:" + path, "work/server" + path, "work" + path })
        writeUnitAt (decoy, "Decoy");

    juce::String windowId;
    // env -C makes the work folder the program's current folder, the base for any relative path it
    // resolves.
    auto program = startProgram (display, windowId, { "env", "-C", inHome ("work"), PELTO_PROGRAM });
    ASSERT_NE (program, nullptr);
    const auto client = display.getWindowArea (windowId);
    ASSERT_TRUE (client);

    auto arguments = c.dragged (path);
    arguments.insert (arguments.begin(), { "/usr/bin/python3", dragTool });
    // DISPLAY points the GTK window at this test's private X server.
    ChildProgram drag (arguments, { { "DISPLAY", display.getName() } });
    const auto source = display.waitForWindow ("^drag-files$", exitBound);
    ASSERT_TRUE (source) << drag.getOutput();
    const auto from = display.getWindowArea (*source);
    ASSERT_TRUE (from);

    // Pressed on the source, moved past GTK's drag threshold, then onto
    // row 3 of the oscillators (menu bar, header, tabs, the list's header).
    const auto target = client->getPosition() + juce::Point<int> (200, 175 + 25 * 2);
    const auto step = [] (int x, int y) { return std::vector<std::string> { "mousemove", std::to_string (x), std::to_string (y), "sleep", "0.1" }; };
    std::vector<std::string> moves { "xdotool" };

    // Centre of the source, press, a 20-pixel move past the threshold, the row, a 2-by-1 nudge
    // there, then release. Each move is followed by a 0.1 s pause.
    for (const auto& part : { step (from->getCentreX(), from->getCentreY()), std::vector<std::string> { "mousedown", "1" },
                              step (from->getCentreX() + 20, from->getCentreY() + 20), step (target.x, target.y),
                              step (target.x + 2, target.y + 1), std::vector<std::string> { "mouseup", "1" } })
        moves.insert (moves.end(), part.begin(), part.end());

    ASSERT_TRUE (display.runTool (moves));
    // An expectation, not an assertion, so the outcome checks still run after a drag that hangs.
    EXPECT_TRUE (drag.waitForExit (exitBound).has_value()) << "the drag never ended";

    const auto title = [&] { return display.runTool ({ "xdotool", "getwindowname", windowId.toStdString() }).value_or (juce::String()).trim(); };
    const auto alert = [&] { return display.waitForWindow ("^Error$", 0).has_value(); };

    // Waits for either outcome, up to exitBound, before checking that the one seen matches
    // imported.
    EXPECT_TRUE (waitFor ([&] { return title().endsWith ("*") || alert(); }));
    EXPECT_EQ (title().endsWith ("*"), c.imported) << title();
    EXPECT_EQ (alert(), ! c.imported);

    EXPECT_EQ (quit (*program), 0) << program->getOutput();
    // A clean exit code is not enough: any sanitizer report in the output also fails the case.
    EXPECT_FALSE (program->getOutput().contains ("Sanitizer") || program->getOutput().contains ("runtime error")) << program->getOutput();
}

INSTANTIATE_TEST_SUITE_P (Drops, ProgramDropTest, ::testing::ValuesIn (dropCases),
                          [] (const auto& info) { return std::string (info.param.name); });
}
