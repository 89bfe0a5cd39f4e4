/*
 * Shared test helpers for the edit-state singletons: a fixture that deletes them after each test,
 * and two listeners that register themselves on construction and count how often they are called.
 */
#pragma once

#include "data/ApplicationUndoManager.h"
#include "data/DataChangeBroadcaster.h"
#include "data/DataEditStatus.h"
#include "data/LastSavedFileStatus.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelto_test
{
// Deletes the edit-state singletons after each test, so that every test
// starts with a fresh undo history, a clear flag and no observers. The
// broadcaster goes first: it listens to the undo manager.
class EditStateFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        delete data::DataChangeBroadcaster::getInstanceWithoutCreating();
        delete application::DataEditStatus::getInstanceWithoutCreating();
        delete application::LastSavedFileStatus::getInstanceWithoutCreating();
        delete application::ApplicationUndoManager::getInstanceWithoutCreating();
    }
};

class CountingEditStatusListener : public application::DataEditStatusListener
{
public:
    // Registering in the constructor means a listener counts only walks that arrive after it is
    // built. The destructor skips removal when no status instance is left, as happens once
    // TearDown has run.
    CountingEditStatusListener() { application::DataEditStatus::getInstance()->addListener (this); }
    ~CountingEditStatusListener() override
    {
        if (auto* status = application::DataEditStatus::getInstanceWithoutCreating())
            status->removeListener (this);
    }

    void dataEditStatusChanged() override
    {
        ++walks;
        // The flag is read when the walk runs, not when it changed, which lets tests see the final
        // value of several changes merged into one walk.
        flagsSeen.push_back (application::DataEditStatus::getInstance()->isEdited());
    }

    int walks = 0;
    std::vector<bool> flagsSeen;
};

class CountingDataChangeObserver : public data::DataChangeObserver
{
public:
    CountingDataChangeObserver() { data::DataChangeBroadcaster::getInstance()->addListener (this); }
    ~CountingDataChangeObserver() override
    {
        if (auto* broadcaster = data::DataChangeBroadcaster::getInstanceWithoutCreating())
            broadcaster->removeListener (this);
    }

    void dataChanged() override { ++walks; }

    int walks = 0;
};
}
