// Supplies everything a form-based program includes from the window-system layer.
// Deliberately not: any Qt type; Qt stays inside the layer.
#pragma once

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Form.h"
#include "platform/process/FormatSettings.h"
#include "platform/toolkit/GLContext.h"
#include "platform/pictures/JpegImage.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/Mouse.h"
#include "platform/toolkit/Timer.h"
#include "platform/toolkit/Types.h"
#include "platform/toolkit/VirtualKeys.h"
