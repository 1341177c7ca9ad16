/*
 * Defines the two hook pointers, both null until something sets them.
 */
#include "platform/sys/FileHook.h"

FileStepHook fileStepHook = nullptr;
FileChangeHook fileChangeHook = nullptr;
