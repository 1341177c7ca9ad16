// Months, weekdays and the file dialog's kinds, sizes and dates read Chinese
// whatever LANG says, once the program's display set-up ran.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest/QTest>

#include "app/MainWindowFactory.h"
#include "bookkeeping/SeqMoneyInFrm.h"
#include "platform/ui/Prompter.h"
#include "tests/support/TestProgram.h"

namespace {

// A Latin letter marks a name left in English, such as "Mon" or "Jan". Sizes are not checked with
// it, since "4.88 kB" is expected to hold some.
const QRegularExpression kLatinLetters(QStringLiteral("[A-Za-z]"));

TEST(ChineseDisplay, TheBookingDatesCalendarNamesMonthsAndWeekdaysInChinese) {
    // The set-up runs before the form is built, because a Qt widget takes up the default locale
    // when it is constructed.
    LoadQtTranslations(*qApp);
    TestProgram program;
    TSeqMoneyInForm w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.TESqlDate->setDate(QDate(2024, 1, 15));
    w.TESqlDate->setFocus();
    QApplication::processEvents();
    // A click on the drop-down arrow opens the pop-up.
    QTest::mouseClick(w.TESqlDate, Qt::LeftButton, {},
                      QPoint(w.TESqlDate->width() - 6, w.TESqlDate->height() / 2));
    QApplication::processEvents();
    // calendarWidget() can also create a calendar that was never shown, so it is the visibility
    // check that proves the click opened the pop-up.
    QCalendarWidget* calendar = w.TESqlDate->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    // This object name and the one of the table below are internal to Qt, so each lookup is
    // asserted before use.
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), "一月");
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    QStringList weekdays;
    // Row 0 of the calendar's model holds the weekday headings; the days start below it.
    for (int c = 0; c < days->model()->columnCount(); ++c)
        weekdays << days->model()->index(0, c).data().toString();
    EXPECT_TRUE(weekdays.contains("周一")) << weekdays.join(' ').toStdString();
    EXPECT_FALSE(weekdays.join(QString()).contains(kLatinLetters))
        << weekdays.join(' ').toStdString();
    // The box itself keeps its fixed digits.
    EXPECT_EQ(w.TESqlDate->text(), "2024-01-15");
    // The pop-up is a window of its own and is closed here, not left open over the tests that
    // follow.
    calendar->window()->hide();
}

TEST(ChineseDisplay, TheFileDialogNamesKindsSizesAndDatesInChinese) {
    LoadQtTranslations(*qApp);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("相片"));
    {
        // Both files are closed at the end of this block, so their full sizes are on disk before
        // the dialog lists them.
        QFile f(dir.filePath("a.jpg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(323, 'x'));
        QFile g(dir.filePath("b.xls"));
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        // 5000 / 1024 = 4.88, the figure expected below; a divisor of 1000 would give 5.00.
        g.write(QByteArray(5000, 'x'));
    }
    struct Row {
        QString size, kind, date;
        // Spare pixels: section width less text width. Zero or less means that the text does not
        // fit its column.
        int sizeWidth = 0, kindWidth = 0, dateWidth = 0;
    };
    QMap<QString, Row> rows;
    QString header;
    bool columnsFit = false;
    // OpenFileName blocks in the dialog's own event loop, so the inspection is queued first and
    // runs inside that loop.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        auto* tree = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        // The file model reads the folder in a thread of its own.
        for (int i = 0; i < 200 && tree->model()->rowCount(tree->rootIndex()) < 3; ++i)
            QTest::qWait(20);
        header = tree->model()->headerData(1, Qt::Horizontal).toString();
        // The header's length is the sum of its sections; within the viewport's width no sideways
        // scrolling is needed.
        columnsFit = tree->header()->length() <= tree->viewport()->width();
        const QFontMetrics fm(tree->font());
        QAbstractItemModel* m = tree->model();
        for (int r = 0; r < m->rowCount(tree->rootIndex()); ++r) {
            auto text = [&](int c) { return m->index(r, c, tree->rootIndex()).data().toString(); };
            Row row{text(1), text(2), text(3)};
            row.sizeWidth = tree->header()->sectionSize(1) - fm.horizontalAdvance(row.size);
            row.kindWidth = tree->header()->sectionSize(2) - fm.horizontalAdvance(row.kind);
            row.dateWidth = tree->header()->sectionSize(3) - fm.horizontalAdvance(row.date);
            // The texts are copied out, because the checks run after the dialog has closed.
            rows.insert(text(0), row);
        }
        // Rejecting ends the modal loop, and OpenFileName then returns the empty name expected
        // below.
        dlg->reject();
    });
    EXPECT_EQ(ui::OpenFileName(nullptr, "请选择文件", "文件|*.jpg;*.xls", dir.path()), "");
    ASSERT_TRUE(rows.contains("a.jpg")) << rows.keys().join(' ').toStdString();
    ASSERT_TRUE(rows.contains("相片"));
    const Row& file = rows["a.jpg"];
    EXPECT_EQ(file.size, "323 字节");
    EXPECT_EQ(file.kind, "JPEG 图像");
    EXPECT_EQ(rows["b.xls"].size, "4.88 kB");
    // The expected date comes from the file's own time stamp, so the result does not depend on
    // when the test runs.
    const QDateTime written = QFileInfo(dir.filePath("a.jpg")).lastModified();
    EXPECT_EQ(file.date,
              QLocale(QLocale::Chinese, QLocale::China).toString(written, QLocale::ShortFormat));
    EXPECT_FALSE(file.date.contains(kLatinLetters)) << file.date.toStdString();
    EXPECT_EQ(rows["相片"].kind, "文件夹");
    EXPECT_EQ(rows["相片"].size, "");
    EXPECT_EQ(header, "大小");
    EXPECT_TRUE(columnsFit) << "every column in view without scrolling";
    for (const Row& r : rows) {
        EXPECT_GT(r.sizeWidth, 0) << r.size.toStdString();
        EXPECT_GT(r.kindWidth, 0) << r.kind.toStdString();
        EXPECT_GT(r.dateWidth, 0) << r.date.toStdString();
    }
}

// The two tests above once more in a process whose LANG names no Chinese.
TEST(ChineseDisplay, HoldsUnderCAndEnglishLanguageSettings) {
    for (const char* lang : {"C.UTF-8", "en_US.UTF-8"}) {
        SCOPED_TRACE(lang);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* var : {"LANG", "LC_ALL", "LC_TIME", "LC_MESSAGES", "LANGUAGE"})
            env.insert(var, lang);
        // This has to follow the loop, which also writes LANGUAGE; the empty value replaces the
        // one set there.
        env.insert("LANGUAGE", "");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The child runs this same program. The filter matches the two tests whose names begin
        // with "The" but not this one, so the child starts no further children.
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=ChineseDisplay.The*"});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString out = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        // A filter that matches nothing also exits with 0, so the count is checked too. Another
        // test named "The..." in this suite would change the 2.
        EXPECT_TRUE(out.contains("[  PASSED  ] 2 tests")) << out.toStdString();
    }
}

}  // namespace
