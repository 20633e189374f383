// The framework stand-in: everything the program includes to write windows, dialogs and controls.
#pragma once

#include "framework/CmdTarget.h"
#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/FileDialog.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "framework/Menu.h"
#include "framework/Resources.h"
#include "framework/Template.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"
#include "framework/core/Platform.h"
