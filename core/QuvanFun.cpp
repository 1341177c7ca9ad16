#include "core/QuvanFun.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QVariant>
#include <vector>

#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "core/Des.h"
#include "core/InstallSettings.h"
#include "core/MessageFrm.h"
#include "core/PubDataBaseFun.h"
#include "core/PubFun.h"
#include "platform/db/Query.h"
#include "platform/ui/Prompter.h"

namespace {

qlonglong wholeNumber(const QVariant& v) {
    if (v.typeId() == QMetaType::Double) return qlonglong(v.toDouble());
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    return ok ? n : qlonglong(v.toString().trimmed().toDouble());
}

// "max + 1" of a single-value select.
void nextNumber(db::Query& query, const QString& sql, const db::Params& params, QString& result) {
    QString error;
    if (!OpenSql(query, sql, error, params)) {
        result = QStringLiteral("-1");
        return;
    }
    const db::Field f = query.field(0);
    if (query.eof() || f.isNull()) {
        result = QStringLiteral("1");
        return;
    }
    result = QString::number(wholeNumber(f.value()) + 1);
}

// ---- Text map. Texts holding the separators (or the escape) are written with
// a backslash before those characters, so that neither a "," nor a ":" inside a
// display text can split its entry or match another entry's key.

const QChar kEscape = QLatin1Char('\\');

QString escapeMapText(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (c == kEscape || c == QLatin1Char(',') || c == QLatin1Char(':')) out += kEscape;
        out += c;
    }
    return out;
}

QString unescapeMapText(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == kEscape && i + 1 < s.size()) ++i;
        out += s[i];
    }
    return out;
}

// Position of the first separator that is not escaped, -1 when none.
qsizetype findUnescaped(const QString& s, const QString& sep, qsizetype from = 0) {
    if (sep.isEmpty()) return -1;
    for (qsizetype i = from; i < s.size(); ++i) {
        if (s[i] == kEscape) {
            ++i;
            continue;
        }
        if (QStringView(s).mid(i).startsWith(sep)) return i;
    }
    return -1;
}

// The parts between unescaped separators, escapes kept.
QStringList splitUnescaped(const QString& s, const QString& sep) {
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype p = findUnescaped(s, sep); p >= 0; p = findUnescaped(s, sep, start)) {
        parts << s.mid(start, p - start);
        start = p + sep.size();
    }
    parts << s.mid(start);
    return parts;
}

// ---- The code combo box.

// Every loader: clear, run, then (when there are rows) the optional blank entry
// and one entry per row; nothing chosen afterwards.
template <typename Accept>
void loadAttach(TAttachComboBox* combo, db::Query& query, const QString& sql,
                const db::Params& params, bool addBlank, Accept accept) {
    combo->ClearEntries();
    QString error;
    if (OpenSql(query, sql, error, params) && !query.eof()) {
        if (addBlank) combo->AddEntry(QString(), QString());
        for (query.first(); !query.eof(); query.next()) {
            const QString text = query.field(0).asString();
            const QString code = query.field(1).asString();
            if (accept(code)) combo->AddEntry(text, code);
        }
    }
    combo->setCurrentIndex(-1);
}

const auto acceptAll = [](const QString&) { return true; };

}  // namespace

// ---- Input checks

bool RequireComboChoice(QComboBox* combo, const QString& message) {
    if (combo->currentIndex() >= 0) return true;
    ui::WarningYes(combo->window(), QStringLiteral("警告"), message);
    combo->setFocus();
    return false;
}

bool RequireEditText(QLineEdit* edit, const QString& message) {
    if (!edit->text().isEmpty()) return true;
    ui::WarningYes(edit->window(), QStringLiteral("警告"), message);
    edit->setFocus();
    return false;
}

// ---- Next numbers

void NextDictClass(db::Query& query, const QString& dictId, QString& result) {
    nextNumber(query,
               QStringLiteral("select max(class) from dict_def where dict_id=:dict_id"
                              " and class < 999999 "),
               {{QStringLiteral(":dict_id"), CodeParam(dictId)}}, result);
}

void NextDictShowIndex(db::Query& query, const QString& dictId, QString& result) {
    nextNumber(query,
               QStringLiteral("select max(show_index) from dict_def where dict_id=:dict_id"
                              " and show_index < 999999 "),
               {{QStringLiteral(":dict_id"), CodeParam(dictId)}}, result);
}

void NextBankShowIndex(db::Query& query, QString& result) {
    nextNumber(query, QStringLiteral("select max(show_index) from bank "), {}, result);
}

// ---- Member lookup

void GetOperatorInfo(const QString& userId, QString& name, db::Query& query, QString& error,
                     QString& plainPassword) {
    error.clear();
    plainPassword.clear();
    name.clear();
    QString err;
    if (!OpenSql(query, QStringLiteral("select passwd,name from operator where user_id=:user_id"),
                 err, {{QStringLiteral(":user_id"), CodeParam(userId)}})) {
        error = QStringLiteral("校验用户出错：") + err;
        return;
    }
    if (query.eof()) {
        error = QStringLiteral("该用户不存在");
        return;
    }
    const QString foundName = TrimBlanks(query.fieldByName(QStringLiteral("name")).asString());
    const QString stored = TrimBlanks(query.fieldByName(QStringLiteral("passwd")).asString());
    QString plain;
    if (!stored.isEmpty() && !DecryptFromHex(stored, CurrentInstallSettings().desKey, plain, err)) {
        // A malformed stored password is a failed check, not a member without one.
        error = QStringLiteral("校验用户出错：") + err;
        return;
    }
    name = foundName;
    plainPassword = plain;
}

// ---- Text maps

void LoadDictComboWithMap(db::Query& query, const QString& dictId, QComboBox* combo, int addBlank,
                          QString& map) {
    map.clear();
    QString error;
    if (!OpenSql(query,
                 QStringLiteral("select class_note,class from dict_def where dict_id=:dict_id"
                                " order by dict_id,show_index "),
                 error, {{QStringLiteral(":dict_id"), CodeParam(dictId)}}) ||
        query.eof())
        return;
    combo->clear();
    if (addBlank == 1) combo->addItem(QString());
    QStringList entries;
    for (query.first(); !query.eof(); query.next()) {
        const QString text = TrimBlanks(query.field(0).asString());
        const QString code = TrimBlanks(query.field(1).asString());
        combo->addItem(text);
        entries << escapeMapText(text) + QLatin1Char(':') + escapeMapText(code);
    }
    map = entries.join(QLatin1Char(','));
    combo->setCurrentIndex(-1);
}

void MapLookup(const QString& map, const QString& key, const QString& separator,
               const QString& secondSeparator, int mode, QString& value) {
    value.clear();
    if (key.isEmpty()) return;
    // Where a key may begin: mode 1 after the second separator or at the start,
    // mode 2 after the separator only, any other mode after the separator or at
    // the start. The key must be a whole text up to its ":".
    const QString& anchor = mode == 1 ? secondSeparator : separator;
    std::vector<qsizetype> starts;
    if (mode != 2) starts.push_back(0);
    for (qsizetype p = findUnescaped(map, anchor); p >= 0;
         p = findUnescaped(map, anchor, p + anchor.size()))
        starts.push_back(p + anchor.size());
    const QString colon = QStringLiteral(":");
    for (const qsizetype start : starts) {
        const qsizetype k = findUnescaped(map, colon, start);
        if (k < 0) continue;
        const QString text = map.mid(start, k - start);
        if (findUnescaped(text, separator) >= 0 || findUnescaped(text, secondSeparator) >= 0 ||
            unescapeMapText(text) != key)
            continue;
        const QString rest = map.mid(k + 1);
        qsizetype end = rest.size();
        for (const QString& sep : {separator, secondSeparator}) {
            const qsizetype p = findUnescaped(rest, sep);
            if (p >= 0 && p < end) end = p;
        }
        value = unescapeMapText(rest.left(end));
        return;
    }
}

void FillComboFromMap(const QString& map, const QString& entrySeparator,
                      const QString& fieldSeparator, QComboBox* combo, int addBlank) {
    combo->clear();
    if (addBlank == 1) combo->addItem(QString());
    for (const QString& entry : splitUnescaped(map, entrySeparator)) {
        const qsizetype p = findUnescaped(entry, fieldSeparator);
        combo->addItem(unescapeMapText(p < 0 ? entry : entry.left(p)));
    }
    combo->setCurrentIndex(-1);
}

// ---- Loaders into a code combo box

void LoadAcctbkItemsToAttachCombo(int assetsType, bool includeLoanItem, db::Query& query,
                                  TAttachComboBox* combo) {
    QString sql = QStringLiteral("select name,accbk_item from acctbk_item_def ");
    db::Params params;
    if (assetsType >= 0) {
        sql += QStringLiteral(" where assets_type= :assets_type ");
        params.push_back({QStringLiteral(":assets_type"), assetsType});
    }
    sql += QStringLiteral(" order by accbk_item ");
    loadAttach(combo, query, sql, params, false, [includeLoanItem](const QString& code) {
        return includeLoanItem || code != QString::number(codes::kItemLoan);
    });
}

void LoadDictToAttachCombo(int dictId, bool addBlank, db::Query& query, TAttachComboBox* combo) {
    loadAttach(combo, query,
               QStringLiteral("select class_note,class from dict_def where dict_id= :dict_id"
                              " order by show_index "),
               {{QStringLiteral(":dict_id"), dictId}}, addBlank, acceptAll);
}

void LoadPayTypesOfSeqType(const TAttachComboBox* seqType, db::Query& query,
                           TAttachComboBox* payType) {
    if (!seqType->currentText().isEmpty()) {
        payType->setEnabled(true);
        LoadDictToAttachCombo(seqType->CurrentCode().toInt(), true, query, payType);
        payType->setCurrentIndex(payType->count() > 0 ? 0 : -1);
    } else {
        payType->ClearEntries();
        payType->setEnabled(false);
    }
}

void LoadBanksToAttachCombo(bool addBlank, db::Query& query, TAttachComboBox* combo) {
    loadAttach(combo, query, QStringLiteral("select bank_name,bank_id from bank order by bank_id "),
               {}, addBlank, acceptAll);
}

void LoadOperatorsToAttachCombo(bool addBlank, bool includeMember1, db::Query& query,
                                TAttachComboBox* combo) {
    const QString sql =
        includeMember1
            ? QStringLiteral("select name,user_id from operator order by user_id ")
            : QStringLiteral(
                  "select name,user_id from operator where user_id<>1 order by user_id ");
    loadAttach(combo, query, sql, {}, addBlank, acceptAll);
}

void LoadAssetsToAttachCombo(int assetsType, bool addBlank, db::Query& query,
                             TAttachComboBox* combo) {
    loadAttach(combo, query,
               QStringLiteral("select a.assets_name, a.assets_id from assets a, acctbk_item_def i  "
                              " where a.acctbk_item =i.accbk_item and i.assets_type=:assets_type"
                              " and a.status=0 and a.assets_id>0  and a.acctbk_item <> 11"),
               {{QStringLiteral(":assets_type"), assetsType}}, addBlank, acceptAll);
}

// ---- Counters, balances, month boxes, code selection

int ReadNextSeqId(db::Query& query, int seqType) {
    QString error;
    if (!OpenSql(query, QStringLiteral(" select SeqId from Seq where SeqType= :seq_type"), error,
                 {{QStringLiteral(":seq_type"), seqType}})) {
        ShowMsg(0, error);
        return -1;
    }
    if (query.eof()) {
        ShowMsg(0, QStringLiteral("没有序列号,序列值:") + QString::number(seqType));
        return -1;
    }
    return query.fieldByName(QStringLiteral("SeqId")).asInteger();
}

QString StoreSeqIdSql() {
    return QStringLiteral(" update Seq set SeqId=:seq_id where SeqType= :seq_type");
}

int GetNextSeqId(db::Query& query, int seqType) {
    const int id = ReadNextSeqId(query, seqType);
    if (id == -1) return -1;
    QString error;
    if (!ExecSql(query, StoreSeqIdSql(), error,
                 {{QStringLiteral(":seq_id"), id + 1}, {QStringLiteral(":seq_type"), seqType}})) {
        ShowMsg(0, error);
        return -1;
    }
    return id;
}

int GetAssetsBalance(db::Query& query, const QString& assetsId, double& balance, QString& error) {
    balance = 0;
    QString err;
    if (!OpenSql(query, QStringLiteral("select balance from assets where assets_id=:assets_id"),
                 err, {{QStringLiteral(":assets_id"), CodeParam(assetsId)}})) {
        error = QStringLiteral("查资产失败") + err;
        return -1;
    }
    if (query.eof()) {
        error = QStringLiteral("没有找到该资产");
        query.close();
        return -2;
    }
    const QVariant v = query.field(0).value();
    double value = 0;
    if (!v.isNull() && v.isValid()) {
        bool ok = true;
        if (v.typeId() == QMetaType::QString)
            value = TrimBlanks(v.toString()).toDouble(&ok);
        else if (v.typeId() == QMetaType::QByteArray)
            ok = false;
        else
            value = v.toDouble(&ok);
        if (!ok) {
            query.close();
            error = QStringLiteral("该资产的金额错误");
            return -3;
        }
    }
    balance = value;
    error.clear();
    return 0;
}

void NormaliseMonthEdit(QLineEdit* edit) {
    // A masked box shows its missing digits as the mask's blank character;
    // read them as blanks, the way the box's text holds them.
    QString text = edit->text();
    const QString mask = edit->inputMask();
    if (!mask.isEmpty()) {
        const qsizetype semi = mask.lastIndexOf(QLatin1Char(';'));
        const QChar blank = semi >= 0 && semi + 1 < mask.size() ? mask[semi + 1] : QLatin1Char(' ');
        text = edit->displayText();
        text.replace(blank, QLatin1Char(' '));
    }
    const QString year = text.mid(0, 4);
    const QString month = text.mid(5, 2);

    QString outYear;
    if (TrimBlanks(year).size() < 4)
        outYear = QDate::currentDate().toString(QStringLiteral("yyyy"));
    else
        outYear = QString(year).replace(QLatin1Char(' '), QLatin1Char('0'));

    QString outMonth;
    const QString m = TrimBlanks(month);
    if (m.isEmpty()) {
        outMonth = QStringLiteral("01");
    } else {
        bool ok = false;
        const int n = m.toInt(&ok);
        if (!ok) {
            edit->setText(QStringLiteral("1900-01"));
            return;
        }
        if (n > 12)
            outMonth = QStringLiteral("12");
        else if (n <= 0)
            outMonth = QStringLiteral("01");
        else if (n < 10)
            outMonth = QLatin1Char('0') + QString::number(n);
        else
            outMonth = QString::number(n);
    }
    edit->setText(outYear + QLatin1Char('-') + outMonth);
}

void SelectAttachComboItem(TAttachComboBox* combo, const QString& value, bool byCode) {
    const int count = combo->count();
    for (int i = 0; i < count; ++i) {
        const QString entry = byCode ? (i < combo->Data().size() ? combo->Data().at(i) : QString())
                                     : combo->itemText(i);
        if (entry == value) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentIndex(-1);
}
