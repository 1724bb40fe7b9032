// Everything a form-based program needs from the window-system layer.
#pragma once

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/FormatSettings.h"
#include "platform/GLContext.h"
#include "platform/JpegImage.h"
#include "platform/MessageBox.h"
#include "platform/Mouse.h"
#include "platform/Timer.h"
#include "platform/Types.h"
#include "platform/VirtualKeys.h"
