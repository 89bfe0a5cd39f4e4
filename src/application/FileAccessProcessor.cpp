#include "application/FileAccessProcessor.h"

#include "application/ImportUserDataWarningComponent.h"
#include "application/ModuleToTabIndex.h"
#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/UserSlotDataAction.h"
#include "data/UserUnitData.h"
#include "file/MemoryBasedZipUncompressor.h"
#include "file/UserUnitFileReader.h"
#include "platform/FileUri.h"
#include "platform/RegularFile.h"
#include "platform/UnreadableName.h"
#include "ui/MainAppWindow.h"
#include "ui/MainComponent.h"
#include "ui/MainWindowManager.h"
#include "ui/SelectedUserDelFXStatus.h"
#include "ui/SelectedUserModFXStatus.h"
#include "ui/SelectedUserOscStatus.h"
#include "ui/SelectedUserRevFXStatus.h"
#include "ui/UserListComponent.h"
#include "ui/UserUnitPane.h"

namespace zarnet_application
{
namespace
{
// The platform word of this device's units.
constexpr int32_t thisPlatform = kUserUnitPlatformVoramiDigital << 8;

// What one bank needs for an import: its record, set action, selection
// status, transaction name and the error for a full bank.
template <class RecordType, class SetActionType, class SelectionStatusType>
struct SlotKind
{
    using Record = RecordType;
    using SetAction = SetActionType;
    using SelectionStatus = SelectionStatusType;
};

struct OscKind : SlotKind<zarnet_data::UserOscData, zarnet_action::SetUserOscDataAction, ui::SelectedUserOscStatus>
{
    static constexpr const char* transactionName = "LoadUserOscData";
    static constexpr ReadError bankFullError = ReadErrorFailedToFindFreeOscSlot;
};

struct ModFXKind : SlotKind<zarnet_data::UserModFXData, zarnet_action::SetUserModFXDataAction, ui::SelectedUserModFXStatus>
{
    static constexpr const char* transactionName = "LoadUserModFXData";
    static constexpr ReadError bankFullError = ReadErrorFailedToFindFreeModFXSlot;
};

struct DelFXKind : SlotKind<zarnet_data::UserDelFXData, zarnet_action::SetUserDelFXDataAction, ui::SelectedUserDelFXStatus>
{
    static constexpr const char* transactionName = "LoadUserDelFXData";
    static constexpr ReadError bankFullError = ReadErrorFailedToFindFreeDelFXSlot;
};

struct RevFXKind : SlotKind<zarnet_data::UserRevFXData, zarnet_action::SetUserRevFXDataAction, ui::SelectedUserRevFXStatus>
{
    static constexpr const char* transactionName = "LoadUserRevFXData";
    static constexpr ReadError bankFullError = ReadErrorFailedToFindFreeRevFXSlot;
};

// Calls importer with the slot kind of the module code; a module without a
// bank cannot be imported.
template <class Importer>
ReadError withSlotKind (int32_t moduleCode, Importer&& importer)
{
    switch (moduleCode)
    {
        case kUserUnitModuleOsc:   return importer (OscKind());
        case kUserUnitModuleModFX: return importer (ModFXKind());
        case kUserUnitModuleDelFX: return importer (DelFXKind());
        case kUserUnitModuleRevFX: return importer (RevFXKind());
        default:                   return ReadErrorFailedToImportUserUnitData;
    }
}

// A unit built for another device is taken only when the user agrees.
bool isWantedOnThisDevice (const zarnet_data::UserUnitData& unit)
{
    return unit.getPlatform() == thisPlatform || confirmImportForOtherPlatform();
}

// Puts the unit into the slot as one undo step.
template <class Kind>
ReadError loadIntoSlot (const zarnet_data::UserUnitData& unit, int slotIndex)
{
    auto* undoManager = application::ApplicationUndoManager::getInstance();
    undoManager->beginNewTransaction (Kind::transactionName);

    auto action = std::make_unique<typename Kind::SetAction> (slotIndex, typename Kind::Record (unit.getUnitBinary()));

    // The action refuses a slot outside the bank.
    if (! undoManager->perform (action.release()))
        return ReadErrorFailedToImportUserUnitData;

    return ReadErrorNoError;
}

// What a URI names that cannot be opened.
ReadError errorOf (platform::FileUriResult result)
{
    switch (result)
    {
        case platform::FileUriResult::otherHost:   return ReadErrorFileOnAnotherComputer;
        case platform::FileUriResult::notAFileUri: return ReadErrorNotALocalFileAddress;
        case platform::FileUriResult::zeroByte:    return ReadErrorZeroByteInFileAddress;
        case platform::FileUriResult::localFile:   break;
    }

    return ReadErrorNoError;
}

// Opens the file by the bytes of its path and reads what was opened. A
// chooser that cannot name a file whose name is not UTF-8 gives a path that
// leads nowhere: the name is said to be unreadable, not the format wrong.
ReadError read (const juce::String& fileUri, zarnet_data::UserUnitData& unit)
{
    const auto decoded = platform::decodeFileUri (fileUri.toStdString());

    if (decoded.result != platform::FileUriResult::localFile)
        return errorOf (decoded.result);

    auto archive = platform::readRegularFile (decoded.path, static_cast<size_t> (MemoryBasedZipUncompressor::maxFileSize));

    if (! archive.has_value())
    {
        switch (platform::findUnreadablePart (decoded.path))
        {
            case platform::UnreadablePart::fileName:   return ReadErrorUnreadableFileName;
            case platform::UnreadablePart::folderName: return ReadErrorUnreadableFolderName;
            case platform::UnreadablePart::none:       break;
        }
    }

    return zarnet_file::UserUnitFileReader (unit).read (std::move (archive).value_or (juce::MemoryBlock()));
}
}

ReadError FileAccessProcessor::importUserUnitIntoSlot (const juce::String& fileUri, int slotIndex, int moduleCode)
{
    zarnet_data::UserUnitData unit;

    if (const auto error = read (fileUri, unit); error != ReadErrorNoError)
        return error;

    if (! isWantedOnThisDevice (unit))
        return ReadErrorNoError;

    if (unit.getModule() != moduleCode)
        return ReadErrorUserUnitFileWrongModule;

    return withSlotKind (moduleCode, [&] (auto kind)
    {
        return loadIntoSlot<decltype (kind)> (unit, slotIndex);
    });
}

ReadError FileAccessProcessor::importUserUnit (const juce::String& fileUri)
{
    zarnet_data::UserUnitData unit;

    if (const auto error = read (fileUri, unit); error != ReadErrorNoError)
        return error;

    if (! isWantedOnThisDevice (unit))
        return ReadErrorNoError;

    const auto tabIndex = moduleToTabIndex (unit.getModule());

    if (tabIndex < 0)
        return ReadErrorInvalidModuleForUserUnitFile;

    auto* window = zarnet_ui::MainWindowManager::getInstance()->getMainWindow();
    auto* content = window != nullptr ? dynamic_cast<MainComponent*> (window->getContentComponent()) : nullptr;
    auto* tabs = content != nullptr ? content->getTabbedComponent() : nullptr;

    if (tabs == nullptr)
        return ReadErrorFailedToImportUserUnitData;

    const auto tabWasCurrent = tabs->getCurrentTabIndex() == tabIndex;

    if (! tabWasCurrent)
        tabs->setCurrentTabIndex (tabIndex);

    auto* pane = dynamic_cast<UserUnitPane*> (tabs->getTabContentComponent (tabIndex));

    if (pane == nullptr)
        return ReadErrorFailedToImportUserUnitData;

    auto& list = pane->getUserList();

    return withSlotKind (unit.getModule(), [&] (auto kind)
    {
        using Kind = decltype (kind);

        const auto selectedRows = list.getSelectedRows();
        const auto slotIndex = tabWasCurrent && ! selectedRows.isEmpty()
                                   ? selectedRows[0]
                                   : zarnet_data::DataCenter::getInstance()->getUserData().findFreeSlot<typename Kind::Record>();

        if (slotIndex < 0)
            return Kind::bankFullError;

        const auto result = loadIntoSlot<Kind> (unit, slotIndex);

        if (result == ReadErrorNoError)
        {
            juce::SparseSet<int> row;
            row.addRange ({ slotIndex, slotIndex + 1 });
            list.setSelectedRows (row);

            // The Clear command acts on the bank's selection status, so it has
            // to name the row the list now shows selected.
            Kind::SelectionStatus::getInstance()->setSelectedRows ({ slotIndex });
        }

        return result;
    });
}
}
