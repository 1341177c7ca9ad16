#include "platform/db/TestHook.h"

namespace db {

StatementHook statementHook = nullptr;

}  // namespace db
