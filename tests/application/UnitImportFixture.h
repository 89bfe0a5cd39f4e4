#pragma once

#include "ApplicationFixture.h"

#include "data/ApplicationUndoManager.h"
#include "data/DataCenter.h"
#include "data/UserUnitData.h"
#include "file/UserUnitFileReader.h"
#include "gui_support/GuiTestSupport.h"
#include "preferences/PreferencesData.h"
#include "support/MessageLoop.h"
#include "support/UnitArchiveBuilder.h"
#include "ui/ModalDialogState.h"

#include <functional>
#include <optional>
#include <string>

namespace pelto_import_test
{
constexpr const char* warnPreferenceKey = "WarnBeforeImportingForOtherTarget";

// One slot bank as the import sees it.
struct Bank
{
    const char* name;
    const char* manifestModule;
    int moduleCode;
    int tabIndex;
    int numSlots;
    const char* transactionName;
    ReadError bankFullError;
    const char* bankFullText;
};

const Bank banks[] = {
    { "Osc",   "osc",   4, 0, 16, "LoadUserOscData",   ReadErrorFailedToFindFreeOscSlot,
      "Could not find free osc slot to load user unit." },
    { "ModFX", "modfx", 1, 1, 16, "LoadUserModFXData", ReadErrorFailedToFindFreeModFXSlot,
      "Could not find free modfx slot to load user unit." },
    { "DelFX", "delfx", 2, 2, 8,  "LoadUserDelFXData", ReadErrorFailedToFindFreeDelFXSlot,
      "Could not find free delfx slot to load user unit." },
    { "RevFX", "revfx", 3, 3, 8,  "LoadUserRevFXData", ReadErrorFailedToFindFreeRevFXSlot,
      "Could not find free revfx slot to load user unit." },
};

inline void PrintTo (const Bank& bank, std::ostream* os)
{
    *os << bank.name;
}

// The running program in English with its main window up; no receive at
// start-up, so no dialog comes up unasked. Unit files go into a folder of the
// fixture's own.
class UnitImportFixture : public pelto_app_test::ApplicationFixture
{
protected:
    void SetUp() override
    {
        if (! pelto_gui_test::useMessageTableLanguage (false))
            GTEST_SKIP() << "the message table is loaded in Japanese";

        storePreferences ([] (juce::XmlElement& root)
        {
            root.createNewChildElement ("AutoReceive")->setAttribute ("Value", "0");
        });
        startApplication();
        ASSERT_TRUE (waitForStartupToFinish());
        pelto_test::dispatchPendingMessages();
        ASSERT_FALSE (undoManager().canUndo());
    }

    // A valid unit file of the manifest module ("osc", "global", ...) for
    // the platform; each file has a name and contents of its own.
    juce::File writeUnit (const std::string& module, const std::string& platform = "vorami-digital")
    {
        pelto_test::UnitManifest manifest;
        manifest.module = module;
        manifest.platform = platform;
        manifest.name = "Unit " + std::to_string (++unitsWritten);

        auto file = units.getFile().getChildFile (juce::String (manifest.name) + ".wobtalunit");
        pelto_test::writeBytes (file, pelto_test::buildUnitArchive (manifest, 200 + static_cast<size_t> (unitsWritten),
                                                                    pelto_test::UnitArchiveBuilder::Compression::stored,
                                                                    true));
        return file;
    }

    juce::File unitFileNamed (const juce::String& name) const { return units.getFile().getChildFile (name); }

    static juce::MemoryBlock binaryOf (const juce::File& file)
    {
        zarnet_data::UserUnitData unit;
        EXPECT_EQ (zarnet_file::UserUnitFileReader (unit).read (file), ReadErrorNoError) << file.getFileName();
        return unit.getUnitBinary();
    }

    static zarnet_data::UserData& liveSet() { return zarnet_data::DataCenter::getInstance()->getUserData(); }

    static application::ApplicationUndoManager& undoManager()
    {
        return *application::ApplicationUndoManager::getInstance();
    }

    // The slot of a bank by its module code.
    static const zarnet_data::UserSlotData& slotOf (int moduleCode, int slot)
    {
        switch (moduleCode)
        {
            case kUserUnitModuleModFX: return liveSet().getModFXData (slot);
            case kUserUnitModuleDelFX: return liveSet().getDelFXData (slot);
            case kUserUnitModuleRevFX: return liveSet().getRevFXData (slot);
            default:                   return liveSet().getOscData (slot);
        }
    }

    // Puts the unit of the file into the slot directly, outside the undo history.
    static void occupy (int moduleCode, int slot, const juce::File& file)
    {
        const auto binary = binaryOf (file);

        switch (moduleCode)
        {
            case kUserUnitModuleModFX: liveSet().getModFXData (slot) = zarnet_data::UserModFXData (binary); break;
            case kUserUnitModuleDelFX: liveSet().getDelFXData (slot) = zarnet_data::UserDelFXData (binary); break;
            case kUserUnitModuleRevFX: liveSet().getRevFXData (slot) = zarnet_data::UserRevFXData (binary); break;
            default:                   liveSet().getOscData (slot) = zarnet_data::UserOscData (binary); break;
        }
    }

    static bool holdsUnitOf (int moduleCode, int slot, const juce::File& file)
    {
        const auto& record = slotOf (moduleCode, slot);
        return record.getState() == zarnet_data::kUserSlotStateLoaded && record.getDeviceSlotIndex() == -1
               && record.getUnitBinary() == binaryOf (file);
    }

    static bool isEmpty (int moduleCode, int slot)
    {
        return slotOf (moduleCode, slot).getState() == zarnet_data::kUserSlotStateEmpty;
    }

    // The stored warning setting; none while the key is absent.
    static std::optional<bool> storedWarnSetting()
    {
        const auto* preferences = zarnet_preferences::PreferencesData::getInstance();

        if (preferences->getBool (warnPreferenceKey, true) != preferences->getBool (warnPreferenceKey, false))
            return std::nullopt;

        return preferences->getBool (warnPreferenceKey, true);
    }

    // Runs the action and fails the test if a dialog comes up meanwhile
    // (closing it, so the test goes on).
    static void expectNoDialogDuring (const std::function<void()>& action)
    {
        juce::MessageManager::callAsync ([]
        {
            if (auto* modal = juce::Component::getCurrentlyModalComponent())
            {
                ADD_FAILURE() << "a dialog came up: " << modal->getName();
                modal->exitModalState (0);
            }
        });

        action();
        pelto_test::dispatchPendingMessages();
    }

    // The text of the alert or warning content in a dialog window.
    static juce::String messageOf (juce::DialogWindow& window)
    {
        for (auto* child : window.getContentComponent()->getChildren())
        {
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                return editor->getText();

            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label->getText();
        }

        return {};
    }

    // Answers the next dialog by clicking the button of that caption, and
    // notes its title and message.
    struct Answer
    {
        bool shown = false;
        bool modalFlagUp = false;
        juce::String title;
        juce::String message;
    };

    static void answerNextDialog (Answer& answer, const juce::String& buttonCaption)
    {
        pelto_gui_test::whenDialogShows ([&answer, buttonCaption] (juce::DialogWindow& window)
        {
            answer.shown = true;
            answer.modalFlagUp = ui::ModalDialogState::getInstance()->isModalDialogShowing();
            answer.title = window.getName();
            answer.message = messageOf (window);

            if (auto* button = pelto_gui_test::findTextButton (window, buttonCaption))
                button->triggerClick();
            else
            {
                ADD_FAILURE() << "no button " << buttonCaption;
                window.exitModalState (0);
            }
        });
    }

private:
    pelto_test::TestFolder units { "unit-import" };
    int unitsWritten = 0;
};
}
