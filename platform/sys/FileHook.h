#pragma once
// A watch point on the steps of the whole-file writes (FileCopy.h), for the
// crash and fault tests only: the program never sets it, so all it costs
// there is one null-pointer check per step.

// Called before each step ("create", "write", "sync", "close", "rename") and
// after the target is in place ("placed"). Returning false fails that step
// with EIO.
using FileStepHook = bool (*)(const char* step);
extern FileStepHook fileStepHook;
