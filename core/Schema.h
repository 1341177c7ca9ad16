#pragma once
// Writes the two pristine database files from the SQL embedded in the program.

#include <QString>

// Writes Ledgora_init.mdb (main database) and QuvanAll_init.mdb (backup
// catalogue) into dataInitFolder (created when missing), both keyed with
// password. Each file is built under a temporary name and renamed into place,
// so a failure never leaves a half-built pristine file. A file that already
// exists is left as it is (true). False with the reason in error otherwise.
bool BuildPristineDatabases(const QString& dataInitFolder, const QString& password, QString& error);

// The SQL scripts behind the two files (schema, view and seed rows).
QString MainSchemaSql();
QString AllSchemaSql();
