// Supplies everything a form-based program includes from the window-system layer.
// Deliberately not: any Qt type; Qt stays inside the layer.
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
