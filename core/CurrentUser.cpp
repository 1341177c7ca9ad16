/*
 * Gives the login state declared extern in the header its single storage.
 */
#include "core/CurrentUser.h"

QString CurrentUserId;
QString CurrentUserName;
QString CurrentPassword;
qint32 LockMinutes = 0;
qint32 IdleSeconds = 0;
