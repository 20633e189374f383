// Sizes a window's frame, also a top-level window whose template made it fixed-size (it stays fixed, at
// the new size), as the program's dialogs that shrink themselves need.
#pragma once

#include "framework/Wnd.h"

void SetWindowFrameSize(CWnd* pWnd, int cx, int cy);
