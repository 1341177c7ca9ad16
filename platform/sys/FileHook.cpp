#include "platform/sys/FileHook.h"

FileStepHook fileStepHook = nullptr;
