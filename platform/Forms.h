// Everything a form-based program needs from the window-system layer.
#pragma once

#include "Application.h"
#include "Form.h"
#include "FormatSettings.h"
#include "GLContext.h"
#include "JpegImage.h"
#include "MessageBox.h"
#include "Mouse.h"
#include "Timer.h"
#include "Types.h"
#include "VirtualKeys.h"
