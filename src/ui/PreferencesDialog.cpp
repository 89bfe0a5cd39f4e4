#include "ui/PreferencesDialog.h"

bool showPreferencesDialog()
{
    return false;
}
