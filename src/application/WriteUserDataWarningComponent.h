#pragma once

#include "ui/OptOutWarningComponent.h"

// The disclaimer before a send, with "I understand.", "Cancel" and a toggle
// that turns the disclaimer off.
class WriteUserDataWarningComponent : public OptOutWarningComponent
{
public:
    WriteUserDataWarningComponent();
};

// True when the send may go on: the disclaimer is switched off, or the user
// pressed OK. False, showing nothing, while another modal dialog is up.
bool confirmWriteUserData();
