#pragma once
// What the booking and undo window tests share: a program folder to put money
// assets into, and the balances, prompts and safety copy read back.

#include <gtest/gtest.h>

#include <QMap>
#include <QString>
#include <QStringList>

#include "tests/support/TestProgram.h"

class TAttachComboBox;

class MoneyFixture : public ::testing::Test {
protected:
    // A normal money asset of member 100000, created 2024-01-01, under
    // account item `item`, with `number` as its account number.
    void addAsset(int id, const QString& name, int item, const QString& balance,
                  const QString& number = {});
    // An asset row of any kind: every column 0 (texts empty) unless given;
    // member 100000, unit 1, created 2024-01-01 by default.
    void addRow(int id, const QMap<QString, QString>& values);
    // A journal row (payment_seq) entered at 2024-04-02 10:00:00, with no
    // count or price.
    void addJournal(int id, const QString& date, const QString& amount, int payType, int from,
                    int to, int kind, int user, int status, const QString& desc, int statType);
    // The stored balance of an asset, as text.
    QString balance(int id);
    bool safetyCopyTaken();
    // Every prompt so far as "level:text" (ShowMsg) or "?:text" (question).
    QStringList messages();
    // Chooses the entry as the user does, so that its change handler runs.
    static void choose(TAttachComboBox* combo, const QString& text);
    static QString today();  // "yyyy-mm-dd"

    TestProgram p;
};
