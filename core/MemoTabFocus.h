#pragma once
// Tab in a memo moves the focus on, as in every memo of the program, instead
// of typing a tab character. One application-wide filter sets it on every
// plain-text and rich-text edit when it is first polished, so windows need do
// nothing of their own. GUI thread only; a second call does nothing.

void InstallMemoTabFocus();
