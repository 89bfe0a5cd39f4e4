/*
 * Tests the four user-unit list views: cell text, column layout, text colours and fonts, and row
 * backgrounds. Records are written directly into the DataCenter's user data, either as received
 * records (a device index plus a header) or as loaded records built from a zeroed binary that
 * starts with the header. ViewFixture deletes the DataCenter and FontLibrary singletons after each
 * test, so each test starts with empty slots and no fonts. Painting tests render into an RGB image
 * cleared to black and inspect its pixels. The font each column requests is identified by the
 * message printed when that font is missing.
 */
#include <gtest/gtest.h>

#include "data/DataCenter.h"
#include "ui/FontLibrary.h"
#include "ui/UserDelFXListView.h"
#include "ui/UserModFXListView.h"
#include "ui/UserOscListView.h"
#include "ui/UserRevFXListView.h"

#include <cstring>
#include <string>

namespace
{
zarnet_data::UserData& liveSet()
{
    return zarnet_data::DataCenter::getInstance()->getUserData();
}

UserSlotHeader makeHeader (int32_t module, const char* name, uint32_t version)
{
    UserSlotHeader header {};
    // The low byte holds the module code and the next byte holds the platform.
    header.target = static_cast<uint16_t> (module | (kUserUnitPlatformVoramiDigital << 8));
    header.api = packUserUnitVersion (1, 0, 0);
    header.version = version;
    // The header is value-initialised, so the bytes after a name shorter than the limit stay zero.
    std::strncpy (header.name, name, kUserUnitNameMaxLength);
    return header;
}

// A unit loaded from a file: the binary starts with the header.
template <class Record>
Record makeLoaded (const UserSlotHeader& header)
{
    // A zero-filled block of kUserUnitBinaryOverhead bytes; the header is copied to offset 0 and
    // the rest stays zero.
    juce::MemoryBlock binary (kUserUnitBinaryOverhead, true);
    binary.copyFrom (&header, 0, sizeof (header));
    return Record (binary);
}

// Every test starts with an empty slot set and an empty font library.
class ViewFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Deleting the DataCenter discards the live set, and deleting the FontLibrary drops any
        // fonts registered by the paint tests.
        delete zarnet_data::DataCenter::getInstanceWithoutCreating();
        delete ui::FontLibrary::getInstanceWithoutCreating();
    }
};

//==============================================================================
enum class Slot { empty, received, loaded, loadedVersionAbove99, loadedWithoutTarget };

struct CellCase
{
    const char* name;
    Slot slot;
    int row;
    int column;
    const char* text;
};

// Columns 1 to 5 are number, name, version, api and debug. Number is row + 1 (row 15 shows "16").
// Version 1.2.3 shows as "1.02-3", and a minor part of 120 is shown as 99, giving "1.99-5". Debug
// shows a state letter and the device index: "R:7" for a slot received at index 7, and -1 for
// empty or loaded slots. A loaded record whose target is zero shows no name and no api. Columns 0
// and 6 stay empty.
const CellCase cellCases[] = {
    { "EmptyNumber",              Slot::empty,                0, 1, "1" },
    { "EmptyName",                Slot::empty,                0, 2, "---" },
    { "EmptyVersion",             Slot::empty,                0, 3, "---" },
    { "EmptyApi",                 Slot::empty,                0, 4, "---" },
    { "EmptyDebug",               Slot::empty,                0, 5, "E:-1" },
    { "LastRowNumber",            Slot::empty,               15, 1, "16" },
    { "ReceivedName",             Slot::received,             2, 2, "Wave" },
    { "ReceivedVersion",          Slot::received,             2, 3, "1.02-3" },
    { "ReceivedApi",              Slot::received,             2, 4, "1.00-0" },
    { "ReceivedDebug",            Slot::received,             2, 5, "R:7" },
    { "LoadedName",               Slot::loaded,               4, 2, "Echo" },
    { "LoadedDebug",              Slot::loaded,               4, 5, "L:-1" },
    { "VersionPartAbove99",       Slot::loadedVersionAbove99, 4, 3, "1.99-5" },
    { "LoadedWithoutTargetName",  Slot::loadedWithoutTarget,  4, 2, "" },
    { "LoadedWithoutTargetApi",   Slot::loadedWithoutTarget,  4, 4, "" },
    { "ColumnZeroIsEmpty",        Slot::received,             2, 0, "" },
    { "ColumnSixIsEmpty",         Slot::received,             2, 6, "" },
};

// Prints only the case name, so failure messages name the case rather than dumping the struct's
// bytes.
void PrintTo (const CellCase& c, std::ostream* os)
{
    *os << c.name;
}

class CellTextTest : public ViewFixture, public ::testing::WithParamInterface<CellCase>
{
protected:
    static void fill (Slot slot, int row)
    {
        using zarnet_data::UserOscData;
        // Every case writes into the oscillator bank. The empty case leaves the slot untouched,
        // relying on the fresh DataCenter from the previous TearDown.
        auto& record = liveSet().getOscData (row);

        switch (slot)
        {
            case Slot::empty: break;
            // Device index 7 here is the 7 that ReceivedDebug expects in "R:7".
            case Slot::received: record = UserOscData (7, makeHeader (kUserUnitModuleOsc, "Wave", packUserUnitVersion (1, 2, 3))); break;
            case Slot::loaded: record = makeLoaded<UserOscData> (makeHeader (kUserUnitModuleOsc, "Echo", packUserUnitVersion (2, 0, 0))); break;
            case Slot::loadedVersionAbove99: record = makeLoaded<UserOscData> (makeHeader (kUserUnitModuleOsc, "Echo", packUserUnitVersion (1, 120, 5))); break;
            case Slot::loadedWithoutTarget:
            {
                auto header = makeHeader (kUserUnitModuleOsc, "Echo", packUserUnitVersion (1, 0, 0));
                // Clearing target after the header is built produces a loaded record with no
                // module or platform.
                header.target = 0;
                record = makeLoaded<UserOscData> (header);
                break;
            }
        }
    }
};

TEST_P (CellTextTest, ShowsTheSlot)
{
    const auto& c = GetParam();
    fill (c.slot, c.row);
    zarnet_ui::UserOscListView view (&liveSet());

    EXPECT_EQ (view.getCellText (c.row, c.column), c.text);
}

// Each instance is named after its case, so case names must be unique and must be valid test-name
// characters.
INSTANTIATE_TEST_SUITE_P (Cells, CellTextTest, ::testing::ValuesIn (cellCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
template <class View>
class BankViewTest : public ViewFixture
{
};

using Views = ::testing::Types<zarnet_ui::UserOscListView, zarnet_ui::UserModFXListView,
                               zarnet_ui::UserDelFXListView, zarnet_ui::UserRevFXListView>;
TYPED_TEST_SUITE (BankViewTest, Views);

TYPED_TEST (BankViewTest, ShowsItsOwnBankWithOneRowPerSlot)
{
    using Record = typename TypeParam::Record;
    // Slot 1 of each bank receives a record with that bank's own module code, so "Own" appears
    // only if the view reads its own bank.
    liveSet().template getData<Record> (1) = Record (0, makeHeader (Record::moduleCode, "Own", packUserUnitVersion (1, 0, 0)));
    TypeParam view (&liveSet());

    EXPECT_EQ (view.getNumRows(), Record::numSlots);
    EXPECT_EQ (view.getCellText (1, 2), "Own");
    EXPECT_EQ (view.getCellText (Record::numSlots - 1, 1), juce::String (Record::numSlots));
}

TYPED_TEST (BankViewTest, ARowPastTheBankReportsTheBanksIndexErrorAndShowsAnEmptySlot)
{
    using Record = typename TypeParam::Record;
    TypeParam view (&liveSet());

    testing::internal::CaptureStdout();
    // Row numSlots is one past the end. The view prints the bank's own index-error format with
    // that row and shows "---", as it does for an empty slot.
    const auto text = view.getCellText (Record::numSlots, 2);
    const auto output = testing::internal::GetCapturedStdout();

    EXPECT_EQ (text, "---");
    EXPECT_EQ (output, juce::String::formatted (Record::indexErrorFormat, Record::numSlots).toStdString());
}

TEST_F (ViewFixture, FourResizableColumnsOfNumberNameVersionAndApi)
{
    zarnet_ui::UserDelFXListView view (&liveSet());

    // The count is 4, yet ids 1 to 6 each still answer with a name, a width, a minimum width of 20
    // and the visible and resizable flags.
    EXPECT_EQ (view.getNumColumns(), 4);

    const juce::StringArray names { "", "NAME", "VERSION", "API", "Debug", "" };
    const int widths[] = { 48, 180, 80, 80, 100, 100 };

    for (int id = 1; id <= 6; ++id)
    {
        EXPECT_EQ (view.getColumnName (id), names[id - 1]) << "column " << id;
        EXPECT_EQ (view.getColumnWidth (id), widths[id - 1]) << "column " << id;
        EXPECT_EQ (view.getColumnMinimumWidth (id), 20) << "column " << id;
        EXPECT_EQ (view.getColumnPropertyFlags (id),
                   juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable) << "column " << id;
    }

    // Cells are painted directly, so no component is created for any cell.
    EXPECT_EQ (view.refreshComponentForCell (0, 2, true, nullptr), nullptr);
}

//==============================================================================
// Renders on black, as the list's background is.
class PaintTest : public ViewFixture
{
protected:
    static constexpr int width = 180;
    static constexpr int height = 50;

    juce::Image render (const std::function<void (juce::Graphics&)>& paint)
    {
        // The final true clears the image, so every pixel the view does not draw stays black.
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        paint (g);
        return image;
    }

    static juce::Colour brightestPixel (const juce::Image& image)
    {
        // Starts at opaque black and is replaced only by a strictly brighter pixel, so a blank
        // image returns black.
        juce::Colour brightest (0xFF000000);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getPerceivedBrightness() > brightest.getPerceivedBrightness())
                    brightest = image.getPixelAt (x, y);

        return brightest;
    }

    zarnet_ui::UserOscListView view { &liveSet() };
};

struct ColourCase
{
    const char* name;
    int column;
    bool selected;
    juce::uint32 colour;
};

// Number, version and api are grey when unselected and light grey when selected; the name stays
// white in both states; debug is checked only when selected.
const ColourCase colourCases[] = {
    { "NumberUnselectedIsGrey",       1, false, 0xFF808080 },
    { "NumberSelectedIsLightGrey",    1, true,  0xFFD3D3D3 },
    { "NameUnselectedIsWhite",        2, false, 0xFFFFFFFF },
    { "NameSelectedStaysWhite",       2, true,  0xFFFFFFFF },
    { "VersionUnselectedIsGrey",      3, false, 0xFF808080 },
    { "VersionSelectedIsLightGrey",   3, true,  0xFFD3D3D3 },
    { "ApiUnselectedIsGrey",          4, false, 0xFF808080 },
    { "ApiSelectedIsLightGrey",       4, true,  0xFFD3D3D3 },
    { "DebugSelectedIsLightGrey",     5, true,  0xFFD3D3D3 },
};

void PrintTo (const ColourCase& c, std::ostream* os)
{
    *os << c.name;
}

// Fonts large and bold enough that some pixels of every text are fully
// covered and so show the text colour unblended.
class CellColourTest : public PaintTest, public ::testing::WithParamInterface<ColourCase>
{
protected:
    void SetUp() override
    {
        for (const auto* name : { "ListNumber", "ListName", "ListCategory" })
            ui::FontLibrary::getInstance()->addFont (name, juce::Font (40.0f, juce::Font::bold));

        // Row 0 holds a loaded unit named "WM" with version 1.11.1, so every column has text to
        // paint.
        liveSet().getOscData (0) = makeLoaded<zarnet_data::UserOscData> (
            makeHeader (kUserUnitModuleOsc, "WM", packUserUnitVersion (1, 11, 1)));
    }
};

TEST_P (CellColourTest, TextColour)
{
    const auto& c = GetParam();

    const auto image = render ([&] (juce::Graphics& g)
    {
        // Red is set before painting, so a view that drew without choosing its own colour would
        // leave red as the brightest pixel.
        g.setColour (juce::Colours::red);   // what the view must replace
        view.paintCell (g, 0, c.column, width, height, c.selected);
    });

    EXPECT_EQ (brightestPixel (image).getARGB(), c.colour);
}

INSTANTIATE_TEST_SUITE_P (Cells, CellColourTest, ::testing::ValuesIn (colourCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PaintTest, TextStartsTwelvePixelsIn)
{
    ui::FontLibrary::getInstance()->addFont ("ListNumber", juce::Font (40.0f, juce::Font::bold));
    const auto image = render ([&] (juce::Graphics& g) { view.paintCell (g, 0, 1, width, height, false); });

    int leftmost = width;

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (image.getPixelAt (x, y) != juce::Colours::black)
                leftmost = juce::jmin (leftmost, x);

    // The leftmost non-black pixel must land between 12 and 23: the text starts 12 pixels in, and
    // the range allows for the glyph's own left bearing.
    EXPECT_GE (leftmost, 12);
    EXPECT_LT (leftmost, 24);
}

TEST_F (PaintTest, EachColumnTakesItsNamedFont)
{
    // Columns 3 to 5 share one font. No fonts are registered in this test, so each paint prints
    // the missing-font message, which reveals the name that column requested.
    const char* expected[] = { "ListNumber", "ListName", "ListCategory", "ListCategory", "ListCategory" };

    for (int column = 1; column <= 5; ++column)
    {
        testing::internal::CaptureStdout();
        render ([&] (juce::Graphics& g) { view.paintCell (g, 0, column, width, height, false); });

        EXPECT_EQ (testing::internal::GetCapturedStdout(), "Font not found: " + std::string (expected[column - 1]) + "\n")
            << "column " << column;
    }
}

TEST_F (PaintTest, AnUnknownColumnPaintsNothing)
{
    testing::internal::CaptureStdout();
    // Column 6 with selected set must request no font and draw no pixel.
    const auto image = render ([&] (juce::Graphics& g) { view.paintCell (g, 0, 6, width, height, true); });

    EXPECT_EQ (testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ (brightestPixel (image), juce::Colour (0xFF000000));
}

TEST_F (PaintTest, ASelectedRowIsFilledWithTranslucentGrey)
{
    const auto image = render ([&] (juce::Graphics& g) { view.paintRowBackground (g, 0, width, height, true); });

    // 0x44AAAAAA over black gives a red channel of about 170 * 68 / 255 ≈ 45. The tolerance of 1
    // absorbs rounding, and the corners and centre show that the whole row is filled.
    const auto fill = juce::Colours::black.overlaidWith (juce::Colour (0x44AAAAAA));

    for (const auto& point : { juce::Point<int> (0, 0), juce::Point<int> (width / 2, height / 2), juce::Point<int> (width - 1, height - 1) })
        EXPECT_NEAR (image.getPixelAt (point.x, point.y).getRed(), fill.getRed(), 1) << point.toString();
}

TEST_F (PaintTest, AnUnselectedRowHasOnlyItsBottomLine)
{
    const auto image = render ([&] (juce::Graphics& g) { view.paintRowBackground (g, 0, width, height, false); });

    // The centre and the top edge stay black; only the bottom pixel row carries a dim line, with
    // red above 0 and below 0x44.
    EXPECT_EQ (image.getPixelAt (width / 2, height / 2), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (width / 2, 0), juce::Colours::black);
    EXPECT_GT (image.getPixelAt (width / 2, height - 1).getRed(), 0);
    EXPECT_LT (image.getPixelAt (width / 2, height - 1).getRed(), 0x44);
}
}
