#pragma once
// The logged-in member, for the whole run (GUI thread only). Filled by the
// login; empty texts and 0 until then.

#include <QString>
#include <QtGlobal>

extern QString CurrentUserId;    // user_id; "100000" is the administrator
extern QString CurrentUserName;  // trimmed name
extern QString CurrentPassword;  // plain password, trimmed; empty for none
extern qint32 LockMinutes;  // idle minutes before the automatic lock, at least 1 once logged in
extern qint32 IdleSeconds;  // seconds since the last mouse movement
