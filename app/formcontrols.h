#pragma once

// The main window's generated controls (Ui::TQuarrow_Form1). Include this header rather than
// the generated one: automatic uic then runs only for the app library, not for each user.
#include "ui_tquarrow_form1.h"
