/*
 * Shows one bank of user slots as a page that the list fills. The constructor builds a
 * UserListComponent over a View and a Controller, both bound to the DataCenter's user data, and
 * styles it. It also registers for preference changes, so the row height follows "ListHeight"; the
 * destructor unregisters and frees the table first. A file drag is accepted only when no modal
 * dialog is up and some URI ends in one of three unit extensions. A drop maps the point to a list
 * row, imports the first such file into that slot, and shows an alert on a read error.
 */
#include "ui/UserSlotPaneComponent.h"

#include "application/ApplicationMenuManager.h"
#include "application/FileAccessProcessor.h"
#include "application/ReadErrorAlert.h"
#include "data/DataCenter.h"
#include "file/UserUnitFileNames.h"
#include "platform/FileUri.h"
#include "preferences/PreferencesData.h"
#include "preferences/PreferencesDataChangeBroadcaster.h"
#include "ui/DraggableTableListBox.h"
#include "ui/ModalDialogState.h"
#include "ui/UserDelFXListController.h"
#include "ui/UserDelFXListView.h"
#include "ui/UserListComponent.h"
#include "ui/UserModFXListController.h"
#include "ui/UserModFXListView.h"
#include "ui/UserOscListController.h"
#include "ui/UserOscListView.h"
#include "ui/UserRevFXListController.h"
#include "ui/UserRevFXListView.h"

#include <algorithm>

namespace
{
constexpr int headerHeight = 28;
const juce::Colour paneColour { 0xFF111111 };
const juce::Colour listBackgroundColour { 0xFF000000 };
const juce::Colour insertLineColour { 0xFF333333 };
const juce::Colour copyTargetColour { 0xDD333333 };

bool isModalDialogShowing()
{
    // Both drag callbacks check this, so nothing can be imported while a modal dialog is up.
    return ui::ModalDialogState::getInstance()->isModalDialogShowing();
}

char toLowerAscii (char c)
{
    // Only ASCII A to Z is folded, so bytes of a name that is not UTF-8 compare unchanged and the
    // result never depends on a locale.
    return c >= 'A' && c <= 'Z' ? static_cast<char> (c - 'A' + 'a') : c;
}

// Whether the URI of a dropped file ends in a unit extension, letters in
// any case, once its escapes are decoded: the bytes of the name need not be
// UTF-8, and an escaped letter is that letter.
bool namesUnitFile (const juce::String& fileUri)
{
    const auto bytes = platform::decodeUriEscapes (fileUri.toStdString());

    // The extensions are tried in turn, and the first one that matches ends the search.
    for (const auto* extension : { &zarnet_file::wobtalUnitFileExtension,
                                   &zarnet_file::bexnUnitFileExtension,
                                   &zarnet_file::trubexUnitFileExtension })
    {
        const auto ending = extension->toStdString();

        // The size check keeps bytes.end() minus the ending's size from going before begin: a
        // 3-byte URI checked against a 10-byte ending fails here without any comparison.
        if (bytes.size() >= ending.size()
            && std::equal (ending.begin(), ending.end(), bytes.end() - static_cast<std::ptrdiff_t> (ending.size()),
                           [] (char a, char b) { return toLowerAscii (a) == toLowerAscii (b); }))
            return true;
    }

    return false;
}
}

template <class View, class Controller>
UserSlotPaneComponent<View, Controller>::UserSlotPaneComponent (const juce::String& tableName)
    : view (&zarnet_data::DataCenter::getInstance()->getUserData()),
      controller (&zarnet_data::DataCenter::getInstance()->getUserData())
{
    table = std::make_unique<UserListComponent> (&view, &controller);
    addAndMakeVisible (*table);
    table->setName (tableName);

    // The row height is read here and again on each preferencesDataChanged, so both paths share
    // applyListHeight.
    applyListHeight();
    table->setHeaderHeight (headerHeight);
    table->setDragItemTypeName (userListDragItemTypeName);
    table->setListBackgroundColour (listBackgroundColour);
    // The table keeps a pointer to this member look-and-feel, which is one reason the destructor
    // frees the table before the members go.
    table->setLookAndFeel (&lookAndFeel);
    table->setInsertLineColour (insertLineColour);
    table->setCopyTargetColour (copyTargetColour);

    setSize (720, 530);

    // This registration is matched by the removal in the destructor, so the broadcaster never
    // calls a destroyed pane.
    application::PreferencesDataChangeBroadcaster::getInstance()->addListener (this);
}

template <class View, class Controller>
UserSlotPaneComponent<View, Controller>::~UserSlotPaneComponent()
{
    // At shutdown the broadcaster may already be gone; it must not come back.
    if (auto* broadcaster = application::PreferencesDataChangeBroadcaster::getInstanceWithoutCreating())
        broadcaster->removeListener (this);

    // Freeing the table here, while view, controller and lookAndFeel still exist, ends its use of
    // them before any member is destroyed.
    table.reset();
}

template <class View, class Controller>
UserListComponent& UserSlotPaneComponent<View, Controller>::getUserList()
{
    return *table;
}

template <class View, class Controller>
void UserSlotPaneComponent<View, Controller>::paint (juce::Graphics& g)
{
    g.fillAll (paneColour);
}

template <class View, class Controller>
void UserSlotPaneComponent<View, Controller>::resized()
{
    table->setBounds (getLocalBounds());
}

template <class View, class Controller>
void UserSlotPaneComponent<View, Controller>::parentSizeChanged()
{
    // This repeats the layout of resized, so the table also follows the pane's bounds when only
    // the parent's size changes.
    table->setBounds (getLocalBounds());
}

template <class View, class Controller>
juce::ApplicationCommandTarget* UserSlotPaneComponent<View, Controller>::getNextCommandTarget()
{
    // This pane registers and performs no commands of its own, as the next three methods show, so
    // every command goes on to the menu manager's command set.
    return &zarnet_menu::ApplicationMenuManager::getInstance()->getMenuCommands();
}

template <class View, class Controller>
void UserSlotPaneComponent<View, Controller>::getAllCommands (juce::Array<juce::CommandID>&)
{
}

template <class View, class Controller>
void UserSlotPaneComponent<View, Controller>::getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&)
{
}

template <class View, class Controller>
bool UserSlotPaneComponent<View, Controller>::perform (const InvocationInfo&)
{
    return false;
}

template <class View, class Controller>
bool UserSlotPaneComponent<View, Controller>::isInterestedInFileDrag (const juce::StringArray& fileUris)
{
    if (isModalDialogShowing())
        return false;

    // One matching URI is enough, so other files in the same drag do not make the pane refuse it.
    return std::any_of (fileUris.begin(), fileUris.end(), namesUnitFile);
}

template <class View, class Controller>
void UserSlotPaneComponent<View, Controller>::filesDropped (const juce::StringArray& fileUris, int x, int y)
{
    if (isModalDialogShowing())
        return;

    const auto numRows = view.getNumRows();
    // Only the first unit file among the URIs is imported; the rest of the drop is ignored.
    const auto unitUri = std::find_if (fileUris.begin(), fileUris.end(), namesUnitFile);

    if (unitUri == fileUris.end())
        return;

    auto& listBox = table->getListBox();
    // The drop point comes in this pane's coordinates and is converted to the list box's
    // coordinates before any row lookup.
    const auto point = listBox.getLocalPoint (this, juce::Point<int> (x, y));

    // The list box names a row for most points on its header too (row 0, or
    // a row scrolled out of sight above): a drop there lands on no row.
    const auto row = listBox.getViewport()->getBounds().contains (point)
                         ? listBox.getRowContainingPosition (point.x, point.y)
                         : -1;

    // This rejects the -1 from the header test and any row at or past the record count: with 4
    // rows, a drop resolving to row 4 imports nothing.
    if (! juce::isPositiveAndBelow (row, numRows))
        return;

    // View::Record::moduleCode picks the bank, so each instantiation imports into its own bank's
    // slot at that row.
    const auto error = zarnet_application::FileAccessProcessor().importUserUnitIntoSlot (*unitUri, row,
                                                                                       View::Record::moduleCode);

    if (error != ReadErrorNoError)
        showReadErrorAlert (error);
}

template <class View, class Controller>
void UserSlotPaneComponent<View, Controller>::preferencesDataChanged()
{
    applyListHeight();
}

template <class View, class Controller>
void UserSlotPaneComponent<View, Controller>::applyListHeight()
{
    // The preference is read afresh on each call, so the list follows every change the broadcaster
    // reports.
    table->setRowHeight (zarnet_preferences::PreferencesData::getInstance()->getInt ("ListHeight", 0));
}

// These are explicit instantiations: the member definitions live only in this file, so these four
// View/Controller pairs are the ones usable elsewhere.
template class UserSlotPaneComponent<zarnet_ui::UserOscListView, zarnet_ui::UserOscListController>;
template class UserSlotPaneComponent<zarnet_ui::UserModFXListView, zarnet_ui::UserModFXListController>;
template class UserSlotPaneComponent<zarnet_ui::UserDelFXListView, zarnet_ui::UserDelFXListController>;
template class UserSlotPaneComponent<zarnet_ui::UserRevFXListView, zarnet_ui::UserRevFXListController>;
