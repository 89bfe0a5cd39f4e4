#include "application/peltoLibrarianApplication.h"

START_JUCE_APPLICATION (peltoLibrarianApplication)
