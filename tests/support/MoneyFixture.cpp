/*
 * Puts asset and journal rows straight into the test program's database and reads back what the
 * tested code left there. The inserts go through p.exec, which records a refused statement as a
 * test failure but lets the test go on. addJournal writes only to payment_seq, so an asset's
 * balance has to be set to match when its own row is added.
 */
#include "MoneyFixture.h"

#include <QDate>
#include <QFile>

#include "core/AttachComboBox.h"

void MoneyFixture::addAsset(int id, const QString& name, int item, const QString& balance,
                            const QString& number) {
    // The insert names no columns, so the values must keep the table's order, the one listed in
    // addRow. The balance goes in unquoted and must be number text such as 100.50.
    p.exec(QString("insert into assets values (%1, '%2', %3, 100000, 0, "
                   "'2024-01-01 00:00:00', 1, 1, 0, %4, '%5', "
                   "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)")
               .arg(id)
               .arg(name)
               .arg(item)
               .arg(balance)
               .arg(number));
}

void MoneyFixture::addRow(int id, const QMap<QString, QString>& values) {
    static const QStringList columns = {
        "assets_id",      "assets_name",    "acctbk_item",    "user_id",        "status",
        "create_date",    "unit",           "count_now",      "price_now",      "balance",
        "assets_nbr",     "buy_count_all",  "buy_add_charge", "buy_cost_price", "buy_charge_all",
        "sell_count_all", "sell_price_all", "sell_value_all", "diff_type",      "diff_value",
        "pay_type",       "pay_first",      "pay_assets_id",  "pay_borrow",     "borrow_assets_id",
        "return_borrow",  "return_state",   "bank_id",        "other_income"};
    QStringList v;
    for (const QString& c : columns) {
        // Only names in the list are looked up, so a misspelt key in values is ignored and its
        // column keeps the default.
        QString x = values.value(c, "0");
        if (c == "assets_id") x = QString::number(id);
        if (c == "user_id" && !values.contains(c)) x = "100000";
        if (c == "unit" && !values.contains(c)) x = "1";
        // Text columns need quotes, so x is built afresh here and the "0" from above dropped. With
        // id 7 and only balance 50 given, the row starts 7,'',0,100000,0,'2024-01-01
        // 00:00:00',1,0,0,50.
        if (c == "assets_name" || c == "assets_nbr" || c == "create_date")
            x = "'" + values.value(c, c == "create_date" ? "2024-01-01 00:00:00" : "") + "'";
        v << x;
    }
    p.exec("insert into assets values (" + v.join(",") + ")");
}

void MoneyFixture::addJournal(int id, const QString& date, const QString& amount, int payType,
                              int from, int to, int kind, int user, int status,
                              const QString& desc, int statType) {
    p.exec(QString("insert into payment_seq values (%1, '%2', %3, %4, %5, %6, %7, %8, "
                   "'2024-04-02 10:00:00', %9, 0, '%10', %11, 0, 0)")
               .arg(id)
               .arg(date)
               .arg(amount)
               .arg(payType)
               .arg(from)
               .arg(to)
               .arg(kind)
               .arg(user)
               .arg(status)
               .arg(desc)
               .arg(statType));
}

QString MoneyFixture::balance(int id) {
    return p.scalar(QString("select balance from assets where assets_id=%1").arg(id));
}

bool MoneyFixture::safetyCopyTaken() {
    // Checks existence only, so a second copy within one test cannot be told from the first.
    return QFile::exists(p.folder() + "data/bakdb/system/Ledgora.mdb");
}

QStringList MoneyFixture::messages() {
    QStringList out;
    for (const ui::Prompt& pr : p.prompts().shown())
        out << (pr.kind == ui::PromptKind::ShowMsg ? QString::number(pr.level) + ":" + pr.text
                                                   : "?:" + pr.text);
    return out;
}

void MoneyFixture::choose(TAttachComboBox* combo, const QString& text) {
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
    // emitted by hand. An entry that is not found has already ended this function, though not the
    // calling test.
    emit combo->activated(i);
}

QString MoneyFixture::today() { return QDate::currentDate().toString("yyyy-MM-dd"); }
