// The value list of the journal query's column with the most distinct values
// (录入时间), opened from its header button on the window shown over the whole
// range, against collecting the same values raw: one pass over the loaded
// rows into a sorted distinct list, nothing shown.

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QHeaderView>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "bench/Book.h"
#include "bench/RawDb.h"
#include "bench/Report.h"
#include "bench/Timings.h"
#include "core/DateModel.h"
#include "core/PubDataBaseFun.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/sys/Gbk.h"
#include "platform/ui/DataGrid.h"
#include "reports/QuerySeqFrm.h"

namespace bench {

namespace {

const QString kField = QStringLiteral("create_date");

// The floor: the column's texts of every loaded row, once each, in the order
// of their GBK bytes (the grid's text order; every value here is a text).
QStringList RawDistinct(const db::Query& q, int column) {
    QSet<QString> seen;
    std::vector<QString> texts;
    const int n = q.recordCount();
    for (int r = 0; r < n; ++r) {
        QString t = db::Field(q.value(r, column)).asString();
        const qsizetype before = seen.size();
        seen.insert(t);
        if (seen.size() != before) texts.push_back(std::move(t));
    }
    std::vector<QByteArray> keys;
    keys.reserve(texts.size());
    for (const QString& t : texts) keys.push_back(ToGbk(t));
    std::vector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return keys[size_t(a)] != keys[size_t(b)] ? keys[size_t(a)] < keys[size_t(b)]
                                                  : texts[size_t(a)] < texts[size_t(b)];
    });
    QStringList out;
    out.reserve(qsizetype(texts.size()));
    for (int i : order) out << std::move(texts[size_t(i)]);
    return out;
}

void press(QWidget* w, QPoint at) {
    QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   {});
    QApplication::sendEvent(w, &up);
}

}  // namespace

void TimeFilters(Book& book, const Size& size) {
    TQvModel& m = book.model();
    // The generated entry time is the booking day; in a book kept by hand it
    // is close to one per row, as in the list the pop-up must open at once.
    // Given here inside a transaction that is rolled back afterwards.
    QString error;
    if (!m.ConnectQV.beginTransaction(error)) Die(error);
    if (!ExecSql(m.AdQuery,
                 QStringLiteral("update payment_seq set create_date = seq_date || ' ' || "
                                "time(seq_id % 86400, 'unixepoch')"),
                 error))
        Die(error);

    auto form = std::make_unique<TQuerySeqForm>();
    form->resize(1100, 700);
    form->show();
    QCoreApplication::processEvents();
    form->DTBeginDate->setDate(QDate::fromString(QString::fromLatin1(kFirstDay), Qt::ISODate));
    form->DTEndDate->setDate(QDate::fromString(QString::fromLatin1(kLastDay), Qt::ISODate));
    form->SpSelectClick();
    QCoreApplication::processEvents();
    const db::Query& q = m.ADQryPaymentSeq;
    const int column = q.fieldIndex(kField);
    if (column < 0 || q.recordCount() < size.rows)
        Die(QStringLiteral("the journal query is short"));

    // The column is scrolled into view, its header button where the user clicks.
    TDataGrid* grid = form->DBGridAssetsAll;
    grid->scrollTo(grid->model()->index(0, column));
    QCoreApplication::processEvents();
    QHeaderView* header = grid->horizontalHeader();
    const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
    const QPoint button(std::min(right, header->viewport()->width()) - 10, header->height() / 2);
    if (header->logicalIndexAt(button) != column) Die(QStringLiteral("the column is not in view"));

    const QStringList expected = RawDistinct(q, column);
    int shownRows = 0;
    auto open = [&] {
        press(header->viewport(), button);
        QWidget* popup = QApplication::activePopupWidget();
        auto* list = popup ? popup->findChild<QListView*>(QStringLiteral("FilterValues")) : nullptr;
        if (!list) Die(QStringLiteral("no value list"));
        QCoreApplication::processEvents();  // shown and painted
        shownRows = list->model()->rowCount();
        return popup;
    };
    auto close = [](QWidget* popup) {
        popup->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };

    Samples ours, raws;
    for (int rep = -1; rep < size.listReps; ++rep) {
        auto o = [&] {
            QWidget* popup = nullptr;
            const double t = timeMs([&] { popup = open(); });
            if (shownRows != expected.size() + 1)
                Die(QStringLiteral("the list holds %1 entries, expected %2")
                        .arg(shownRows)
                        .arg(expected.size() + 1));
            close(popup);
            if (rep >= 0) ours.add(t);
        };
        auto f = [&] {
            QStringList values;
            const double t = timeMs([&] { values = RawDistinct(q, column); });
            if (values != expected) Die(QStringLiteral("the raw values differ"));
            if (rep >= 0) raws.add(t);
        };
        Alternate(rep, o, f);
    }
    if (grid->filterValues(kField) != expected) Die(QStringLiteral("the grid's values differ"));
    AddLine(QStringLiteral("filter pop-up: %1 values").arg(expected.size()), size.name, ours, raws,
            1.5);

    form->close();
    form.reset();
    QCoreApplication::processEvents();
    m.ConnectQV.rollback();
    m.ADQryPaymentSeq.close();
}

}  // namespace bench
