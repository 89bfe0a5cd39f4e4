#pragma once

namespace zarnet_application
{
// The steps of start-up, in the order the application object runs them.
// Each creates the services it needs; the order fixes the order in which
// they are released at shutdown.

// Picks the language from the message table (and so loads it).
void detectLanguage();

// Chooses the desktop's typeface for that language and makes it the default.
void setUpDefaultTypeface();

// Completes the preferences, creates the long-lived services, registers the
// named fonts, applies the stored settings and sets the undo limits.
void runStartupSteps();

void registerPreferenceDefaults();
void createApplicationSingletons();
void registerNamedFonts();
void installJapaneseJuceTranslations();

// The family id that every maker message to and from the device carries.
constexpr int peltoDeviceFamilyId = 343;
}
