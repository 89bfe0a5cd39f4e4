#pragma once

// Runs the preferences dialog; false when another modal dialog was up and
// nothing was shown.
bool showPreferencesDialog();
