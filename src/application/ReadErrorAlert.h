#pragma once

#include "file/ReadError.h"

// Shows the read error's text in an OK alert; returns once it is closed.
void showReadErrorAlert (ReadError error);
