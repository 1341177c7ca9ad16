#include "MoneyFixture.h"

#include <QDate>
#include <QFile>

#include "core/AttachComboBox.h"

void MoneyFixture::addAsset(int id, const QString& name, int item, const QString& balance,
                            const QString& number) {
    p.exec(QString("insert into assets values (%1, '%2', %3, 100000, 0, "
                   "'2024-01-01 00:00:00', 1, 1, 0, %4, '%5', "
                   "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)")
               .arg(id)
               .arg(name)
               .arg(item)
               .arg(balance)
               .arg(number));
}

QString MoneyFixture::balance(int id) {
    return p.scalar(QString("select balance from assets where assets_id=%1").arg(id));
}

bool MoneyFixture::safetyCopyTaken() {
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
    emit combo->activated(i);
}

QString MoneyFixture::today() { return QDate::currentDate().toString("yyyy-MM-dd"); }
